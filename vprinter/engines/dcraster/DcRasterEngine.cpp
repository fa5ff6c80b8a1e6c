// The printer's DCRASTER engine: rebuilds the pages of a page-image job for the print spool.
#include "dcraster/DcRasterEngine.h"

#include "dcraster/DcRasterInterpreter.h"

#include <cstdio>
#include <string>

namespace tq::vprinter {
namespace {

class DcRasterEngine final : public PrintEngine {
public:
    std::string_view name() const override { return "dcraster"; }

    bool recognises(std::span<const std::uint8_t> job) const override
    {
        return dcraster::DcRasterInterpreter::recognises(job.data(), job.size());
    }

    int render(std::span<const std::uint8_t> job, PageSink& sink) override
    {
        dcraster::DcRasterInterpreter interpreter;
        int pages = 0;
        bool broken = false;
        interpreter.setPageSink([&](dcraster::DcRasterPage& page) {
            if (!sink.stopped() && sink.addPage(page.sheet()))
                ++pages;
        });
        interpreter.setCommandSink([&](const dcraster::CommandRecord& command) {
            if (command.error)
                broken = true;
        });
        if (!feedUnlessStopped(job, sink,
                               [&](const std::uint8_t* data, std::size_t size) { interpreter.feed(data, size); }))
            return pages;
        interpreter.finish();
        return broken ? -1 : pages;
    }

    // Page header commands, records, image header lines and row packets, one line each.
    int list(std::span<const std::uint8_t> job, const ListingLine& line) override
    {
        dcraster::DcRasterInterpreter interpreter;
        interpreter.setListPackets(true);
        int lines = 0;
        bool broken = false;
        interpreter.setCommandSink([&](const dcraster::CommandRecord& command) {
            broken = broken || command.error;
            line(ListingText(command));
            ++lines;
        });
        interpreter.feed(job.data(), job.size());
        interpreter.finish();
        return broken ? -1 : lines;
    }

private:
    // "0000004B  ESC * b W 0  inline data length": the offset in hexadecimal, as a dump shows it.
    static std::string ListingText(const dcraster::CommandRecord& command)
    {
        char offset[24];
        std::snprintf(offset, sizeof offset, "%08zX  ", command.offset);
        return offset + (command.error ? "error: " + command.text : command.text);
    }
};

} // namespace

void registerDcRasterEngine(EngineRegistry& registry)
{
    registry.add(std::make_unique<DcRasterEngine>());
}

} // namespace tq::vprinter
