// The tqink-render program as a user runs it: pages laid out from images, the three ways
// out (file, standard output, a printer of the spooler), the module log and failures.
#include "support/TempDir.h"

#include <FreeImage.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <fcntl.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace {
namespace fs = std::filesystem;

std::string readFile(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void writeFile(const fs::path& path, const std::string& text)
{
    std::ofstream(path, std::ios::binary) << text;
}

// A w x h image of one colour (red, green, blue), PNG unless another format is given.
void writeImage(const fs::path& path, unsigned w, unsigned h, BYTE r, BYTE g, BYTE b,
                FREE_IMAGE_FORMAT format = FIF_PNG)
{
    FIBITMAP* image = FreeImage_Allocate(int(w), int(h), 24);
    for (unsigned y = 0; y < h; ++y) {
        BYTE* row = FreeImage_GetScanLine(image, int(y));
        for (unsigned x = 0; x < w; ++x) {
            row[x * 3 + FI_RGBA_RED] = r;
            row[x * 3 + FI_RGBA_GREEN] = g;
            row[x * 3 + FI_RGBA_BLUE] = b;
        }
    }
    ASSERT_TRUE(FreeImage_Save(format, image, path.c_str(), 0));
    FreeImage_Unload(image);
}

class RenderProgramTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        const char* bin = std::getenv("TQ_BIN_DIR");
        ASSERT_TRUE(bin) << "TQ_BIN_DIR not set";
        m_program = fs::path(bin) / "tqink-render";
        fs::create_directories(m_folder / "tmp");
        writeImage(m_folder / "red.png", 20, 10, 255, 0, 0);
        writeImage(m_folder / "blue.png", 300, 300, 0, 0, 255);
    }

    // Runs the program in the test's folder with TMP there; standard error goes to err.txt.
    int run(const std::string& args, const std::string& environment = "")
    {
        const std::string command = "cd '" + m_folder.string() + "' && env -u TQINKGFX_TRACE -u TQ_SPOOLER TMP='" +
                                    (m_folder / "tmp").string() + "' " + environment + " '" + m_program.string() +
                                    "' " + args + " 2>err.txt";
        const int status = std::system(command.c_str());
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

    // The page dump: width, height and the colour at (x, y) from the top-left, as 0xRRGGBB.
    unsigned dumpedColour(const std::string& name, unsigned x, unsigned y, unsigned& width, unsigned& height)
    {
        FIBITMAP* image = FreeImage_Load(FIF_PNG, (m_folder / "tmp" / name).c_str(), 0);
        if (!image)
            return 0xDEAD;
        width = FreeImage_GetWidth(image);
        height = FreeImage_GetHeight(image);
        RGBQUAD c{};
        FreeImage_GetPixelColor(image, x, height - 1 - y, &c);
        FreeImage_Unload(image);
        return unsigned(c.rgbRed) << 16 | unsigned(c.rgbGreen) << 8 | c.rgbBlue;
    }

    const tq::test::TempDir m_tmp;
    fs::path m_program, m_folder = m_tmp.path();
};

// Page-image printer at 100 dpi: a 50.8 x 25.4 mm page is 200 x 100 pixels.
const std::string kSmallPage = "--kind 101 --dpi 100 --paper 50.8x25.4mm --options dump_name=p%d.png ";

TEST_F(RenderProgramTest, ImagesAreDrawnAtTheTopLeftCutOrFitted)
{
    ASSERT_EQ(run(kSmallPage + "-o out.prn red.png blue.png"), 0) << readFile(m_folder / "err.txt");
    struct Probe {
        const char* page;
        unsigned x, y, colour;
    };
    const Probe probes[] = {
        {"p1.png", 0, 0, 0xFF0000},  {"p1.png", 19, 9, 0xFF0000}, // one image pixel per page pixel
        {"p1.png", 20, 0, 0xFFFFFF}, {"p1.png", 0, 10, 0xFFFFFF},   {"p1.png", 199, 99, 0xFFFFFF},
        {"p2.png", 0, 0, 0x0000FF},  {"p2.png", 199, 99, 0x0000FF}, // cut at the page's edges
    };
    for (const auto& p : probes) {
        SCOPED_TRACE(testing::Message() << p.page << " " << p.x << "," << p.y);
        unsigned w = 0, h = 0;
        EXPECT_EQ(dumpedColour(p.page, p.x, p.y, w, h), p.colour);
        EXPECT_EQ(w, 200u);
        EXPECT_EQ(h, 100u);
    }
    EXPECT_GT(fs::file_size(m_folder / "out.prn"), 0u);
    // The user is told which image was cut, and how to have it scaled instead.
    const std::string said = readFile(m_folder / "err.txt");
    EXPECT_NE(said.find("tqink-render: blue.png: the 300 x 300 pixel image is larger than the 200 x 100 pixel page "
                        "and was cropped to it (--fit scales it to the page)"),
              std::string::npos)
        << said;
    EXPECT_EQ(said.find("red.png"), std::string::npos);

    ASSERT_EQ(run(kSmallPage + "--fit -o out.prn red.png blue.png"), 0);
    EXPECT_EQ(readFile(m_folder / "err.txt"), "");
    unsigned w = 0, h = 0;
    EXPECT_EQ(dumpedColour("p1.png", 199, 99, w, h), 0xFF0000u); // 20 x 10 scaled to fill 200 x 100
}

// PNM images are read row by row into the page, other formats decoded whole: the same pixels
// give the same stream, inside the page and cut at its edges.
TEST_F(RenderProgramTest, PnmImagesPrintAsTheSameImageInOtherFormats)
{
    // Ramps of colour and grey, one smaller than the page and one cut at its right and bottom.
    std::string ppm = "P6\n40 30\n255\n", pgm = "P5 300 300 255\n";
    for (unsigned i = 0; i < 40 * 30 * 3; ++i)
        ppm += char(i * 7);
    for (unsigned i = 0; i < 300 * 300; ++i)
        pgm += char(i / 300 + i % 300);
    writeFile(m_folder / "ramp.ppm", ppm);
    writeFile(m_folder / "ramp.pgm", pgm);
    for (const char* name : {"ramp.ppm", "ramp.pgm"}) {
        const std::string path = m_folder / name;
        FIBITMAP* image = FreeImage_Load(FreeImage_GetFileType(path.c_str()), path.c_str());
        ASSERT_TRUE(image);
        ASSERT_TRUE(FreeImage_Save(FIF_PNG, image, (path + ".png").c_str()));
        FreeImage_Unload(image);
    }
    ASSERT_EQ(run(kSmallPage + "-o png.prn ramp.ppm.png ramp.pgm.png"), 0) << readFile(m_folder / "err.txt");
    ASSERT_EQ(run(kSmallPage + "-o pnm.prn ramp.ppm ramp.pgm"), 0) << readFile(m_folder / "err.txt");
    const std::string png = readFile(m_folder / "png.prn");
    ASSERT_FALSE(png.empty());
    EXPECT_EQ(readFile(m_folder / "pnm.prn"), png);
}

TEST_F(RenderProgramTest, FileStandardOutputAndPrinterGetTheSameStream)
{
    // A local spool folder with a printer whose port is a file.
    const fs::path spool = m_folder / "spool";
    fs::create_directories(spool / "out");
    writeFile(spool / "printers.ini", "[Counter]\nDriver=Ostravel ZT-408\nPort=out/stream.prn\nAttributes=0\n"
                                      "[Away]\nDriver=Ostravel ZT-408\nPort=gone/stream.prn\nAttributes=0\n");
    const std::string spoolEnv = "TQ_SPOOL_DIR='" + spool.string() + "'";

    ASSERT_EQ(run(kSmallPage + "--copies 2 -o file.prn red.png blue.png"), 0) << readFile(m_folder / "err.txt");
    ASSERT_EQ(run(kSmallPage + "--copies 2 -o - red.png blue.png > stdout.prn"), 0);
    ASSERT_EQ(run(kSmallPage + "--copies 2 --printer Counter red.png blue.png", spoolEnv), 0)
        << readFile(m_folder / "err.txt");
    const std::string file = readFile(m_folder / "file.prn");
    ASSERT_FALSE(file.empty());
    EXPECT_EQ(readFile(m_folder / "stdout.prn"), file);
    EXPECT_EQ(readFile(spool / "out" / "stream.prn"), file);

    // A printer the spooler does not have, and a spooler that does not answer, are told apart.
    EXPECT_EQ(run(kSmallPage + "--printer Nobody red.png", spoolEnv), 1);
    EXPECT_EQ(readFile(m_folder / "err.txt"),
              "tqink-render: No printer \"Nobody\" in the local spool folder's printer list " +
                  (spool / "printers.ini").string() + " (it lists \"Counter\", \"Away\").\n");
    EXPECT_EQ(run(kSmallPage + "--printer Counter red.png", "TQ_SPOOLER=cups CUPS_SERVER=127.0.0.1:1"), 1);
    EXPECT_EQ(
        readFile(m_folder / "err.txt").rfind("tqink-render: The CUPS scheduler at 127.0.0.1:1 does not answer", 0), 0u)
        << readFile(m_folder / "err.txt");

    // A port that cannot take the job: it waits in the queue, and the program says so.
    EXPECT_EQ(run(kSmallPage + "--copies 2 --printer Away red.png blue.png", spoolEnv), 3);
    const std::string said = readFile(m_folder / "err.txt");
    EXPECT_NE(said.find("waits in the printer's queue"), std::string::npos) << said;
    EXPECT_NE(said.find("tq-queue \"Away\""), std::string::npos) << said;
    EXPECT_EQ(readFile(spool / "queue" / "Away" / "1-tqink-render.job"), file);
}

// A job of PNM pages into a file maps neither libcups nor FreeImage and the image libraries under
// it: they are loaded when a printer of CUPS or an image of another format needs them. What the
// program maps is the dynamic loader's own account (LD_DEBUG=files), the module's load included.
TEST_F(RenderProgramTest, PnmJobsStartWithoutTheImageAndSpoolerLibraries)
{
    writeFile(m_folder / "grey.pgm", "P5 20 10 255\n" + std::string(200, '\x80'));
    const struct {
        const char* args;
        bool imageLibrary;
    } cases[] = {
        {"--kind 100 -o out.prn grey.pgm", false},
        {"--kind 101 -o out.prn grey.pgm", false},
        {"--kind 101 -o out.prn red.png", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args);
        ASSERT_EQ(run(std::string("--dpi 100 --paper 50.8x25.4mm ") + c.args, "LD_DEBUG=files"), 0);
        const std::string mapped = readFile(m_folder / "err.txt");
        ASSERT_NE(mapped.find("libtqinkgfx.so"), std::string::npos) << mapped;
        EXPECT_EQ(mapped.find("libfreeimage") != std::string::npos, c.imageLibrary);
        EXPECT_EQ(mapped.find("libtiff") != std::string::npos, c.imageLibrary);
        EXPECT_EQ(mapped.find("libcups"), std::string::npos);
    }
}

TEST_F(RenderProgramTest, ModuleLogsIntoTmpAndLeavesStandardErrorAlone)
{
    ASSERT_EQ(run(kSmallPage + "-o out.prn red.png", "TQINKGFX_TRACE=verbose"), 0);
    EXPECT_EQ(readFile(m_folder / "err.txt"), "");
    const std::string log = readFile(m_folder / "tmp" / "tqinkgfx.log");
    EXPECT_NE(log.find("parsing options: scale=100:copies=1:duplex=0:dump_name=p%d.png:time_stamp=1"),
              std::string::npos);
    EXPECT_NE(log.find("trace verbose: DrvEnablePDEV("), std::string::npos);
    EXPECT_NE(log.find("getting page 1"), std::string::npos);

    // Without a consumer no trace event is written; the log is new at every load.
    ASSERT_EQ(run(kSmallPage + "-o out.prn red.png"), 0);
    EXPECT_EQ(readFile(m_folder / "tmp" / "tqinkgfx.log").find("trace "), std::string::npos);

    // What the image library says about a TIFF's private tags goes to the tool's log.
    writeImage(m_folder / "green.tif", 20, 10, 0, 255, 0, FIF_TIFF);
    ASSERT_EQ(run(kSmallPage + "-o out.prn green.tif"), 0);
    EXPECT_EQ(readFile(m_folder / "err.txt"), "");
    EXPECT_NE(readFile(m_folder / "tmp" / "tqink-render.log").find("libtiff "), std::string::npos);
}

// Every failure ends with one line naming what went wrong, and a stream file the job was to
// replace stays as it was: the new stream is written beside it and renamed over it only once the
// job rendered whole. A name that is no regular file (a pipe, a device) is written in place and
// never removed.
TEST_F(RenderProgramTest, FailuresSayWhyAndKeepTheOutputAsItWas)
{
    writeFile(m_folder / "text.png", "not an image");
    writeFile(m_folder / "empty.png", "");
    fs::create_directories(m_folder / "pictures.png");
    writeFile(m_folder / "cut.png", readFile(m_folder / "blue.png").substr(0, 60));
    const std::string older = "the stream of an earlier job";
    struct Case {
        std::string args;
        int status;
        std::string says;
    };
    const Case cases[] = {
        {"-o out.prn red.png missing.png", 1, "tqink-render: missing.png: no such file; out.prn is left as it was\n"},
        {"-o out.prn pictures.png", 1,
         "tqink-render: pictures.png: is a folder, not an image file; out.prn is left as it was\n"},
        {"-o out.prn empty.png", 1, "tqink-render: empty.png: is empty; out.prn is left as it was\n"},
        {"-o out.prn red.png text.png", 1,
         "tqink-render: text.png: not an image FreeImage can read; out.prn is left as it was\n"},
        {"-o out.prn cut.png", 1,
         "tqink-render: cut.png: cannot be decoded as PNG (damaged or cut short); out.prn is left as it was\n"},
        {"--kind 101 --dpi 1200 --paper 2900x2900mm -o out.prn red.png", 1, "out.prn is left as it was"},
        {"--paper 'No such form' -o out.prn red.png", 2,
         "tqink-render: --paper: no form named 'No such form'; known forms: A4, A5, B5 (JIS), B5, Letter"},
        {"--copies 0 -o out.prn red.png", 2, "tqink-render: --copies: '0' is not a number of copies from 1 to 9999"},
        {"--copies 10000 -o out.prn red.png", 2, "--copies: '10000' is not"},
        {"--dpi abc -o out.prn red.png", 2, "tqink-render: --dpi: 'abc' is not X or XxY dots per inch"},
        {"-o out.prn red.png --dpi", 2, "tqink-render: --dpi needs a value\nusage: tqink-render "},
        {"red.png", 2, "tqink-render: no output: give -o OUT or --printer NAME\n"},
        {"-o out.prn --printer P red.png", 2, "tqink-render: -o and --printer: give one of them, not both\n"},
        {"-o pictures.png red.png", 1, "tqink-render: -o: pictures.png is a folder\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args);
        writeFile(m_folder / "out.prn", older);
        EXPECT_EQ(run(c.args), c.status);
        const std::string said = readFile(m_folder / "err.txt");
        EXPECT_NE(said.find(c.says), std::string::npos) << said;
        EXPECT_EQ(readFile(m_folder / "out.prn"), older);
        EXPECT_FALSE(fs::exists(m_folder / "new.prn"));
    }
    // No half-written file is left beside it, and a file that did not exist is not made.
    EXPECT_EQ(run("-o new.prn missing.png"), 1);
    EXPECT_FALSE(fs::exists(m_folder / "new.prn"));
    for (const auto& entry : fs::directory_iterator(m_folder))
        EXPECT_EQ(entry.path().filename().string().find(".part"), std::string::npos) << entry.path();

    // A job that renders whole replaces the file and keeps its permissions.
    fs::permissions(m_folder / "out.prn", fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    ASSERT_EQ(run(kSmallPage + "-o out.prn red.png"), 0) << readFile(m_folder / "err.txt");
    EXPECT_NE(readFile(m_folder / "out.prn"), older);
    EXPECT_EQ(fs::status(m_folder / "out.prn").permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);

    // A pipe (as a device would be) is written in place, and stays when the job fails.
    ASSERT_EQ(::mkfifo((m_folder / "pipe").c_str(), 0600), 0);
    for (const std::string image : {"red.png", "missing.png"}) {
        SCOPED_TRACE(image);
        std::string piped;
        std::thread reader([&] {
            const int fd = ::open((m_folder / "pipe").c_str(), O_RDONLY);
            char chunk[4096];
            for (ssize_t n; fd >= 0 && (n = ::read(fd, chunk, sizeof chunk)) > 0;)
                piped.append(chunk, std::size_t(n));
            if (fd >= 0)
                ::close(fd);
        });
        const int status = run(kSmallPage + "-o pipe " + image);
        // A reader still waiting for a writer (the program never opened the pipe) is let go.
        const int release = ::open((m_folder / "pipe").c_str(), O_WRONLY | O_NONBLOCK);
        if (release >= 0)
            ::close(release);
        reader.join();
        EXPECT_EQ(status, image == "red.png" ? 0 : 1);
        EXPECT_EQ(fs::status(m_folder / "pipe").type(), fs::file_type::fifo);
        EXPECT_EQ(piped.empty(), image != "red.png");
    }
}

// A header is not taken on trust: an image claiming more pixels than the page could use is
// refused, by its header alone, before anything is decoded or sent; so is a pipe, which could
// not be read again when its page comes.
TEST_F(RenderProgramTest, OversizedImagesAndPipesStopTheJobBeforeDecoding)
{
    auto le16 = [](unsigned v) { return std::string{char(v & 0xFF), char(v >> 8)}; };
    auto le32 = [&](unsigned v) { return le16(v & 0xFFFF) + le16(v >> 16); };
    // 18 bytes of header: uncompressed true colour, 65535 x 65535 at 32 bits.
    std::string tga = std::string("\0\0\x02", 3) + std::string(9, '\0') + le16(65535) + le16(65535) + "\x20\x28";
    tga.resize(51, '\0');
    // File header and information header: 100000 x 100000 at 24 bits.
    std::string bmp = "BM" + le32(114) + le32(0) + le32(54) + le32(40) + le32(100000) + le32(100000) + le16(1) +
                      le16(24) + le32(0) + le32(0) + le32(2835) + le32(2835) + le32(0) + le32(0);
    bmp.resize(114, '\0');
    std::string pnm = "P6\n30000 30000\n255\n";
    pnm.resize(58, '\0');
    const std::string ascii = "P3\n30000 30000\n255\n0 0 0\n";
    const std::string tooLarge = " pixel image is too large to print (at most 16777216 pixels on this page)";
    struct Case {
        const char* name;
        std::string bytes;
        std::string says;
    };
    const Case cases[] = {
        {"big.tga", tga, "big.tga: the 65535 x 65535" + tooLarge},
        {"big.bmp", bmp, "big.bmp: the 100000 x 100000" + tooLarge},
        {"big.pnm", ascii, "big.pnm: the 30000 x 30000" + tooLarge},
        {"short.pnm", pnm, "short.pnm: cannot be decoded as PNM (damaged or cut short)"},
    };
    const std::string older = "the stream of an earlier job";
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        writeFile(m_folder / c.name, c.bytes);
        ASSERT_EQ(fs::file_size(m_folder / c.name), c.bytes.size());
        writeFile(m_folder / "out.prn", older);
        EXPECT_EQ(run(kSmallPage + "-o out.prn red.png " + c.name), 1);
        EXPECT_EQ(readFile(m_folder / "err.txt"), "tqink-render: " + c.says + "; out.prn is left as it was\n");
        EXPECT_EQ(readFile(m_folder / "out.prn"), older);
    }
    // A sheet scanned at twice the page's resolution is within the bound: this header gets as far
    // as decoding (and fails there, as it holds no pixels).
    std::string scan = "P6\n4961 7016\n255\n";
    scan.resize(58, '\0');
    writeFile(m_folder / "scan.ppm", scan);
    EXPECT_EQ(run("--kind 100 --dpi 300 --paper A4 -o out.prn scan.ppm"), 1);
    EXPECT_EQ(readFile(m_folder / "err.txt"),
              "tqink-render: scan.ppm: cannot be decoded as PNM (damaged or cut short); out.prn is left as it was\n");
    ASSERT_EQ(::mkfifo((m_folder / "image.png").c_str(), 0600), 0);
    EXPECT_EQ(run(kSmallPage + "-o out.prn image.png"), 1);
    EXPECT_EQ(
        readFile(m_folder / "err.txt"),
        "tqink-render: image.png: is not a regular file; save the image to a file first; out.prn is left as it was\n");
}

} // namespace
