/*
 * Checks the DCRASTER interpreter and the engine on top of it with print jobs assembled in memory.
 * Job joins the reset, the page headers, the image cut into records and the page ends; Interpret
 * feeds such a stream to a fresh interpreter in pieces of a chosen size and gathers pages, listing
 * and error count in an Outcome. The tests compare these for sound, broken and differently cut
 * streams. The engine tests go through the registry instead, and check page counts, the -1 result
 * and the text of the listing.
 */
#include "dcraster/DcRasterEngine.h"
#include "dcraster/DcRasterInterpreter.h"
#include "PrintEngine.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <algorithm>
#include <string>
#include <vector>

using namespace tq::vprinter;
using namespace tq::vprinter::dcraster;
using Bytes = std::vector<std::uint8_t>;

namespace {

void Text(Bytes& b, const std::string& s)
{
    b.insert(b.end(), s.begin(), s.end());
}
// Takes ints so that a variable such as the last-page flag can stand in the braces; a list of
// bytes would reject it as a narrowing conversion.
void Raw(Bytes& b, std::initializer_list<int> bytes)
{
    for (int v : bytes)
        b.push_back(static_cast<std::uint8_t>(v));
}

// A grey image of the given size from its row packets.
Bytes GreyImageOf(const std::string& size, const Bytes& packets)
{
    // length goes in as the buffer size and comes back as the bytes written. The resize drops the
    // rest, which would otherwise come between the zlib stream and ImageEnd.
    uLongf length = compressBound(static_cast<uLong>(packets.size()));
    Bytes z(length);
    compress2(z.data(), &length, packets.data(), static_cast<uLong>(packets.size()), 9);
    z.resize(length);
    Bytes b;
    Text(b, "DCRASTER v1.0\nImageSize " + size + "\nImageFormat K\nWhiteIs000\nDeflate\nImageBegin\n");
    b.insert(b.end(), z.begin(), z.end());
    Text(b, "ImageEnd\n");
    return b;
}

// A grey image 6 pixels wide (8 with the extra columns) and 2 rows: a literal row, a white row.
Bytes GreyImage()
{
    Bytes packets;
    // Count 8 and code 0, both low byte first: eight literal pixels follow, one byte each.
    Raw(packets, {8, 0, 0, 0});
    Raw(packets, {0xFF, 0x00, 0x80, 0x7F, 0x10, 0xEF, 0xFF, 0xFF}); // stored inverted
    // Code 1 is background and carries no data; its 8 pixels fill the second row.
    Raw(packets, {8, 0, 1, 0});
    return GreyImageOf("8 2", packets);
}

// A last of 0 marks the final page of the job; Job passes 1 for the pages before it.
void PageHeader(Bytes& b, int last)
{
    Raw(b, {0x1B, '&', 'l', 'L', last});
    Raw(b, {0x1B, '&', 'l', 'S', 2});
    // Low byte first: 58 02 is 0x0258 = 600 and 2C 01 is 0x012C = 300. Two different values show
    // up a swap of x and y.
    Raw(b, {0x1B, '*', 't', 'R', 0x58, 0x02, 0x2C, 0x01}); // 600 x 300
    // The page is 6 wide while the image has 8 columns, which gives sheet() two columns to drop.
    Raw(b, {0x1B, '*', 'r', 'S', 6, 0});
    Raw(b, {0x1B, '*', 'r', 'T', 2, 0});
    Raw(b, {0x1B, '*', 'b', 'M', 2});
    Raw(b, {0x1B, '*', 't', 'r', 3});
    Raw(b, {0x1B, '&', 'b', 'M', 1});
    // One byte for collate, then the copies as a 16-bit number: 02 00 is 2.
    Raw(b, {0x1B, '&', 'l', 'X', 1, 2, 0});
    // A four-byte length of 3, then three bytes that belong to the command. A reader that did not
    // skip them would report "abc" as stray bytes.
    Raw(b, {0x1B, '*', 'b', 'W', 3, 0, 0, 0, 'a', 'b', 'c'});
}

// The image in records of at most split bytes.
void Records(Bytes& b, const Bytes& image, std::size_t split)
{
    // Records are cut by length alone, without regard to header lines or packets inside the image.
    // With a split of 40, 100 bytes become records of 40, 40 and 20. split must not be 0, or pos
    // would never advance.
    for (std::size_t pos = 0; pos < image.size(); pos += split) {
        const std::size_t n = std::min(split, image.size() - pos);
        // The decimal length tells where the data ends; the deflated bytes may themselves contain
        // ';' or ESC.
        Text(b, "RasterObject.Data#" + std::to_string(n) + "=");
        b.insert(b.end(), image.begin() + pos, image.begin() + pos + n);
        Text(b, ";");
    }
}

Bytes Job(int pages)
{
    Bytes b;
    Raw(b, {0x1B, 'E'});
    // The hex escape ends at '%', which is no hex digit, so this is ESC followed by "%-12345X".
    Text(b, "\x1b%-12345X");
    for (int p = 0; p < pages; ++p) {
        // The reset and the first universal exit come once, before the loop, so with two pages
        // just the first has resetBefore set.
        PageHeader(b, p + 1 == pages ? 0 : 1);
        Records(b, GreyImage(), 40);
        Raw(b, {0x1B, 0x0C});
    }
    Text(b, "\x1b%-12345X");
    return b;
}

struct Outcome {
    std::vector<DcRasterPage> pages;
    std::vector<CommandRecord> commands;
    std::size_t errors = 0;
    // Text and error flag must both match: a fault listed as an ordinary line is not found when
    // error is true, nor an error line when it is false.
    bool listed(const std::string& fragment, bool error = false) const
    {
        for (const auto& c : commands)
            if (c.text.find(fragment) != std::string::npos && c.error == error)
                return true;
        return false;
    }
};

// The stream fed in pieces of piece bytes (0: all at once), packets listed when asked.
Outcome Interpret(const Bytes& stream, std::size_t piece = 0, bool packets = false)
{
    Outcome run;
    DcRasterInterpreter in;
    in.setListPackets(packets);
    // The page arrives by reference and is copied, so the tests can look at it after the
    // interpreter is gone.
    in.setPageSink([&](DcRasterPage& p) { run.pages.push_back(p); });
    in.setCommandSink([&](const CommandRecord& c) { run.commands.push_back(c); });
    // Piece 0 makes the step the whole stream. The lower bound of 1 keeps the step above zero for
    // an empty stream, for which feed is not called at all.
    const std::size_t step = piece ? piece : std::max<std::size_t>(stream.size(), 1);
    for (std::size_t pos = 0; pos < stream.size(); pos += step)
        in.feed(stream.data() + pos, std::min(step, stream.size() - pos));
    // Has to come before errors() is read, because a cut command or an open page is reported at
    // the end of the stream.
    in.finish();
    run.errors = in.errors();
    return run;
}

// Puts offset, error mark and text of the commands into one string, so a single comparison also
// covers their order and number.
std::string Listing(const Outcome& run)
{
    std::string text;
    for (const CommandRecord& c : run.commands)
        text += std::to_string(c.offset) + (c.error ? " error: " : " ") + c.text + "\n";
    return text;
}

} // namespace

TEST(DcRasterInterpreter, ReadsPagesWithTheirHeaderAndImage)
{
    for (std::size_t piece : {0, 1}) {
        const Outcome run = Interpret(Job(2), piece);
        EXPECT_EQ(run.errors, 0u);
        // The lines below index pages 0 and 1, so a wrong count must stop the test here.
        ASSERT_EQ(run.pages.size(), 2u);
        const DcRasterPage& first = run.pages[0];
        EXPECT_TRUE(first.resetBefore);
        EXPECT_TRUE(first.universalExitBefore);
        EXPECT_FALSE(run.pages[1].resetBefore);
        EXPECT_FALSE(first.lastPage);
        EXPECT_TRUE(run.pages[1].lastPage);
        EXPECT_EQ(first.duplexMode, 2);
        EXPECT_EQ(first.xdpi, 600);
        EXPECT_EQ(first.ydpi, 300);
        EXPECT_EQ(first.quality, 3);
        EXPECT_TRUE(first.grey);
        EXPECT_TRUE(first.collate);
        EXPECT_EQ(first.copies, 2);
        EXPECT_EQ(first.inlineLength, 3u);
        const std::size_t imageBytes = GreyImage().size();
        // Division rounded up: an image of 100 bytes gives (100 + 39) / 40 = 3 records. The last
        // one holds the remainder, 20, or a full 40 when the length divides evenly.
        EXPECT_EQ(first.recordLengths.size(), (imageBytes + 39) / 40);
        EXPECT_EQ(first.recordLengths.back(), imageBytes % 40 ? imageBytes % 40 : 40);

        // The image keeps its extra columns; the sheet is cut to the page width.
        EXPECT_EQ(first.image.width, 8u);
        // Each value is 255 minus the stored byte: 0xFF gives 0x00 and 0x80 gives 0x7F. The two
        // extra columns come out as 0x00, black, so they would be noticed if the sheet kept them.
        EXPECT_EQ(Bytes(first.image.pixels.begin(), first.image.pixels.begin() + 8),
                  (Bytes{0x00, 0xFF, 0x7F, 0x80, 0xEF, 0x10, 0x00, 0x00}));
        const PageImage sheet = first.sheet();
        ASSERT_TRUE(sheet.valid());
        EXPECT_EQ(sheet.width, 6u);
        EXPECT_EQ(sheet.height, 2u);
        EXPECT_EQ(sheet.format, PixelFormat::Grey8);
        EXPECT_EQ(sheet.xdpi, 600u);
        // Six pixels of row 0 and six white ones of row 1. Cutting has to happen row by row;
        // taking the first 12 bytes of the image would bring in the extra columns.
        EXPECT_EQ(sheet.pixels, (Bytes{0x00, 0xFF, 0x7F, 0x80, 0xEF, 0x10, 255, 255, 255, 255, 255, 255}));

        EXPECT_TRUE(run.listed("ESC E  reset"));
        EXPECT_TRUE(run.listed("ESC %-12345X  universal exit"));
        EXPECT_TRUE(run.listed("ESC * t R 600 300  resolution"));
        EXPECT_TRUE(run.listed("ESC & l X 1 2  collate, copies"));
        EXPECT_TRUE(run.listed("RasterObject.Data 40"));
        EXPECT_TRUE(run.listed("  ImageFormat K"));
        EXPECT_TRUE(run.listed("  image 8x2 K, packets: 1 literal, 1 background, 0 colour"));
        EXPECT_TRUE(run.listed("ESC FF  end of page"));
    }
}

TEST(DcRasterInterpreter, ReportsBrokenStreams)
{
    const Bytes image = GreyImage();
    // Starts from a sound page header and lets edit append the fault, so the error comes from what
    // the case adds.
    auto jobWith = [&](auto edit) {
        Bytes b;
        PageHeader(b, 0);
        edit(b);
        return b;
    };
    struct Case {
        const char* what;
        Bytes stream;
        const char* listed;
        // Pages that still reach the sink. A missing ';' costs no page, since the image itself is
        // whole; in the other cases no page is delivered.
        std::size_t pages;
    };
    const Case cases[] = {
        {"record not ended by ';'", jobWith([&](Bytes& b) {
             // The data has its full length, but ESC stands where the ';' should be.
             Text(b, "RasterObject.Data#" + std::to_string(image.size()) + "=");
             b.insert(b.end(), image.begin(), image.end());
             Raw(b, {0x1B, 0x0C});
         }),
         "not ended by ';'", 1},
        {"record without a length", jobWith([&](Bytes& b) { Text(b, "RasterObject.Data#=x;"); }), "without a length",
         0},
        {"stream ends inside a record", jobWith([&](Bytes& b) { Text(b, "RasterObject.Data#500=abc"); }),
         "inside a record", 0},
        {"image cut short", jobWith([&](Bytes& b) {
             // Takes off the nine bytes of "ImageEnd\n" and eleven more, so the compressed data is
             // cut as well.
             Records(b, Bytes(image.begin(), image.end() - 20), 1000);
             Raw(b, {0x1B, 0x0C});
         }),
         "image incomplete", 0},
        {"garbage image", jobWith([&](Bytes& b) {
             Bytes garbage(50, 'x');
             // The newline ends a first line of twenty x, giving the decoder a complete line that
             // is not the expected one.
             garbage[20] = '\n';
             Records(b, garbage, 1000);
             Raw(b, {0x1B, 0x0C});
         }),
         "image broken", 0},
        {"unknown escape", jobWith([&](Bytes& b) {
             // The listing shows the byte in hex: 'Q' is 0x51.
             Raw(b, {0x1B, 'Q'});
         }),
         "ESC 51  unknown", 0},
        {"unknown page command", jobWith([&](Bytes& b) {
             Raw(b, {0x1B, '&', 'z', 'Z'});
         }),
         "unknown command", 0},
        {"stray bytes", jobWith([&](Bytes& b) { Text(b, "hello"); }), "5 unexpected bytes", 0},
        {"no page end", jobWith([&](Bytes& b) { Records(b, image, 1000); }), "without ESC FF", 0},
        {"cut command", jobWith([&](Bytes& b) {
             // The resolution command takes four bytes after the R; with one present, the fault
             // shows when the stream finishes.
             Raw(b, {0x1B, '*', 't', 'R', 1});
         }),
         "inside a command", 0},
    };
    for (const Case& c : cases) {
        const Outcome run = Interpret(c.stream);
        EXPECT_TRUE(run.listed(c.listed, true)) << c.what;
        EXPECT_GT(run.errors, 0u) << c.what;
        EXPECT_EQ(run.pages.size(), c.pages) << c.what;
    }
}

TEST(DcRasterInterpreter, ListsTheSameWhateverPiecesTheStreamArrivesIn)
{
    const Bytes image = GreyImage();
    Bytes strayRun;
    PageHeader(strayRun, 0);
    // These 36 bytes are longer than most of the piece sizes, so the run is cut several times and
    // must still be listed as it is when it arrives whole.
    Text(strayRun, "a run of stray text between commands");
    Records(strayRun, image, 16);
    Raw(strayRun, {0x1B, 0x0C});
    Bytes brokenImage;
    PageHeader(brokenImage, 0);
    Bytes garbage(50, 'x');
    garbage[20] = '\n';
    // Fifty bytes in sevens make eight records, the last holding one byte, so the broken image is
    // spread over many commands.
    Records(brokenImage, garbage, 7);
    Raw(brokenImage, {0x1B, 0x0C});
    Bytes cutRecord = Job(1);
    // The last 12 bytes of the job are the ';', ESC FF and the universal exit, so removing 40
    // reaches back into the image records.
    cutRecord.resize(cutRecord.size() - 40);
    Bytes strayAtEnd = Job(1);
    // No command follows to end this stray run, so the end of the stream must do it.
    Text(strayAtEnd, "tail");

    const std::pair<const char*, Bytes> streams[] = {{"two pages", Job(2)},
                                                     {"stray bytes", strayRun},
                                                     {"broken image", brokenImage},
                                                     {"cut inside a record", cutRecord},
                                                     {"stray bytes at the end", strayAtEnd}};
    for (const auto& [what, stream] : streams)
        for (bool packets : {false, true}) {
            // The stream fed in one block is the reference. With packets on, the packet lines must
            // match too, which holds if their offsets depend on the records and not on the pieces.
            const Outcome whole = Interpret(stream, 0, packets);
            for (std::size_t piece : {1, 2, 3, 5, 17, 64}) {
                const Outcome split = Interpret(stream, piece, packets);
                EXPECT_EQ(Listing(split), Listing(whole)) << what << ", pieces of " << piece;
                EXPECT_EQ(split.errors, whole.errors) << what << ", pieces of " << piece;
                EXPECT_EQ(split.pages.size(), whole.pages.size()) << what << ", pieces of " << piece;
            }
        }
}

TEST(DcRasterInterpreter, PageWithoutImageIsNoSheetAndNoFault)
{
    // A writer that could not encode its page still sends the reset and the page end.
    Bytes b;
    Raw(b, {0x1B, 'E'});
    Text(b, "\x1b%-12345X");
    Raw(b, {0x1B, 0x0C});
    const Outcome run = Interpret(b);
    EXPECT_EQ(run.errors, 0u);
    EXPECT_TRUE(run.pages.empty());
    // listed() looks for a line without the error flag here, so the missing image is mentioned but
    // not counted as a fault.
    EXPECT_TRUE(run.listed("page without an image"));
}

TEST(DcRasterEngine, RegistersRecognisesAndRenders)
{
    struct Sink : PageSink {
        std::vector<PageImage> pages;
        bool addPage(const PageImage& page) override
        {
            pages.push_back(page);
            // Hands the validity of the page back to the engine as the result of addPage.
            return page.valid();
        }
    } sink;
    EngineRegistry registry;
    registerDcRasterEngine(registry);
    ASSERT_EQ(registry.size(), 1u);
    const Bytes job = Job(3);
    PrintEngine* engine = registry.find(job);
    ASSERT_NE(engine, nullptr);
    EXPECT_EQ(engine->name(), "dcraster");
    // render returns the number of pages, and the sink must have received the same number.
    EXPECT_EQ(engine->render(job, sink), 3);
    EXPECT_EQ(sink.pages.size(), 3u);

    // Also starts with ESC, but '@' follows where a DCRASTER job has 'E', so the engine must not
    // claim it.
    const Bytes headPass = {0x1B, '@', 0x1B, '(', 'C'};
    EXPECT_EQ(registry.find(headPass), nullptr);
    Bytes broken = Job(1);
    // Cuts off the page end and part of the image records; a fault makes render return -1 instead
    // of a page count.
    broken.resize(broken.size() - 30);
    EXPECT_EQ(engine->render(broken, sink), -1);
}

TEST(DcRasterEngine, ListsEveryCommandHeaderLineAndPacketWithItsOffset)
{
    EngineRegistry registry;
    registerDcRasterEngine(registry);
    PrintEngine* engine = registry.find(Job(1));
    ASSERT_NE(engine, nullptr);
    auto list = [&](const Bytes& job, std::vector<std::string>& lines) {
        // The line comes as a view, so it is stored as a string of its own to outlast the
        // callback.
        return engine->list(job, [&](std::string_view line) { lines.emplace_back(line); });
    };

    // One page of 8 x 2 pixels: a colour run and a literal, then a white row.
    Bytes packets;
    // Four pixels of code 2 with the value 0x40. The four value bytes are present although a grey
    // image needs one.
    Raw(packets, {4, 0, 2, 0, 0x40, 0, 0, 0});
    Raw(packets, {4, 0, 0, 0, 1, 2, 3, 4});
    Raw(packets, {8, 0, 1, 0});
    Bytes job;
    Raw(job, {0x1B, 'E'});
    Text(job, "\x1b%-12345X");
    PageHeader(job, 0);
    // A split of 1000 is larger than this image, so it travels in one record.
    Records(job, GreyImageOf("8 2", packets), 1000);
    Raw(job, {0x1B, 0x0C});

    std::vector<std::string> lines;
    const int count = list(job, lines);
    ASSERT_EQ(count, int(lines.size())) << ::testing::PrintToString(lines);
    ASSERT_GE(lines.size(), 20u);
    EXPECT_EQ(lines[0], "00000000  ESC E  reset");
    EXPECT_EQ(lines[1], "00000002  ESC %-12345X  universal exit");
    // The offset is in hex: ESC E takes 2 bytes and the universal exit 9, so the next command
    // starts at 11, 0B.
    EXPECT_EQ(lines[2], "0000000B  ESC & l L 0  last page");
    std::size_t previous = 0;
    for (const std::string& line : lines) {
        // Eight hex digits and two spaces come before the text, so a longer line is needed for the
        // substr and compare calls on it.
        ASSERT_GT(line.size(), 10u) << line;
        EXPECT_EQ(line.substr(8, 2), "  ") << line;
        const std::size_t offset = std::stoul(line.substr(0, 8), nullptr, 16);
        // Equal offsets are allowed, because packet lines carry the offset of the record that
        // completed them and several can share one.
        EXPECT_GE(offset, previous) << line << ": lines in stream order";
        EXPECT_LT(offset, job.size()) << line;
        previous = offset;
    }
    // Compares the whole text from column 10, indentation included: header lines of the image have
    // two extra spaces, packet lines four.
    auto has = [&](const std::string& text) {
        return std::any_of(lines.begin(), lines.end(),
                           [&](const std::string& l) { return l.compare(10, std::string::npos, text) == 0; });
    };
    EXPECT_TRUE(has("ESC * b W 3  inline data length"));
    EXPECT_TRUE(has("  ImageSize 8 2"));
    EXPECT_TRUE(has("  ImageBegin"));
    EXPECT_TRUE(has("    row 0 x 0: 4 colour 40 00 00 00"));
    // x counts pixels, so the literal starts at 4, after the four pixels of the colour run.
    EXPECT_TRUE(has("    row 0 x 4: 4 literal"));
    EXPECT_TRUE(has("    row 1 x 0: 8 background"));
    EXPECT_TRUE(has("  ImageEnd"));
    EXPECT_TRUE(has("ESC FF  end of page"));
    // Packets follow their header lines and precede the trailer.
    const auto at = [&](const std::string& text) {
        return std::find_if(lines.begin(), lines.end(),
                            [&](const std::string& l) { return l.compare(10, std::string::npos, text) == 0; });
    };
    // A missing line would give end(), which on the right-hand side would let the comparison pass;
    // the has() checks above rule that out.
    EXPECT_LT(at("  ImageBegin"), at("    row 0 x 0: 4 colour 40 00 00 00"));
    EXPECT_LT(at("    row 1 x 0: 8 background"), at("  ImageEnd"));

    // A broken stream: the lines up to the fault stay, the fault is marked, the result is -1.
    Bytes cut = job;
    // This job has no closing universal exit, so the 12 bytes are ';', ESC FF and "ImageEnd\n".
    // The record then announces nine bytes more than the stream holds.
    cut.resize(cut.size() - 12);
    std::vector<std::string> cutLines;
    EXPECT_EQ(list(cut, cutLines), -1);
    ASSERT_FALSE(cutLines.empty());
    EXPECT_EQ(cutLines[0], lines[0]);
    // The mark must sit at column 8, directly after the offset.
    EXPECT_TRUE(
        std::any_of(cutLines.begin(), cutLines.end(), [](const std::string& l) { return l.find("  error: ") == 8; }));
}
