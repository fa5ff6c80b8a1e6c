#include "headpass/HeadPassEngine.h"
#include "headpass/HeadPassInterpreter.h"
#include "headpass/HeadPassPng.h"
#include "support/TempDir.h"

#include <FreeImage.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <initializer_list>
#include <string>
#include <vector>

using namespace tq::vprinter::headpass;

namespace {

// Builds streams byte by byte, as the printer receives them.
struct Stream {
    std::vector<uint8_t> bytes;
    Stream& raw(std::initializer_list<uint8_t> b)
    {
        bytes.insert(bytes.end(), b);
        return *this;
    }
    Stream& u16(uint16_t v) { return raw({uint8_t(v), uint8_t(v >> 8)}); }
    Stream& u32(uint32_t v) { return u16(uint16_t(v)).u16(uint16_t(v >> 16)); }
    Stream& reset() { return raw({0x1B, 0x40}); }
    Stream& pageLength(uint16_t rows) { return raw({0x1B, 0x28, 0x43, 0x02, 0x00}).u16(rows); }
    Stream& pageMark(uint8_t n) { return raw({0x1B, 0x26, 0x6C, 0x4C, n}); }
    Stream& margin(uint16_t cols) { return raw({0x1B, 0x26, 0x61, 0x4C}).u16(cols); }
    Stream& position(uint16_t cols) { return raw({0x1B, 0x24}).u16(cols); }
    Stream& feed(uint8_t rows) { return raw({0x1B, 0x4A, rows}); }
    Stream& colour(uint8_t n) { return raw({0x1B, 0x72, n}); }
    Stream& cr() { return raw({0x0D}); }
    Stream& ff() { return raw({0x0C}); }
    // Bit image whose every column is `column` (bytesPerColumn bytes).
    Stream& image(uint8_t mode, uint16_t columns, const std::vector<uint8_t>& column)
    {
        raw({0x1B, 0x2A, mode}).u16(columns);
        for (uint16_t c = 0; c < columns; ++c)
            bytes.insert(bytes.end(), column.begin(), column.end());
        return *this;
    }
};

struct Result {
    std::vector<HeadPassPage> pages;
    std::vector<CommandRecord> commands;
    size_t errors = 0;
};

Result run(const std::vector<uint8_t>& bytes, size_t piece = 0, SheetBound bound = {})
{
    Result r;
    HeadPassInterpreter in({}, bound);
    in.setPageSink([&](HeadPassPage& p) { r.pages.push_back(std::move(p)); });
    in.setCommandSink([&](const CommandRecord& c) { r.commands.push_back(c); });
    if (piece == 0) {
        in.feed(bytes.data(), bytes.size());
    } else {
        for (size_t i = 0; i < bytes.size(); i += piece)
            in.feed(bytes.data() + i, std::min(piece, bytes.size() - i));
    }
    in.finish();
    r.errors = in.errors();
    return r;
}

std::vector<uint8_t> column(uint32_t bytes, std::initializer_list<std::pair<uint32_t, uint8_t>> set)
{
    std::vector<uint8_t> c(bytes, 0);
    for (auto [i, v] : set)
        c[i] = v;
    return c;
}

} // namespace

TEST(HeadPassDensity, EveryModeByteDecodesBandAndColumnSize)
{
    const HeadGeometry head; // 1200 x 1200, 416 nozzles
    struct Case {
        uint8_t mode;
        uint8_t across, down;
        uint32_t rows, bytes;
    };
    const Case cases[] = {{0, 4, 4, 104, 13}, {1, 2, 2, 208, 26}, {2, 1, 1, 416, 52},
                          {3, 2, 1, 416, 52}, {4, 4, 2, 208, 26}, {5, 8, 4, 104, 13},
                          {6, 8, 8, 52, 7},   {7, 2, 4, 104, 13}, {8, 8, 2, 208, 26}};
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.mode));
        const auto d = densityOfMode(c.mode);
        ASSERT_TRUE(d);
        EXPECT_EQ(d->columnStep, c.across);
        EXPECT_EQ(d->rowStep, c.down);
        EXPECT_EQ(bandRows(head, *d), c.rows);
        EXPECT_EQ(bytesPerColumn(head, *d), c.bytes);
    }
    EXPECT_FALSE(densityOfMode(9));
}

TEST(HeadPassSheet, BitImageLandsAtMarginPositionAndFeed)
{
    Stream s;
    // Mode 1 (2 x 2 head dots per bit, 26 bytes a column): first bit and the ninth row's bit.
    const auto col = column(26, {{0, 0x80}, {1, 0x80}});
    s.reset()
        .pageMark(0)
        .margin(100)
        .image(1, 2, col)
        .image(1, 1, col)
        .cr()
        .feed(40)
        .position(10)
        .image(1, 1, column(26, {{0, 0x01}}))
        .ff();
    const Result r = run(s.bytes);
    ASSERT_EQ(r.errors, 0u);
    ASSERT_EQ(r.pages.size(), 1u);
    const HeadPassPage& p = r.pages[0];
    EXPECT_TRUE(p.ejected);
    EXPECT_EQ(p.lastPage, true);
    EXPECT_EQ(p.leftMargin, 100);
    const InkSheet& sh = p.sheet;
    // Three columns side by side from the margin: head columns 100..105, rows 0-1 and 16-17.
    for (uint32_t x = 100; x < 106; ++x) {
        EXPECT_EQ(sh.hits(Ink::Black, x, 0), 1) << x;
        EXPECT_EQ(sh.hits(Ink::Black, x, 1), 1) << x;
        EXPECT_EQ(sh.hits(Ink::Black, x, 2), 0) << x;
        EXPECT_EQ(sh.hits(Ink::Black, x, 16), 1) << x;
    }
    EXPECT_EQ(sh.hits(Ink::Black, 99, 0), 0);
    EXPECT_EQ(sh.hits(Ink::Black, 106, 0), 0);
    // After CR, 40 rows of feed and ESC $ 10: bit 7 of the first byte is band row 7.
    EXPECT_EQ(sh.hits(Ink::Black, 110, 40 + 14), 1);
    EXPECT_EQ(sh.hits(Ink::Black, 111, 40 + 15), 1);
    EXPECT_EQ(sh.hits(Ink::Black, 110, 40 + 13), 0);
    EXPECT_EQ(sh.dots(Ink::Black), 6u * 4 + 4);
}

// However long the stream feeds and wherever it puts ink, the sheet is at most the longest
// the printer carries and the paper's width: what lies beyond is not kept, and a feed past
// the end is a fault in the listing.
TEST(HeadPassSheet, NothingBeyondTheLongestSheetAndThePaperIsKept)
{
    constexpr uint32_t kPaper = 10200; // 8.5 inches of the 1200 dpi head
    auto feeds = [](Stream s, int count) {
        for (int i = 0; i < count; ++i)
            s.feed(255);
        return s;
    };
    struct Case {
        const char* name;
        Stream stream;
        uint32_t height;
        uint64_t clipped; // head dots the stream fired off the sheet
        size_t errors;
    };
    const Case cases[] = {
        {"fed 76500 rows without a page length", feeds(Stream().pageMark(0), 300).ff(), 65536, 0, 1},
        // Fed to the end exactly, which is no fault; the ink there misses the paper.
        {"ink below the longest sheet",
         feeds(Stream().pageMark(0), 257).feed(1).image(6, 1, column(7, {{0, 0x80}})).ff(), 65536, 64, 0},
        {"the longest page length, fed to its end", feeds(Stream().pageLength(65535).pageMark(0), 257), 65535, 0, 0},
        // Columns of 8 dots at 10190, 10198 (2 of them on the paper), 10206 and 10214.
        {"ink right of the paper", Stream().pageMark(0).position(10190).image(6, 4, column(7, {{0, 0x80}})).ff(), 8,
         (6 + 8 + 8) * 8, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Result r = run(c.stream.bytes);
        ASSERT_EQ(r.pages.size(), 1u);
        EXPECT_EQ(r.pages[0].sheet.width(), kPaper);
        EXPECT_EQ(r.pages[0].height(), c.height);
        EXPECT_EQ(r.pages[0].sheet.clippedDots(), c.clipped);
        EXPECT_EQ(r.errors, c.errors);
        const bool told = std::any_of(r.commands.begin(), r.commands.end(), [](const CommandRecord& command) {
            return command.error && command.text.find("longest the printer carries") != std::string::npos;
        });
        EXPECT_EQ(told, c.errors > 0);
    }
}

// A reader of arbitrary bytes may keep less of the sheet than the paper: the stream is read as
// before, the sheet is cut at the bound and a sheet longer than it is reported.
TEST(HeadPassSheet, ABoundedReaderKeepsTheSheetWithinItsBound)
{
    const SheetBound bound{64, 100};
    struct Case {
        const char* name;
        Stream stream;
        uint32_t width, height;
        uint64_t dots, clipped;
        size_t errors;
    };
    const Case cases[] = {
        {"page length beyond the bound", Stream().pageLength(13200).pageMark(0).feed(50).feed(60), 64, 100, 0, 0, 1},
        {"fed beyond the bound", Stream().pageMark(0).feed(90).feed(20).ff(), 64, 100, 0, 0, 1},
        {"within the bound", Stream().pageLength(100).pageMark(0).feed(100), 64, 100, 0, 0, 0},
        // Columns of 8 x 8 dots at 56 (on the sheet) and 64 (off it), from row 96: 4 rows kept.
        {"ink right of and below the bound",
         Stream().pageMark(0).feed(96).position(56).image(6, 2, column(7, {{0, 0x80}})).ff(), 64, 100, 4 * 8,
         2 * 64 - 4 * 8, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Result r = run(c.stream.bytes, 0, bound);
        ASSERT_EQ(r.pages.size(), 1u);
        EXPECT_EQ(r.pages[0].sheet.width(), c.width);
        EXPECT_EQ(r.pages[0].height(), c.height);
        EXPECT_EQ(r.pages[0].sheet.dots(Ink::Black), c.dots);
        EXPECT_EQ(r.pages[0].sheet.clippedDots(), c.clipped);
        EXPECT_EQ(r.errors, c.errors);
        const bool told = std::any_of(r.commands.begin(), r.commands.end(), [](const CommandRecord& command) {
            return command.error && command.text.find("the most this reader keeps") != std::string::npos;
        });
        EXPECT_EQ(told, c.errors > 0);
    }
}

// The engine keeps a sheet's picture whole: one that would be too large is refused with its
// reason, and the job counts as faulty, before any of it is allocated.
TEST(HeadPassSheet, PictureTooLargeToKeepIsRefusedWithItsReason)
{
    struct Sink : tq::vprinter::PageSink {
        std::vector<std::string> refused;
        int pages = 0;
        bool addPage(const tq::vprinter::PageImage&) override { return ++pages, true; }
        void refusePage(std::string_view why) override { refused.emplace_back(why); }
    };
    struct Case {
        const char* name;
        uint16_t pageLength;
        int rendered;
        const char* refused; // "" when the page prints
    };
    const Case cases[] = {
        {"two inks on a short page", 1000, 1, ""},
        {"two inks on the longest page", 65535, -1,
         "page 1: its picture of 10200 x 65535 dots in two inks would take more than 1024 MiB; not printed"},
    };
    tq::vprinter::EngineRegistry registry;
    tq::vprinter::registerHeadPassEngine(registry);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Stream s;
        s.pageLength(c.pageLength).pageMark(0).colour(1).image(6, 1, column(7, {{0, 0x80}})).ff();
        tq::vprinter::PrintEngine* engine = registry.find(s.bytes);
        ASSERT_NE(engine, nullptr);
        Sink sink;
        EXPECT_EQ(engine->render(s.bytes, sink), c.rendered);
        EXPECT_EQ(sink.pages, c.rendered > 0 ? c.rendered : 0);
        EXPECT_EQ(sink.refused, *c.refused ? std::vector<std::string>{c.refused} : std::vector<std::string>{});
    }
}

TEST(HeadPassSheet, OverlappingPassesAreSeenAndColoursKeptApart)
{
    Stream s;
    const auto col = column(26, {{0, 0xC0}});
    s.image(1, 1, col).cr().image(1, 1, column(26, {{0, 0x40}})).cr().colour(1).image(1, 1, col).ff();
    const Result r = run(s.bytes);
    ASSERT_EQ(r.pages.size(), 1u);
    const InkSheet& sh = r.pages[0].sheet;
    EXPECT_EQ(sh.hits(Ink::Black, 0, 0), 1); // row 0 fired once
    EXPECT_EQ(sh.hits(Ink::Black, 0, 2), 2); // row 1 (head rows 2-3) fired twice
    EXPECT_EQ(sh.overprintedDots(Ink::Black), 4u);
    EXPECT_EQ(sh.hits(Ink::Red, 0, 0), 1);
    EXPECT_EQ(sh.hits(Ink::Red, 0, 2), 1);
    EXPECT_TRUE(sh.used(Ink::Red));
}

TEST(HeadPassPages, PageEndsByFormFeedByFeedToLengthOrByNextPageMark)
{
    Stream s;
    const auto col = column(26, {{0, 0x80}});
    // Page 1: fixed length 600 rows, ended by feeding to its length (no form feed).
    s.reset().pageLength(600).pageMark(1).image(1, 1, col).feed(255).feed(255).feed(90);
    // Page 2: same length, ended by form feed after 10 rows.
    s.pageLength(600).pageMark(1).image(1, 1, col).feed(10).ff();
    // Page 3: blank, form feed only.
    s.pageMark(1).ff();
    // Page 4: no form feed, the next page mark starts page 5; page 5 ends with the stream.
    s.pageMark(1).feed(20).image(1, 1, col).pageMark(0).image(1, 1, col);
    const Result r = run(s.bytes);
    ASSERT_EQ(r.errors, 0u);
    ASSERT_EQ(r.pages.size(), 5u);
    EXPECT_FALSE(r.pages[0].ejected);
    EXPECT_EQ(r.pages[0].fedRows, 600u);
    EXPECT_EQ(r.pages[0].height(), 600u);
    EXPECT_TRUE(r.pages[1].ejected);
    EXPECT_EQ(r.pages[1].height(), 600u);
    EXPECT_TRUE(r.pages[2].ejected);
    EXPECT_EQ(r.pages[2].sheet.dots(Ink::Black), 0u);
    EXPECT_EQ(r.pages[3].sheet.hits(Ink::Black, 0, 20), 1);
    EXPECT_EQ(r.pages[4].lastPage, true);
    EXPECT_EQ(r.pages[4].number, 5u);
}

TEST(HeadPassPages, FramesAttachToTheirPage)
{
    Stream s;
    s.reset().raw({0x1B, 0x1D, 0x1E, 0x10, 0x1D}).u32(0x12345678).raw({0x1B, 0x1D, 0x1F});
    s.pageMark(0).raw({0x1B, 0x1D, 0x1E, 0x13, 0x01}).u16(416).raw({0x1B, 0x1D, 0x1F}).ff();
    const Result r = run(s.bytes);
    ASSERT_EQ(r.errors, 0u);
    ASSERT_EQ(r.pages.size(), 1u);
    EXPECT_EQ(r.pages[0].timeStamp, 0x12345678u);
    EXPECT_EQ(r.pages[0].bandHints, std::vector<uint32_t>{416});
    ASSERT_GE(r.commands.size(), 2u);
    EXPECT_EQ(r.commands[1].text, "time stamp 12345678");
    EXPECT_EQ(r.commands[1].offset, 2u);
}

TEST(HeadPassStream, PiecesOfAnySizeReadLikeTheWhole)
{
    Stream s;
    s.reset()
        .pageLength(900)
        .pageMark(0)
        .margin(30)
        .image(2, 3, column(52, {{51, 0xFF}}))
        .cr()
        .feed(200)
        .image(1, 2, column(26, {{3, 0x11}}))
        .ff();
    const Result whole = run(s.bytes);
    for (size_t piece : {1u, 7u, 64u}) {
        const Result parts = run(s.bytes, piece);
        ASSERT_EQ(parts.pages.size(), 1u);
        EXPECT_EQ(parts.commands.size(), whole.commands.size());
        EXPECT_EQ(parts.pages[0].sheet.dots(Ink::Black), whole.pages[0].sheet.dots(Ink::Black));
        EXPECT_EQ(parts.pages[0].sheet.hits(Ink::Black, 30, 408), 1);
    }
}

// Frames whose bytes hold the close bytes, and frames longer than any read, list the same
// commands at the same offsets however the stream is cut.
TEST(HeadPassStream, FramesReadAlikeHoweverTheStreamIsCut)
{
    const std::initializer_list<uint8_t> open = {0x1B, 0x1D, 0x1E}, close = {0x1B, 0x1D, 0x1F};
    Stream longFrame;
    longFrame.reset().raw(open).raw({0x55});
    longFrame.bytes.resize(longFrame.bytes.size() + 3000, 0x20);
    longFrame.raw(close).reset();
    struct Case {
        const char* name;
        Stream stream;
    };
    const Case cases[] = {
        {"time stamp holding the close bytes",
         Stream().reset().raw(open).raw({0x10, 0x1D}).raw(close).raw({0x00}).raw(close).reset()},
        {"time stamp cut by the end of the stream", Stream().reset().raw(open).raw({0x10, 0x1D}).raw(close)},
        {"a long unknown frame", longFrame},
        {"a frame that never ends", Stream().reset().raw(open).raw({0x55, 1, 2, 3, 4, 5, 6, 7, 8, 9})},
    };
    auto listing = [](const Result& r) {
        std::vector<std::string> lines;
        for (const CommandRecord& c : r.commands)
            lines.push_back(std::to_string(c.offset) + (c.error ? " error: " : " ") + c.text);
        return lines;
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Result whole = run(c.stream.bytes);
        for (size_t piece : {1u, 2u, 5u, 7u}) {
            SCOPED_TRACE(piece);
            const Result parts = run(c.stream.bytes, piece);
            EXPECT_EQ(listing(parts), listing(whole));
            EXPECT_EQ(parts.errors, whole.errors);
        }
    }
}

TEST(HeadPassStream, FaultyBytesAreReportedAndSkipped)
{
    struct Case {
        const char* name;
        std::vector<uint8_t> bytes;
        size_t errors;
    };
    const Case cases[] = {
        {"stray byte", {0x07, 0x1B, 0x40}, 1},
        {"unknown escape", {0x1B, 0x7E, 0x1B, 0x40}, 1},
        {"unknown mode", {0x1B, 0x2A, 0x09, 0x01, 0x00}, 1},
        {"truncated image", {0x1B, 0x2A, 0x01, 0x02, 0x00, 0xFF}, 1},
        {"unknown frame", {0x1B, 0x1D, 0x1E, 0x55, 0x00, 0x1B, 0x1D, 0x1F}, 0},
        {"frame without end", {0x1B, 0x1D, 0x1E, 0x10, 0x1D, 0x00}, 1},
        {"cut command", {0x1B, 0x26, 0x61}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Result r = run(c.bytes);
        EXPECT_EQ(r.errors, c.errors);
        EXPECT_FALSE(r.commands.empty());
    }
}

TEST(HeadPassStream, RecognisedByItsFirstCommand)
{
    const std::vector<uint8_t> yes[] = {
        {0x1B, 0x40}, {0x1B, 0x28, 0x43}, {0x1B, 0x26, 0x6C, 0x4C}, {0x1B, 0x1D, 0x1E, 0x10}};
    const std::vector<uint8_t> no[] = {{0x1B, 0x45, 0x1B, 0x25}, {'D', 'C', 'R'}, {0x1B}, {}};
    for (const auto& b : yes)
        EXPECT_TRUE(HeadPassInterpreter::recognises(b.data(), b.size()));
    for (const auto& b : no)
        EXPECT_FALSE(HeadPassInterpreter::recognises(b.data(), b.size()));
}

TEST(HeadPassPng, SavedSheetShowsInkUprightInItsColours)
{
    Stream s;
    // Black dot at the top left, red dot 100 head rows further down.
    s.pageLength(300)
        .image(1, 1, column(26, {{0, 0x80}}))
        .cr()
        .feed(100)
        .colour(1)
        .image(1, 1, column(26, {{0, 0x80}}))
        .ff();
    const Result r = run(s.bytes);
    ASSERT_EQ(r.pages.size(), 1u);
    const tq::test::TempDir tmp;
    const std::filesystem::path path = tmp.file("page.png");
    ASSERT_TRUE(writePagePng(r.pages[0], path.string()));
    FIBITMAP* bmp = FreeImage_Load(FIF_PNG, path.c_str(), 0);
    ASSERT_NE(bmp, nullptr);
    EXPECT_EQ(FreeImage_GetWidth(bmp), 10200u);
    EXPECT_EQ(FreeImage_GetHeight(bmp), 300u);
    auto colourAt = [&](unsigned x, unsigned y) {
        BYTE index = 0;
        FreeImage_GetPixelIndex(bmp, x, FreeImage_GetHeight(bmp) - 1 - y, &index);
        return FreeImage_GetPalette(bmp)[index];
    };
    const RGBQUAD top = colourAt(1, 1), red = colourAt(1, 101), paper = colourAt(5, 5);
    EXPECT_EQ(top.rgbRed + top.rgbGreen + top.rgbBlue, 0);
    EXPECT_GT(red.rgbRed, 150);
    EXPECT_EQ(red.rgbGreen, 0);
    EXPECT_EQ(paper.rgbGreen, 255);
    FreeImage_Unload(bmp);
}

TEST(HeadPassListing, OneLinePerCommandWithItsOffsetAndFaultsMarked)
{
    tq::vprinter::EngineRegistry registry;
    tq::vprinter::registerHeadPassEngine(registry);
    Stream s;
    s.reset().pageMark(0).image(1, 2, column(26, {{0, 0x80}})).cr().feed(10).ff();
    std::vector<std::string> lines;
    auto collect = [&](std::string_view line) { lines.emplace_back(line); };
    tq::vprinter::PrintEngine* engine = registry.find(s.bytes);
    ASSERT_NE(engine, nullptr);
    EXPECT_EQ(engine->list(s.bytes, collect), 6);
    ASSERT_EQ(lines.size(), 6u);
    // Offsets of the bit image (after 2 + 5 bytes) and of the carriage return behind its data.
    EXPECT_EQ(lines[2].rfind("00000007  ESC * 1 2 columns", 0), 0u) << lines[2];
    EXPECT_EQ(lines[3], "00000040  CR");
    EXPECT_EQ(lines[5], "00000044  FF eject");

    // A stray byte is listed as a fault and the listing reports the stream as faulty.
    s.raw({0x07});
    lines.clear();
    EXPECT_EQ(engine->list(s.bytes, collect), -1);
    ASSERT_EQ(lines.size(), 7u);
    EXPECT_EQ(lines[6], "00000045  error: unknown byte 0x07");
}
