// Pages printed by tqink-render through libtqinkgfx.so, read back by the virtual printer's
// head-pass interpreter: the sheet shows the mono page, in its colours, pass by pass.
#include "print_headpass_support.h"

#include <algorithm>

using namespace tq::print_headpass;

namespace {

// 600 dpi on a 20 x 40 mm page: a tall inked block at rows 50-600 (taller than the 208-row
// band), a short one at rows 760-790, and blank columns right of column 300.
Picture TwoSections()
{
    Picture p(300, 840);
    p.scatter(50, 600);
    p.scatter(760, 790);
    return p;
}

struct ModeCase {
    int mode;
    bool everyPixelOnce; // the masked passes interlock
};
constexpr ModeCase kModes[] = {{0, true}, {1, false}, {2, true}, {3, true}, {4, true}, {5, false}};

// A job of the default page and resolution in one pass mode.
RenderJob modeJob(std::uint16_t kind, int mode)
{
    RenderJob job;
    job.kind = kind;
    job.passMode = mode;
    return job;
}

} // namespace

TEST(HeadPassRoundTrip, EveryModeAndWriterPrintsOnlyTheMonoPageInItsColours)
{
    const Picture picture = TwoSections();
    for (const std::uint16_t kind : {std::uint16_t(100), std::uint16_t(103)}) {
        for (const ModeCase c : kModes) {
            SCOPED_TRACE(::testing::Message() << "kind " << kind << " pass mode " << c.mode);
            WorkDir dir;
            const RenderJob job = modeJob(kind, c.mode);
            const Sheets sheets = print(job, {picture}, dir);
            EXPECT_EQ(sheets.errors, 0u);
            ASSERT_EQ(sheets.pages.size(), 1u);
            const HeadPassPage& page = sheets.pages[0];
            const Match m = match(page, picture, scaleOf(job, page), kind == 103);
            ASSERT_GT(m.inkPixels, 0u);
            EXPECT_EQ(m.dotsOnInk, firedDots(page)) << "dots fired off the ink";
            EXPECT_EQ(m.wrongColourDots, 0u);
            EXPECT_EQ(page.sheet.clippedDots(), 0u);
            if (c.everyPixelOnce) {
                EXPECT_EQ(m.pixelsOnce, m.inkPixels);
                EXPECT_EQ(page.sheet.overprintedDots(Ink::Black) + page.sheet.overprintedDots(Ink::Red), 0u);
            }
        }
    }
}

TEST(HeadPassRoundTrip, InterlacedModesStartTheirPassesWhereThePlanSays)
{
    // Band of 208 rows at 600 dpi on the 1200-row head.
    std::vector<std::uint32_t> mode1{50, 50}; // opening half band, then a whole one, both at the top
    for (std::uint32_t y = 50 + 207; y < 760; y += 207)
        mode1.push_back(y);                           // then 207 rows apart over the whole page
    std::vector<std::uint32_t> mode5{50, 50, 50, 50}; // phases 0 to 3 all start at the top
    for (std::uint32_t y = 50 + 52; 600 - (y - 52) > 104; y += 52)
        mode5.push_back(y); // then a quarter band apart while more than half a band is left
    mode5.push_back(760);   // the short section in a single pass
    const std::vector<std::uint32_t> mode4{50, 50, 50, 50, 102, 154};

    const Picture picture = TwoSections();
    struct Case {
        int mode;
        const std::vector<std::uint32_t>& starts;
    };
    for (const std::uint16_t kind : {std::uint16_t(100), std::uint16_t(103)})
        for (const Case c : {Case{1, mode1}, Case{5, mode5}, Case{4, mode4}}) {
            SCOPED_TRACE(::testing::Message() << "kind " << kind << " pass mode " << c.mode);
            WorkDir dir;
            const RenderJob job = modeJob(kind, c.mode);
            const Sheets sheets = print(job, {picture}, dir);
            std::vector<std::uint32_t> starts = blackPassStarts(sheets, 2);
            if (c.mode == 4)
                starts.resize(std::min(starts.size(), c.starts.size()));
            EXPECT_EQ(starts, c.starts);
        }
}

TEST(HeadPassRoundTrip, EveryModeByteResolutionLandsOnItsHeadDots)
{
    // Page resolutions on the 1200 x 1200 head, one per mode byte of the bit-image command,
    // and resolutions the head cannot name, which print at half the head's.
    struct Res {
        std::uint16_t x, y;
        std::uint16_t printedX = x, printedY = y;
    };
    const Res resolutions[] = {{300, 300}, {600, 600},           {1200, 1200},      {600, 1200},
                               {300, 600}, {150, 300},           {150, 150},        {600, 300},
                               {150, 600}, {100, 100, 600, 600}, {60, 60, 600, 600}};
    for (const Res r : resolutions) {
        for (const int mode : {0, 2}) {
            SCOPED_TRACE(::testing::Message() << r.x << "x" << r.y << " mode " << mode);
            // 15 x 30 mm of picture on the 20 x 40 mm page: a tall block, blank, a short one.
            Picture picture(r.printedX * 15 / 254, r.printedY * 30 / 254);
            picture.scatter(picture.height / 10, picture.height * 6 / 10);
            picture.scatter(picture.height * 8 / 10, picture.height * 9 / 10);
            WorkDir dir;
            RenderJob job;
            job.kind = 103;
            job.xdpi = r.x;
            job.ydpi = r.y;
            job.passMode = mode;
            const Sheets sheets = print(job, {picture}, dir);
            EXPECT_EQ(sheets.errors, 0u);
            ASSERT_EQ(sheets.pages.size(), 1u);
            EXPECT_EQ(run(binary("tq-prnview"), {(dir.path / "job.prn").string(), "-o", (dir.path / "pages").string()},
                          dir.path, dir.path / "view.txt"),
                      0);
            RenderJob printed = job;
            printed.xdpi = r.printedX;
            printed.ydpi = r.printedY;
            const HeadPassPage& page = sheets.pages[0];
            const Match m = match(page, picture, scaleOf(printed, page), true);
            EXPECT_EQ(m.pixelsOnce, m.inkPixels);
            EXPECT_EQ(m.dotsOnInk, firedDots(page));
            EXPECT_EQ(m.wrongColourDots, 0u);
        }
    }
}

TEST(HeadPassRoundTrip, BackSidesOfLongEdgeDuplexAreTurnedAndKeepTheirColours)
{
    Picture front(200, 300);
    front.scatter(20, 60);
    // A red bar at the top left and a black one lower right tell the turn from a mirror.
    for (std::uint32_t x = 0; x < 40; ++x)
        front.set(x, 5, Colour::Red);
    for (std::uint32_t x = 150; x < 200; ++x)
        front.set(x, 250, Colour::Black);
    for (const std::uint16_t kind : {std::uint16_t(100), std::uint16_t(103)}) {
        SCOPED_TRACE(::testing::Message() << "kind " << kind);
        WorkDir dir;
        RenderJob job;
        job.kind = kind;
        job.duplex = "long";
        const Sheets sheets = print(job, {front, front}, dir);
        ASSERT_EQ(sheets.pages.size(), 2u);
        const HeadPassPage& a = sheets.pages[0];
        const HeadPassPage& b = sheets.pages[1];
        ASSERT_EQ(match(a, front, scaleOf(job, a), kind == 103).pixelsOnce,
                  match(a, front, scaleOf(job, a), kind == 103).inkPixels);
        // The back sheet is the front one turned about the page's centre: find the centre from
        // the inked extents, then every dot of either ink must have its partner.
        std::uint32_t minA = UINT32_MAX, maxB = 0, topA = UINT32_MAX, bottomB = 0;
        for (std::uint32_t y = 0; y < std::max(a.sheet.inkedHeight(), b.sheet.inkedHeight()); ++y)
            for (std::uint32_t x = 0; x < a.sheet.width(); ++x) {
                if (a.sheet.hits(Ink::Black, x, y) || a.sheet.hits(Ink::Red, x, y))
                    minA = std::min(minA, x), topA = std::min(topA, y);
                if (b.sheet.hits(Ink::Black, x, y) || b.sheet.hits(Ink::Red, x, y))
                    maxB = std::max(maxB, x), bottomB = std::max(bottomB, y);
            }
        ASSERT_NE(minA, UINT32_MAX);
        const std::uint32_t sumX = minA + maxB, sumY = topA + bottomB;
        std::uint64_t unmatched = 0;
        for (const Ink ink : {Ink::Black, Ink::Red})
            for (std::uint32_t y = 0; y < a.sheet.inkedHeight(); ++y)
                for (std::uint32_t x = 0; x < a.sheet.width(); ++x)
                    if (a.sheet.hits(ink, x, y) && (x > sumX || y > sumY || !b.sheet.hits(ink, sumX - x, sumY - y)))
                        ++unmatched;
        EXPECT_EQ(unmatched, 0u);
        EXPECT_EQ(a.sheet.dots(Ink::Black), b.sheet.dots(Ink::Black));
        EXPECT_EQ(a.sheet.dots(Ink::Red), b.sheet.dots(Ink::Red));
        EXPECT_EQ(b.sheet.used(Ink::Red), kind == 103);
    }
}

TEST(HeadPassRoundTrip, BlankPageFeedsOneRowAndEndsWithinThePage)
{
    const Picture blank(100, 100);
    for (const int mode : {0, 1, 4}) {
        SCOPED_TRACE(::testing::Message() << "mode " << mode);
        WorkDir dir;
        RenderJob job;
        job.passMode = mode;
        const Sheets sheets = print(job, {blank}, dir);
        EXPECT_EQ(sheets.errors, 0u);
        ASSERT_EQ(sheets.pages.size(), 1u);
        EXPECT_EQ(firedDots(sheets.pages[0]), 0u);
        EXPECT_TRUE(sheets.pages[0].ejected); // not fed past its end onto the next sheet
        EXPECT_LT(sheets.pages[0].fedRows, sheets.pages[0].pageLength);
        // Content range 1-1: the page start feeds one page row (two head rows) before its end.
        const auto first = std::find_if(sheets.commands.begin(), sheets.commands.end(),
                                        [](const CommandRecord& c) { return c.text.rfind("ESC J", 0) == 0; });
        ASSERT_NE(first, sheets.commands.end());
        EXPECT_EQ(first->text, "ESC J 2 feed");
    }
}

TEST(HeadPassRoundTrip, PositionedRunsAndTimeStampReachThePrinter)
{
    // Two inked column groups 40 pixels apart: with use_locpos the gap is skipped by position.
    Picture picture(200, 100);
    for (std::uint32_t y = 10; y < 30; ++y)
        for (const std::uint32_t x : {5u, 6u, 7u, 150u, 151u})
            picture.set(x, y, Colour::Black);
    WorkDir dir;
    RenderJob job;
    job.options = "use_locpos=1:time_stamp=1234567890";
    const Sheets sheets = print(job, {picture}, dir);
    ASSERT_EQ(sheets.pages.size(), 1u);
    const HeadPassPage& page = sheets.pages[0];
    const Match m = match(page, picture, scaleOf(job, page), false);
    EXPECT_EQ(m.pixelsOnce, m.inkPixels);
    EXPECT_EQ(m.dotsOnInk, firedDots(page));
    EXPECT_EQ(std::count_if(sheets.commands.begin(), sheets.commands.end(),
                            [](const CommandRecord& c) { return c.text.rfind("ESC $", 0) == 0; }),
              2);
    ASSERT_TRUE(page.timeStamp.has_value());
    EXPECT_EQ(*page.timeStamp, 1234567890u);
}
