// A job's DEVMODE comes from applications and the configuration module: any bytes of public
// and private part, and any option text in it, must give a device or a clean refusal.
#include "processors/DocumentProcessInk3.h"
#include "processors/DumpPattern.h"
#include "processors/OptionMap.h"
#include "entry/PrinterDevice.h"

#include <EngServices.h>
#include <PrinterChannel.h>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

namespace {

class NullChannel : public tq::engine::PrinterChannel {
public:
    std::uint32_t write(const void*, std::uint32_t count) override { return count; }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using namespace tq;
    // The buffer holds what dmSize and dmDriverExtra say it holds: the engine guarantees that.
    std::vector<std::uint8_t> buffer(data, data + size);
    buffer.resize(std::max(buffer.size(), sizeof(engine::DEVMODEW)));
    auto* dm = reinterpret_cast<engine::DEVMODEW*>(buffer.data());
    dm->dmSize = std::min<engine::WORD>(dm->dmSize, engine::WORD(sizeof(engine::DEVMODEW)));
    dm->dmDriverExtra = engine::WORD(buffer.size() - dm->dmSize);

    NullChannel channel;
    engine::HDEV hdev = engine::EngCreateDeviceHandle();
    if (auto device = gfx::PrinterDevice::Create(dm, nullptr, hdev, nullptr, &channel)) {
        (void)device->MakeGdiInfo();
        const gfx::JobParams params = device->MakeJobParams();
        gfx::DocumentProcessInk3 processor(params);
        const auto map = gfx::OptionMap::Parse(params.options);
        (void)gfx::FormatDumpName(map.Text("dump_name"), 1);
    }
    engine::EngDeleteDeviceHandle(hdev);
    return 0;
}
