// Pages printed by tqink-render as a page-image (kind 101) printer and read back by the virtual
// printer's DCRASTER reader must come back pixel for pixel.
#include "dcraster/DcRasterInterpreter.h"
#include "print/JobSpool.h"
#include "support/ChildProcess.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include <unistd.h>

namespace fs = std::filesystem;
using tq::vprinter::PixelFormat;
using tq::vprinter::dcraster::CommandRecord;
using tq::vprinter::dcraster::DcRasterInterpreter;
using tq::vprinter::dcraster::DcRasterPage;
using Bytes = std::vector<std::uint8_t>;

namespace {

// An RGB picture, red, green, blue per pixel, top row first.
struct Picture {
    std::uint32_t width = 0, height = 0;
    Bytes rgb;
    const std::uint8_t* at(std::uint32_t x, std::uint32_t y) const { return &rgb[(std::size_t(y) * width + x) * 3]; }
};

// Noise with runs in it, so that rows mix literal, colour and white packets.
Picture Pattern(std::uint32_t width, std::uint32_t height)
{
    Picture p{width, height, Bytes(std::size_t(width) * height * 3)};
    std::uint32_t seed = 7;
    for (std::uint32_t y = 0; y < height; ++y)
        for (std::uint32_t x = 0; x < width; ++x) {
            std::uint8_t* px = &p.rgb[(std::size_t(y) * width + x) * 3];
            if (x >= 40 && x < 80) { // a run of one colour
                px[0] = 10;
                px[1] = 200;
                px[2] = 30;
            } else if (x < 40 || y % 2 == 0) {
                for (int c = 0; c < 3; ++c) {
                    seed = seed * 1103515245u + 12345u;
                    px[c] = std::uint8_t(seed >> 24);
                }
            } else {
                px[0] = px[1] = px[2] = 255;
            }
        }
    return p;
}

// Grey of the page-image printers: weights summing to 1 << 20.
std::uint8_t Grey(const std::uint8_t* rgb)
{
    return std::uint8_t((rgb[0] * 313524u + rgb[1] * 615514u + rgb[2] * 119538u) >> 20);
}

struct Job {
    std::vector<DcRasterPage> pages;
    std::vector<CommandRecord> commands;
    std::size_t errors = 0;
    std::size_t universalExits = 0;
};

class PrintDcRaster : public ::testing::Test {
protected:
    void SetUp() override
    {
        const char* bin = std::getenv("TQ_BIN_DIR");
        ASSERT_NE(bin, nullptr) << "TQ_BIN_DIR names the folder of tqink-render";
        m_bin = bin;
        ASSERT_TRUE(fs::exists(m_bin / "tqink-render"));
        // The module's log and page dumps go to TMP: keep them in this test's folder.
        if (const char* tmp = std::getenv("TMP"))
            m_savedTmp = tmp;
        setenv("TMP", m_dir.c_str(), 1);
    }
    void TearDown() override
    {
        if (m_savedTmp)
            setenv("TMP", m_savedTmp->c_str(), 1);
        else
            unsetenv("TMP");
    }

    std::string Save(const Picture& p, const std::string& name)
    {
        const fs::path path = m_dir / name;
        std::ofstream out(path, std::ios::binary);
        out << "P6\n" << p.width << ' ' << p.height << "\n255\n";
        out.write(reinterpret_cast<const char*>(p.rgb.data()), std::streamsize(p.rgb.size()));
        return path.string();
    }

    static Bytes ReadFile(const fs::path& path)
    {
        std::ifstream in(path, std::ios::binary);
        return Bytes(std::istreambuf_iterator<char>(in), {});
    }

    // Runs tqink-render on the images with the given options; false when it fails.
    bool Print(std::vector<std::string> args, const std::vector<std::string>& images, Bytes& stream)
    {
        const std::string out = (m_dir / "job.prn").string();
        args.insert(args.begin(), {(m_bin / "tqink-render").string(), "--kind", "101"});
        args.insert(args.end(), {"-o", out});
        args.insert(args.end(), images.begin(), images.end());
        if (tq::test::runToEnd(args) != 0)
            return false;
        stream = ReadFile(out);
        return true;
    }

    static Job Read(const Bytes& stream)
    {
        Job job;
        DcRasterInterpreter reader;
        reader.setPageSink([&](DcRasterPage& page) { job.pages.push_back(std::move(page)); });
        reader.setCommandSink([&](const CommandRecord& c) {
            job.commands.push_back(c);
            if (c.text.rfind("ESC %-12345X", 0) == 0)
                ++job.universalExits;
        });
        // Odd pieces, as a port would deliver them.
        for (std::size_t at = 0; at < stream.size(); at += 4093)
            reader.feed(stream.data() + at, std::min<std::size_t>(4093, stream.size() - at));
        reader.finish();
        job.errors = reader.errors();
        return job;
    }

    fs::path m_bin;
    const tq::test::TempDir m_tmp;
    const fs::path m_dir = m_tmp.path();
    std::optional<std::string> m_savedTmp;
};

// Columns of the image beyond the page's width must be 0 (ink).
void ExpectExtraColumnsZero(const DcRasterPage& page)
{
    const auto& im = page.image;
    for (std::uint32_t y = 0; y < im.rows; ++y)
        for (std::uint32_t x = page.width; x < im.width; ++x)
            for (std::uint32_t c = 0; c < im.channels; ++c)
                ASSERT_EQ(im.pixels[(std::size_t(y) * im.width + x) * im.channels + c], 0) << x << "," << y;
}

// An 8-bit PNG of the given size; colour type 0 is grey, 2 RGB.
void ExpectPng(const fs::path& path, std::uint8_t width, std::uint8_t height, std::uint8_t colourType)
{
    std::ifstream in(path, std::ios::binary);
    const Bytes png{std::istreambuf_iterator<char>(in), {}};
    // Signature, then IHDR: width and height (big-endian), bit depth, colour type.
    ASSERT_GE(png.size(), 26u) << path;
    EXPECT_EQ(std::string(png.begin() + 12, png.begin() + 16), "IHDR") << path;
    EXPECT_EQ(Bytes(png.begin() + 16, png.begin() + 24), (Bytes{0, 0, 0, width, 0, 0, 0, height})) << path;
    EXPECT_EQ(png[24], 8) << path;
    EXPECT_EQ(png[25], colourType) << path;
}

} // namespace

TEST_F(PrintDcRaster, PagesComeBackPixelExactInGreyAndColourAtEveryWidth)
{
    // At 254 dpi a millimetre is ten pixels: widths 100 to 103 leave 0 to 3 extra columns.
    struct Case {
        const char* paper;
        std::uint32_t width;
        bool grey;
    };
    const Case cases[] = {
        {"10x3mm", 100, true},   {"10.1x3mm", 101, true},  {"10.2x3mm", 102, false},
        {"10.3x3mm", 103, true}, {"10.1x3mm", 101, false}, {"10.3x3mm", 103, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.paper) + (c.grey ? " grey" : " colour"));
        // As wide as the page and shorter: the rows below it are white paper.
        const Picture picture = Pattern(c.width, 22);
        Bytes stream;
        ASSERT_TRUE(Print({"--dpi", "254", "--paper", c.paper, "--options", c.grey ? "grey=1" : "grey=0"},
                          {Save(picture, "page.ppm")}, stream));
        const Job job = Read(stream);
        EXPECT_EQ(job.errors, 0u);
        ASSERT_EQ(job.pages.size(), 1u);
        const DcRasterPage& page = job.pages[0];
        ASSERT_EQ(page.width, c.width);
        ASSERT_EQ(page.height, 30u);
        EXPECT_EQ(page.grey, c.grey);
        EXPECT_EQ(page.image.width, (c.width + 3) / 4 * 4);
        ExpectExtraColumnsZero(page);

        const auto sheet = page.sheet();
        ASSERT_EQ(sheet.format, c.grey ? PixelFormat::Grey8 : PixelFormat::Rgb24);
        ASSERT_TRUE(sheet.valid());
        const std::size_t channels = sheet.bytesPerPixel();
        for (std::uint32_t y = 0; y < sheet.height; ++y)
            for (std::uint32_t x = 0; x < sheet.width; ++x) {
                static const std::uint8_t white[3] = {255, 255, 255};
                const std::uint8_t* want = y < picture.height ? picture.at(x, y) : white;
                const std::uint8_t* got = &sheet.pixels[(std::size_t(y) * sheet.width + x) * channels];
                if (c.grey)
                    ASSERT_EQ(got[0], Grey(want)) << x << "," << y;
                else
                    for (int p = 0; p < 3; ++p)
                        ASSERT_EQ(got[p], want[p]) << x << "," << y << " plane " << p;
            }
    }
}

TEST_F(PrintDcRaster, JobsFrameEveryPageAndEndWithTheUniversalExit)
{
    const std::string image = Save(Pattern(12, 4), "small.ppm");
    struct Case {
        std::vector<std::string> options;
        std::size_t images;
        std::vector<bool> resetBefore; // one per page
        std::vector<bool> lastPage;
    };
    const Case cases[] = {
        {{}, 3, {true, false, false}, {false, false, true}},
        // Each set of collated copies begins at page 1 and so with the reset, and ends with
        // its last page.
        {{"--copies", "2", "--collate"}, 1, {true, true}, {true, true}},
        {{"--copies", "2", "--collate"}, 2, {true, false, true, false}, {false, true, false, true}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.options) + " pages " + std::to_string(c.images));
        std::vector<std::string> args = {"--dpi", "100", "--paper", "10x5mm", "--options", "grey=1"};
        args.insert(args.end(), c.options.begin(), c.options.end());
        Bytes stream;
        ASSERT_TRUE(Print(args, std::vector<std::string>(c.images, image), stream));
        const Job job = Read(stream);
        EXPECT_EQ(job.errors, 0u);
        ASSERT_EQ(job.pages.size(), c.resetBefore.size());
        for (std::size_t i = 0; i < job.pages.size(); ++i) {
            EXPECT_EQ(job.pages[i].resetBefore, c.resetBefore[i]) << "page " << i;
            EXPECT_EQ(job.pages[i].universalExitBefore, c.resetBefore[i]) << "page " << i;
            EXPECT_EQ(job.pages[i].lastPage, c.lastPage[i]) << "page " << i;
            EXPECT_TRUE(job.pages[i].headerSeen);
        }
        // One exit per reset, and the epilogue's after the last ESC FF.
        const std::size_t resets = std::size_t(std::count(c.resetBefore.begin(), c.resetBefore.end(), true));
        EXPECT_EQ(job.universalExits, resets + 1);
        ASSERT_FALSE(job.commands.empty());
        EXPECT_EQ(job.commands.back().text, "ESC %-12345X  universal exit");
        const std::string tail = "\x1b\x0c\x1b%-12345X";
        ASSERT_GE(stream.size(), tail.size());
        EXPECT_EQ(std::string(stream.end() - std::ptrdiff_t(tail.size()), stream.end()), tail);
    }
}

TEST_F(PrintDcRaster, WhiteA4RowsAreOneBackgroundPacketAndPagesOfOneRowRead)
{
    const Picture white{1, 1, Bytes(3, 255)};
    const std::string image = Save(white, "white.ppm");
    struct Case {
        const char* dpi;
        const char* paper;
        std::uint32_t width, height;
    };
    const Case cases[] = {
        {"300", "A4", 2480, 3508}, {"100", "10x0.3mm", 39, 1}, // the only row ends the zlib stream
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.paper);
        Bytes stream;
        ASSERT_TRUE(Print({"--dpi", c.dpi, "--paper", c.paper, "--options", "grey=1"}, {image}, stream));
        const Job job = Read(stream);
        EXPECT_EQ(job.errors, 0u);
        ASSERT_EQ(job.pages.size(), 1u);
        const DcRasterPage& page = job.pages[0];
        EXPECT_EQ(page.width, c.width);
        EXPECT_EQ(page.height, c.height);
        const std::uint32_t imageWidth = (c.width + 3) / 4 * 4;
        ASSERT_EQ(page.image.rows, c.height);
        if (imageWidth == c.width) {
            // Nothing but paper: one background packet covers each whole row.
            EXPECT_EQ(page.image.backgroundPackets, c.height);
            EXPECT_EQ(page.image.literalPackets + page.image.colourPackets, 0u);
        }
        ExpectExtraColumnsZero(page);
        const auto sheet = page.sheet();
        EXPECT_EQ(std::count(sheet.pixels.begin(), sheet.pixels.end(), 255), std::ptrdiff_t(sheet.pixels.size()));
        // A page this small fits one record.
        EXPECT_EQ(page.recordLengths.size(), 1u);
    }
}

TEST_F(PrintDcRaster, NoisyPagesGoOutInFullRecordsAndOneRemainder)
{
    // Noise hardly compresses, so a colour page of 300 x 200 needs several records.
    Picture noise{300, 200, Bytes(300 * 200 * 3)};
    std::uint32_t seed = 1;
    for (auto& v : noise.rgb) {
        seed = seed * 1664525u + 1013904223u;
        v = std::uint8_t(seed >> 24);
    }
    Bytes stream;
    ASSERT_TRUE(
        Print({"--dpi", "254", "--paper", "30x20mm", "--options", "grey=0"}, {Save(noise, "noise.ppm")}, stream));
    const Job job = Read(stream);
    EXPECT_EQ(job.errors, 0u);
    ASSERT_EQ(job.pages.size(), 1u);
    const auto& lengths = job.pages[0].recordLengths;
    ASSERT_GE(lengths.size(), 3u);
    for (std::size_t i = 0; i + 1 < lengths.size(); ++i)
        EXPECT_EQ(lengths[i], 32768u) << "record " << i;
    EXPECT_GT(lengths.back(), 0u);
    EXPECT_LT(lengths.back(), 32768u);
    const auto sheet = job.pages[0].sheet();
    ASSERT_EQ(sheet.width, 300u);
    // Several deflate blocks, joined into one stream, read back pixel for pixel.
    ASSERT_EQ(sheet.pixels.size(), noise.rgb.size());
    EXPECT_TRUE(sheet.pixels == noise.rgb);
}

TEST_F(PrintDcRaster, ViewerWritesGreyAndRgbPagesAndListsTheStream)
{
    ASSERT_TRUE(fs::exists(m_bin / "tq-prnview"));
    const std::string image = Save(Pattern(101, 20), "page.ppm");
    // PNG colour types: 0 grey, 2 RGB.
    struct Case {
        bool grey;
        std::uint8_t colourType;
        const char* format;
    };
    for (const Case c : {Case{true, 0, "  ImageFormat K"}, Case{false, 2, "  ImageFormat pRGB"}}) {
        SCOPED_TRACE(c.grey ? "grey" : "colour");
        Bytes stream;
        ASSERT_TRUE(Print({"--dpi", "254", "--paper", "10.1x3mm", "--options", c.grey ? "grey=1" : "grey=0"},
                          {image, image}, stream));
        const fs::path job = m_dir / "job.prn", pages = m_dir / (c.grey ? "grey" : "colour"),
                       listing = m_dir / "listing.txt";
        ASSERT_EQ(tq::test::runToEnd({(m_bin / "tq-prnview").string(), job.string(), "-o", pages.string(), "--list"},
                                     listing.string()),
                  0);
        for (const char* name : {"page-001.png", "page-002.png"})
            ExpectPng(pages / name, 101, 30, c.colourType);
        EXPECT_FALSE(fs::exists(pages / "page-003.png"));
        // The listing is the interpreter's, offsets first.
        const Bytes text = ReadFile(listing);
        const std::string list(text.begin(), text.end());
        EXPECT_EQ(list.rfind("00000000  ESC E  reset\n", 0), 0u);
        EXPECT_NE(list.find("  ESC * r S 101  width\n"), std::string::npos);
        EXPECT_NE(list.find(c.format), std::string::npos);
        EXPECT_NE(list.find("      row 19 x 0: "), std::string::npos);
        // A white row ends in the three extra ink columns.
        EXPECT_NE(list.find("      row 29 x 0: 100 background\n"), std::string::npos);
        EXPECT_NE(list.find("      row 29 x 100: 4 literal\n"), std::string::npos);
    }
}

TEST_F(PrintDcRaster, VirtualPrinterPrintsTheJobAsPngPages)
{
    const std::string image = Save(Pattern(101, 20), "page.ppm");
    Bytes stream;
    ASSERT_TRUE(Print({"--dpi", "254", "--paper", "10.1x3mm", "--options", "grey=0", "--copies", "2", "--collate"},
                      {image}, stream));
    tq::vprinter::EngineRegistry engines;
    tq::vprinter::registerBuiltEngines(engines);
    const fs::path out = m_dir / "printed";
    fs::create_directories(out);
    tq::vprinter::JobSpool spool(out.string(), engines);
    // The printer's link hands the job over in pieces.
    for (std::size_t at = 0; at < stream.size(); at += 1000)
        spool.printData(std::span(stream).subspan(at, std::min<std::size_t>(1000, stream.size() - at)));
    EXPECT_EQ(spool.endJob(7), 2);
    EXPECT_EQ(ReadFile(out / tq::vprinter::JobSpool::jobFileName(7)), stream);
    for (int page : {1, 2})
        ExpectPng(out / tq::vprinter::JobSpool::pageFileName(7, page), 101, 30, 2);
    EXPECT_FALSE(fs::exists(out / tq::vprinter::JobSpool::pageFileName(7, 3)));
}
