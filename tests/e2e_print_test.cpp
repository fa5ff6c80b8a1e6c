// An integrator's road: tqink-render prints an image on the spooler's printer "Front", whose
// port is the virtual printer's USB port; the printer prints the job into its out folder, and
// the page there carries ink where the image had it, for a head-pass and a page-image printer.
#include "e2e_support.h"
#include "print_headpass_support.h"

#include <FreeImage.h>

#include <cmath>

namespace tq::test {
namespace {

using print_headpass::Colour;
using print_headpass::Picture;

// A picture of 240 x 120 pixels at 600 dpi with two ink blocks: the top left and the bottom
// right quarter of a three by two grid, so the ink's corners are the picture's corners.
constexpr std::uint32_t kWidth = 240, kHeight = 120, kDpi = 600;
struct Region {
    std::uint32_t left, top, right, bottom; // picture pixels
    bool ink;
};
const Region kRegions[] = {
    {0, 0, 80, 60, true},    {160, 60, 240, 120, true}, {80, 0, 160, 60, false},
    {0, 60, 80, 120, false}, {80, 60, 160, 120, false}, {160, 0, 240, 60, false},
};

Picture blocks()
{
    Picture p(kWidth, kHeight);
    for (const Region& r : kRegions)
        for (std::uint32_t y = r.top; y < r.bottom && r.ink; ++y)
            for (std::uint32_t x = r.left; x < r.right; ++x)
                p.set(x, y, Colour::Black);
    return p;
}

// A printed page as grey levels, top row first.
struct Sheet {
    int width = 0, height = 0;
    double dpi = 0;
    std::vector<std::uint8_t> grey;

    bool load(const std::string& path)
    {
        FIBITMAP* png = FreeImage_Load(FIF_PNG, path.c_str(), PNG_DEFAULT);
        if (!png)
            return false;
        FIBITMAP* eight = FreeImage_ConvertToGreyscale(png);
        width = int(FreeImage_GetWidth(eight));
        height = int(FreeImage_GetHeight(eight));
        dpi = FreeImage_GetDotsPerMeterX(png) * 0.0254;
        grey.resize(std::size_t(width) * std::size_t(height));
        for (int y = 0; y < height; ++y) {
            const BYTE* line = FreeImage_GetScanLine(eight, height - 1 - y); // scan line 0 is the bottom
            std::copy(line, line + width, grey.begin() + std::ptrdiff_t(y) * width);
        }
        FreeImage_Unload(eight);
        FreeImage_Unload(png);
        return true;
    }
    bool ink(int x, int y) const { return grey[std::size_t(y) * std::size_t(width) + std::size_t(x)] < 128; }
};

struct Box {
    int left = 0, top = 0, right = -1, bottom = -1; // inclusive; empty when right < left
};

Box inkBox(const Sheet& s)
{
    Box b{s.width, s.height, -1, -1};
    for (int y = 0; y < s.height; ++y)
        for (int x = 0; x < s.width; ++x)
            if (s.ink(x, y)) {
                b.left = std::min(b.left, x);
                b.top = std::min(b.top, y);
                b.right = std::max(b.right, x);
                b.bottom = std::max(b.bottom, y);
            }
    return b;
}

// The share of inked dots in a region of the picture, a few pixels inside its edges, placed
// on the sheet from the ink's top left corner.
double inkShare(const Sheet& s, const Box& at, double scale, const Region& r)
{
    constexpr std::uint32_t kInside = 4;
    std::uint64_t dots = 0, inked = 0;
    for (int y = int((r.top + kInside) * scale); y < int((r.bottom - kInside) * scale); ++y)
        for (int x = int((r.left + kInside) * scale); x < int((r.right - kInside) * scale); ++x) {
            const int sx = at.left + x, sy = at.top + y;
            ++dots;
            inked += sx < s.width && sy < s.height && s.ink(sx, sy);
        }
    return dots ? double(inked) / double(dots) : 0;
}

class Integrator : public OfficeTest {};

TEST_F(Integrator, RenderedJobsArePrintedWithTheImagesInk)
{
    auto printer = powerOn();
    const std::string image = m_root.file("blocks.png");
    ASSERT_TRUE(blocks().save(image));

    struct Kind {
        const char* kind;
        const char* name;
    };
    const Kind kinds[] = {{"100", "head passes"}, {"101", "page image (DCRASTER)"}};
    int job = 0;
    for (const Kind& k : kinds) {
        SCOPED_TRACE(k.name);
        ++job;
        const int rc = print_headpass::run(binFolder() + "/tqink-render",
                                           {"--printer", kPrinter, "--kind", k.kind, "--dpi", "600x600", "--paper",
                                            "20x10mm", "--options", "threshold=128", image},
                                           m_root.file("tmp"));
        ASSERT_EQ(rc, 0);
        ASSERT_TRUE(waitForJobs(job));
        EXPECT_FALSE(std::filesystem::exists(m_root.file("spool/queue/Front")) &&
                     !std::filesystem::is_empty(m_root.file("spool/queue/Front")))
            << "the job waits in the queue instead of reaching the printer";

        char page[32];
        std::snprintf(page, sizeof page, "/job-%04d-page-01.png", job);
        Sheet sheet;
        ASSERT_TRUE(sheet.load(printer->outFolder() + page)) << page;
        ASSERT_GT(sheet.dpi, 0);
        const double scale = std::round(sheet.dpi) / kDpi;
        const Box at = inkBox(sheet);
        ASSERT_GE(at.right, at.left) << "no ink on the page";
        // The ink spans the picture, at the printer's resolution.
        EXPECT_NEAR(at.right - at.left + 1, kWidth * scale, scale);
        EXPECT_NEAR(at.bottom - at.top + 1, kHeight * scale, scale);
        for (const Region& r : kRegions) {
            SCOPED_TRACE(testing::Message() << "region " << r.left << "," << r.top);
            const double share = inkShare(sheet, at, scale, r);
            if (r.ink)
                EXPECT_GT(share, 0.95);
            else
                EXPECT_LT(share, 0.02);
        }
    }
    EXPECT_EQ(stateValue("Counter", "Pages"), "2");
}

// Printed while the printer is off, the job waits whole in the printer's queue, and the
// settings program then tells the clerk so instead of talking to the printer.
TEST_F(Integrator, AJobForAPrinterThatIsOffWaitsAndHoldsBackTheSettingsProgram)
{
    const std::string image = m_root.file("blocks.png");
    ASSERT_TRUE(blocks().save(image));
    ASSERT_EQ(
        print_headpass::run(binFolder() + "/tqink-render",
                            {"--printer", kPrinter, "--kind", "101", "--dpi", "600x600", "--paper", "20x10mm", image},
                            m_root.file("tmp")),
        3); // printed nothing: the job waits
    const std::string queue = m_root.file("spool/queue/Front");
    std::vector<std::string> waiting;
    for (const auto& entry : std::filesystem::directory_iterator(queue))
        waiting.push_back(entry.path().string());
    ASSERT_EQ(waiting.size(), 1u);
    ASSERT_EQ(print_headpass::run(binFolder() + "/tq-prnview", {waiting[0], "-o", m_root.file("view")},
                                  m_root.file("tmp"), m_root.file("view.txt")),
              0);
    EXPECT_TRUE(std::filesystem::exists(m_root.file("view/page-001.png"))) << "the waiting job is not a whole stream";

    auto printer = powerOn();
    const ProgramRun r = run({kPrinter, "101"});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.errors, (g_GlobalString.HintTitle + ": " + PrintQueueText(kPrinter) + "\n").toStdString());
    EXPECT_FALSE(std::filesystem::exists(printerFile(kPrinter)));
    EXPECT_EQ(stateValue("Counter", "Jobs"), "0") << "the printer got a job";
}

} // namespace
} // namespace tq::test
