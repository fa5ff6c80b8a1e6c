// Every program run as a user runs it, under umask 000, with a symbolic link planted in every
// folder it writes under every name it will make there, each link pointing at a file of its own
// outside: no program writes through a link, and nothing the programs make is open to others.
// The same runs then go again without the links, over what the first runs left.
#include "support/ChildProcess.h"
#include "support/TempDir.h"
#include "support/VirtualPrinter.h"
#include "support/Wait.h"

#include <FreeImage.h>
#include <cups/raster.h>
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace tq::test {
namespace {

namespace fs = std::filesystem;

std::string readWhole(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

void writeWhole(const std::string& path, const std::string& bytes)
{
    std::ofstream(path, std::ios::binary) << bytes;
}

// What a folder holds: the user's private data (folders 0700, files and sockets 0600) or the
// user's documents (nothing others may write).
enum class Holds { PrivateData, Documents };

// The folders the programs write, below the test's folder, and what they hold.
struct WrittenFolder {
    const char* folder;
    Holds holds;
};
const WrittenFolder kWrittenFolders[] = {
    {"tmp", Holds::PrivateData},        // module logs, the settings program's printer folder
    {"run", Holds::PrivateData},        // the single-copy lock
    {"logs", Holds::PrivateData},       // the debug log
    {"spool", Holds::PrivateData},      // queue/, data/
    {"vp", Holds::PrivateData},         // sockets, port names, printers' state and output
    {"cups-tmp", Holds::PrivateData},   // the filter's and backend's temporary folder
    {"app", Holds::PrivateData},        // the printer application's state, spool and log
    {"home/state", Holds::PrivateData}, // the printer application's server state
    {"out", Holds::Documents},          // tqink-render -o
    {"view", Holds::Documents},         // tq-prnview -o (a folder of pages it makes)
};

// A link planted where a program will make a file: folder (below the test's folder) and name.
struct Plant {
    const char* program;
    std::string folder;
    const char* name;
};
std::vector<Plant> plants()
{
    // The nozzle check files lie in a folder that carries the program's name and the user's id.
    const std::string nozzleFolder = "tmp/TQPrinterSettings-" + std::to_string(::getuid());
    return {
        {"TQPrinterSettings 101", "tmp/Ostravel Printer", "Front"},      // values file
        {"TQPrinterSettings", "tmp/Ostravel Printer", "Front.ini"},      // state file
        {"TQPrinterSettings 102", "tmp/Ostravel Printer", "Office.DAT"}, // downloaded menu
        {"TQPrinterSettings 102", "tmp/Ostravel Printer", "Office.ini"},
        {"TQPrinterSettings 100", "run/ostravel-settings", "TfrmMainView2.lock"},
        {"TQPrinterSettings 1, 100", nozzleFolder, "HoleCheck1541.prn"},
        {"TQPrinterSettings 1, 100", nozzleFolder, "HoleCheckJD.prn"},
        {"TQPrinterSettings 1, 100", nozzleFolder, "HoleCheck1000.prn"},
        {"TQPrinterSettings 1, 100", nozzleFolder, "HoleCheck1082.prn"},
        {"every program", "logs", "debug.log"},      // TQ_DEBUG_LOG
        {"tqink-render", "tmp", "tqinkgfx.log"},     // the graphics module's log
        {"tqink-render", "tmp", "tqink-render.log"}, // the image library's log
        {"tqink-render -o", "out", "page.prn"},
        {"tqink-render --printer", "spool/queue/Front", ".1-tqink-render.job"},
        {"tqink-render --printer", "spool/queue/Front", "1-tqink-render.job"}, // not a job to send
        {"tqink-render --printer", "spool/queue/Back", "1-tqink-render.job"},
        {"tqink-render --printer", "spool/queue/Back", ".2-tqink-render.job"},
        {"TQP_RW", "vp", ".usb-ports"}, // port names
        {"tq-vprinter", "vp/a.sock.d/state", "printer.ini"},
        {"tq-vprinter", "vp/a.sock.d/state", "menu.dat"},
        {"tq-vprinter", "vp/b.sock.d/state", "printer.ini"},
        {"tq-vprinter", "vp/b.sock.d/state", "menu.dat"},
        {"tq-vprinter", "vp/a.sock.d/out", "job-0001.prn"},
        {"tq-vprinter", "vp/a.sock.d/out", "job-0001-page-01.png"},
        {"tq-vprinter", "vp/a.sock.d/out", "job-0002.prn"},
        {"tq-vprinter", "vp/a.sock.d/out", "job-0002-page-01.png"},
        {"tq-prnview -o", "view/pages", "page-001.png"},
        {"rastertotqink", "cups-tmp", "tqinkgfx.log"},
        {"rastertotqink, tqusb", "cups-tmp", "debug.log"}, // the user's TQ_DEBUG_LOG, to be ignored
        {"ostravel-printer-app", "app", "app.log"},
        {"ostravel-printer-app", "app", "menu-1-ZT-560.dat"}, // the printer's own menu
        {"ostravel-printer-app server", "home/state/ostravel-printer-app", "ostravel-printer-app.state"},
        {"tq-vprinter", "vp/b.sock.d/out", "job-0001.prn"},
    };
}

// The session block of the settings program's exchanges, in the shared memory folder.
constexpr char kSessionId[] = "770071";
std::string sessionBlockPath()
{
    return "/dev/shm/tq-" + std::to_string(::geteuid()) + "-Session\\" + kSessionId + "\\TQPRW_APP1";
}

// A page of CUPS raster, 1 x 0.5 inch of grey at 600 dpi with a black bar, as the scheduler's
// filters hand one to ours.
bool writeRaster(const std::string& path)
{
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    cups_raster_t* raster = fd >= 0 ? cupsRasterOpen(fd, CUPS_RASTER_WRITE) : nullptr;
    cups_page_header2_t header{};
    std::strcpy(header.cupsPageSizeName, "Custom.72x36");
    header.HWResolution[0] = header.HWResolution[1] = 600;
    header.PageSize[0] = 72;
    header.PageSize[1] = 36;
    header.ImagingBoundingBox[2] = 72;
    header.ImagingBoundingBox[3] = 36;
    header.cupsWidth = 600;
    header.cupsHeight = 300;
    header.cupsBitsPerColor = 8;
    header.cupsBitsPerPixel = 8;
    header.cupsBytesPerLine = header.cupsWidth;
    header.cupsColorSpace = CUPS_CSPACE_SW;
    header.cupsColorOrder = CUPS_ORDER_CHUNKED;
    header.NumCopies = 1;
    header.cupsNumColors = 1;
    bool ok = raster && cupsRasterWriteHeader2(raster, &header);
    std::vector<unsigned char> line(header.cupsBytesPerLine);
    for (unsigned y = 0; ok && y < header.cupsHeight; ++y) {
        std::fill(line.begin(), line.end(), y >= 100 && y < 200 ? 0 : 255);
        ok = cupsRasterWritePixels(raster, line.data(), header.cupsBytesPerLine) == header.cupsBytesPerLine;
    }
    if (raster)
        cupsRasterClose(raster);
    if (fd >= 0)
        ::close(fd);
    return ok;
}

// A picture of 60 x 30 pixels, black on its left half.
bool writePicture(const std::string& path, FREE_IMAGE_FORMAT format)
{
    FIBITMAP* image = FreeImage_Allocate(60, 30, 24);
    for (unsigned y = 0; y < 30; ++y) {
        BYTE* row = FreeImage_GetScanLine(image, int(y));
        for (unsigned x = 0; x < 60 * 3; ++x)
            row[x] = x < 30 * 3 ? 0 : 255;
    }
    const bool saved = FreeImage_Save(format, image, path.c_str(), 0);
    FreeImage_Unload(image);
    return saved;
}

struct Recorded {
    std::string target;
    std::string content;
    mode_t mode = 0;
};

class PlantedLinkTest : public ::testing::Test {
protected:
    TempDir m_root;
    std::map<std::string, Recorded> m_targets; // planted link -> its target as it was
    std::set<std::string> m_fixtures;          // what the test itself put in place
    mode_t m_savedUmask = ::umask(022);        // the test's own files are made as under a usual umask
    std::string m_tqusbUri;
    int m_runs = 0;
    int m_serverRuns = 0;

    std::string at(const std::string& relative) const { return m_root.file(relative); }

    void SetUp() override
    {
        // vp/*.sock.d hold the virtual printers' state and output folders, as a tester sets them up.
        for (const char* folder :
             {"home/state/ostravel-printer-app", "app-run", "tmp", "run", "logs", "spool/drivers/3", "spool/queue",
              "vp/a.sock.d", "vp/b.sock.d", "cups-tmp", "app", "out", "view", "targets", "input"})
            fs::create_directories(at(folder));
        for (const char* model : {"ZT-408_Settings.Dat", "ZT-560_Settings.Dat"})
            fs::copy_file(modelFile(model), at(std::string("spool/drivers/3/") + model));
        writeWhole(at("spool/printers.ini"), "[Front]\r\nDriver=Ostravel ZT-408\r\nPort=USB001\r\nAttributes=0\r\n"
                                             "[Office]\r\nDriver=Ostravel ZT-560\r\nPort=USB002\r\nAttributes=0\r\n"
                                             "[Back]\r\nDriver=Ostravel ZT-408\r\nPort=USB009\r\nAttributes=0\r\n");
        ASSERT_TRUE(writePicture(at("input/page.png"), FIF_PNG));
        // The image library has things to say about a TIFF's tags: they go to tqink-render.log.
        ASSERT_TRUE(writePicture(at("input/page.tif"), FIF_TIFF));
        ASSERT_TRUE(writeRaster(at("input/page.ras")));
        // The folders the user has are the user's alone, as a login makes them.
        for (const auto& entry : fs::recursive_directory_iterator(m_root.path()))
            if (entry.is_directory())
                fs::permissions(entry.path(), fs::perms::owner_all);
        for (const auto& [name, value] : environment())
            ::setenv(name.c_str(), value.c_str(), 1);
        for (const char* name : {"TQ_SPOOLER", "TQ_TQPRW_LIBRARY", "TQ_DEBUG", "LC_ALL", "LC_MESSAGES", "DISPLAY",
                                 "WAYLAND_DISPLAY", "TQINKGFX_TRACE"})
            ::unsetenv(name);
        recordFixtures();
    }

    void TearDown() override
    {
        ::umask(m_savedUmask);
        std::error_code ec;
        fs::remove(sessionBlockPath(), ec);
        for (const auto& [name, value] : environment())
            ::unsetenv(name.c_str());
    }

    // What the programs of a user's session find: the test's folders, English, no display.
    std::map<std::string, std::string> environment() const
    {
        return {{"HOME", at("home")},
                {"TMPDIR", at("tmp")},
                {"TMP", at("tmp")},
                {"XDG_RUNTIME_DIR", at("run")},
                {"XDG_STATE_HOME", at("home/state")},
                {"TQ_SPOOL_DIR", at("spool")},
                {"TQ_VPRINTER_DIR", at("vp")},
                {"TQ_DEBUG_LOG", at("logs/debug.log")},
                {"TQ_SESSION_ID", kSessionId},
                {"TQ_MESSAGEBOX", "stderr"},
                {"QT_QPA_PLATFORM", "offscreen"},
                {"LANG", "en_US.UTF-8"}};
    }

    // Plants every link of the table (and the session block's), each to a target of its own
    // whose content and mode are recorded.
    void plantLinks()
    {
        std::vector<std::string> links{sessionBlockPath()};
        for (const Plant& p : plants()) {
            fs::create_directories(at(p.folder));
            links.push_back(at(p.folder + "/" + p.name));
        }
        int n = 0;
        for (const std::string& link : links) {
            const std::string target = at("targets/" + std::to_string(++n));
            writeWhole(target, "planted target " + std::to_string(n) + " of " + link + "\n");
            fs::permissions(target, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
            fs::create_symlink(target, link);
            struct stat st {};
            ASSERT_EQ(::stat(target.c_str(), &st), 0);
            m_targets[link] = {target, readWhole(target), st.st_mode};
        }
    }

    void removeLinks()
    {
        for (const auto& [link, target] : m_targets)
            if (fs::is_symlink(fs::symlink_status(link)))
                fs::remove(link);
    }

    void recordFixtures()
    {
        for (const auto& entry : fs::recursive_directory_iterator(m_root.path()))
            m_fixtures.insert(entry.path().string());
    }

    std::string errorsFile() { return at("logs-test/run-" + std::to_string(++m_runs) + ".txt"); }

    // Runs a program of the build to its end; its exit status, -1 when it hung and was stopped.
    int run(const std::string& program, const std::vector<std::string>& args, Command extra = Command({}))
    {
        extra.args = {binFolder() + "/" + program};
        extra.args.insert(extra.args.end(), args.begin(), args.end());
        if (extra.stderrFile.empty())
            extra.errors(errorsFile());
        const std::string errors = extra.stderrFile;
        const pid_t pid = startProcess(extra);
        int status = 0;
        if (!waitUntil([&] { return ::waitpid(pid, &status, WNOHANG) == pid; }, std::chrono::minutes(2))) {
            ::kill(pid, SIGKILL);
            ::waitpid(pid, &status, 0);
            ADD_FAILURE() << program << " did not end";
            return -1;
        }
        const int code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        if (code != 0)
            std::cerr << program << " ended with " << code << ": " << readWhole(errors) << "\n";
        return code;
    }

    // Starts a program with windows, waits until its debug lines (on stderr) show one of marks,
    // then ends it as a user closing the session would. False when no mark came.
    bool runWindowed(const std::vector<std::string>& args, const std::vector<std::string>& marks)
    {
        Command command({binFolder() + "/TQPrinterSettings"});
        command.args.insert(command.args.end(), args.begin(), args.end());
        const std::string errors = errorsFile();
        const pid_t pid = startProcess(command.set("TQ_DEBUG", "1").errors(errors));
        bool marked = false;
        waitUntil(
            [&] {
                const std::string said = readWhole(errors);
                for (const std::string& mark : marks)
                    marked = marked || said.find(mark) != std::string::npos;
                return marked || ::waitpid(pid, nullptr, WNOHANG) == pid;
            },
            std::chrono::seconds(60));
        ::kill(pid, SIGTERM);
        ::waitpid(pid, nullptr, 0);
        if (!marked)
            std::cerr << "TQPrinterSettings " << args[0] << ": " << readWhole(errors) << "\n";
        return marked;
    }

    // The backend's own name for the printer of a model, as device discovery lists it.
    std::string tqusbUri(const std::string& model)
    {
        const std::string listing = at("logs-test/tqusb-devices.txt");
        run("tqusb", {}, Command({}).output(listing));
        const std::string text = readWhole(listing);
        const auto start = text.find("tqusb://Ostravel/" + model + "?");
        return start == std::string::npos ? "" : text.substr(start, text.find(' ', start) - start);
    }

    // The printer application on its own with the ZT-560, whose menu it keeps in its state
    // folder; it prints a picture.
    void runPrinterApp()
    {
        const std::string uri560 = tqusbUri("ZT-560");
        ASSERT_FALSE(uri560.empty()) << "the backend lists no ZT-560";
        const std::string portFile = at("logs-test/app-port.txt");
        const pid_t pid =
            startProcess(Command({binFolder() + "/ostravel-printer-app", "standalone", "-o",
                                  "state-folder=" + at("app"), "-o", "log-file=" + at("app/app.log"), "-o",
                                  "log-level=debug", "-o", "device-uri=" + uri560, "-o", "driver=ostravel-zt-560"})
                             .output(portFile)
                             .errors(errorsFile()));
        ASSERT_TRUE(
            waitUntil([&] { return readWhole(portFile).find('\n') != std::string::npos; }, std::chrono::seconds(30)))
            << "the printer application did not start";
        // Readiness: the printer's menu is kept (in place of the link planted under its name).
        const std::string menu = at("app/menu-1-ZT-560.dat");
        EXPECT_TRUE(waitUntil([&] { return fs::is_regular_file(fs::symlink_status(menu)); }, std::chrono::seconds(60)))
            << "the printer application kept no menu";
        const std::string uri =
            "ipp://localhost:" + std::to_string(std::atoi(readWhole(portFile).c_str())) + "/ipp/print/Ostravel";
        EXPECT_EQ(runToEnd(Command({"/usr/bin/ipptool", "-t", "-f", at("input/page.png"), uri,
                                    "/usr/share/cups/ipptool/print-job-and-wait.test"})
                               .output(at("logs-test/ipptool.txt"))),
                  0)
            << readWhole(at("logs-test/ipptool.txt"));
        EXPECT_EQ(stopProcess(pid), 0);
    }

    // The printer application as a user's server (its state where XDG_STATE_HOME puts it, named
    // outright since root's server keeps it elsewhere): the first start
    // has a printer added, which the state saved at SIGTERM holds for the next start. Its domain
    // socket (the framework makes it open to all) lies in a private folder of its own.
    void runPrinterAppServer()
    {
        const std::string uri560 = tqusbUri("ZT-560");
        ASSERT_FALSE(uri560.empty()) << "the backend lists no ZT-560";
        const std::string app = binFolder() + "/ostravel-printer-app";
        const auto command = [&](std::vector<std::string> args) {
            args.insert(args.begin(), app);
            Command c(args);
            // The framework puts root's socket in SNAP_COMMON, else in a fixed folder.
            c.set("TMPDIR", at("app-run")).set("SNAP_COMMON", at("app-run")).errors(errorsFile());
            return c;
        };
        const bool first = ++m_serverRuns == 1;
        const std::string socket =
            at("app-run/ostravel-printer-app" + (::getuid() ? std::to_string(::getuid()) : std::string()) + ".sock");
        const std::string log = at("app/server-" + std::to_string(m_serverRuns) + ".log");
        std::error_code ec;
        fs::remove(socket, ec); // readiness is the socket of this start
        const pid_t pid = startProcess(command({"server", "-o", "state-folder=" + at("home/state/ostravel-printer-app"),
                                                "-o", "log-file=" + log, "-o", "log-level=debug"}));
        if (!waitUntil([&] { return fs::exists(socket); }, std::chrono::seconds(30))) {
            stopProcess(pid);
            FAIL() << "the server did not start: " << readWhole(log);
        }
        if (first) {
            EXPECT_EQ(runToEnd(command({"add", "-d", "Office", "-m", "ostravel-zt-560", "-v", uri560})), 0);
        }
        const std::string printers = at("logs-test/server-printers.txt");
        EXPECT_EQ(runToEnd(command({"printers"}).output(printers)), 0);
        EXPECT_NE(readWhole(printers).find("Office"), std::string::npos)
            << (first ? "the printer was not added" : "the saved state lost the printer");
        EXPECT_EQ(stopProcess(pid), 0);
        const std::string state = at("home/state/ostravel-printer-app/ostravel-printer-app.state");
        struct stat st {};
        ASSERT_EQ(::lstat(state.c_str(), &st), 0) << "no state saved";
        EXPECT_TRUE(S_ISREG(st.st_mode)) << "the state file is not a file of its own";
        EXPECT_EQ(st.st_mode & 07777, 0600u);
        EXPECT_NE(readWhole(state).find("<Printer"), std::string::npos) << readWhole(state);
    }

    // Every program once, as a user (and the scheduler, for the CUPS road) would run it.
    void runEveryProgram()
    {
        fs::create_directories(at("logs-test"));
        VirtualPrinterProcess front(at("vp"), "a.sock",
                                    {"--model", "ZT-408", "--settings", modelFile("ZT-408_Settings.Dat")});
        VirtualPrinterProcess office(at("vp"), "b.sock",
                                     {"--model", "ZT-560", "--settings", modelFile("ZT-560_Menu.Dat")});
        ASSERT_TRUE(front.running());
        ASSERT_TRUE(office.running());

        EXPECT_EQ(run("TQPrinterSettings", {"Office", "102"}), 0);
        EXPECT_EQ(run("TQPrinterSettings", {"Front", "101"}), 0);
        EXPECT_TRUE(runWindowed({"Front", "1", "0"}, {"返回值 = ", "cannot create the session block"}));
        EXPECT_TRUE(runWindowed({"Front", "100"}, {"SetAllCurrentValues_ForPage"}));

        const std::vector<std::string> job{"--kind", "101", "--dpi", "600", "--paper", "20x10mm", at("input/page.png")};
        auto with = [&](std::vector<std::string> head) {
            head.insert(head.end(), job.begin(), job.end());
            return head;
        };
        EXPECT_EQ(run("tqink-render", with({"-o", at("out/page.prn")})), 0);
        EXPECT_EQ(run("tqink-render", with({"--printer", "Front"})), 0);
        EXPECT_EQ(run("tqink-render", with({"--printer", "Back"})), 3); // no such port: the job waits
        EXPECT_EQ(run("tq-queue", {}, Command({}).output(at("logs-test/queue.txt"))), 0);
        EXPECT_NE(readWhole(at("logs-test/queue.txt")).find("Back: 1 waiting"), std::string::npos)
            << "a link in the queue taken for a job:\n"
            << readWhole(at("logs-test/queue.txt"));
        EXPECT_NE(run("tq-queue", {"--retry", "Back"}), -1);
        EXPECT_EQ(run("tq-queue", {"--cancel", "Back", "all"}), 0);
        // Names no link waits under: what the programs make anew.
        EXPECT_EQ(run("tqink-render", with({"-o", at("out/new.prn")})), 0);
        EXPECT_EQ(run("tqink-render", {"--kind", "101", "--dpi", "600", "--paper", "20x10mm", "-o", at("out/tiff.prn"),
                                       at("input/page.tif")}),
                  0);
        for (const char* pages : {"view/pages", "view/new/pages"})
            EXPECT_EQ(
                run("tq-prnview", {at("out/page.prn"), "-o", at(pages)}, Command({}).output(at("logs-test/view.txt"))),
                0);

        // The CUPS road as the scheduler runs it: its own environment, the user's variables
        // still set around it.
        const std::string ppd = std::string(std::getenv("TQ_PPD_DIR")) + "/ostravel-zt-408.ppd";
        if (m_tqusbUri.empty())
            m_tqusbUri = tqusbUri("ZT-408");
        ASSERT_FALSE(m_tqusbUri.empty()) << "the backend lists no printer";
        Command scheduler({});
        scheduler.set("TMPDIR", at("cups-tmp"))
            .set("TMP", at("cups-tmp"))
            .set("PPD", ppd)
            .set("PRINTER", "Front")
            .set("CONTENT_TYPE", "application/vnd.cups-raster")
            .set("FINAL_CONTENT_TYPE", "printer/ostravel")
            .set("DEVICE_URI", m_tqusbUri)
            .set("TQ_DEBUG_LOG", at("cups-tmp/debug.log"));
        const std::string stream = at("cups-tmp/job.prn"); // where the scheduler keeps it for the backend
        EXPECT_EQ(run("rastertotqink", {"7", "user", "page", "1", "", at("input/page.ras")},
                      Command(scheduler).output(stream)),
                  0);
        EXPECT_GT(fs::file_size(stream), 0u);
        EXPECT_EQ(run("tqusb", {"7", "user", "page", "1", "", stream}, scheduler), 0);
        fs::remove(stream);

        runPrinterApp();
        runPrinterAppServer();
    }

    // No planted target changed, in content or mode.
    void expectTargetsUntouched()
    {
        for (const auto& [link, before] : m_targets) {
            SCOPED_TRACE(link);
            const std::string& target = before.target;
            struct stat st {};
            ASSERT_EQ(::lstat(target.c_str(), &st), 0) << "the target is gone";
            EXPECT_TRUE(S_ISREG(st.st_mode));
            EXPECT_EQ(st.st_mode, before.mode) << "the target's mode changed";
            EXPECT_TRUE(readWhole(target) == before.content) << "written through the link";
        }
    }

    // What the printers printed holds nothing of a planted target: a link is never sent as a job.
    void expectNoTargetPrinted()
    {
        std::set<std::string> planted;
        for (const auto& [link, before] : m_targets)
            planted.insert(before.content);
        for (const char* out : {"vp/a.sock.d/out", "vp/b.sock.d/out"})
            for (const auto& entry : fs::directory_iterator(at(out)))
                EXPECT_FALSE(planted.count(readWhole(entry.path().string()))) << entry.path() << " is a planted target";
    }

    // Nothing the programs made lets others in: private data 0700 / 0600, documents without
    // write for group or others; a link the programs made would be a fault too.
    void expectNothingOpenToOthers()
    {
        int made = 0;
        for (const WrittenFolder& w : kWrittenFolders) {
            for (const auto& entry : fs::recursive_directory_iterator(at(w.folder))) {
                const std::string path = entry.path().string();
                if (m_fixtures.count(path))
                    continue;
                ++made;
                struct stat st {};
                ASSERT_EQ(::lstat(path.c_str(), &st), 0) << path;
                const mode_t mode = st.st_mode & 07777;
                SCOPED_TRACE(testing::Message() << path << " mode " << std::oct << mode);
                EXPECT_FALSE(S_ISLNK(st.st_mode)) << "a link the programs made";
                EXPECT_EQ(st.st_uid, ::geteuid());
                if (w.holds == Holds::Documents)
                    EXPECT_EQ(mode & 022, 0u) << "others may write it";
                else if (S_ISDIR(st.st_mode))
                    EXPECT_EQ(mode, 0700u);
                else
                    EXPECT_EQ(mode & 0177, 0u) << "private data open to others";
            }
        }
        EXPECT_GT(made, 20) << "the programs made next to nothing: the runs did not do their work";
    }
};

TEST_F(PlantedLinkTest, NoProgramWritesThroughALinkOrLeavesAFileOpenToOthers)
{
    plantLinks();
    ::umask(0);

    {
        SCOPED_TRACE("with the links planted");
        runEveryProgram();
    }
    expectTargetsUntouched();
    expectNoTargetPrinted();
    removeLinks();
    {
        SCOPED_TRACE("again, over what the first runs left");
        runEveryProgram();
    }
    ::umask(m_savedUmask);
    expectNothingOpenToOthers();
    EXPECT_FALSE(fs::exists(at("cups-tmp/debug.log"))) << "the CUPS road took the user's TQ_DEBUG_LOG";
    EXPECT_TRUE(fs::exists(at("tmp/tqink-render.log"))) << "no run reached the image library's log";
}

} // namespace
} // namespace tq::test
