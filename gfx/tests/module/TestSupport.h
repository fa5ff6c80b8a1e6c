/*
 * Supplies the two ends of a test job: the settings a device is opened with and the place where
 * its output lands. publicDevmode fills the public half, and privateBytes lays out a PrivatePart
 * as the private half; tests adjust either one before joining them with makeDevmode. The output
 * gathers in a MemoryChannel, whose bytes the tests compare afterwards.
 */
#pragma once
// Shared pieces of the graphics core tests: a channel that keeps the job's bytes and
// DEVMODE builders.
#include <Ddi.h>
#include <DriverHost.h>
#include <EngServices.h>
#include <PrinterChannel.h>

#include <cstring>
#include <mutex>
#include <string>
#include <vector>

namespace tq::gfx::test {

class MemoryChannel : public engine::PrinterChannel {
public:
    std::uint32_t write(const void* data, std::uint32_t count) override
    {
        std::lock_guard lock(mutex);
        const auto* p = static_cast<const std::uint8_t*>(data);
        bytes.insert(bytes.end(), p, p + count);
        return count;
    }
    // The lock covers write only. Tests read this directly, so they must do so once no more writes
    // can come.
    std::vector<std::uint8_t> bytes;
    std::mutex mutex;
};

inline engine::DEVMODEW publicDevmode()
{
    engine::DEVMODEW dm{};
    engine::widen("Ostravel ZT-408", dm.dmDeviceName, engine::CCHDEVICENAME);
    engine::widen("A4", dm.dmFormName, engine::CCHFORMNAME);
    dm.dmSpecVersion = engine::DM_SPECVERSION;
    dm.dmSize = sizeof dm;
    dm.dmFields = engine::DM_ORIENTATION | engine::DM_COPIES | engine::DM_PRINTQUALITY | engine::DM_FORMNAME;
    dm.dmOrientation = engine::DMORIENT_PORTRAIT;
    dm.dmScale = 100;
    dm.dmCopies = 1;
    dm.dmPrintQuality = 600;
    dm.dmYResolution = 600;
    return dm;
}

struct PrivatePart {
    std::uint16_t kind = 100, xres = 1200, yres = 1200, pins = 416;
    std::uint8_t passMode = 0;
    std::uint32_t noPageLength = 0;
    std::string options;
};

inline std::vector<std::uint8_t> privateBytes(const PrivatePart& p, std::size_t size = 1072)
{
    std::vector<std::uint8_t> b(size, 0);
    auto put16 = [&](std::size_t at, std::uint16_t v) {
        // A field that does not fit is left out whole, so a short size gives a cut-off private
        // part: with 33 bytes, the value at 32 is not written.
        if (at + 1 < size) {
            b[at] = v & 0xFF;
            b[at + 1] = v >> 8;
        }
    };
    put16(32, p.kind);
    put16(34, p.xres);
    put16(36, p.yres);
    put16(38, p.pins);
    if (size > 40)
        b[40] = p.passMode;
    if (size > 47)
        std::memcpy(&b[44], &p.noPageLength, 4);
    // Longer text is cut to the room left, 1072 - 48 = 1024 bytes by default. Text that fills it
    // all has no zero byte after it.
    if (size > 48)
        std::memcpy(&b[48], p.options.data(), std::min(p.options.size(), size - 48));
    return b;
}

inline std::vector<std::uint8_t> bytesOf(const std::string& s)
{
    return {s.begin(), s.end()};
}

} // namespace tq::gfx::test
