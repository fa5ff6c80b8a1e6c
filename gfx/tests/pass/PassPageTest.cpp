// The whole page rendering around the pass planner: page checks, the reduction hand-off and
// the half turn of back sides.
#include "common/GfxLog.h"
#include "PassTestSupport.h"
#include "pass/MonoImage.h"
#include "pass/PassPage.h"

#include <gtest/gtest.h>

#include <cstring>

using namespace tq::gfx;
using tq::gfx::testing::Sink;

namespace {

// A 1-bit page (bit 1 = ink) at 600 dpi.
struct MonoPage {
    std::vector<std::uint8_t> bits;
    PageImage page;
    MonoPage(std::uint32_t width, std::uint32_t height)
    {
        page.width = width;
        page.height = height;
        page.pitch = std::int32_t(((width + 31) / 32) * 4);
        page.xdpi = page.ydpi = 600;
        page.bitsPerPixel = 1;
        bits.assign(std::size_t(page.pitch) * height, 0);
        page.bits = bits.data();
    }
    void Ink(std::uint32_t x, std::uint32_t y) { page.Row(y)[x / 8] |= std::uint8_t(0x80 >> (x % 8)); }
};

PassPageJob Job(Sink& sink, bool twoColour = false)
{
    PassPageJob job;
    job.params.deviceXRes = job.params.deviceYRes = 1200;
    job.params.pins = 416;
    job.params.pageLengthRows = 2000;
    job.params.write = &Sink::Write;
    job.params.writeContext = &sink;
    job.twoColour = twoColour;
    job.last = true;
    return job;
}

std::vector<std::uint8_t> Render(const PageImage& page, bool turnBack, const MonoConverter& convert, PassPageJob job,
                                 int& result)
{
    log::LogCapture quiet;
    Sink sink;
    job.params.writeContext = &sink;
    result = ProcessPassPage(page, turnBack, convert, job);
    return sink.bytes;
}

} // namespace

TEST(ProcessPassPage, PagesWithoutResolutionOrSizeSendNothing)
{
    struct Case {
        std::uint32_t width, height;
        std::uint16_t xdpi, ydpi;
    };
    for (const Case c : {Case{64, 8, 0, 600}, Case{64, 8, 600, 0}, Case{0, 8, 600, 600}, Case{64, 0, 600, 600}}) {
        SCOPED_TRACE(::testing::Message() << c.width << "x" << c.height << " at " << c.xdpi << "x" << c.ydpi);
        MonoPage m(64, 8);
        m.page.width = c.width;
        m.page.height = c.height;
        m.page.xdpi = c.xdpi;
        m.page.ydpi = c.ydpi;
        Sink sink;
        int result = 0;
        EXPECT_TRUE(Render(m.page, false, nullptr, Job(sink), result).empty());
        EXPECT_EQ(result, -1);
    }
}

TEST(ProcessPassPage, BackSideIsTurnedOnACopyAndPrintsLikeATurnedPage)
{
    for (const bool twoColour : {false, true}) {
        SCOPED_TRACE(twoColour ? "two colours" : "one colour");
        MonoPage front(48, 300), turned(48, 300);
        // Black on the left half, red on the right half of a split page.
        for (const auto& [x, y] : {std::pair{2u, 5u}, std::pair{30u, 250u}}) {
            front.Ink(x, y);
            turned.Ink(47 - x, 299 - y);
        }
        const std::vector<std::uint8_t> before = front.bits;
        Sink sink;
        PassPageJob job = Job(sink, twoColour);
        int backResult = -2, turnedResult = -2;
        PassPageJob swapped = job;
        swapped.swapHalves = twoColour;
        const auto back = Render(front.page, true, nullptr, swapped, backResult);
        const auto expected = Render(turned.page, false, nullptr, swapped, turnedResult);
        EXPECT_EQ(backResult, 0);
        EXPECT_EQ(turnedResult, 0);
        EXPECT_EQ(back, expected);
        EXPECT_EQ(front.bits, before); // a stored page may be printed again
        int frontResult = -2;
        EXPECT_NE(Render(front.page, false, nullptr, job, frontResult), back);
    }
}

TEST(ProcessPassPage, ConverterOutputIsPrintedAndAFailedReductionPrintsABlankSheet)
{
    std::vector<std::uint8_t> colour(std::size_t(64) * 3 * 300, 0); // all black, 24 bits
    PageImage page;
    page.bits = colour.data();
    page.width = 64;
    page.height = 300;
    page.pitch = 64 * 3;
    page.xdpi = page.ydpi = 600;
    page.bitsPerPixel = 24;

    MonoPage inked(64, 300), blank(64, 300);
    inked.Ink(10, 100);
    Sink sink;
    int result = -2, expectedResult = -2;
    const auto fromConverter = Render(
        page, false,
        [&](const PageImage&, PageImage& out) {
            out = inked.page;
            out.bits = new std::uint8_t[inked.bits.size()];
            std::memcpy(out.bits, inked.bits.data(), inked.bits.size());
            return true;
        },
        Job(sink), result);
    EXPECT_EQ(result, 0);
    EXPECT_EQ(fromConverter, Render(inked.page, false, nullptr, Job(sink), expectedResult));

    // Black colour rows read as one-bit data would fire every nozzle.
    const auto failed = Render(
        page, false, [](const PageImage&, PageImage&) { return false; }, Job(sink), result);
    EXPECT_EQ(result, -1);
    EXPECT_EQ(failed, Render(blank.page, false, nullptr, Job(sink), expectedResult));
}
