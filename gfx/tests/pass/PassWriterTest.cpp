/*
 * Checks the exact bytes a pass writer sends for page start, bands, feeds and page end. The tests
 * hand rows to a writer that reports into a Sink, then compare the sink with a stream spelled out
 * by hand or built by a slow bit-by-bit packing. A band goes out when its last row arrives or when
 * Flush is called, so short bands need the explicit call. Page rows and columns count double on
 * the head here whenever the page is 600 dpi.
 */
#include "PassTestSupport.h"
#include "pass/PassWriter.h"
#include "pass/TwoColorPassWriter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <random>

using namespace tq::gfx;
using tq::gfx::testing::Bytes;
using tq::gfx::testing::Sink;

namespace {

constexpr std::uint8_t ESC = 0x1B;

// 600 x 600 page on the 1200 x 1200 head with 416 nozzles: 208 rows a band, 26 bytes a column.
PassWriter Writer600(Sink& sink, std::uint32_t width, std::uint32_t pageLength = 0, std::uint16_t pins = 416)
{
    return PassWriter(1200, 1200, 600, 600, &Sink::Write, &sink, width, pageLength, pins);
}

// One packed page row with the given columns inked, leftmost pixel in the top bit: column 99 is
// bit 0x10 of byte 12.
std::vector<std::uint8_t> Row(std::uint32_t width, std::initializer_list<std::uint32_t> inked)
{
    std::vector<std::uint8_t> r((width + 7) / 8, 0);
    for (auto x : inked)
        r[x / 8] |= std::uint8_t(0x80 >> (x % 8));
    return r;
}

// One band column, blank but for the listed bytes. Byte i holds rows 8i to 8i + 7 with the upper
// row in the top bit, so {25, 0x01} is row 207.
std::vector<std::uint8_t> Column(std::initializer_list<std::pair<int, std::uint8_t>> set, int bytes = 26)
{
    std::vector<std::uint8_t> c(bytes, 0);
    for (auto [i, v] : set)
        c[i] = v;
    return c;
}

} // namespace

TEST(PassWriterStartPage, PageLengthMarkAndCentringMargin)
{
    struct Case {
        std::uint32_t width, pageLength;
        bool last;
        std::vector<std::uint8_t> expected;
    };
    const Case cases[] = {
        // A4 width at 600 dpi is centred on 8.5 inches: (10200 - 9922) / 2.
        {4961, 14031, true,
         Bytes()({ESC, 0x28, 0x43, 2, 0}).u16(14031)({ESC, 0x26, 0x6C, 0x4C, 0})({ESC, 0x26, 0x61, 0x4C}).u16(139).v},
        {4961, 0, false, Bytes()({ESC, 0x26, 0x6C, 0x4C, 1})({ESC, 0x26, 0x61, 0x4C}).u16(139).v},
        // A page length the 16-bit command cannot carry is not sent; a wide page gets margin 0.
        {6000, 65536, true, Bytes()({ESC, 0x26, 0x6C, 0x4C, 0})({ESC, 0x26, 0x61, 0x4C}).u16(0).v},
    };
    for (const Case& c : cases) {
        Sink sink;
        PassWriter w = Writer600(sink, c.width, c.pageLength);
        // The flag shows in the last byte of the ESC 26 6C 4C command: 0 on the last page, 1 on
        // the others.
        w.lastPage = c.last;
        w.StartPage();
        EXPECT_EQ(sink.bytes, c.expected) << c.width << " " << c.pageLength;
    }
    // The two-colour writer centres one half of its double-width page.
    Sink sink;
    // Half of 9922 columns is 4961, the width of the first case, so the margin must again be 139.
    // Centring the full width would give 0, as it is wider than the 10200 head columns.
    TwoColorPassWriter two(1200, 1200, 600, 600, &Sink::Write, &sink, 9922, 0, 416);
    two.StartPage();
    EXPECT_EQ(std::vector<std::uint8_t>(sink.bytes.end() - 2, sink.bytes.end()), Bytes().u16(139).v);
}

TEST(PassWriterBand, ModeByteFollowsPageAndHeadResolution)
{
    struct Case {
        std::uint16_t xdpi, ydpi;
        std::uint8_t mode;
    };
    const Case cases[] = {{600, 600, 1}, {1200, 1200, 2}, {600, 1200, 3}, {300, 600, 4}, {300, 300, 0},
                          {600, 300, 7}, {150, 300, 5},   {150, 150, 6},  {150, 600, 8}};
    for (const Case& c : cases) {
        Sink sink;
        PassWriter w(1200, 1200, c.xdpi, c.ydpi, &Sink::Write, &sink, 8, 0, 416);
        const auto row = Row(8, {0});
        w.AddRow(row.data(), false);
        w.Flush(false);
        ASSERT_GE(sink.bytes.size(), 5u);
        EXPECT_EQ(sink.bytes[2], c.mode) << c.xdpi << "x" << c.ydpi;
        // Five header bytes (ESC, 2A, mode, 16-bit column count), the single inked column and the
        // closing 0D. The other seven columns are blank and cut, and with false passed no feed
        // follows.
        EXPECT_EQ(sink.bytes.size(), 5u + w.BytesPerColumn() + 1);
    }
}

TEST(PassWriterBand, RowsPackMostSignificantBitFirstAndFullBandPrintsItself)
{
    Sink sink;
    PassWriter w = Writer600(sink, 3);
    for (std::uint32_t r = 0; r < 208; ++r) {
        // Three dots in three columns reach the first, second and last byte of a column: row 0 is
        // byte 0 bit 0x80, row 8 is byte 1 bit 0x80, and row 207 is byte 25 bit 0x01.
        const auto row = r == 0 ? Row(3, {0}) : r == 8 ? Row(3, {1}) : r == 207 ? Row(3, {2}) : Row(3, {});
        w.AddRow(row.data(), true);
        // Nothing may leave before the 208th row, which prints the band without a Flush.
        if (r < 207) {
            ASSERT_TRUE(sink.bytes.empty()) << r;
        }
    }
    // The feed of 416 exceeds what one command's byte can carry, so it is split into 255 + 161.
    const auto expected = Bytes()({ESC, 0x2A, 1})
                              .u16(3)
                              .append(Column({{0, 0x80}}))
                              .append(Column({{1, 0x80}}))
                              .append(Column({{25, 0x01}}))({0x0D})({ESC, 0x4A, 255})({ESC, 0x4A, 161})
                              .v; // 208 page rows = 416 head rows
    EXPECT_EQ(sink.bytes, expected);
    EXPECT_EQ(w.FedRows(), 416u);
}

TEST(PassWriterBand, BandOfRowsNotAMultipleOfEightEndsAtItsLastRow)
{
    Sink sink;
    // 420 nozzles at two head rows per page row make 210 rows, and 210 / 8 rounds up to 27 bytes,
    // the last one holding just two rows.
    PassWriter w = Writer600(sink, 8, 0, 420); // 210 rows, 27 bytes a column
    ASSERT_EQ(w.BandHeight(), 210);
    ASSERT_EQ(w.BytesPerColumn(), 27);
    const auto ink = Row(8, {0});
    for (int r = 0; r < 209; ++r)
        w.AddRow(ink.data(), false);
    EXPECT_TRUE(sink.bytes.empty());
    w.AddRow(ink.data(), false);
    ASSERT_EQ(sink.bytes.size(), 5u + 27 + 1);
    EXPECT_EQ(sink.bytes[5 + 26], 0xC0); // rows 208 and 209
}

TEST(PassWriterBand, BlankRightColumnsAreCutAndBlankBandOnlyFeeds)
{
    Sink sink;
    PassWriter w = Writer600(sink, 400);
    const auto row = Row(400, {99});
    w.AddRow(row.data(), false);
    w.Flush(false);
    EXPECT_EQ(sink.bytes[3] | (sink.bytes[4] << 8), 100); // width - 300 columns
    EXPECT_EQ(sink.bytes.size(), 5u + 100 * 26 + 1);

    // The same writer goes on with a blank band. Ink left over from the first band would show up
    // here as a band command; instead the 10 page rows become one feed of 20 head rows.
    sink.Clear();
    const auto blank = Row(400, {});
    for (int r = 0; r < 10; ++r)
        w.AddRow(blank.data(), false);
    w.Flush(true);
    EXPECT_EQ(sink.bytes, Bytes()({ESC, 0x4A, 20}).v);
}

// Bands made one after another from random rows equal a bit-by-bit packing: full bands of
// heights that are and are not a multiple of 8, a short last band, widths that end inside a
// byte or a 16-byte block, bits past the width set in the rows, rows added whole and under
// the interlace masks, and nothing of a band left in the next.
TEST(PassWriterBand, BandsEqualBitByBitPacking)
{
    struct Case {
        std::uint32_t width;
        std::uint16_t pins;
        std::vector<std::uint32_t> bands; // rows of every band in turn; the last may be short
    };
    const Case cases[] = {
        {9, 416, {208, 208, 13}},
        {130, 420, {210, 210, 1}},
        {333, 416, {208, 7}},
        {4961, 416, {208, 100}},
    };
    // The fixed seed gives the same rows on every run, so a failure can be repeated.
    std::mt19937 random(3);
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "width " << c.width << " pins " << c.pins);
        Sink sink;
        PassWriter w = Writer600(sink, c.width, 0, c.pins);
        const std::uint32_t rowBytes = (c.width + 7) / 8;
        Bytes expected;
        for (std::size_t band = 0; band < c.bands.size(); ++band) {
            const std::uint32_t height = c.bands[band];
            std::vector<std::uint8_t> columns(std::size_t(c.width) * w.BytesPerColumn(), 0);
            for (std::uint32_t r = 0; r < height; ++r) {
                // Every other band has long blank runs; rows keep bits past the width.
                std::vector<std::uint8_t> row(rowBytes);
                // About three bytes in four are zero anyway. In odd bands, two of every three
                // 8-byte groups are also blank, which gives long empty stretches between inked
                // ones.
                for (std::uint32_t b = 0; b < rowBytes; ++b)
                    row[b] = (band % 2 == 1 && (b / 8) % 3 != 0) ? 0 : std::uint8_t(random() % 4 == 0 ? random() : 0);
                const std::uint8_t mask = std::array<std::uint8_t, 4>{0xFF, 0xAA, 0x55, 0x88}[r % 4];
                // The expected column bits come straight from the definition: row r goes to byte r
                // / 8, bit 0x80 >> (r % 8). Stopping at the width drops the stray bits of the last
                // byte; at width 4961 just one bit of byte 620 counts.
                for (std::uint32_t x = 0; x < c.width; ++x)
                    if (row[x / 8] & mask & (0x80 >> (x % 8)))
                        columns[std::size_t(x) * w.BytesPerColumn() + r / 8] |= std::uint8_t(0x80 >> (r % 8));
                if (mask == 0xFF)
                    w.AddRow(row.data(), false);
                else
                    w.AddMaskedRow(row.data(), mask, false);
            }
            // A full band has already printed itself with its last row, so only a short one is
            // flushed.
            if (height < w.BandHeight())
                w.Flush(false);
            // Trailing blank columns are dropped from the expectation, as the writer cuts them;
            // blank columns left of the last ink stay.
            std::uint32_t n = c.width;
            while (n > 0 && std::all_of(columns.begin() + std::ptrdiff_t(n - 1) * w.BytesPerColumn(),
                                        columns.begin() + std::ptrdiff_t(n) * w.BytesPerColumn(),
                                        [](std::uint8_t v) { return v == 0; }))
                --n;
            // A band without ink adds nothing, not even a feed, because the rows and the flush are
            // passed false.
            if (n > 0) {
                columns.resize(std::size_t(n) * w.BytesPerColumn());
                expected({ESC, 0x2A, 1}).u16(std::uint16_t(n)).append(columns)({0x0D});
            }
        }
        // Comparing inside EXPECT_TRUE makes a failure report the two sizes instead of the
        // contents.
        EXPECT_TRUE(sink.bytes == expected.v) << sink.bytes.size() << " bytes, expected " << expected.v.size();
    }
}

TEST(PassWriterFeed, FeedsSplitIntoCommandsOf255)
{
    Sink sink;
    PassWriter w = Writer600(sink, 8);
    w.FeedDevice(510);
    // An exact multiple of 255 must not be followed by a feed of zero.
    EXPECT_EQ(sink.bytes, Bytes()({ESC, 0x4A, 255, ESC, 0x4A, 255}).v);
    sink.Clear();
    w.FeedDevice(0);
    EXPECT_TRUE(sink.bytes.empty());
    // The count is the writer's own running total, so clearing the sink leaves it at 510.
    EXPECT_EQ(w.FedRows(), 510u);
}

TEST(PassWriterEndPage, FeedToBottomEjectOrNothing)
{
    struct Case {
        std::uint32_t pageLength;
        bool noEject;
        std::vector<std::uint8_t> tail;
    };
    Bytes toBottom;
    for (int i = 0; i < 19; ++i)
        toBottom({ESC, 0x4A, 255});
    toBottom({ESC, 0x4A, 155});
    const Case cases[] = {
        {14000, true, toBottom.v}, // 5000 rows left: 19 x 255 + 155
        {14000, false, {0x0C}},    // form feed
        {0, false, {}},            // no fixed length: neither feed nor eject
        {9000, false, {}},         // already fed to the length
    };
    for (const Case& c : cases) {
        Sink sink;
        PassWriter w = Writer600(sink, 8, c.pageLength);
        w.noEject = c.noEject;
        // Feeds and page length share the head's row unit: 14000 - 9000 leaves 5000. The sink is
        // cleared afterwards so that just the bytes of EndPage are compared.
        w.FeedDevice(9000);
        sink.Clear();
        w.EndPage();
        EXPECT_EQ(sink.bytes, c.tail) << c.pageLength << " " << c.noEject;
    }
}

TEST(PassWriterLocPos, ShortGapsBridgedLongGapsPositioned)
{
    struct Case {
        const char* name;
        std::vector<std::uint32_t> ink;
        std::vector<std::pair<std::uint16_t, std::uint16_t>> runs; // head position, columns
    };
    // Appends the columns a to b, both included, to v. The nested calls therefore list the left
    // run first and the right run after it.
    auto range = [](std::uint32_t a, std::uint32_t b, std::vector<std::uint32_t> v = {}) {
        for (std::uint32_t x = a; x <= b; ++x)
            v.push_back(x);
        return v;
    };
    // Positions are in head columns, twice the page column: a run starting at column 20 is placed
    // at 40. A bridged gap is sent as blank columns, so 0-9 and 15-20 make one run of 21 columns.
    const Case cases[] = {
        {"gap of 5 bridged", range(15, 20, range(0, 9)), {{0, 21}}},
        {"gap of 10 split", range(20, 25, range(0, 9)), {{0, 10}, {40, 6}}},
        {"late start", range(30, 31), {{60, 2}}},
        {"one column", {0}, {{0, 1}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Sink sink;
        PassWriter w = Writer600(sink, 64);
        w.useLocPos = true;
        std::vector<std::uint8_t> row(8, 0);
        for (auto x : c.ink)
            row[x / 8] |= std::uint8_t(0x80 >> (x % 8));
        w.AddRow(row.data(), false);
        w.Flush(false);
        Bytes expected;
        for (auto [pos, cols] : c.runs) {
            expected({ESC, 0x24}).u16(pos)({ESC, 0x2A, 1}).u16(cols);
            for (std::uint16_t i = 0; i < cols; ++i) {
                // Back from head position to page column; columns 10 to 14 of the bridged case are
                // expected blank.
                const std::uint32_t x = pos / 2 + i;
                const bool inked = std::find(c.ink.begin(), c.ink.end(), x) != c.ink.end();
                expected.append(Column({{0, std::uint8_t(inked ? 0x80 : 0)}}));
            }
        }
        // One 0D closes the whole band, not each run.
        expected({0x0D});
        EXPECT_EQ(sink.bytes, expected.v);
    }
}

TEST(TwoColorPassWriter, BlackHalfThenRedHalfPerBand)
{
    struct Case {
        bool swap, twice;
    };
    for (const Case c : {Case{false, false}, Case{true, false}, Case{false, true}}) {
        SCOPED_TRACE(::testing::Message() << "swap " << c.swap << " twice " << c.twice);
        Sink sink;
        TwoColorPassWriter w(1200, 1200, 600, 600, &Sink::Write, &sink, 16, 0, 416);
        w.swapHalves = c.swap;
        w.printRedTwice = c.twice;
        // Left half: ink at column 1; right half: ink at its column 3.
        const auto row = Row(16, {1, 8 + 3});
        w.AddRow(row.data(), false);
        w.Flush(true);
        // Each half is cut at its own last ink, counted from that half's left edge: column 1 gives
        // 2 columns, and column 11 of the row is column 3 of the right half, giving 4.
        const auto left = Bytes()({ESC, 0x2A, 1}).u16(2).append(Column({})).append(Column({{0, 0x80}}))({0x0D}).v;
        auto right = Bytes()({ESC, 0x2A, 1}).u16(4);
        for (int i = 0; i < 3; ++i)
            right.append(Column({}));
        right.append(Column({{0, 0x80}}))({0x0D});
        const auto& black = c.swap ? right.v : left;
        const auto& red = c.swap ? left : right.v;
        Bytes expected;
        expected({ESC, 0x72, 0}).append(black);
        // The repeated red pass ends in a feed of 0, which keeps the paper in place for the second
        // one. The feed of 2, one page row, comes after the last red pass, so both colours land on
        // the same rows.
        if (c.twice)
            expected({ESC, 0x72, 1}).append(red)({ESC, 0x4A, 0});
        expected({ESC, 0x72, 1}).append(red)({ESC, 0x4A, 2});
        EXPECT_EQ(sink.bytes, expected.v);
    }
}
