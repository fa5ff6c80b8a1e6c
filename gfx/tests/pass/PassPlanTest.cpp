#include "common/GfxLog.h"
#include "PassTestSupport.h"
#include "pass/InkCount.h"
#include "pass/PassFrames.h"
#include "pass/PassPlan.h"
#include "pass/Sections.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <regex>
#include <sstream>

using namespace tq::gfx;
using tq::gfx::testing::Bytes;
using tq::gfx::testing::Sink;

namespace {

// A mono page (bit 1 = ink) whose rows the test fills.
struct MonoPage {
    std::vector<std::uint8_t> bits;
    PageImage page;
    MonoPage(std::uint32_t width, std::uint32_t height, std::uint16_t dpi = 600)
    {
        page.width = width;
        page.height = height;
        page.pitch = std::int32_t(((width + 31) / 32) * 4);
        page.xdpi = page.ydpi = dpi;
        page.bitsPerPixel = 1;
        bits.assign(std::size_t(page.pitch) * height, 0);
        page.bits = bits.data();
    }
    void Ink(std::uint32_t x, std::uint32_t y) { page.Row(y)[x / 8] |= std::uint8_t(0x80 >> (x % 8)); }
    void InkRows(std::uint32_t from, std::uint32_t to)
    {
        for (std::uint32_t y = from; y < to; ++y)
            Ink(0, y);
    }
};

struct Pass {
    std::uint32_t start, rows, phase;
    bool operator==(const Pass&) const = default;
};

// Pass lines of the log: "<1>start-end[rows],odd=phase" or ",phase=phase".
std::vector<Pass> PassLines(const std::string& log)
{
    std::vector<Pass> passes;
    const std::regex line(R"(<1>(\d+)-\d+\[(\d+)\],(?:odd|phase)=(\d+))");
    for (auto it = std::sregex_iterator(log.begin(), log.end(), line); it != std::sregex_iterator(); ++it)
        passes.push_back({std::uint32_t(std::stoul((*it)[1])), std::uint32_t(std::stoul((*it)[2])),
                          std::uint32_t(std::stoul((*it)[3]))});
    return passes;
}

std::string Print(const MonoPage& m, std::uint16_t mode, Sink& sink, std::uint32_t pageLength = 0, bool hints = false)
{
    log::LogCapture capture;
    const InkCounts ink = CountRows(m.page);
    const ContentRange range = FindContentRange(ink.rows);
    auto sections = FindSections(ink.rows, range);
    MergeSections(sections, 208);
    PassWriter writer(1200, 1200, 600, 600, &Sink::Write, &sink, m.page.width, pageLength, 416);
    PassPlan plan;
    plan.passMode = mode;
    plan.bandHint = hints;
    PrintPasses(writer, m.page, range, sections, plan);
    return capture.text();
}

} // namespace

TEST(InkCount, CountsOnlyPixelsInsideTheRangeAndWidth)
{
    EXPECT_EQ(kBitCount[0x00], 0);
    EXPECT_EQ(kBitCount[0xFF], 8);
    EXPECT_EQ(kBitCount[0xA5], 4);
    const std::uint8_t row[] = {0xFF, 0xFF, 0xFF};
    struct Case {
        std::uint32_t from, to, n;
    };
    for (const Case c : {Case{0, 24, 24}, Case{0, 13, 13}, Case{3, 5, 2}, Case{7, 17, 10}, Case{12, 12, 0}})
        EXPECT_EQ(CountInk(row, c.from, c.to), c.n) << c.from << "-" << c.to;
    // A long row is counted a word at a time: ink in words, paper words, and the bytes after.
    std::uint8_t wide[40] = {};
    for (unsigned b = 0; b < 40; b += 3)
        wide[b] = 0xA5;
    for (const Case c : {Case{0, 320, 56}, Case{5, 317, 52}, Case{64, 72, 0}, Case{8, 264, 40}})
        EXPECT_EQ(CountInk(wide, c.from, c.to), c.n) << c.from << "-" << c.to;
    // Words are looked at four together: ink in any word of such a block, blank blocks, and the
    // words after the last block.
    std::uint8_t longer[131] = {};
    for (unsigned b = 0; b < 131; ++b)
        longer[b] = (b / 8) % 5 == 1 || b == 127 ? std::uint8_t(b * 37 + 1) : 0;
    for (const std::uint32_t from : {0u, 3u, 8u, 71u})
        for (const std::uint32_t to : {300u, 512u, 777u, 1048u}) {
            std::uint32_t n = 0;
            for (std::uint32_t x = from; x < to; ++x)
                n += (longer[x / 8] >> (7 - x % 8)) & 1;
            EXPECT_EQ(CountInk(longer, from, to), n) << from << "-" << to;
        }

    // Bits beyond the width (padding of the last byte) are not ink of the page.
    MonoPage m(13, 2);
    m.page.Row(0)[0] = 0xFF;
    m.page.Row(0)[1] = 0xFF;
    EXPECT_EQ(CountRows(m.page).rows[0], 13u);
    // A split page counts its halves apart.
    MonoPage s(16, 1);
    s.page.Row(0)[0] = 0x0F; // columns 4-7, left half
    s.page.Row(0)[1] = 0xC0; // columns 8-9, right half
    const InkCounts halves = CountRowHalves(s.page);
    EXPECT_EQ(halves.left, 4u);
    EXPECT_EQ(halves.right, 2u);
    EXPECT_EQ(halves.rows[0], 6u);
}

TEST(Sections, ContentRangeSectionsAndMerge)
{
    struct Case {
        const char* name;
        std::uint32_t height;
        std::vector<std::pair<std::uint32_t, std::uint32_t>> inked;
        ContentRange range;
        std::vector<Section> found, merged;
    };
    const Case cases[] = {
        {"blank page", 50, {}, {1, 1}, {}, {}},
        {"blank page of one row", 1, {}, {1, 1}, {}, {}},
        {"one row page", 1, {{0, 1}}, {0, 1}, {{0, 1}}, {{0, 1}}},
        // 100 rows apart, the second ends within 208 rows of the first's start: one section.
        {"merged", 1000, {{10, 60}, {160, 218}}, {10, 218}, {{10, 60}, {160, 218}}, {{10, 218}}},
        {"not merged", 1000, {{10, 60}, {160, 219}}, {10, 219}, {{10, 60}, {160, 219}}, {{10, 60}, {160, 219}}},
        // Merging repeats from the start: three short pieces become one.
        {"chain",
         1000,
         {{0, 5}, {50, 60}, {200, 208}, {500, 900}},
         {0, 900},
         {{0, 5}, {50, 60}, {200, 208}, {500, 900}},
         {{0, 208}, {500, 900}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MonoPage m(8, c.height);
        for (auto [a, b] : c.inked)
            m.InkRows(a, b);
        const InkCounts ink = CountRows(m.page);
        const ContentRange r = FindContentRange(ink.rows);
        EXPECT_EQ(r.first, c.range.first);
        EXPECT_EQ(r.last, c.range.last);
        auto sections = FindSections(ink.rows, r);
        EXPECT_EQ(sections, c.found);
        MergeSections(sections, 208);
        EXPECT_EQ(sections, c.merged);
    }
}

TEST(PassPlan, BlankPageSendsPageStartOneRowFeedAndPageEnd)
{
    MonoPage m(8, 50);
    Sink sink;
    Print(m, 0, sink, 100);
    const auto expected = Bytes()({0x1B, 0x28, 0x43, 2, 0})
                              .u16(100)({0x1B, 0x26, 0x6C, 0x4C, 0})({0x1B, 0x26, 0x61, 0x4C})
                              .u16(5092)({0x1B, 0x4A, 2})({0x0C})
                              .v;
    EXPECT_EQ(sink.bytes, expected);
}

TEST(PassPlan, PassStartsOfTheInterlacedModes)
{
    const std::uint32_t first = 20;
    MonoPage m(8, 1200);
    m.InkRows(first, 1000);
    struct Case {
        std::uint16_t mode;
        std::vector<Pass> head;
    };
    const Case cases[] = {
        // Opening half band, the full band at the same row, then feeds of 207 rows, all phase 1.
        {1, {{first, 104, 0}, {first, 208, 1}, {first + 207, 208, 1}, {first + 414, 208, 1}}},
        // Over the content: half-band steps, phases alternating.
        {2, {{first, 104, 0}, {first, 208, 1}, {first + 104, 208, 0}, {first + 208, 208, 1}}},
        // Three opening passes and the fourth at the first row, then quarter-band steps.
        {4,
         {{first, 52, 0},
          {first, 104, 1},
          {first, 156, 2},
          {first, 208, 3},
          {first + 52, 208, 0},
          {first + 104, 208, 1}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        Sink sink;
        const auto passes = PassLines(Print(m, c.mode, sink));
        ASSERT_GE(passes.size(), c.head.size());
        EXPECT_EQ(std::vector<Pass>(passes.begin(), passes.begin() + long(c.head.size())), c.head);
    }
    // Mode 1 runs to the page's end; mode 4 ends once a pass starts past the content.
    Sink sink;
    auto passes = PassLines(Print(m, 1, sink));
    EXPECT_GE(passes.back().start + 208, 1200u); // the last pass reaches the page end
    passes = PassLines(Print(m, 4, sink));
    EXPECT_LT(passes.back().start, 1000u);
    EXPECT_GE(passes.back().start + 52, 1000u);
}

TEST(PassPlan, TallSectionsInterlaceShortOnesPrintOnce)
{
    MonoPage m(8, 2000);
    m.InkRows(10, 100);  // 90 rows: a single pass
    m.InkRows(400, 900); // 500 rows: interlaced
    for (std::uint16_t mode : {3, 5}) {
        SCOPED_TRACE(mode);
        Sink sink;
        const std::string log = Print(m, mode, sink);
        EXPECT_NE(log.find("<0>10-100[90]"), std::string::npos);
        const auto passes = PassLines(log);
        ASSERT_FALSE(passes.empty());
        EXPECT_EQ(passes.front().start, 400u);
        EXPECT_LT(passes.back().start, 900u);
    }
}

TEST(PassPlan, BandHintsCarryHeadRows)
{
    MonoPage m(8, 400);
    m.InkRows(0, 300);
    Sink sink;
    Print(m, 0, sink, 0, true);
    const auto hint = BandHintCommand(600); // 300 page rows at 600 on a 1200 head
    EXPECT_EQ(hint, Bytes()({0x1B, 0x1D, 0x1E, 0x13, 0x01}).u16(600)({0x1B, 0x1D, 0x1F}).v);
    EXPECT_NE(std::search(sink.bytes.begin(), sink.bytes.end(), hint.begin(), hint.end()), sink.bytes.end());
}

TEST(PassFrames, TimeStampValueAndBytes)
{
    EXPECT_EQ(TimeStampCommand(0x35A4E900),
              Bytes()({0x1B, 0x1D, 0x1E, 0x10, 0x1D, 0x00, 0xE9, 0xA4, 0x35, 0x1B, 0x1D, 0x1F}).v);
    EXPECT_EQ(TimeStampValue(900000000, 5), 900000000u);
    EXPECT_EQ(TimeStampValue(1234567890, 5), 1234567890u);
    tzset();
    const std::time_t now = 1700000000;
    EXPECT_EQ(TimeStampValue(1, now), std::uint32_t(now - timezone));
    EXPECT_EQ(TimeStampValue(899999999, now), std::uint32_t(now - timezone));
}
