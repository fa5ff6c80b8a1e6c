// The application against a virtual printer: pages printed with ipptool come out of the printer
// where the client put them, and SIGTERM leaves nothing running or listening.
#include "AppProcess.h"

#include "support/TempDir.h"
#include "support/VirtualPrinter.h"
#include "support/Wait.h"

#include <FreeImage.h>
#include <cups/raster.h>
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <thread>

namespace tq::printerapp::test {
namespace {

namespace fs = std::filesystem;

constexpr double kA4Width = 210 / 25.4, kA4Length = 297 / 25.4; // inches

struct GreyPage {
    unsigned width = 0, height = 0;
    double dpi = 0;
    std::vector<std::uint8_t> pixels;
};

GreyPage loadPage(const fs::path& path)
{
    GreyPage page;
    FIBITMAP* loaded = FreeImage_Load(FIF_PNG, path.c_str(), 0);
    if (!loaded)
        return page;
    FIBITMAP* grey = FreeImage_ConvertToGreyscale(loaded);
    page.width = FreeImage_GetWidth(grey);
    page.height = FreeImage_GetHeight(grey);
    page.dpi = FreeImage_GetDotsPerMeterX(grey) * 0.0254;
    page.pixels.resize(std::size_t(page.width) * page.height);
    for (unsigned y = 0; y < page.height; ++y) // FreeImage keeps the bottom row first
        std::copy_n(FreeImage_GetScanLine(grey, int(page.height - 1 - y)), page.width,
                    &page.pixels[std::size_t(y) * page.width]);
    FreeImage_Unload(grey);
    FreeImage_Unload(loaded);
    return page;
}

// The inked rectangle in inches from the top left corner of the A4 page. Head-pass printers
// centre the page on the head's width.
struct InkBox {
    double left = -1, top = -1, width = 0, height = 0;
};

InkBox inkBox(const GreyPage& page)
{
    long left = -1, right = -1, top = -1, bottom = -1;
    for (unsigned y = 0; y < page.height; ++y)
        for (unsigned x = 0; x < page.width; ++x) {
            if (page.pixels[std::size_t(y) * page.width + x] >= 128)
                continue;
            if (left < 0 || x < left)
                left = x;
            right = std::max<long>(right, x);
            if (top < 0)
                top = y;
            bottom = y;
        }
    if (left < 0 || page.dpi <= 0)
        return {};
    const double offset = (page.width / page.dpi - kA4Width) / 2;
    return {left / page.dpi - offset, top / page.dpi, (right - left + 1) / page.dpi, (bottom - top + 1) / page.dpi};
}

// A 2 x 2 inch black square at 150 pixels per inch.
void writeSquarePng(const fs::path& path)
{
    FIBITMAP* image = FreeImage_Allocate(300, 300, 8);
    RGBQUAD* palette = FreeImage_GetPalette(image);
    for (int i = 0; i < 256; ++i)
        palette[i].rgbRed = palette[i].rgbGreen = palette[i].rgbBlue = BYTE(i);
    for (unsigned y = 0; y < 300; ++y)
        std::fill_n(FreeImage_GetScanLine(image, int(y)), 300, 0);
    FreeImage_SetDotsPerMeterX(image, 5906);
    FreeImage_SetDotsPerMeterY(image, 5906);
    FreeImage_Save(FIF_PNG, image, path.c_str(), 0);
    FreeImage_Unload(image);
}

// An A4 page of grey PWG raster at 300 dpi with a black bar 2 inches wide and 1 inch high,
// 1 inch from the left edge and 2 inches from the top.
void writeBarPwg(const fs::path& path)
{
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    cups_raster_t* raster = cupsRasterOpen(fd, CUPS_RASTER_WRITE_PWG);
    cups_page_header2_t header;
    cupsRasterInitPWGHeader(&header, pwgMediaForPWG("iso_a4_210x297mm"), "sgray_8", 300, 300, "one-sided", nullptr);
    cupsRasterWriteHeader2(raster, &header);
    std::vector<unsigned char> line(header.cupsBytesPerLine);
    for (unsigned y = 0; y < header.cupsHeight; ++y) {
        std::fill(line.begin(), line.end(), 255);
        if (y >= 600 && y < 900)
            std::fill_n(line.begin() + 300, 600, 0);
        cupsRasterWritePixels(raster, line.data(), header.cupsBytesPerLine);
    }
    cupsRasterClose(raster);
    ::close(fd);
}

std::set<fs::path> pagesIn(const fs::path& folder)
{
    std::set<fs::path> pages;
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(folder, ec))
        if (entry.path().extension() == ".png")
            pages.insert(entry.path());
    return pages;
}

// The page a job added to the printer's output. Readiness, not a measurement: the printer
// writes its pages once the job's link is closed, a moment after the job completed.
fs::path newPage(const fs::path& folder, const std::set<fs::path>& before)
{
    fs::path added;
    tq::test::waitUntil(
        [&] {
            for (const fs::path& page : pagesIn(folder))
                if (!before.count(page))
                    added = page;
            return !added.empty();
        },
        std::chrono::seconds(20));
    return added;
}

bool portAnswers(int port)
{
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(std::uint16_t(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    const bool answered = ::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
    ::close(fd);
    return answered;
}

class PrintTest : public ::testing::Test {
protected:
    ~PrintTest() override { ::unsetenv("TQ_VPRINTER_DIR"); }

    tq::test::TempDir m_temp;
    std::string m_sockets = m_temp.file("vp");
    // Before the application starts: it lists the printers of this folder.
    bool m_socketsNamed = ::setenv("TQ_VPRINTER_DIR", m_sockets.c_str(), 1) == 0;
    tq::test::VirtualPrinterProcess m_printer{m_sockets, "zt560"};
    AppProcess m_app{m_temp.path()};
};

TEST_F(PrintTest, PdfPngAndPwgRasterComeOutInPlace)
{
    ASSERT_TRUE(m_printer.running());
    ASSERT_GT(m_app.Port(), 0) << "see " << m_app.logFile();
    const fs::path png = m_temp.file("square.png"), pwg = m_temp.file("bar.pwg");
    writeSquarePng(png);
    writeBarPwg(pwg);
    // The same bar as the raster's, on an A4 page of PDF.
    const fs::path pdf = m_temp.file("bar.pdf");
    ASSERT_EQ(tq::test::runToEnd(
                  {"/usr/bin/gs", "-q", "-dSAFER", "-dBATCH", "-dNOPAUSE", "-sDEVICE=pdfwrite",
                   "-sOutputFile=" + pdf.string(), "-c",
                   "<< /PageSize [595.276 841.89] >> setpagedevice 0 setgray 72 625.89 144 72 rectfill showpage"}),
              0);
    struct Row {
        fs::path file;
        InkBox expected;
    };
    // The image is centred on the sheet at its own size; the raster is the whole sheet.
    const Row rows[] = {
        {png, {(kA4Width - 2) / 2, (kA4Length - 2) / 2, 2, 2}}, {pwg, {1, 2, 2, 1}}, {pdf, {1, 2, 2, 1}}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.file.filename().string());
        const auto before = pagesIn(m_printer.outFolder());
        ASSERT_EQ(m_app.IppTool("print-job-and-wait.test", {"-f", row.file.string()}, m_temp.file("ipptool.out")), 0)
            << textOf(m_temp.file("ipptool.out")) << "\nsee the log " << m_app.logFile();
        const fs::path page = newPage(m_printer.outFolder(), before);
        ASSERT_FALSE(page.empty());
        const InkBox box = inkBox(loadPage(page));
        constexpr double kTolerance = 0.03; // inches
        EXPECT_NEAR(box.left, row.expected.left, kTolerance);
        EXPECT_NEAR(box.top, row.expected.top, kTolerance);
        EXPECT_NEAR(box.width, row.expected.width, kTolerance);
        EXPECT_NEAR(box.height, row.expected.height, kTolerance);
    }
}

TEST_F(PrintTest, SigtermLeavesNoProcessPortOrStateFile)
{
    ASSERT_GT(m_app.Port(), 0);
    ASSERT_TRUE(portAnswers(m_app.Port()));
    EXPECT_EQ(m_app.Stop(), 0);
    EXPECT_FALSE(portAnswers(m_app.Port()));
    for (const auto& entry : fs::recursive_directory_iterator(m_temp.path()))
        EXPECT_NE(entry.path().extension(), ".state") << entry.path();
}

} // namespace
} // namespace tq::printerapp::test
