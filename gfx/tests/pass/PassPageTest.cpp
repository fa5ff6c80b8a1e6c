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
    // page.bits points into this vector. The tests may change its bytes, but resizing it or
    // copying the struct would leave page with the wrong buffer.
    std::vector<std::uint8_t> bits;
    PageImage page;
    MonoPage(std::uint32_t width, std::uint32_t height)
    {
        page.width = width;
        page.height = height;
        // Rows are padded to whole 32-bit words: 48 pixels need 6 bytes and get 8.
        page.pitch = std::int32_t(((width + 31) / 32) * 4);
        page.xdpi = page.ydpi = 600;
        page.bitsPerPixel = 1;
        bits.assign(std::size_t(page.pitch) * height, 0);
        page.bits = bits.data();
    }
    void Ink(std::uint32_t x, std::uint32_t y) { page.Row(y)[x / 8] |= std::uint8_t(0x80 >> (x % 8)); }
};

// An all-black 24-bit page at 600 dpi.
struct BlackPage {
    // Zero bytes are black in a 24-bit page. Read as one-bit data they would be blank, since there
    // a set bit is ink.
    std::vector<std::uint8_t> pixels;
    PageImage page;
    BlackPage(std::uint32_t width, std::uint32_t height)
        : pixels(std::size_t(width) * 3 * height, 0)
    {
        page.bits = pixels.data();
        page.width = width;
        page.height = height;
        page.pitch = std::int32_t(width * 3);
        page.xdpi = page.ydpi = 600;
        page.bitsPerPixel = 24;
    }
};

// A converter that hands out a copy of the mono page.
MonoConverter Handing(const MonoPage& mono)
{
    // The lambda refers to mono, which must outlive it. The rows are a new[] copy to which the
    // lambda keeps no pointer, so releasing them falls to the receiver, and mono's own buffer is
    // never handed out.
    return [&mono](const PageImage&, PageImage& out) {
        out = mono.page;
        out.bits = new std::uint8_t[mono.bits.size()];
        std::memcpy(out.bits, mono.bits.data(), mono.bits.size());
        return true;
    };
}

// Render and RenderKept put their own sink in place of this one; the sink given here receives
// bytes only when the job goes straight to ProcessPassPage.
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

// The job is taken by value, so the new writeContext does not reach the caller's job. The return
// value carries the bytes sent, which leaves the status to go out through result.
std::vector<std::uint8_t> Render(const PageImage& page, bool turnBack, const MonoConverter& convert, PassPageJob job,
                                 int& result)
{
    log::LogCapture quiet;
    Sink sink;
    job.params.writeContext = &sink;
    result = ProcessPassPage(page, turnBack, convert, job);
    return sink.bytes;
}

// kept belongs to the caller and lives on between calls, so one call can fill it and the next send
// from it. room is the largest size in bytes that may be kept. There is no converter, so the page
// must already be one-bit.
std::vector<std::uint8_t> RenderKept(const PageImage& page, bool turnBack, PassPageJob job, KeptPasses& kept,
                                     std::size_t room, int& result)
{
    log::LogCapture quiet;
    Sink sink;
    job.params.writeContext = &sink;
    result = ProcessPassPage(page, turnBack, nullptr, job, kept, room);
    return sink.bytes;
}

// The page's rows are not there when a copy is sent from kept passes.
PageImage HeaderOnly(const PageImage& page)
{
    // Size, resolution and depth stay, so only the rows are lacking; the caller's page keeps its
    // pointer because the header is a copy.
    PageImage header = page;
    header.bits = nullptr;
    return header;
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
        // Only the header is changed; the buffer still holds 64 by 8 pixels.
        m.page.width = c.width;
        m.page.height = c.height;
        m.page.xdpi = c.xdpi;
        m.page.ydpi = c.ydpi;
        Sink sink;
        // Starts at 0 so that the -1 expected below can only come from the call.
        int result = 0;
        EXPECT_TRUE(Render(m.page, false, nullptr, Job(sink), result).empty());
        EXPECT_EQ(result, -1);
    }
}

TEST(ProcessPassPage, BackSideIsTurnedOnACopyAndPrintsLikeATurnedPage)
{
    for (const bool twoColour : {false, true}) {
        SCOPED_TRACE(twoColour ? "two colours" : "one colour");
        // The points (2, 5) and (30, 250) turn to (45, 294) and (17, 49). Each lies in the other
        // half of the 48 columns after the turn.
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
        // A half turn also exchanges the black and red halves of a split page. Both renderings get
        // the same swapped job, so they differ only in who turns the page.
        swapped.swapHalves = twoColour;
        const auto back = Render(front.page, true, nullptr, swapped, backResult);
        const auto expected = Render(turned.page, false, nullptr, swapped, turnedResult);
        EXPECT_EQ(backResult, 0);
        EXPECT_EQ(turnedResult, 0);
        EXPECT_EQ(back, expected);
        EXPECT_EQ(front.bits, before); // a stored page may be printed again
        int frontResult = -2;
        // Guards the comparison above: if turning changed nothing in the output, equal bytes would
        // prove nothing.
        EXPECT_NE(Render(front.page, false, nullptr, job, frontResult), back);
    }
}

TEST(ProcessPassPage, ConverterOutputIsPrintedAndAFailedReductionPrintsABlankSheet)
{
    BlackPage colour(64, 300);
    const PageImage& page = colour.page;

    MonoPage inked(64, 300), blank(64, 300);
    inked.Ink(10, 100);
    Sink sink;
    int result = -2, expectedResult = -2;
    // The expected bytes come from printing the same mono page directly, without a converter.
    const auto fromConverter = Render(page, false, Handing(inked), Job(sink), result);
    EXPECT_EQ(result, 0);
    EXPECT_EQ(fromConverter, Render(inked.page, false, nullptr, Job(sink), expectedResult));

    // Black colour rows read as one-bit data would fire every nozzle.
    const auto failed = Render(
        page, false, [](const PageImage&, PageImage&) { return false; }, Job(sink), result);
    EXPECT_EQ(result, -1);
    // A failed reduction reports -1 and still sends bytes: those of an empty page of the same
    // size.
    EXPECT_EQ(failed, Render(blank.page, false, nullptr, Job(sink), expectedResult));
}

TEST(ProcessPassPage, KeptPassesSendWhatANewRenderingOfTheCopyWould)
{
    constexpr std::size_t kRoom = 64 << 20;
    struct Case {
        const char* what;
        bool twoColour, turnBack;
        std::uint32_t pageLengthRows;
        bool firstLast, againLast;
        // The defaults let the small cases leave out size and pass mode. Width 48 also selects the
        // three single dots below, while another width fills the page with ink.
        std::uint32_t width = 48, height = 300; // over a piece of kept bytes when all ink
        std::uint16_t passMode = 0;
    };
    const Case cases[] = {
        {"middle, then last", false, false, 2000, false, true},
        {"last, then middle", false, false, 2000, true, false},
        {"no page length", false, false, 0, false, true},
        {"turned back side", false, true, 2000, false, false},
        {"two colours", true, false, 2000, false, true},
        {"two colours, turned back side", true, true, 0, true, false},
        {"several pieces", false, false, 2000, false, true, 1800, 1400, 4},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        MonoPage m(c.width, c.height);
        if (c.width == 48) {
            for (const auto& [x, y] : {std::pair{2u, 5u}, std::pair{30u, 250u}, std::pair{47u, 120u}})
                m.Ink(x, y);
        } else {
            // This inks the padding too: 1800 columns take 228 bytes a row, 24 bits more than the
            // width.
            std::fill(m.bits.begin(), m.bits.end(), 0xFF);
        }
        Sink unused;
        PassPageJob first = Job(unused, c.twoColour);
        first.params.passMode = c.passMode;
        first.params.pageLengthRows = c.pageLengthRows;
        first.params.pins = 64; // bands of 32 rows: several passes
        // Only a turned two-colour page has its halves exchanged.
        first.swapHalves = c.twoColour && c.turnBack;
        first.last = c.firstLast;
        first.timeStamp = 900000001;
        first.startPage = {0xAA};
        first.endPage = {0xBB};
        // The copy differs from the first printing in its last flag and time stamp only. Comparing
        // it with a plain rendering of the same job shows that these are made anew and not
        // repeated from the kept bytes.
        PassPageJob again = first;
        again.last = c.againLast;
        again.timeStamp = 900000002; // made for every copy, never kept

        int result = -2, plainResult = -2;
        KeptPasses kept;
        EXPECT_EQ(RenderKept(m.page, c.turnBack, first, kept, kRoom, result),
                  Render(m.page, c.turnBack, nullptr, first, plainResult));
        EXPECT_EQ(result, 0);
        ASSERT_GT(kept.size, 0u);
        // The left side has no rows to render from, so matching bytes must come from the kept
        // passes; the plain rendering on the right gets the full page.
        EXPECT_EQ(RenderKept(HeaderOnly(m.page), c.turnBack, again, kept, kRoom, result),
                  Render(m.page, c.turnBack, nullptr, again, plainResult));
        EXPECT_EQ(result, 0);

        // Passes larger than the room are sent all the same and not kept.
        const std::size_t size = kept.size;
        // One byte too little room. The refusal is remembered in this object, so the second call
        // keeps nothing even with ample room, and the next check starts with a fresh one.
        KeptPasses none;
        EXPECT_EQ(RenderKept(m.page, c.turnBack, first, none, size - 1, result),
                  Render(m.page, c.turnBack, nullptr, first, plainResult));
        EXPECT_EQ(none.size, 0u);
        // and not tried again, whatever the room.
        EXPECT_EQ(RenderKept(m.page, c.turnBack, again, none, kRoom, result),
                  Render(m.page, c.turnBack, nullptr, again, plainResult));
        EXPECT_EQ(none.size, 0u);
        KeptPasses exact;
        // Room equal to the size is enough: the limit is inclusive. Only the kept pieces matter
        // here, so the bytes sent are dropped.
        RenderKept(m.page, c.turnBack, first, exact, size, result);
        EXPECT_EQ(exact.pieces, kept.pieces);

        // Makes sure that the large case really spans more than one piece; otherwise sending
        // across pieces would go untested.
        if (c.width != 48) {
            EXPECT_GT(kept.pieces.size(), 1u) << kept.size;
        }
        // Passes of another pass mode or side are never sent: the page is printed anew, which
        // needs its rows.
        for (const auto& [mode, turn] :
             {std::pair<int, bool>{1, c.turnBack}, std::pair<int, bool>{c.passMode, !c.turnBack}}) {
            // Works on a copy, so that kept still holds the first side's passes for the check
            // after the loop.
            KeptPasses stale = kept;
            PassPageJob other = again;
            other.params.passMode = std::uint16_t(mode);
            EXPECT_TRUE(RenderKept(HeaderOnly(m.page), turn, other, stale, kRoom, result).empty());
            EXPECT_EQ(result, -1);
        }
        // With rows present, a mismatch leads to a new rendering whose passes replace the old
        // ones, as Holds confirms for the new side. This comes last because kept no longer matches
        // the first job afterwards.
        EXPECT_EQ(RenderKept(m.page, !c.turnBack, again, kept, kRoom, result),
                  Render(m.page, !c.turnBack, nullptr, again, plainResult));
        EXPECT_TRUE(kept.Holds(ShapeOf(again, !c.turnBack)));
    }
}

TEST(ProcessPassPage, PagesThatNeedReducingAreNotKept)
{
    BlackPage colour(64, 40);
    MonoPage inked(64, 40);
    inked.Ink(10, 20);
    Sink sink;
    KeptPasses kept;
    log::LogCapture quiet;
    // Called directly, so the bytes arrive in the sink given to Job. The reduction succeeds and
    // the page is printed, yet kept stays empty although the room is 1 MiB.
    EXPECT_EQ(ProcessPassPage(colour.page, false, Handing(inked), Job(sink), kept, 1 << 20), 0);
    EXPECT_FALSE(sink.bytes.empty());
    EXPECT_EQ(kept.size, 0u);
}
