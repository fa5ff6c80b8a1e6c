// The printer's head-pass engine: rebuilds the sheets of a head-pass job for the print spool.
#include "headpass/HeadPassEngine.h"

#include "headpass/HeadPassInterpreter.h"

#include <algorithm>
#include <cstdio>
#include <string>

namespace tq::vprinter {

namespace headpass {

namespace {

// A sheet's picture is kept whole in memory: beyond this it is refused (a sheet of the
// printer's longest length in two inks would take 2 GB at 1200 dpi).
constexpr std::uint64_t kMaxPictureBytes = std::uint64_t(1) << 30;

// The 64-bit product can't wrap. Three bytes a dot once red was fired, one otherwise, matching the
// format sheetImage picks: 10200 x 65536 dots take 668,467,200 bytes in black and 2,005,401,600
// with red, so only the second is over the limit.
std::uint64_t sheetImageBytes(const HeadPassPage& page)
{
    const std::uint64_t perDot = page.sheet.used(Ink::Red) ? 3 : 1;
    return std::uint64_t(page.sheet.width()) * page.height() * perDot;
}

// Gives the reason for a refusal, or an empty string when the picture fits; a picture of exactly
// the limit still fits.
std::string oversizedSheet(const HeadPassPage& page)
{
    if (sheetImageBytes(page) <= kMaxPictureBytes)
        return {};
    return "page " + std::to_string(page.number) + ": its picture of " + std::to_string(page.sheet.width()) + " x " +
           std::to_string(page.height()) + " dots" + (page.sheet.used(Ink::Red) ? " in two inks" : "") +
           " would take more than " + std::to_string(kMaxPictureBytes >> 20) + " MiB; not printed";
}

} // namespace

tq::vprinter::PageImage sheetImage(const HeadPassPage& page)
{
    tq::vprinter::PageImage img;
    img.width = page.sheet.width();
    img.height = page.height();
    img.xdpi = page.head.xres;
    img.ydpi = page.head.yres;
    const bool colour = page.sheet.used(Ink::Red);
    img.format = colour ? PixelFormat::Rgb24 : PixelFormat::Grey8;
    // All white to begin with, so the loops below write only dots that were fired.
    img.pixels.assign(img.stride() * img.height, 255);
    // A page length or paper feed can make the sheet taller than its ink; the rows below the last
    // ink stay white without being scanned.
    const uint32_t rows = std::min(img.height, page.sheet.inkedHeight());
    for (uint32_t y = 0; y < rows; ++y) {
        uint8_t* line = img.pixels.data() + y * img.stride();
        for (uint32_t x = 0; x < img.width; ++x) {
            const bool black = page.sheet.hits(Ink::Black, x, y) != 0;
            if (!colour) {
                if (black)
                    line[x] = 0;
                continue;
            }
            // Black is tested first, so a dot hit by both inks comes out black.
            uint8_t* px = line + x * 3;
            if (black)
                px[0] = px[1] = px[2] = 0;
            else if (page.sheet.hits(Ink::Red, x, y))
                px[0] = 220, px[1] = 0, px[2] = 0;
        }
    }
    return img;
}

std::string listingLine(const CommandRecord& command)
{
    char offset[24];
    // Offset 26 gives "0000001A" and two spaces. Eight digits is a minimum: a 64-bit offset may
    // take sixteen, which the buffer still holds.
    std::snprintf(offset, sizeof offset, "%08zX  ", command.offset);
    return offset + (command.error ? "error: " + command.text : command.text);
}

} // namespace headpass

namespace {

// Keeps nothing between jobs but the bound: render and list each build a fresh interpreter, so
// margin, ink and error count start anew.
class HeadPassEngine final : public PrintEngine {
public:
    explicit HeadPassEngine(headpass::SheetBound bound)
        : m_bound(bound)
    {
    }

    std::string_view name() const override { return "headpass"; }

    bool recognises(std::span<const std::uint8_t> job) const override
    {
        return headpass::HeadPassInterpreter::recognises(job.data(), job.size());
    }

    // Returns the number of pages the sink accepted, or -1 after a stream error or a refused
    // sheet. Pages handed over before that stay with the sink.
    int render(std::span<const std::uint8_t> job, PageSink& sink) override
    {
        headpass::HeadPassInterpreter interpreter({}, m_bound);
        int pages = 0;
        bool refused = false;
        interpreter.setPageSink([&](headpass::HeadPassPage& page) {
            // One feed can complete several sheets, so the sink may stop between two of them.
            if (sink.stopped())
                return;
            // Checked before sheetImage, which would allocate the whole picture.
            if (const std::string why = headpass::oversizedSheet(page); !why.empty()) {
                sink.refusePage(why);
                refused = true;
                return;
            }
            if (sink.addPage(headpass::sheetImage(page)))
                ++pages;
        });
        // A stopped job returns before finish(), so its open sheet is not delivered and its errors
        // do not turn the count into -1.
        if (!feedUnlessStopped(job, sink,
                               [&](const std::uint8_t* data, std::size_t size) { interpreter.feed(data, size); }))
            return pages;
        // Delivers the last open sheet and reports a command cut short, so the errors are read
        // only afterwards.
        interpreter.finish();
        return interpreter.errors() > 0 || refused ? -1 : pages;
    }

    int list(std::span<const std::uint8_t> job, const ListingLine& line) override
    {
        headpass::HeadPassInterpreter interpreter({}, m_bound);
        int lines = 0;
        interpreter.setCommandSink([&](const headpass::CommandRecord& command) {
            // Without a callback the commands are still counted.
            if (line)
                line(headpass::listingLine(command));
            ++lines;
        });
        interpreter.feed(job.data(), job.size());
        interpreter.finish();
        return interpreter.errors() > 0 ? -1 : lines;
    }

private:
    headpass::SheetBound m_bound;
};

} // namespace

void registerHeadPassEngine(EngineRegistry& registry, headpass::SheetBound bound)
{
    registry.add(std::make_unique<HeadPassEngine>(bound));
}

} // namespace tq::vprinter
