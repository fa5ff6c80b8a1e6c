// The whole road through a scheduler of the test's own: cupsd on a free loopback port with its
// own folders, a queue made by lpadmin with our PPD on our backend, jobs sent with lp and
// printed by a virtual printer that the backend finds through the USB port library.
#include "CupsTestSupport.h"
#include "support/ChildProcess.h"
#include "support/VirtualPrinter.h"
#include "support/Wait.h"

#include <cups/cups.h>
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <memory>
#include <optional>

namespace tq::cups::test {
namespace {

using namespace std::chrono_literals;

constexpr const char* kQueue = "Counter";
constexpr const char* kSerial = "VPCUPS0001";
const std::string kDeviceUri = std::string("tqusb://Ostravel/ZT-560?serial=") + kSerial;

// cupsd starts its filters and backends with an environment of its own: a sanitized build's
// options (the leak check's suppressions among them) reach them only through SetEnv.
std::string sanitizerEnvironment()
{
    std::string lines;
    for (const char* name : {"ASAN_OPTIONS", "LSAN_OPTIONS", "UBSAN_OPTIONS"})
        if (const char* value = std::getenv(name))
            lines += std::string("SetEnv ") + name + " " + value + "\n";
    return lines;
}

// A loopback port nobody listens on now.
int freePort()
{
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t size = sizeof address;
    int port = 0;
    if (::bind(fd, reinterpret_cast<sockaddr*>(&address), size) == 0 &&
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &size) == 0)
        port = ntohs(address.sin_port);
    ::close(fd);
    return port;
}

bool answers(int port)
{
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(std::uint16_t(port));
    const bool up = ::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
    ::close(fd);
    return up;
}

// Every entry of a system folder linked into a folder of ours, but the names given.
void linkEntries(const fs::path& from, const fs::path& to, std::initializer_list<const char*> except = {})
{
    fs::create_directories(to);
    for (const auto& entry : fs::directory_iterator(from)) {
        const std::string name = entry.path().filename().string();
        if (std::find(except.begin(), except.end(), name) == except.end())
            fs::create_symlink(entry.path(), to / name);
    }
}

// cupsd in the foreground with its configuration, spool, cache, state and logs in one folder,
// its server folder the system's with our filter and only our backend, and our PPDs among the
// models; stopped with the object. Run by root, it runs filters as lp, so the folder and the one
// it is in are open to others for reading.
class Scheduler {
public:
    Scheduler(const fs::path& root, const fs::path& vprinterDir)
        : m_root(root)
        , m_port(freePort())
    {
        const auto open = fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                          fs::perms::others_read | fs::perms::others_exec;
        fs::create_directories(root);
        for (const fs::path& folder : {root.parent_path(), root})
            fs::permissions(folder, open);
        const fs::path bin = root / "serverbin";
        linkEntries("/usr/lib/cups", bin, {"filter", "backend"});
        linkEntries("/usr/lib/cups/filter", bin / "filter", {"rastertotqink"}); // the build's, not an installed one
        fs::create_symlink(binDir() / "rastertotqink", bin / "filter" / "rastertotqink");
        fs::create_directories(bin / "backend");
        fs::create_symlink(binDir() / "tqusb", bin / "backend" / "tqusb");
        const fs::path data = root / "data";
        linkEntries("/usr/share/cups", data, {"model"});
        fs::create_directories(data / "model");
        fs::create_symlink(ppdDir(), data / "model" / "ostravel");
        for (const char* folder : {"etc", "spool/tmp", "cache", "state", "log"})
            fs::create_directories(root / folder);
        std::ofstream(root / "etc" / "cupsd.conf")
            << "Listen 127.0.0.1:" << m_port << "\n"
            << "LogLevel debug\nMaxLogSize 0\nBrowsing No\nWebInterface No\nDefaultEncryption Never\n"
            << "DefaultAuthType None\nJobRetryInterval 3600\n"
            << "<Location />\n  Order allow,deny\n  Allow all\n</Location>\n"
            << "<Policy default>\n  <Limit All>\n    Order deny,allow\n  </Limit>\n</Policy>\n";
        std::ofstream(root / "etc" / "cups-files.conf")
            << "ServerRoot " << (root / "etc").string() << "\nRequestRoot " << (root / "spool").string() << "\nTempDir "
            << (root / "spool" / "tmp").string() << "\nCacheDir " << (root / "cache").string() << "\nStateDir "
            << (root / "state").string() << "\nServerBin " << bin.string() << "\nDataDir " << data.string()
            << "\nDocumentRoot /usr/share/cups/doc-root"
            << "\nErrorLog " << (root / "log" / "error_log").string() << "\nAccessLog "
            << (root / "log" / "access_log").string() << "\nPageLog " << (root / "log" / "page_log").string()
            << "\nPrintcap " << (root / "etc" / "printcap").string() << "\nSystemGroup root\n"
            << "SetEnv TQ_VPRINTER_DIR " << vprinterDir.string() << "\n"
            << sanitizerEnvironment();
        std::vector<std::string> args{"/usr/sbin/cupsd",
                                      "-f",
                                      "-c",
                                      (root / "etc" / "cupsd.conf").string(),
                                      "-s",
                                      (root / "etc" / "cups-files.conf").string()};
        const std::vector<char*> argv = tq::test::argvOf(args);
        const std::string err = (root / "log" / "cupsd.err").string();
        m_pid = ::fork();
        if (m_pid == 0) {
            const int fd = ::open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
            ::dup2(fd, STDOUT_FILENO);
            ::dup2(fd, STDERR_FILENO);
            tq::test::execOrExit(argv);
        }
        m_up = m_port > 0 && m_pid > 0 && tq::test::waitUntil([this] { return answers(m_port); });
    }
    ~Scheduler()
    {
        if (m_pid <= 0)
            return;
        ::kill(m_pid, SIGTERM);
        ::waitpid(m_pid, nullptr, 0);
    }
    Scheduler(const Scheduler&) = delete;
    Scheduler& operator=(const Scheduler&) = delete;

    bool up() const { return m_up; }
    std::string server() const { return "127.0.0.1:" + std::to_string(m_port); }
    std::string log() const { return readText(m_root / "log" / "error_log"); }

    // A CUPS command against this scheduler: its exit status, its output in out when given.
    int run(std::vector<std::string> args, std::string* out = nullptr) const
    {
        std::vector<std::string> env{"CUPS_SERVER=" + server()};
        for (char** e = environ; *e; ++e)
            if (!std::string_view(*e).starts_with("CUPS_SERVER="))
                env.emplace_back(*e);
        const std::vector<char*> envp = tq::test::argvOf(env);
        const std::string file = (m_root / "log" / "command.out").string();
        const int status = tq::test::runToEnd(std::move(args), file, envp.data());
        if (out)
            *out = readText(file);
        return status;
    }

    // The state of a job, as the scheduler tells it.
    std::optional<ipp_jstate_t> jobState(int id) const
    {
        http_t* http = httpConnect2("127.0.0.1", m_port, nullptr, AF_INET, HTTP_ENCRYPTION_NEVER, 1, 5000, nullptr);
        if (!http)
            return std::nullopt;
        cups_job_t* jobs = nullptr;
        const int count = cupsGetJobs2(http, &jobs, kQueue, 0, CUPS_WHICHJOBS_ALL);
        std::optional<ipp_jstate_t> state;
        for (int i = 0; i < count; ++i)
            if (jobs[i].id == id)
                state = jobs[i].state;
        cupsFreeJobs(count, jobs);
        httpClose(http);
        return state;
    }

    // The queue's printer-state-reasons, one word each.
    std::string reasons() const
    {
        http_t* http = httpConnect2("127.0.0.1", m_port, nullptr, AF_INET, HTTP_ENCRYPTION_NEVER, 1, 5000, nullptr);
        if (!http)
            return "<no answer>";
        ipp_t* request = ippNewRequest(IPP_OP_GET_PRINTER_ATTRIBUTES);
        const std::string uri = "ipp://localhost/printers/" + std::string(kQueue);
        ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "printer-uri", nullptr, uri.c_str());
        ipp_t* response = cupsDoRequest(http, request, "/");
        std::string text;
        ipp_attribute_t* attr =
            response ? ippFindAttribute(response, "printer-state-reasons", IPP_TAG_KEYWORD) : nullptr;
        for (int i = 0; attr && i < ippGetCount(attr); ++i)
            text += std::string(i ? " " : "") + ippGetString(attr, i, nullptr);
        ippDelete(response);
        httpClose(http);
        return text;
    }

    bool waitForState(int id, ipp_jstate_t state) const
    {
        return tq::test::waitUntil([&] { return jobState(id) == state; }, 60s);
    }

    // lp of a file to the queue: the job's id, 0 when it was not taken.
    int print(const fs::path& file) const
    {
        std::string said;
        // Page images at 300 dpi: quick for the printer to print.
        if (run({"/usr/bin/lp", "-d", kQueue, "-o", "TqKind=101", "-o", "Resolution=300dpi", file.string()}, &said) !=
            0)
            return 0;
        // "request id is Counter-7 (1 file(s))"
        const auto dash = said.find(std::string(kQueue) + "-");
        return dash == std::string::npos ? 0 : std::atoi(said.c_str() + dash + std::strlen(kQueue) + 1);
    }

private:
    fs::path m_root;
    int m_port;
    pid_t m_pid = -1;
    bool m_up = false;
};

// The newest job the virtual printer printed: its stream and its page count.
struct PrintedJob {
    Bytes stream;
    int pages = 0;
};

std::optional<PrintedJob> newestJob(const fs::path& out)
{
    // The printer prints a job once its host lets go of it, a moment after the backend ends.
    fs::path newest;
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(out, ec))
        if (entry.path().extension() == ".prn" && entry.path().filename().string() > newest.filename().string())
            newest = entry.path();
    if (newest.empty())
        return std::nullopt;
    PrintedJob job{readFile(newest), 0};
    const std::string stem = newest.stem().string();
    for (const auto& entry : fs::directory_iterator(out, ec))
        job.pages += entry.path().filename().string().starts_with(stem + "-page-");
    return job;
}

std::string listing(const fs::path& folder)
{
    std::string text = folder.string() + ":";
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(folder, ec))
        text += " " + entry.path().filename().string();
    return text + (ec ? " " + ec.message() : "");
}

class CupsdTest : public ::testing::Test {
protected:
    TempDir m_dir;
    fs::path m_vprinters = fs::path(m_dir.path()) / "vp";

    std::unique_ptr<tq::test::VirtualPrinterProcess> startPrinter(std::vector<std::string> faults = {})
    {
        std::vector<std::string> extra{"--serial", kSerial};
        extra.insert(extra.end(), faults.begin(), faults.end());
        auto printer = std::make_unique<tq::test::VirtualPrinterProcess>(m_vprinters.string(), "counter", extra);
        EXPECT_TRUE(printer->running());
        return printer;
    }
};

TEST_F(CupsdTest, AQueueOnTqusbPrintsOnTheVirtualPrinterAndKeepsAJobWhosePrinterWentAway)
{
    auto printer = startPrinter();
    Scheduler cupsd(fs::path(m_dir.path()) / "cups", m_vprinters);
    ASSERT_TRUE(cupsd.up()) << readText(fs::path(m_dir.path()) / "cups" / "log" / "cupsd.err") << cupsd.log();

    // The backend lists the virtual printer; lpadmin makes a queue on it with the model's PPD.
    std::string devices;
    ASSERT_EQ(cupsd.run({"/usr/sbin/lpinfo", "-v"}, &devices), 0);
    EXPECT_NE(devices.find("direct " + kDeviceUri), std::string::npos) << devices;
    ASSERT_EQ(
        cupsd.run({"/usr/sbin/lpadmin", "-p", kQueue, "-E", "-v", kDeviceUri, "-m", "ostravel/ostravel-zt-560.ppd"}), 0)
        << cupsd.log();

    // Both pages of a two-page PDF.
    const int first = cupsd.print(pagesDir() / "two-page.pdf");
    ASSERT_GT(first, 0);
    ASSERT_TRUE(cupsd.waitForState(first, IPP_JSTATE_COMPLETED)) << cupsd.log();
    std::optional<PrintedJob> whole;
    ASSERT_TRUE(tq::test::waitUntil(
        [&] {
            whole = newestJob(printer->outFolder());
            return whole && whole->pages == 2;
        },
        60s))
        << "two pages printed: " << listing(printer->outFolder());
    EXPECT_EQ(printedPages(whole->stream).size(), 2u);

    // Switched off half-way through the next job: the job is held, not lost; once the printer
    // is back and the job released, it prints whole.
    printer->stop();
    printer = startPrinter({"--off-after", std::to_string(whole->stream.size() / 2)});
    const int second = cupsd.print(pagesDir() / "two-page.pdf");
    ASSERT_GT(second, 0);
    EXPECT_TRUE(cupsd.waitForState(second, IPP_JSTATE_HELD)) << cupsd.log();
    EXPECT_EQ(cupsd.reasons(), "offline-report");
    EXPECT_TRUE(tq::test::waitUntil([&] { return !fs::exists(printer->socket()); })) << "the printer went off";
    printer->stop();
    printer = startPrinter();
    ASSERT_EQ(cupsd.run({"/usr/bin/lp", "-i", std::string(kQueue) + "-" + std::to_string(second), "-H", "resume"}), 0);
    ASSERT_TRUE(cupsd.waitForState(second, IPP_JSTATE_COMPLETED)) << cupsd.log();
    EXPECT_TRUE(tq::test::waitUntil(
        [&] {
            const auto again = newestJob(printer->outFolder());
            return again && again->pages == 2 && again->stream == whole->stream;
        },
        60s))
        << "the same job, sent again whole, printed both pages: " << listing(printer->outFolder());
    EXPECT_EQ(cupsd.reasons(), "none") << "nothing left of the printer's absence";

#ifdef TQ_WITH_SETTINGS_PROGRAM
    // The settings program on that queue reaches the same printer and writes its values file.
    const fs::path root = m_dir.path();
    fs::create_directories(root / "spool" / "drivers" / "3");
    fs::copy_file(tq::test::modelFile("ZT-560_Settings.Dat"), root / "spool" / "drivers" / "3" / "ZT-560_Settings.Dat");
    fs::create_directories(root / "tmp");
    fs::create_directories(root / "run");
    fs::permissions(root / "run", fs::perms::owner_all);
    std::vector<std::string> env{"TQ_SPOOLER=cups",
                                 "CUPS_SERVER=" + cupsd.server(),
                                 "TQ_SPOOL_DIR=" + (root / "spool").string(),
                                 "TQ_VPRINTER_DIR=" + m_vprinters.string(),
                                 "TMPDIR=" + (root / "tmp").string(),
                                 "XDG_RUNTIME_DIR=" + (root / "run").string(),
                                 "TQ_MESSAGEBOX=stderr",
                                 "QT_QPA_PLATFORM=offscreen",
                                 "LANG=en_US.UTF-8",
                                 "PATH=/usr/bin:/bin"};
    const std::vector<char*> envp = tq::test::argvOf(env);
    EXPECT_EQ(tq::test::runToEnd({tq::test::binFolder() + "/TQPrinterSettings", kQueue, "101"}, {}, envp.data()), 0);
    EXPECT_EQ(readText(root / "tmp" / "Ostravel Printer" / kQueue).rfind("[CurrentValues]", 0), 0u);
#endif
}

} // namespace
} // namespace tq::cups::test
