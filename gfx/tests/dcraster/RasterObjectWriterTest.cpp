/*
 * Checks the bytes a RasterObjectWriter passes to its job's write callback, from single header
 * fields up to whole pages. A Job records the buffers, a TestPage supplies the bitmap, and
 * ReadRecords peels the length-prefixed records off the recorded bytes. The joined record data is
 * an image stream, which Split and Rows take apart into header lines and row packets. These are
 * compared with values worked out by hand or with a DcRasterEncoder driven directly. A page is
 * laid out as an optional reset, a fixed-size header, the records and a closing ESC FF, so the
 * tests find the parts by offset.
 */
#include "EncodedImage.h"
#include "common/GfxLog.h"
#include "dcraster/DcRasterEncoder.h"
#include "dcraster/PageRows.h"
#include "dcraster/RasterObjectWriter.h"

#include <gtest/gtest.h>

#include <string>

using namespace tq::gfx;
using namespace dcraster_test;
using Bytes = std::vector<std::uint8_t>;

namespace {

// Every write of the job, kept apart so tests can see how the bytes were grouped.
struct Job {
    std::vector<Bytes> writes;
    // A static function, since the callback is a plain pointer: the Job comes back through the
    // untyped context that params() set. The bytes are copied, so what the writer does with its
    // buffer afterwards cannot change the record. Returning count reports the whole buffer as
    // taken.
    static std::uint32_t Write(void* context, const void* buffer, std::uint32_t count)
    {
        auto* job = static_cast<Job*>(context);
        const auto* b = static_cast<const std::uint8_t*>(buffer);
        job->writes.emplace_back(b, b + count);
        return count;
    }
    Bytes all() const
    {
        Bytes out;
        for (const auto& w : writes)
            out.insert(out.end(), w.begin(), w.end());
        return out;
    }
    // The result holds this Job's address, so the Job must stay where it is and outlive the last
    // call the writer makes.
    JobParams params()
    {
        JobParams p;
        p.write = &Job::Write;
        p.writeContext = this;
        return p;
    }
};

// What ReadRecords parsed: one length per record, and the payloads joined in order without
// prefixes or separators, so the lengths add up to data.size().
struct Records {
    std::vector<std::size_t> lengths;
    Bytes data;
    std::size_t end = 0; // offset after the last record
};

// Reads the records "RasterObject.Data#<n>=<data>;" that start at from.
Records ReadRecords(const Bytes& b, std::size_t from)
{
    Records r;
    const std::string prefix = "RasterObject.Data#";
    std::size_t pos = from;
    // Parsing stops at the first bytes that are not the prefix, such as the ESC FF that closes a
    // page. With no record at from, lengths and data stay empty and end equals from. The size is
    // tested first so that the comparison stays inside the buffer.
    while (pos + prefix.size() < b.size() && std::equal(prefix.begin(), prefix.end(), b.begin() + pos)) {
        pos += prefix.size();
        std::size_t n = 0;
        // Builds the decimal length digit by digit: "7232" gives 7, 72, 723, 7232. The payload is
        // then taken by this count, so a ';' inside the binary data does not end the record.
        while (b[pos] >= '0' && b[pos] <= '9')
            n = n * 10 + (b[pos++] - '0');
        EXPECT_EQ(b[pos], '=');
        ++pos;
        r.data.insert(r.data.end(), b.begin() + pos, b.begin() + pos + n);
        pos += n;
        EXPECT_EQ(b[pos], ';');
        ++pos;
        r.lengths.push_back(n);
    }
    r.end = pos;
    return r;
}

// The values step by 31 modulo 256, so neighbouring bytes differ: 7, 38, 69 and so on, with index
// 8 giving 255 and index 9 wrapping to 30.
Bytes Filler(std::size_t n)
{
    Bytes b(n);
    for (std::size_t i = 0; i < n; ++i)
        b[i] = static_cast<std::uint8_t>(i * 31 + 7);
    return b;
}

// A page of given depth; 24 and 32 bits are filled by the caller.
struct TestPage {
    // Owns the pixels that page.bits points to. A copied TestPage would have a page still pointing
    // into the original's vector, so the tests build it in place.
    std::vector<std::uint8_t> bits;
    PageImage page;
    TestPage(std::uint32_t w, std::uint32_t h, std::uint8_t bpp)
    {
        page.width = w;
        page.height = h;
        page.bitsPerPixel = bpp;
        // Rows are padded to whole 32-bit words. For 37 pixels of 24 bits, (888 + 31) / 32 is 28
        // words, so the pitch is 112 bytes: 111 of pixels and one of padding.
        page.pitch = static_cast<std::int32_t>(((w * bpp + 31) / 32) * 4);
        page.xdpi = 600;
        page.ydpi = 300;
        bits.assign(static_cast<std::size_t>(page.pitch) * h, 0);
        page.bits = bits.data();
    }
};

// Ten sequences with a four-byte prefix each make 40 bytes, and their values add 1 + 1 + 4 + 2 + 2
// + 1 + 1 + 1 + 3 + 4 = 20.
constexpr std::size_t kHeaderSize = 60; // the page header with no blocks
// ESC E, the printer reset, followed by the universal exit sequence ESC %-12345X; 11 bytes in all.
const Bytes kReset = {0x1B, 'E', 0x1B, '%', '-', '1', '2', '3', '4', '5', 'X'};

} // namespace

TEST(RasterObjectWriter, PendingBytesGoOutAsRecords)
{
    struct Case {
        std::size_t appended;
        std::vector<std::size_t> sentBeforeFinal;
        std::vector<std::size_t> afterFinal;
    };
    // Records carry at most 32768 bytes. Once more than 65535 bytes wait, the complete blocks go
    // and the remainder stays: 100000 sends three blocks, 98304 bytes, and keeps 1696 for the
    // final flush.
    const Case cases[] = {
        {100, {}, {100}},
        {32768, {}, {32768}},
        {40000, {}, {32768, 7232}},
        {65535, {}, {32768, 32767}}, // at most 65535 bytes may wait
        {65536, {32768, 32768}, {}}, // one more and the blocks go
        {100000, {32768, 32768, 32768}, {1696}},
        {0, {}, {}},
    };
    for (const Case& c : cases) {
        Job job;
        TestPage page(4, 1, 24);
        RasterObjectWriter writer(job.params(), page.page);
        const Bytes data = Filler(c.appended);
        // All the data arrives in one call, so a single append may have to send several blocks.
        writer.AppendPending(data.data(), data.size());
        const Records before = ReadRecords(job.all(), 0);
        EXPECT_EQ(before.lengths, c.sentBeforeFinal) << c.appended;
        EXPECT_LE(job.writes.size(), 1u) << "complete blocks go out in one write";
        EXPECT_LE(writer.PendingBytes(), RasterObjectWriter::kMaxPending);
        // The final flush also sends a last block shorter than 32768 bytes. With nothing pending
        // it must send nothing, not an empty record, as the case of 0 bytes shows.
        writer.FlushPending(true);
        EXPECT_EQ(writer.PendingBytes(), 0u);
        const Records all = ReadRecords(job.all(), 0);
        std::vector<std::size_t> expected = c.sentBeforeFinal;
        expected.insert(expected.end(), c.afterFinal.begin(), c.afterFinal.end());
        EXPECT_EQ(all.lengths, expected) << c.appended;
        EXPECT_EQ(all.data, data) << c.appended;
        // Parsing has to reach the very end, which rules out stray bytes after the last record.
        EXPECT_EQ(all.end, job.all().size());
    }
}

TEST(RasterObjectWriter, PageHeaderCarriesThePageSettings)
{
    struct Case {
        bool last;
        std::uint8_t duplex;
        std::uint8_t duplexByte;
        bool grey;
        bool collate;
        std::uint16_t copies;
    };
    // The duplex setting is translated, not copied: 1 is sent as 2, 2 as 1, and the unknown value
    // 7 as 0, like 0 itself. 513 copies is 0x0201, which needs both bytes of the count and shows
    // their order, 0x01 before 0x02.
    const Case cases[] = {
        {true, 0, 0, true, false, 1},
        {false, 1, 2, false, true, 3},
        {true, 2, 1, true, true, 513},
        {false, 7, 0, false, false, 1},
    };
    for (const Case& c : cases) {
        Job job;
        TestPage page(2481, 3, 24);
        RasterObjectWriter writer(job.params(), page.page);
        writer.lastPage = c.last;
        writer.duplex = c.duplex;
        writer.grey = c.grey;
        writer.collate = c.collate;
        writer.copies = c.copies;
        writer.quality = 4;
        // Has to exist before SendPageHeader runs, because the page's log line is written during
        // that call.
        log::LogCapture log;
        writer.SendPageHeader({}, {}, {});
        const Bytes expected = {
            0x1B,
            '&',
            'l',
            'L',
            std::uint8_t(c.last ? 0 : 1),
            0x1B,
            '&',
            'l',
            'S',
            c.duplexByte,
            0x1B,
            '*',
            't',
            'R',
            0x58,
            0x02,
            0x2C,
            0x01, // 600 x 300 dpi
            0x1B,
            '*',
            'r',
            'S',
            0xB1,
            0x09, // 2481, not rounded up
            0x1B,
            '*',
            'r',
            'T',
            3,
            0,
            0x1B,
            '*',
            'b',
            'M',
            2,
            0x1B,
            '*',
            't',
            'r',
            4,
            0x1B,
            '&',
            'b',
            'M',
            std::uint8_t(c.grey ? 1 : 0),
            0x1B,
            '&',
            'l',
            'X',
            std::uint8_t(c.collate ? 1 : 0),
            std::uint8_t(c.copies & 0xFF),
            std::uint8_t(c.copies >> 8),
            0x1B,
            '*',
            'b',
            'W',
            0,
            0,
            0,
            0,
        };
        EXPECT_EQ(job.all(), expected);
        EXPECT_TRUE(log.contains(c.last ? "last page\n" : "middle page\n"));
    }
    // The data length counts the three blocks, which follow the header.
    Job job;
    TestPage page(4, 1, 24);
    RasterObjectWriter writer(job.params(), page.page);
    writer.SendPageHeader({1, 2}, {}, {3, 4, 5});
    const Bytes all = job.all();
    // The last 13 bytes are the four-byte prefix, the length 2 + 0 + 3 = 5 as four little-endian
    // bytes, and the five data bytes. The empty middle block adds nothing.
    EXPECT_EQ(Bytes(all.end() - 13, all.end()), (Bytes{0x1B, '*', 'b', 'W', 5, 0, 0, 0, 1, 2, 3, 4, 5}));
}

TEST(RasterObjectWriter, RendersGreyFromEveryDepthAndZeroFillsTheExtraColumns)
{
    // Three pixels a row, so the image is 4 wide and its last column is 0 (ink).
    const std::uint8_t r = 200, g = 100, b = 50;
    const std::uint8_t expectedGrey = GreyOf(r, g, b);
    // The weights add up to 2^20, so white stays exactly 255 after the shift. Here the sum is
    // 130233100, which gives 124, and the inverted byte expected in the image is 131.
    EXPECT_EQ(expectedGrey, (200 * 313524 + 100 * 615514 + 50 * 119538) >> 20);
    EXPECT_EQ(GreyOf(255, 255, 255), 255);

    for (std::uint8_t bpp : {1, 4, 8, 24, 32}) {
        TestPage page(3, 2, bpp);
        // Palette entries are 0x00RRGGBB, here 0xC86432, while the 24 and 32 bit rows below store
        // blue first.
        const std::uint32_t paletteEntry = std::uint32_t(r) << 16 | std::uint32_t(g) << 8 | b;
        page.page.palette[5] = paletteEntry;
        page.page.palette[0] = 0x00FFFFFF;
        for (std::uint32_t y = 0; y < 2; ++y) {
            std::uint8_t* row = page.page.Row(y);
            if (bpp == 24 || bpp == 32)
                for (int x = 0; x < 3; ++x) {
                    row[x * bpp / 8] = b;
                    row[x * bpp / 8 + 1] = g;
                    row[x * bpp / 8 + 2] = r;
                }
            if (bpp == 8)
                row[0] = row[1] = row[2] = 5;
            if (bpp == 4) {
                row[0] = 0x50; // pixel 0 is 5 (high nibble), pixel 1 is 0 (white)
                // Pixel 2 is the high nibble. The low nibble lies past the width and holds index
                // 0, white; the last column is still expected as 0xFF, so it must be filled and
                // not read through the palette.
                row[1] = 0x50;
            }
        }
        Job job;
        RasterObjectWriter writer(job.params(), page.page);
        writer.grey = true;
        ASSERT_TRUE(writer.RenderPage(page.page));
        const Bytes all = job.all();
        const std::size_t header = kHeaderSize;
        // EndPage is not called here, so RenderPage alone must have sent the whole image.
        const EncodedImage image = Split(ReadRecords(all, header).data);
        EXPECT_EQ(image.headerLines.at(1), "ImageSize 4 2");
        EXPECT_EQ(image.headerLines.at(2), "ImageFormat K");
        const auto rows = Rows(image.inflated, 4, 1);
        ASSERT_EQ(rows.size(), 2u) << int(bpp);
        // The image holds inverted values: white paper is 0x00, and the zero-filled column becomes
        // 0xFF.
        const std::uint8_t want = expectedGrey ^ 0xFF;
        Bytes expected;
        switch (bpp) {
        case 1:
            expected = {0x00, 0x00, 0x00, 0xFF};
            break; // white, white, white, extra
        case 4:
            expected = {want, 0x00, want, 0xFF};
            break; // 5, 0, 5 through the palette
        default:
            expected = {want, want, want, 0xFF};
            break;
        }
        for (const auto& row : rows)
            EXPECT_EQ(row, (std::vector<Packet>{{4, 0, expected}})) << int(bpp);
    }
}

TEST(RasterObjectWriter, RendersColourPlanesWithResetOnlyOnTheFirstPage)
{
    TestPage page(5, 1, 24);
    std::uint8_t* row = page.page.Row(0);
    for (int x = 0; x < 5; ++x) {
        row[x * 3] = static_cast<std::uint8_t>(10 + x); // blue
        row[x * 3 + 1] = static_cast<std::uint8_t>(20 + x);
        row[x * 3 + 2] = static_cast<std::uint8_t>(30 + x);
    }
    for (bool first : {true, false}) {
        Job job;
        RasterObjectWriter writer(job.params(), page.page);
        writer.firstPage = first;
        writer.StartPage();
        EXPECT_TRUE(job.writes.empty()) << "StartPage sends nothing";
        ASSERT_TRUE(writer.RenderPage(page.page));
        writer.EndPage();
        const Bytes all = job.all();
        // Only the first page starts with the reset, which moves the header and the records 11
        // bytes further on.
        const std::size_t start = first ? kReset.size() : 0;
        EXPECT_EQ(Bytes(all.begin(), all.begin() + start), Bytes(kReset.begin(), kReset.begin() + start));
        EXPECT_EQ(all[start], 0x1B);
        EXPECT_EQ(all[start + 1], '&');
        const Records records = ReadRecords(all, start + kHeaderSize);
        EXPECT_EQ(Bytes(all.begin() + records.end, all.end()), (Bytes{0x1B, 0x0C}));
        const EncodedImage image = Split(records.data);
        EXPECT_EQ(image.headerLines.at(1), "ImageSize 8 1");
        EXPECT_EQ(image.headerLines.at(2), "ImageFormat pRGB");
        EXPECT_EQ(image.trailer, "ImageEnd\n");
        // Planar red, green, blue, inverted; columns 5 to 7 are 0 before inversion.
        const Bytes expected = {225, 224, 223, 222, 221, 255, 255, 255, 235, 234, 233, 232,
                                231, 255, 255, 255, 245, 244, 243, 242, 241, 255, 255, 255};
        EXPECT_EQ(Rows(image.inflated, 8, 3).at(0), (std::vector<Packet>{{8, 0, expected}}));
        // RenderPage and EndPage leave the flag cleared, so a following page on the same writer
        // would not repeat the reset.
        EXPECT_FALSE(writer.firstPage);
    }
}

TEST(RasterObjectWriter, EncoderThatCannotBeCreatedSendsNoHeaderAndNoImage)
{
    TestPage page(8, 2, 24);
    Job job;
    RasterObjectWriter writer(job.params(), page.page);
    writer.firstPage = true;
    // A factory that returns null makes the encoder's creation fail. RenderPage must notice this
    // before it sends the page header, as the header cannot be taken back.
    writer.SetSinkFactory([](int, ByteOutput) { return std::unique_ptr<CompressionSink>(); });
    log::LogCapture log;
    EXPECT_FALSE(writer.RenderPage(page.page));
    writer.EndPage();
    // The reset and the closing ESC FF still go out, so the job's framing is kept even though the
    // page has no content.
    Bytes expected = kReset;
    expected.insert(expected.end(), {0x1B, 0x0C});
    EXPECT_EQ(job.all(), expected);
    EXPECT_TRUE(log.contains("failed to create dcraster\n"));
}

// A row equal to the one above it is sent as that row's packets again: the image must be the
// one every row encoded on its own gives, whatever differs between rows and wherever.
TEST(RasterObjectWriter, RowsEqualToTheOneAboveComeOutAsEncodedOneByOne)
{
    struct Case {
        const char* name;
        std::uint32_t width, height;
        std::uint8_t bpp;
        // Fills the page; row y, pitch bytes.
        void (*fill)(std::uint8_t* row, std::uint32_t y, std::size_t pitch);
    };
    const Case cases[] = {
        {"white page", 37, 6, 24, [](std::uint8_t* row, std::uint32_t, std::size_t n) { std::fill_n(row, n, 0xFF); }},
        {"one row", 37, 1, 24, [](std::uint8_t* row, std::uint32_t, std::size_t n) { std::fill_n(row, n, 0x40); }},
        {"runs of equal rows", 40, 9, 24,
         [](std::uint8_t* row, std::uint32_t y, std::size_t n) {
             std::fill_n(row, n, 0xFF);
             // Rows 3 to 5 get values 60, 80 and 100 in pixels 2 to 11, so they differ from each
             // other. Row 6 is white again: equal to row 2 but not to row 5 above it, so packets
             // kept from an older row must not be reused.
             if (y / 3 == 1)
                 std::fill_n(row + 6, 30, static_cast<std::uint8_t>(y * 20));
         }},
        {"rows that differ in the last pixel's red only", 37, 4, 24,
         [](std::uint8_t* row, std::uint32_t y, std::size_t n) {
             std::fill_n(row, n, 0xFF);
             // Byte 110 is the last of the 111 pixel bytes, so a comparison that stops even one
             // byte early would take these rows for equal.
             row[36 * 3 + 2] = static_cast<std::uint8_t>(y % 2 == 0 ? 0xFF : 0x10);
         }},
        {"rows that differ in the padding after the last pixel only", 37, 4, 24,
         [](std::uint8_t* row, std::uint32_t y, std::size_t n) {
             std::fill_n(row, n, 0x80);
             // Byte 111 is the padding byte. The pixels are the same in all rows, so the image
             // must be too, whether or not the rows are treated as equal.
             row[n - 1] = static_cast<std::uint8_t>(y);
         }},
        {"palette rows, the nibble after the last pixel differing", 5, 4, 4,
         [](std::uint8_t* row, std::uint32_t y, std::size_t) {
             row[0] = 0x12;
             row[1] = 0x30;
             // Five pixels fill two and a half bytes. The low nibble of the third byte is not a
             // pixel, and its change from 0 to F at row 2 must not reach the image.
             row[2] = static_cast<std::uint8_t>(y < 2 ? 0x40 : 0x4F);
         }},
    };
    for (const Case& c : cases)
        for (bool grey : {true, false}) {
            SCOPED_TRACE(std::string(c.name) + (grey ? ", grey" : ", colour"));
            TestPage page(c.width, c.height, c.bpp);
            for (std::uint32_t i = 0; i < 16; ++i)
                page.page.palette[i] = i * 0x00101010u;
            for (std::uint32_t y = 0; y < c.height; ++y)
                c.fill(page.page.Row(y), y, static_cast<std::size_t>(page.page.pitch));
            Job job;
            RasterObjectWriter writer(job.params(), page.page);
            writer.grey = grey;
            ASSERT_TRUE(writer.RenderPage(page.page));
            const EncodedImage got = Split(ReadRecords(job.all(), kHeaderSize).data);

            Capture reference;
            // Rounds up to a multiple of 4, as the writer does for its image: 37 becomes 40, 5
            // becomes 8, and 40 stays.
            const int width = static_cast<int>((c.width + 3) & ~3u);
            auto encoder = DcRasterEncoder::Create(width, static_cast<int>(c.height),
                                                   grey ? DcRasterEncoder::kTypeK : DcRasterEncoder::kTypeRGB, 0, 0, 0,
                                                   reference.output());
            ASSERT_TRUE(encoder);
            for (std::uint32_t y = 0; y < c.height; ++y) {
                // The reference reads and encodes every row afresh, straight into the encoder's
                // own row buffer, with no comparison to the row above.
                ReadPixelRow(page.page, y, grey, encoder->PixelRow());
                ASSERT_EQ(encoder->WritePixelRow(), 0);
            }
            encoder->Finish();
            const EncodedImage expected = Split(reference.bytes);
            EXPECT_TRUE(got.streamComplete);
            EXPECT_EQ(got.headerLines, expected.headerLines);
            // Compares packets and not just pixels, so a repeated row must also be split into
            // packets the way a freshly encoded one is.
            EXPECT_EQ(Rows(got.inflated, width, grey ? 1 : 3), Rows(expected.inflated, width, grey ? 1 : 3));
        }
}
