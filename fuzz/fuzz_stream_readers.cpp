// Printer streams come from applications through the graphics module, or from any file given
// to tq-prnview: the virtual printer's two stream readers must read any bytes, and what they
// list and print must not depend on how the stream was cut into reads.
#include "FuzzSplit.h"

#include "dcraster/DcRasterEngine.h"
#include "dcraster/DcRasterInterpreter.h"
#include "PrintEngine.h"
#include "headpass/HeadPassEngine.h"
#include "headpass/HeadPassInterpreter.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace {

using tq::vprinter::PageImage;

// The head-pass readers keep a corner of each sheet, a band deep: the printer's whole sheet
// is hundreds of MB, which would make every input take a second. Everything a stream says is
// still read and checked; ink beyond the corner is counted as clipped.
constexpr tq::vprinter::headpass::SheetBound kHeadPassBound{512, 512};

// A page as its size, format, resolution and a fingerprint of its pixels; no reading keeps its
// pages.
struct PageSummary {
    std::uint32_t width = 0, height = 0, xdpi = 0, ydpi = 0;
    int format = 0;
    std::uint64_t pixels = 0;
    bool operator==(const PageSummary&) const = default;
};

PageSummary summary(const PageImage& page)
{
    const std::string_view pixels(reinterpret_cast<const char*>(page.pixels.data()), page.pixels.size());
    return {page.width, page.height, page.xdpi, page.ydpi, int(page.format), std::hash<std::string_view>{}(pixels)};
}

struct Reading {
    std::vector<std::string> listing;
    std::vector<PageSummary> pages;
    std::size_t errors = 0;
};

bool same(const Reading& a, const Reading& b)
{
    return a.listing == b.listing && a.errors == b.errors && a.pages == b.pages;
}

std::string line(std::size_t offset, const std::string& text, bool error)
{
    return std::to_string(offset) + (error ? " error: " : " ") + text;
}

Reading readHeadPass(std::span<const std::uint8_t> data, const std::vector<std::size_t>& pieces)
{
    namespace hp = tq::vprinter::headpass;
    Reading r;
    hp::HeadPassInterpreter reader({}, kHeadPassBound);
    reader.setCommandSink([&](const hp::CommandRecord& c) { r.listing.push_back(line(c.offset, c.text, c.error)); });
    reader.setPageSink([&](hp::HeadPassPage& page) { r.pages.push_back(summary(hp::sheetImage(page))); });
    tq::fuzz::FeedInPieces(data, pieces, [&](const std::uint8_t* p, std::size_t n) { reader.feed(p, n); });
    reader.finish();
    r.errors = reader.errors();
    return r;
}

Reading readDcRaster(std::span<const std::uint8_t> data, const std::vector<std::size_t>& pieces)
{
    namespace dc = tq::vprinter::dcraster;
    Reading r;
    dc::DcRasterInterpreter reader;
    reader.setListPackets(true);
    reader.setCommandSink([&](const dc::CommandRecord& c) { r.listing.push_back(line(c.offset, c.text, c.error)); });
    reader.setPageSink([&](dc::DcRasterPage& page) { r.pages.push_back(summary(page.sheet())); });
    tq::fuzz::FeedInPieces(data, pieces, [&](const std::uint8_t* p, std::size_t n) { reader.feed(p, n); });
    reader.finish();
    r.errors = reader.errors();
    return r;
}

// Shows where two readings part, for the report of a finding.
void showDifference(const Reading& a, const Reading& b)
{
    std::fprintf(stderr, "errors %zu / %zu, pages %zu / %zu\n", a.errors, b.errors, a.pages.size(), b.pages.size());
    const std::size_t n = std::max(a.listing.size(), b.listing.size());
    for (std::size_t i = 0; i < n; ++i) {
        const std::string x = i < a.listing.size() ? a.listing[i] : "(none)";
        const std::string y = i < b.listing.size() ? b.listing[i] : "(none)";
        if (x != y) {
            std::fprintf(stderr, "line %zu:\n  %s\n  %s\n", i, x.c_str(), y.c_str());
            return;
        }
    }
}

void check(bool ok, const char* what)
{
    if (!ok) {
        std::fprintf(stderr, "stream reader: %s\n", what);
        std::abort();
    }
}

// The engines as the printer and tq-prnview call them: the whole job at once.
class CountingSink : public tq::vprinter::PageSink {
public:
    bool addPage(const PageImage& page) override
    {
        check(page.valid(), "engine handed over an invalid page");
        ++pages;
        return true;
    }
    int pages = 0;
};

const tq::vprinter::EngineRegistry& engines()
{
    static const auto* registry = [] {
        auto* r = new tq::vprinter::EngineRegistry;
        tq::vprinter::registerHeadPassEngine(*r, kHeadPassBound);
        tq::vprinter::registerDcRasterEngine(*r);
        return r;
    }();
    return *registry;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::span<const std::uint8_t> job(data, size);
    const std::vector<std::size_t> whole = size ? std::vector<std::size_t>{size} : std::vector<std::size_t>{};
    const std::vector<std::size_t> pieces = tq::fuzz::PieceLengths(job);

    for (auto read : {&readHeadPass, &readDcRaster}) {
        const Reading reference = read(job, whole);
        const Reading cut = read(job, pieces);
        if (!same(reference, cut))
            showDifference(reference, cut);
        check(same(reference, cut), read == &readHeadPass ? "the head-pass reading depends on how the stream is cut"
                                                          : "the DCRASTER reading depends on how the stream is cut");
        if (size <= tq::fuzz::kSingleByteLimit) {
            const Reading single = read(job, tq::fuzz::SingleBytes(size));
            if (!same(reference, single))
                showDifference(reference, single);
            check(same(reference, single), read == &readHeadPass ? "the head-pass reading differs byte by byte"
                                                                 : "the DCRASTER reading differs byte by byte");
        }
    }

    if (tq::vprinter::PrintEngine* engine = engines().find(job)) {
        CountingSink sink;
        const int pages = engine->render(job, sink);
        check(pages < 0 || pages == sink.pages, "render counts other pages than it handed over");
        int lines = 0;
        const int listed = engine->list(job, [&](std::string_view) { ++lines; });
        check(listed < 0 || listed == lines, "list counts other lines than it handed over");
    }
    return 0;
}
