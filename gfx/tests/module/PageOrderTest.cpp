// Page order, stored pages, document bytes and dumps of the document processors.
#include "TestSupport.h"
#include "support/TempDir.h"

#include "processors/DocumentProcessInk2.h"
#include "common/GfxLog.h"

#include <FreeImage.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

namespace tq::gfx {
namespace {

// Notes each rendering as "<page>[b][L]@<pages received>" and checks that the page's pixels
// are those of the page it claims to be (every byte holds the page number): the page order
// with the common store, which keeps the colour rows.
class RecordingProcessor : public DocumentProcessInk1 {
public:
    using DocumentProcessInk1::DocumentProcessInk1;
    // Goes past the Ink1 override to the base class. Ink1 would store one-bit rows of 4 bytes, and
    // the pixel check below reads up to byte 14 of a row.
    bool SavePage(const PageImage& page, bool keep) override { return DocumentProcess::SavePage(page, keep); }
    int ProcessPage(const PageImage& page) override
    {
        // Counted before the base class runs, because stored pages are printed from inside that
        // call. Page 1 printed on the arrival of page 2 is therefore noted as "1@2".
        ++received;
        return DocumentProcessInk1::ProcessPage(page);
    }
    int ProcessPageInternal(const PageImage& page, bool last, bool back) override
    {
        // For example, "4bL@4" is page 4, on the back of a sheet, flagged as last, and printed
        // when four pages had come in.
        std::string note = std::to_string(m_pageNumber) + (back ? "b" : "") + (last ? "L" : "");
        note += '@';
        note += std::to_string(received);
        const auto expected = std::uint8_t(m_pageNumber);
        // Looks at the first and last colour byte of each row, bytes 0 and 14 at 5 pixels, and
        // leaves out the padding byte 15. Each wrong row adds a "!", which makes the comparison
        // with the expected calls fail.
        for (std::uint32_t y = 0; y < page.height; ++y)
            if (page.Row(y)[0] != expected || page.Row(y)[page.width * 3 - 1] != expected)
                note += "!";
        calls.push_back(note);
        return 0;
    }
    std::vector<std::string> calls;
    unsigned received = 0;
};

struct Page {
    explicit Page(std::uint8_t value)
        : pixels(height * pitch, value)
    {
        image.bits = pixels.data();
        image.width = 5;
        image.height = height;
        image.pitch = pitch;
        image.xdpi = image.ydpi = 600;
        image.bitsPerPixel = 24;
    }
    static constexpr std::uint32_t height = 3;
    // 5 pixels of 3 bytes take 15 bytes, rounded up to 16, so the whole page is 48 bytes.
    static constexpr std::int32_t pitch = 16;
    std::vector<std::uint8_t> pixels;
    PageImage image;
};

// Runs one document through the recorder and returns its notes. Pages still held back are printed
// by EndDoc, so the store has to be empty afterwards. The channel is declared before the processor
// and so outlives it.
std::vector<std::string> run(const std::string& options, int pages)
{
    test::MemoryChannel channel;
    JobParams params;
    params.write = &WriteToPrinter;
    params.writeContext = &channel;
    params.options = options.c_str();
    RecordingProcessor processor(params);
    processor.StartDoc();
    // Counts from 1 because the fill value has to equal the page number that the recorder compares
    // it with.
    for (int i = 1; i <= pages; ++i)
        processor.ProcessPage(Page(std::uint8_t(i)).image);
    processor.EndDoc();
    EXPECT_EQ(processor.StoredPages(), 0u);
    return processor.calls;
}

using Calls = std::vector<std::string>;

TEST(PageOrderTest, CopiesCollationAndTwoSidedPrinting)
{
    struct Case {
        const char* options;
        int pages;
        Calls expected;
    };
    // A page is held until the next one arrives or the document ends, as only then is it known
    // whether it is the last. With copies=2, page 1 prints at the arrival of page 2, and of the
    // two copies of page 3 only the second carries L. Two-sided jobs hold a whole sheet: pages 1
    // and 2 wait for page 3, and uncollated copies repeat the sheet, not the page. Collated copies
    // wait for the end of the document, and each set then ends with its own L.
    const Case cases[] = {
        {"copies=2", 3, {"1@2", "1@2", "2@3", "2@3", "3@3", "3L@3"}},
        {"copies=2:collate=1", 3, {"1@3", "2@3", "3L@3", "1@3", "2@3", "3L@3"}},
        {"copies=1:collate=1", 2, {"1@2", "2L@2"}}, // collation needs two copies
        {"duplex=1", 3, {"1@3", "2b@3", "3L@3"}},
        {"duplex=2", 4, {"1@3", "2b@3", "3@4", "4bL@4"}},
        {"duplex=1:copies=2", 3, {"1@3", "2b@3", "1@3", "2b@3", "3@3", "3L@3"}},
        {"duplex=1:copies=2:collate=1",
         5,
         {"1@5", "2b@5", "3@5", "4b@5", "5L@5", "1@5", "2b@5", "3@5", "4b@5", "5L@5"}},
        {"duplex=1:copies=2:collate=1", 4, {"1@4", "2b@4", "3@4", "4bL@4", "1@4", "2b@4", "3@4", "4bL@4"}},
        {"", 1, {"1L@1"}},
        {"copies=3", 0, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.options << ", " << c.pages << " pages");
        EXPECT_EQ(run(c.options, c.pages), c.expected);
    }
}

TEST(PageOrderTest, KeptPagesAreCompressedAndOthersRaw)
{
    log::LogCapture log;
    JobParams params;
    std::string options = "copies=1";
    params.options = options.c_str();
    RecordingProcessor once(params);
    once.ProcessPage(Page(1).image);
    // 48 is 3 rows of 16 bytes. With a single copy the page is printed once, so it is stored raw.
    EXPECT_TRUE(log.contains("store page without compressing [48]"));
    EXPECT_FALSE(log.contains("page compressed to"));

    // The head-pass processors keep the one-bit page their passes print (4 bytes a row here),
    // the page-image processor the colour page.
    struct Kept {
        const char* what;
        std::unique_ptr<DocumentProcess> processor;
        const char* line;
    };
    // The same 3-row page takes 3 x 4 = 12 bytes in one bit and 3 x 16 = 48 in colour, so the
    // logged size tells which form was stored.
    Kept kept[] = {
        {"ink1", std::make_unique<DocumentProcessInk1>(params), "store page without compressing [12]"},
        {"ink2", std::make_unique<DocumentProcessInk2>(params), "store page without compressing [48]"},
    };
    for (auto& k : kept) {
        // Without this, a line left by the processor before could satisfy the check for this one.
        log.clear();
        k.processor->SavePage(Page(1).image, false);
        EXPECT_TRUE(log.contains(k.line)) << k.what << "\n" << log.text();
    }

    // A bottom-up page (negative pitch) comes back row for row.
    std::vector<std::uint8_t> rows(3 * 16);
    // Each of the 48 bytes gets a different value, so a swapped or shifted row cannot pass
    // unnoticed.
    for (std::size_t i = 0; i < rows.size(); ++i)
        rows[i] = std::uint8_t(i);
    PageImage page;
    page.width = 5;
    page.height = 3;
    page.pitch = -16;
    // The top row is the last one in memory: row 0 lies at offset 32, row 1 at 16 and row 2 at 0.
    page.bits = rows.data() + 32;
    for (bool compress : {false, true}) {
        auto stored = StoredPage::Make(page, compress);
        ASSERT_TRUE(stored);
        // A compressed size of 0 marks a page stored raw.
        EXPECT_EQ(stored->compressedSize > 0, compress);
        StoredPageView view(*stored);
        ASSERT_TRUE(view.Valid());
        for (std::uint32_t y = 0; y < 3; ++y)
            EXPECT_EQ(0, std::memcmp(view.Page().Row(y), page.Row(y), 16)) << y;
    }
}

// Opens and closes a document without pages and returns the bytes sent. With endDocs above 1,
// EndDoc is called again on a document already closed, which must add nothing.
std::vector<std::uint8_t> emptyDocument(const char* kind, const std::string& options, int endDocs = 1)
{
    test::MemoryChannel channel;
    JobParams params;
    params.write = &WriteToPrinter;
    params.writeContext = &channel;
    params.options = options.c_str();
    std::unique_ptr<DocumentProcess> processor;
    if (std::string(kind) == "ink2")
        processor = std::make_unique<DocumentProcessInk2>(params);
    else
        processor = std::make_unique<DocumentProcessInk1>(params);
    processor->StartDoc();
    EXPECT_TRUE(processor->IsDocumentOpen());
    for (int i = 0; i < endDocs; ++i)
        processor->EndDoc();
    EXPECT_FALSE(processor->IsDocumentOpen());
    return channel.bytes;
}

TEST(DocumentBytesTest, EmptyDocumentSendsOnlyDocumentCommands)
{
    using Bytes = std::vector<std::uint8_t>;
    EXPECT_EQ(emptyDocument("ink1", "start_doc=AA01:end_doc=BB"), (Bytes{0x1B, 0x40, 0xAA, 0x01, 0xBB}));
    // Option values 1 and 2 go out as 2 and 1 in the last byte of the duplex command, and another
    // value such as 7 goes out as 0. With duplex absent, as in the case above, no command is sent.
    // BB appears once although EndDoc ran twice.
    EXPECT_EQ(emptyDocument("ink1", "duplex=1:end_doc=BB", 2), (Bytes{0x1B, 0x40, 0x1B, 0x26, 0x6C, 0x53, 2, 0xBB}));
    EXPECT_EQ(emptyDocument("ink1", "duplex=2"), (Bytes{0x1B, 0x40, 0x1B, 0x26, 0x6C, 0x53, 1}));
    EXPECT_EQ(emptyDocument("ink1", "duplex=7"), (Bytes{0x1B, 0x40, 0x1B, 0x26, 0x6C, 0x53, 0}));
    // Ink2 sends neither the 1B 40 prologue nor the duplex command. Its own closing sequence
    // follows the end_doc bytes, again only once.
    EXPECT_EQ(emptyDocument("ink2", "duplex=1:start_doc=AA:end_doc=BB", 2),
              test::bytesOf(std::string("\xAA\xBB\x1b%-12345X")));
}

TEST(DumpTest, StoredPagesAreDumpedByPattern)
{
    const tq::test::TempDir tmp;
    const std::filesystem::path folder = tmp.path();
    const char* oldTmp = std::getenv("TMP");
    // Copied because setenv may invalidate the pointer that getenv returned.
    const std::string saved = oldTmp ? oldTmp : "";
    setenv("TMP", folder.c_str(), 1);
    // Only the first pattern may leave files. The other two, with a %s conversion and with an
    // unknown image format, must be passed over without a dump.
    for (const char* pattern : {"dump_name=page%03d.png", "dump_name=bad%s.png", "dump_name=page.nosuchformat"}) {
        JobParams params;
        params.options = pattern;
        RecordingProcessor processor(params);
        // 7 and 8 are only pixel values. The processor numbers the pages 1 and 2 itself, so
        // page002.png holds the value 8.
        processor.ProcessPage(Page(7).image);
        processor.ProcessPage(Page(8).image);
    }
    if (oldTmp)
        setenv("TMP", saved.c_str(), 1);
    else
        unsetenv("TMP");

    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        names.push_back(entry.path().filename());
    // A directory iterator returns entries in no fixed order.
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"page001.png", "page002.png"}));
    FIBITMAP* image = FreeImage_Load(FIF_PNG, (folder / "page002.png").c_str(), 0);
    ASSERT_TRUE(image);
    EXPECT_EQ(FreeImage_GetWidth(image), 5u);
    EXPECT_EQ(FreeImage_GetHeight(image), 3u);
    // 600 dpi is 600 / 0.0254 = 23622 dots per metre.
    EXPECT_EQ(FreeImage_GetDotsPerMeterX(image), 23622u);
    RGBQUAD pixel{};
    FreeImage_GetPixelColor(image, 0, 0, &pixel);
    EXPECT_EQ(pixel.rgbRed, 8);
    FreeImage_Unload(image);
}

TEST(DumpTest, PagesOfEveryDepthAreDumpedTopRowFirst)
{
    const tq::test::TempDir tmp;
    const std::filesystem::path folder = tmp.path();
    setenv("TMP", folder.c_str(), 1);
    // Two rows of 8 pixels: the top row ink, the bottom row paper.
    struct Case {
        std::uint8_t bpp;
        std::vector<std::uint8_t> rows;
        std::int32_t pitch;
        unsigned ink;
    };
    std::vector<std::uint8_t> rgb(2 * 24, 0xFF), rgba(2 * 32, 0xFF);
    std::fill(rgb.begin(), rgb.begin() + 24, 0x20);
    std::fill(rgba.begin(), rgba.begin() + 32, 0x30);
    // In the 4-bit and 8-bit cases each ink pixel holds index 1 and takes its colour from
    // palette[1]. The 1-bit page has to come out black although palette[1] is grey.
    const Case cases[] = {
        {1, {0xFF, 0x00}, 1, 0x000000}, // a set bit is ink: black
        {4, {0x11, 0x11, 0x11, 0x11, 0x00, 0x00, 0x00, 0x00}, 4, 0x808080},
        {8, {1, 1, 1, 1, 1, 1, 1, 1, 0, 0, 0, 0, 0, 0, 0, 0}, 8, 0x808080},
        {24, rgb, 24, 0x202020},
        {32, rgba, 32, 0x303030},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(int(c.bpp));
        std::vector<std::uint8_t> rows = c.rows;
        PageImage page;
        page.bits = rows.data();
        page.width = 8;
        page.height = 2;
        page.pitch = c.pitch;
        page.xdpi = page.ydpi = 300;
        page.bitsPerPixel = c.bpp;
        page.palette[0] = 0xFFFFFF; // paper
        page.palette[1] = 0x808080;
        const std::string options = "dump_name=depth" + std::to_string(c.bpp) + "-%u.png";
        JobParams params;
        params.options = options.c_str();
        RecordingProcessor processor(params);
        // Called directly, before any page has been processed, so the number put into the file
        // name is 0.
        processor.DumpPage(page);

        FIBITMAP* image = FreeImage_Load(FIF_PNG, (folder / ("depth" + std::to_string(c.bpp) + "-0.png")).c_str(), 0);
        ASSERT_TRUE(image);
        EXPECT_EQ(FreeImage_GetDotsPerMeterX(image), 11811u);
        RGBQUAD top{}, bottom{};
        // FreeImage_GetPixelColor does not work on palette images, so every depth is brought to 24
        // bits first.
        FIBITMAP* rgbImage = FreeImage_ConvertTo24Bits(image);
        FreeImage_GetPixelColor(rgbImage, 7, 1, &top); // scan line 1 is the top row
        FreeImage_GetPixelColor(rgbImage, 7, 0, &bottom);
        EXPECT_EQ(unsigned(top.rgbRed) << 16 | unsigned(top.rgbGreen) << 8 | top.rgbBlue, c.ink);
        EXPECT_EQ(unsigned(bottom.rgbRed) << 16 | unsigned(bottom.rgbGreen) << 8 | bottom.rgbBlue, 0xFFFFFFu);
        FreeImage_Unload(rgbImage);
        FreeImage_Unload(image);
    }
    unsetenv("TMP");
}

} // namespace
} // namespace tq::gfx
