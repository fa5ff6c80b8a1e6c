// The tqink-render program as a user runs it: pages laid out from images, the three ways
// out (file, standard output, a printer of the spooler), the module log and failures.
#include <FreeImage.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <unistd.h>

namespace {
namespace fs = std::filesystem;

std::string readFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void writeFile(const fs::path& path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; }

// A w x h image of one colour (red, green, blue).
void writeImage(const fs::path& path, unsigned w, unsigned h, BYTE r, BYTE g, BYTE b) {
    FIBITMAP* image = FreeImage_Allocate(int(w), int(h), 24);
    for (unsigned y = 0; y < h; ++y) {
        BYTE* row = FreeImage_GetScanLine(image, int(y));
        for (unsigned x = 0; x < w; ++x) {
            row[x * 3 + FI_RGBA_RED] = r;
            row[x * 3 + FI_RGBA_GREEN] = g;
            row[x * 3 + FI_RGBA_BLUE] = b;
        }
    }
    ASSERT_TRUE(FreeImage_Save(FIF_PNG, image, path.c_str(), 0));
    FreeImage_Unload(image);
}

class RenderProgramTest : public ::testing::Test {
protected:
    void SetUp() override {
        const char* bin = std::getenv("TQ_BIN_DIR");
        ASSERT_TRUE(bin) << "TQ_BIN_DIR not set";
        program = fs::path(bin) / "tqink-render";
        folder = fs::temp_directory_path() / ("tqrender-run-" + std::to_string(getpid()));
        fs::remove_all(folder);
        fs::create_directories(folder / "tmp");
        writeImage(folder / "red.png", 20, 10, 255, 0, 0);
        writeImage(folder / "blue.png", 300, 300, 0, 0, 255);
    }
    void TearDown() override { fs::remove_all(folder); }

    // Runs the program in the test's folder with TMP there; standard error goes to err.txt.
    int run(const std::string& args, const std::string& environment = "") {
        const std::string command = "cd '" + folder.string() + "' && env -u TQINKGFX_TRACE -u TQ_SPOOLER TMP='" +
                                    (folder / "tmp").string() + "' " + environment + " '" + program.string() +
                                    "' " + args + " 2>err.txt";
        const int status = std::system(command.c_str());
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

    // The page dump: width, height and the colour at (x, y) from the top-left, as 0xRRGGBB.
    unsigned dumpedColour(const std::string& name, unsigned x, unsigned y, unsigned& width, unsigned& height) {
        FIBITMAP* image = FreeImage_Load(FIF_PNG, (folder / "tmp" / name).c_str(), 0);
        if (!image) return 0xDEAD;
        width = FreeImage_GetWidth(image);
        height = FreeImage_GetHeight(image);
        RGBQUAD c{};
        FreeImage_GetPixelColor(image, x, height - 1 - y, &c);
        FreeImage_Unload(image);
        return unsigned(c.rgbRed) << 16 | unsigned(c.rgbGreen) << 8 | c.rgbBlue;
    }

    fs::path program, folder;
};

// Page-image printer at 100 dpi: a 50.8 x 25.4 mm page is 200 x 100 pixels.
const std::string kSmallPage = "--kind 101 --dpi 100 --paper 50.8x25.4mm --options dump_name=p%d.png ";

TEST_F(RenderProgramTest, ImagesAreDrawnAtTheTopLeftCutOrFitted) {
    ASSERT_EQ(run(kSmallPage + "-o out.prn red.png blue.png"), 0) << readFile(folder / "err.txt");
    struct Probe { const char* page; unsigned x, y, colour; };
    const Probe probes[] = {
        {"p1.png", 0, 0, 0xFF0000}, {"p1.png", 19, 9, 0xFF0000},  // one image pixel per page pixel
        {"p1.png", 20, 0, 0xFFFFFF}, {"p1.png", 0, 10, 0xFFFFFF}, {"p1.png", 199, 99, 0xFFFFFF},
        {"p2.png", 0, 0, 0x0000FF}, {"p2.png", 199, 99, 0x0000FF},  // cut at the page's edges
    };
    for (const auto& p : probes) {
        SCOPED_TRACE(testing::Message() << p.page << " " << p.x << "," << p.y);
        unsigned w = 0, h = 0;
        EXPECT_EQ(dumpedColour(p.page, p.x, p.y, w, h), p.colour);
        EXPECT_EQ(w, 200u);
        EXPECT_EQ(h, 100u);
    }
    EXPECT_GT(fs::file_size(folder / "out.prn"), 0u);

    ASSERT_EQ(run(kSmallPage + "--fit -o out.prn red.png"), 0);
    unsigned w = 0, h = 0;
    EXPECT_EQ(dumpedColour("p1.png", 199, 99, w, h), 0xFF0000u);  // 20 x 10 scaled to fill 200 x 100
}

TEST_F(RenderProgramTest, FileStandardOutputAndPrinterGetTheSameStream) {
    // A local spool folder with a printer whose port is a file.
    const fs::path spool = folder / "spool";
    fs::create_directories(spool / "out");
    writeFile(spool / "printers.ini", "[Counter]\nDriver=Ostravel ZT-408\nPort=out/stream.prn\nAttributes=0\n");
    const std::string spoolEnv = "TQ_SPOOL_DIR='" + spool.string() + "'";

    ASSERT_EQ(run(kSmallPage + "--copies 2 -o file.prn red.png blue.png"), 0) << readFile(folder / "err.txt");
    ASSERT_EQ(run(kSmallPage + "--copies 2 -o - red.png blue.png > stdout.prn"), 0);
    ASSERT_EQ(run(kSmallPage + "--copies 2 --printer Counter red.png blue.png", spoolEnv), 0)
        << readFile(folder / "err.txt");
    const std::string file = readFile(folder / "file.prn");
    ASSERT_FALSE(file.empty());
    EXPECT_EQ(readFile(folder / "stdout.prn"), file);
    EXPECT_EQ(readFile(spool / "out" / "stream.prn"), file);

    EXPECT_EQ(run(kSmallPage + "--printer Nobody red.png", spoolEnv), 1);
    EXPECT_NE(readFile(folder / "err.txt").find("Nobody"), std::string::npos);
}

TEST_F(RenderProgramTest, ModuleLogsIntoTmpAndLeavesStandardErrorAlone) {
    ASSERT_EQ(run(kSmallPage + "-o out.prn red.png", "TQINKGFX_TRACE=verbose"), 0);
    EXPECT_EQ(readFile(folder / "err.txt"), "");
    const std::string log = readFile(folder / "tmp" / "tqinkgfx.log");
    EXPECT_NE(log.find("parsing options: scale=100:copies=1:duplex=0:dump_name=p%d.png:time_stamp=1"),
              std::string::npos);
    EXPECT_NE(log.find("trace verbose: DrvEnablePDEV("), std::string::npos);
    EXPECT_NE(log.find("getting page 1"), std::string::npos);

    // Without a consumer no trace event is written; the log is new at every load.
    ASSERT_EQ(run(kSmallPage + "-o out.prn red.png"), 0);
    EXPECT_EQ(readFile(folder / "tmp" / "tqinkgfx.log").find("trace "), std::string::npos);
}

TEST_F(RenderProgramTest, FailuresLeaveNoStream) {
    writeFile(folder / "text.png", "not an image");
    struct Case { std::string args; int status; };
    const Case cases[] = {
        {"-o out.prn red.png text.png", 1},
        {"-o out.prn red.png missing.png", 1},
        {"--paper 'No such form' --dpi 1200 --kind 101 -o out.prn red.png", 1},  // no page size: no surface
        {"--kind 101 --dpi 1200 --paper 2900x2900mm -o out.prn red.png", 1},       // surface too large
        {"--copies 0 -o out.prn red.png", 2},
        {"red.png", 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args);
        EXPECT_EQ(run(c.args), c.status);
        EXPECT_FALSE(fs::exists(folder / "out.prn"));
        EXPECT_NE(readFile(folder / "err.txt").find("tqink-render: "), std::string::npos);
    }
}

} // namespace
