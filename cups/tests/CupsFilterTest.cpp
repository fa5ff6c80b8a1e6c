// The whole CUPS filter chain without a scheduler: cupsfilter runs pdftopdf and gstoraster (or
// imagetoraster) with our PPD, then rastertotqink, whose stream the virtual printer's engines
// read back.
#include "CupsTestSupport.h"
#include "support/ChildProcess.h"

#include <fcntl.h>

#include <gtest/gtest.h>

#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cmath>

namespace tq::cups::test {
namespace {

class CupsFilterTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        s_dir = new TempDir;
        // A server folder of our own: the system's filters and ours, beside each other.
        const fs::path filters = folder() / "serverbin" / "filter";
        fs::create_directories(filters);
        // The build's filter, not one installed beside the system's.
        for (const auto& entry : fs::directory_iterator("/usr/lib/cups/filter"))
            if (entry.path().filename() != "rastertotqink")
                fs::create_symlink(entry.path(), filters / entry.path().filename());
        fs::create_symlink(binDir() / "rastertotqink", filters / "rastertotqink");
        std::ofstream(folder() / "cups-files.conf")
            << "ServerBin " << (folder() / "serverbin").string() << "\nDataDir /usr/share/cups\n";
    }
    static void TearDownTestSuite()
    {
        delete s_dir;
        s_dir = nullptr;
    }

    // The stream cupsfilter makes of the input for the model's PPD and the options.
    static Bytes print(const std::string& model, const fs::path& input, std::vector<std::string> options,
                       int copies = 1, const std::string& type = "printer/ostravel")
    {
        std::vector<std::string> args = {"/usr/sbin/cupsfilter",
                                         "-c",
                                         (folder() / "cups-files.conf").string(),
                                         "-p",
                                         ppdOf(model).string(),
                                         "-e",
                                         "-m",
                                         type,
                                         "-n",
                                         std::to_string(copies)};
        for (const std::string& o : options)
            args.insert(args.end(), {"-o", o});
        args.push_back(input.string());
        const fs::path out = folder() / "out.prn";
        const fs::path log = folder() / "cupsfilter.log";
        EXPECT_EQ(tq::test::runToEnd(tq::test::Command(args).output(out.string()).errors(log.string())), 0)
            << "cupsfilter failed for " << input << ":\n"
            << readText(log);
        return readFile(out);
    }

    static fs::path folder() { return s_dir->path(); }
    static TempDir* s_dir;
};
TempDir* CupsFilterTest::s_dir = nullptr;

// Pixels of the printed sheet per pixel at 600 dpi.
double scaleOf(const PageImage& page)
{
    return page.xdpi ? page.xdpi / 600.0 : 1.0;
}

// The A4 sheet at 600 dpi and its imageable area inside the 8.5 pt margins.
constexpr long kA4Width = 4961, kA4Length = 7016;
constexpr long kAreaLeft = 71, kAreaTop = 71, kAreaRight = 4890, kAreaBottom = 6945;

// A4 position x at 600 dpi on the printed sheet: head-pass printers centre the page on the
// head's width, page-image printers print the page itself.
double sheetX(const PageImage& sheet, double x)
{
    const double scale = scaleOf(sheet);
    return (x - (sheet.width - kA4Width * scale) / 2) / scale;
}

TEST_F(CupsFilterTest, TheInvoiceLandsWhereThePageHasItForEveryKind)
{
    // Where the ink of the invoice is on the whole A4 sheet at 600 dpi.
    // Where the ink of the invoice is on the whole sheet, within what the printer can reach.
    const InkBox reference =
        inkBox(readPgm(pagesDir() / "invoice-ref.pgm"), kAreaLeft, kAreaTop, kAreaRight, kAreaBottom);
    ASSERT_GT(reference.left, kAreaLeft + 10) << "the invoice starts inside the margins";
    struct Case {
        const char* kind;
        const char* model;
        const char* color;
    };
    const Case cases[] = {
        {"100", "zt-408", "Gray"}, {"101", "zt-408", "RGB"}, {"101", "zt-560", "Gray"}, {"103", "zt-560", "RGB"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string("kind ") + c.kind + " on the " + c.model + " in " + c.color);
        int rendered = 0;
        const std::vector<PageImage> pages =
            printedPages(print(c.model, pagesDir() / "invoice.pdf",
                               {std::string("TqKind=") + c.kind, std::string("ColorModel=") + c.color}),
                         &rendered);
        ASSERT_EQ(rendered, 1);
        ASSERT_EQ(pages.size(), 1u);
        const PageImage& page = pages[0];
        const double scale = scaleOf(page);
        if (std::string(c.kind) == "101") {
            // The whole A4 sheet at 600 dpi, grey or colour as chosen.
            EXPECT_EQ(page.width, std::uint32_t(kA4Width));
            EXPECT_EQ(page.height, std::uint32_t(kA4Length));
            EXPECT_EQ(page.format == vprinter::PixelFormat::Grey8, std::string(c.color) == "Gray");
        }
        const InkBox box = inkBox(page);
        // Not moved by the 8.5 pt (71 pixel) margins of the raster: within a pixel or two.
        const double tolerance = 2.5;
        EXPECT_NEAR(sheetX(page, box.left), reference.left, tolerance);
        EXPECT_NEAR(box.top / scale, reference.top, tolerance);
        EXPECT_NEAR(sheetX(page, box.right), reference.right, tolerance);
        EXPECT_NEAR(box.bottom / scale, reference.bottom, tolerance);
    }
}

TEST_F(CupsFilterTest, AnImageFillsTheImageableAreaForEveryKind)
{
    // imagetoraster scales the 2 inch square to the imageable area's width, centred.
    for (const char* kind : {"100", "101", "103"}) {
        SCOPED_TRACE(std::string("kind ") + kind);
        const std::vector<PageImage> pages =
            printedPages(print("zt-560", pagesDir() / "square.png", {std::string("TqKind=") + kind}));
        ASSERT_EQ(pages.size(), 1u);
        const double scale = scaleOf(pages[0]);
        const InkBox box = inkBox(pages[0]);
        EXPECT_NEAR(sheetX(pages[0], box.left), kAreaLeft, 2.5);
        EXPECT_NEAR(sheetX(pages[0], box.right + 1), kAreaRight, 2.5);
        // As tall as wide, centred on the sheet's length.
        EXPECT_NEAR((box.bottom - box.top + 1) / scale, kAreaRight - kAreaLeft, 3);
        EXPECT_NEAR((box.top + box.bottom + 1) / 2.0 / scale, kA4Length / 2.0, 3);
    }
}

// The invoice carries far more ink than the receipt: each printed page tells which it is.
std::string order(const std::vector<PageImage>& pages)
{
    std::string text;
    for (const PageImage& page : pages)
        text += inkBox(page).share > 0.05 ? 'I' : 'R';
    return text;
}

TEST_F(CupsFilterTest, TheModuleMakesTheCopiesInItsOrder)
{
    struct Case {
        const char* kind;
        const char* collate;
        const char* order;
    };
    // Both orders on page images; one each on the (slower to read back) head-pass kinds.
    const Case cases[] = {
        {"101", "True", "IRIR"}, {"101", "False", "IIRR"}, {"100", "False", "IIRR"}, {"103", "True", "IRIR"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string("TqKind=") + c.kind + " Collate=" + c.collate);
        const Bytes stream =
            print("zt-408", pagesDir() / "two-page.pdf",
                  {std::string("TqKind=") + c.kind, "Resolution=300dpi", std::string("Collate=") + c.collate}, 2);
        EXPECT_EQ(order(printedPages(stream)), c.order);
    }
    // The job's own "collate" choice, as lp -o collate=false sends it.
    const Bytes uncollated =
        print("zt-408", pagesDir() / "two-page.pdf", {"TqKind=101", "Resolution=300dpi", "collate=false"}, 2);
    EXPECT_EQ(order(printedPages(uncollated)), "IIRR");
}

// The filter alone, its raster on a pipe.
class FilterProcess {
public:
    FilterProcess(const fs::path& ppd, const fs::path& out)
    {
        int in[2], err[2];
        // Close-on-exec: the filter holds no end but its own, so closing ours ends its input.
        EXPECT_EQ(pipe2(in, O_CLOEXEC), 0);
        EXPECT_EQ(pipe2(err, O_CLOEXEC), 0);
        std::vector<std::string> args = {(binDir() / "rastertotqink").string(), "7", "clerk", "invoice", "1", ""};
        const std::vector<char*> argv = tq::test::argvOf(args);
        const std::string ppdEnv = "PPD=" + ppd.string();
        m_pid = fork();
        if (m_pid == 0) {
            dup2(in[0], 0);
            dup2(err[1], 2);
            const int fd = ::open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
            dup2(fd, 1);
            putenv(const_cast<char*>(ppdEnv.c_str()));
            tq::test::execOrExit(argv);
        }
        close(in[0]);
        close(err[1]);
        m_in = in[1];
        m_err = err[0];
    }
    ~FilterProcess()
    {
        if (m_in >= 0)
            close(m_in);
        close(m_err);
        if (m_pid > 0 && !m_waited) {
            kill(m_pid, SIGKILL);
            waitpid(m_pid, nullptr, 0);
        }
    }
    // Writes the raster in small pieces until the filter reports a line starting with text.
    bool feedUntil(const Bytes& raster, const std::string& text)
    {
        for (std::size_t at = 0; at < raster.size(); at += 4096) {
            if (write(m_in, raster.data() + at, std::min<std::size_t>(4096, raster.size() - at)) <= 0)
                return false;
            readMessages();
            if (m_messages.find("\n" + text) != std::string::npos)
                return true;
        }
        return false;
    }
    int exitStatus()
    {
        int status = 0;
        waitpid(m_pid, &status, 0);
        m_waited = true;
        readMessages(-1);
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    void terminate() { kill(m_pid, SIGTERM); }
    void closeInput()
    {
        close(m_in);
        m_in = -1;
    }
    const std::string& messages() const { return m_messages; }

private:
    void readMessages(int timeout = 0)
    {
        pollfd p{m_err, POLLIN, 0};
        char buffer[4096];
        while (poll(&p, 1, timeout) > 0) {
            const ssize_t n = read(m_err, buffer, sizeof buffer);
            if (n <= 0)
                break;
            m_messages.append(buffer, std::size_t(n));
        }
    }

    pid_t m_pid = -1;
    int m_in = -1, m_err = -1;
    bool m_waited = false;
    std::string m_messages = "\n";
};

TEST_F(CupsFilterTest, TerminationBetweenPagesEndsTheJobCleanly)
{
    // The raster of the two pages, as gstoraster hands it on.
    const Bytes raster =
        print("zt-408", pagesDir() / "two-page.pdf", {"Resolution=300dpi"}, 1, "application/vnd.cups-raster");
    ASSERT_GT(raster.size(), 1000u);
    const fs::path out = folder() / "cancelled.prn";
    {
        FilterProcess filter(ppdOf("zt-408"), out);
        ASSERT_TRUE(filter.feedUntil(raster, "PAGE: 1 1")) << filter.messages();
        // The filter now waits for the second page, its pipe still open.
        filter.terminate();
        EXPECT_EQ(filter.exitStatus(), 0) << filter.messages();
        EXPECT_NE(filter.messages().find("cancelled after 1 pages"), std::string::npos) << filter.messages();
        EXPECT_EQ(filter.messages().find("PAGE: 2"), std::string::npos);
    }
    // What was sent is a whole job of one page: the reader finds its end.
    int rendered = 0;
    printedPages(readFile(out), &rendered);
    EXPECT_EQ(rendered, 1);
}

TEST_F(CupsFilterTest, BrokenInputIsReportedToTheScheduler)
{
    const fs::path out = folder() / "broken.prn";
    struct Case {
        const char* name;
        Bytes raster;
        const char* message;
    };
    const Bytes whole =
        print("zt-408", pagesDir() / "two-page.pdf", {"Resolution=300dpi"}, 1, "application/vnd.cups-raster");
    const Case cases[] = {
        {"not a raster", Bytes{'%', 'P', 'D', 'F'}, "ERROR: rastertotqink: cannot read the raster stream"},
        {"cut inside a page", Bytes(whole.begin(), whole.begin() + long(whole.size() / 4)),
         "ERROR: rastertotqink: the raster stream ends inside page 1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FilterProcess filter(ppdOf("zt-408"), out);
        filter.feedUntil(c.raster, "never");
        filter.closeInput();
        EXPECT_EQ(filter.exitStatus(), 1);
        EXPECT_NE(filter.messages().find(c.message), std::string::npos) << filter.messages();
        EXPECT_NE(filter.messages().find("STATE: +com.ostravel-render-error"), std::string::npos);
    }
}

} // namespace
} // namespace tq::cups::test
