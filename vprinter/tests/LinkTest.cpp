// The printer reached through its socket: link frames, faults, restart of the program.
#include "LinkClient.h"
#include "TestSupport.h"

#include "VirtualPrinter.h"
#include "link/Endpoint.h"
#include "support/ChildProcess.h"

#include <condition_variable>
#include <filesystem>
#include <functional>
#include <mutex>
#include <optional>
#include <thread>
#include <iterator>
#include <sys/stat.h>
#include <fstream>
#include <sstream>

namespace tq::vprinter::test {
namespace {

const std::string kRead = "1B 1D 1E 05 03 01 22 1B 1D 1F";
const std::string kReadReply = "1B 1D 1E 05 03 01 22 02 2C 01 1B 1D 1F";

// A printer served on its own thread for the length of a test.
class RunningPrinter {
public:
    explicit RunningPrinter(const TempDir& dir, link::LinkFaults faults = {}, link::TransferOptions transfers = {},
                            std::string menuFile = dataPath("menu.ini"))
    {
        VirtualPrinterOptions o;
        o.socketPath = dir.file("printer.sock");
        o.model = "ZT-408";
        o.serial = "SN42";
        o.settingsFile = std::move(menuFile);
        o.stateFolder = dir.file("state");
        o.outFolder = dir.file("out");
        o.faults = faults;
        o.transfers = transfers;
        socket = o.socketPath;
        m_printer = std::make_unique<VirtualPrinter>(o);
        std::string error;
        started = m_printer->start(error);
        EXPECT_TRUE(started) << error;
        if (started)
            m_thread = std::thread([this] { m_printer->run(); });
    }
    ~RunningPrinter()
    {
        m_printer->requestStop();
        if (m_thread.joinable())
            m_thread.join();
    }
    std::string socket;
    bool started = false;

private:
    std::unique_ptr<VirtualPrinter> m_printer;
    std::thread m_thread;
};

std::string payloadHex(const std::optional<link::Frame>& f)
{
    return f ? formatHexBytes(f->payload) : "<closed>";
}

TEST(LinkTest, AnswersWritesStatusAndDeviceId)
{
    TempDir dir;
    RunningPrinter printer(dir);
    LinkClient host(printer.socket);
    ASSERT_TRUE(host.connected());

    host.send(link::kWrite, hex(kRead));
    auto reply = host.next();
    ASSERT_TRUE(reply);
    EXPECT_EQ(reply->type, link::kRead);
    EXPECT_EQ(payloadHex(reply), kReadReply);

    host.send(link::kStatus);
    auto status = host.next();
    ASSERT_TRUE(status);
    EXPECT_EQ(status->type, link::kStatusReply);
    EXPECT_EQ(payloadHex(status), "18");

    host.send(link::kDeviceId);
    auto id = host.next();
    ASSERT_TRUE(id);
    EXPECT_EQ(id->type, link::kDeviceIdReply);
    EXPECT_EQ(std::string(id->payload.begin(), id->payload.end()), "MFG:Ostravel;MDL:ZT-408;SN:SN42;");
}

TEST(LinkTest, FaultsShapeTheReply)
{
    struct FaultCase {
        const char* name;
        link::LinkFaults faults;
        std::vector<std::string> frames; // what the host sees after W then S: "R:<hex>", "s:<hex>", "closed"
    };
    auto with = [](auto set) {
        link::LinkFaults f;
        set(f);
        return f;
    };
    const FaultCase cases[] = {
        {"no fault", {}, {"R:" + kReadReply, "s:18"}},
        {"no reply", with([](auto& f) { f.noReply = true; }), {"s:18"}},
        {"late reply comes after the status", with([](auto& f) { f.lateReplyMs = 150; }), {"s:18", "R:" + kReadReply}},
        {"cut reply", with([](auto& f) { f.cutReply = 4; }), {"R:1B 1D 1E 05", "s:18"}},
        {"garbage first", with([](auto& f) { f.garbage = 3; }), {"R:55 AA 00 " + kReadReply, "s:18"}},
        // The frame announces the whole reply (13 bytes) and the link breaks inside it.
        {"link closed mid-reply",
         with([](auto& f) { f.closeMidReply = true; }),
         {"cut:52 0D 00 00 00 1B 1D 1E 05 03 01"}},
        {"busy", with([](auto& f) { f.busy = true; }), {"R:" + kReadReply, "s:1F"}},
        // Four bytes of the ten-byte instruction are taken: no reply, and the link is gone.
        {"switched off inside a write", with([](auto& f) { f.offAfter = 4; }), {"closed"}},
    };
    for (const FaultCase& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        RunningPrinter printer(dir, c.faults);
        LinkClient host(printer.socket);
        ASSERT_TRUE(host.connected());
        host.send(link::kWrite, hex(kRead));
        host.send(link::kStatus);
        for (const std::string& expected : c.frames) {
            auto f = host.next();
            std::string seen = f ? std::string(1, char(f->type)) + ":" + formatHexBytes(f->payload)
                               : host.leftover().empty() ? "closed"
                                                         : "cut:" + formatHexBytes(host.leftover());
            EXPECT_EQ(seen, expected);
        }
    }
}

TEST(LinkTest, TransfersJoinToTheWholeReply)
{
    TempDir dir;
    RunningPrinter printer(dir, {}, {4, 5});
    LinkClient host(printer.socket);
    host.send(link::kWrite, hex(kRead));
    std::vector<std::uint8_t> joined;
    int frames = 0;
    while (joined.size() < hex(kReadReply).size()) {
        auto f = host.next();
        ASSERT_TRUE(f);
        EXPECT_LE(f->payload.size(), 4u);
        joined.insert(joined.end(), f->payload.begin(), f->payload.end());
        ++frames;
    }
    EXPECT_EQ(formatHexBytes(joined), kReadReply);
    EXPECT_EQ(frames, 4);
}

TEST(LinkTest, RestOfALargeMenuWaitsForTheNextOpen)
{
    TempDir dir;
    std::string text = "[BaseSection]\r\nItemCount=0\r\n";
    std::uint32_t seed = 7;
    for (int i = 0; i < 20000; ++i) {
        seed = seed * 1103515245 + 12345;
        text += char('a' + (seed >> 16) % 26);
    }
    std::ofstream(dir.file("big.ini"), std::ios::binary) << text;
    RunningPrinter printer(dir, {}, {}, dir.file("big.ini"));

    std::size_t length = 0;
    {
        LinkClient first(printer.socket);
        first.send(link::kWrite, hex("1B 1D 1E 06 03 1B 1D 1F"));
        auto head = first.next();
        ASSERT_TRUE(head);
        ASSERT_EQ(head->payload.size(), 11u);
        length = head->payload[5] | (head->payload[6] << 8) | (head->payload[7] << 16);
        first.send(link::kStatus);
        EXPECT_EQ(first.next()->type, link::kStatusReply) << "nothing more on this connection";
    }
    LinkClient again(printer.socket);
    auto container = again.next();
    ASSERT_TRUE(container);
    EXPECT_EQ(container->payload.size(), length);
    EXPECT_EQ(formatHexBytes({container->payload.begin(), container->payload.begin() + 4}), "51 58 01 00");
}

// A printer whose writes can be held, so that a test decides what a host does while the
// printer is busy: a write "hold" waits for release(), a write "menu" is answered with a
// short reply and a long rest for the next opening, and every other write is job data.
class HeldDevice : public link::Device {
public:
    std::vector<Reply> write(std::span<const std::uint8_t> bytes) override
    {
        const std::string text(bytes.begin(), bytes.end());
        std::unique_lock lock(m_mutex);
        if (text == "hold") {
            m_holding = true;
            m_changed.wait(lock, [&] { return m_released; });
            return {};
        }
        if (text == "menu")
            return {Reply{{'h'}}, Reply{std::vector<std::uint8_t>(8192, 'm'), true}};
        m_job += text;
        return {};
    }
    void hostClosed() override
    {
        std::lock_guard lock(m_mutex);
        m_jobs.push_back(std::move(m_job));
        m_job.clear();
    }
    bool midStream() override
    {
        std::lock_guard lock(m_mutex);
        return !m_job.empty();
    }
    std::uint8_t statusByte() override { return 0x18; }
    std::string deviceId() override { return "MFG:Ostravel;MDL:ZT-408;SN:HELD;"; }

    bool holding()
    {
        std::lock_guard lock(m_mutex);
        return m_holding;
    }
    void release()
    {
        std::lock_guard lock(m_mutex);
        m_released = true;
        m_changed.notify_all();
    }
    std::vector<std::string> jobs()
    {
        std::lock_guard lock(m_mutex);
        return m_jobs;
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_changed;
    bool m_holding = false;
    bool m_released = false;
    std::string m_job;
    std::vector<std::string> m_jobs;
};

TEST(LinkTest, JobOfAHostThatHungUpBeforeTheRestOfAMenuIsPrinted)
{
    TempDir dir;
    HeldDevice device;
    link::Endpoint endpoint(dir.file("held.sock"), device);
    ASSERT_TRUE(endpoint.open());
    std::thread serving([&] { endpoint.run(); });

    LinkClient first(endpoint.socketPath());
    first.send(link::kWrite, {'m', 'e', 'n', 'u'});
    EXPECT_EQ(payloadHex(first.next()), "68"); // the rest waits for the next opening
    first.send(link::kWrite, {'h', 'o', 'l', 'd'});
    ASSERT_TRUE(tq::test::waitUntil([&] { return device.holding(); }));
    {
        // While the printer is held, a host opens it, writes a job and hangs up: the rest of
        // the menu cannot reach it.
        LinkClient second(endpoint.socketPath());
        ASSERT_TRUE(second.send(link::kWrite, {'j', 'o', 'b'}));
    }
    device.release();
    EXPECT_TRUE(tq::test::waitUntil([&] { return device.jobs() == std::vector<std::string>{"job"}; }))
        << device.jobs().size() << " jobs";

    endpoint.requestStop();
    serving.join();
}

// Like a printer port, the printer takes one host's job at a time: a second host's job that
// arrives while the first is still being written waits for it, and neither joins the other.
TEST(LinkTest, TwoHostsJobsArePrintedApartInTheOrderTheyCame)
{
    TempDir dir;
    HeldDevice device;
    link::Endpoint endpoint(dir.file("held.sock"), device);
    ASSERT_TRUE(endpoint.open());
    std::thread serving([&] { endpoint.run(); });
    auto askStatus = [](LinkClient& host) {
        host.send(link::kStatus);
        const auto reply = host.next();
        return reply && reply->type == link::kStatusReply;
    };
    {
        std::optional<LinkClient> first(std::in_place, endpoint.socketPath());
        LinkClient second(endpoint.socketPath());
        first->send(link::kWrite, {'a', 'a', 'a'});
        ASSERT_TRUE(askStatus(*first)); // the printer has taken the first bytes
        ASSERT_TRUE(second.send(link::kWrite, {'b', 'b', 'b'}));
        ASSERT_TRUE(second.send(link::kStatus));
        // Each answer to the first host is a round of the printer's loop: by the third, it has
        // seen what the second host sent.
        for (int round = 0; round < 3; ++round)
            ASSERT_TRUE(askStatus(*first));
        first->send(link::kWrite, {'c', 'c', 'c'});
        ASSERT_TRUE(askStatus(*first));
        EXPECT_TRUE(device.jobs().empty());

        // The first host closes: its job ends, and the second host's turn comes, its status
        // request answered after its write.
        first.reset();
        const auto status = second.next();
        EXPECT_TRUE(status && status->type == link::kStatusReply);
        EXPECT_EQ(device.jobs(), std::vector<std::string>{"aaaccc"});
    }
    EXPECT_TRUE(tq::test::waitUntil([&] { return device.jobs().size() == 2; })) << device.jobs().size() << " jobs";
    EXPECT_EQ(device.jobs(), (std::vector<std::string>{"aaaccc", "bbb"}));

    endpoint.requestStop();
    serving.join();
}

// The program itself: stops cleanly on SIGTERM and keeps saved values across runs.
class ProgramTest : public ::testing::Test {
protected:
    // With a debug file, the program runs with TQ_DEBUG=1 and its stderr goes there.
    pid_t start(const TempDir& dir, const std::string& debugFile = {})
    {
        tq::test::Command command({tq::test::binFolder() + "/tq-vprinter", "--socket", dir.file("p.sock"), "--model",
                                   "ZT-408", "--settings", dataPath("menu.ini"), "--state", dir.file("state"), "--out",
                                   dir.file("out")});
        if (!debugFile.empty())
            command.set("TQ_DEBUG", "1").errors(debugFile);
        return tq::test::startProcess(command);
    }
};

TEST_F(ProgramTest, SavedSetSurvivesARestartAndTheSocketIsRemoved)
{
    TempDir dir;
    pid_t pid = start(dir, dir.file("debug.txt"));
    {
        LinkClient host(dir.file("p.sock"));
        ASSERT_TRUE(host.connected());
        host.send(link::kWrite, hex("1B 1D 1E 05 01 1B 1D 1F 1B 1D 1E 04 23 58 02 1B 1D 1F 1B 1D 1E 05 02 1B 1D 1F"));
        host.send(link::kStatus); // answered after the write was handled
        ASSERT_TRUE(host.next());
    }
    EXPECT_EQ(tq::test::stopProcess(pid), 0);
    EXPECT_FALSE(std::filesystem::exists(dir.file("p.sock")));
    // With TQ_DEBUG=1 each instruction it received is a line on stderr, as the user guide says.
    std::ifstream debug(dir.file("debug.txt"));
    const std::string said{std::istreambuf_iterator<char>(debug), std::istreambuf_iterator<char>()};
    for (const char* line :
         {"vprinter: instruction 05 01\n", "vprinter: instruction 04 23 58 02\n", "vprinter: instruction 05 02\n"})
        EXPECT_NE(said.find(line), std::string::npos) << said;

    pid = start(dir);
    {
        LinkClient host(dir.file("p.sock"));
        ASSERT_TRUE(host.connected());
        host.send(link::kWrite, hex(kRead));
        EXPECT_EQ(payloadHex(host.next()), "1B 1D 1E 05 03 01 22 02 58 02 1B 1D 1F");
    }
    tq::test::stopProcess(pid);
}

// A long job prints on while the printer answers: busy in its status, queries and reads as
// ever; SIGTERM ends the program before the job has printed whole, the job file kept whole.
TEST_F(ProgramTest, AnswersWhileAJobPrintsAndStopsInTheMiddleOfIt)
{
    constexpr int kPages = 400;
    // Blank head-pass sheets of 14000 head rows, each a page image of its own.
    std::vector<std::uint8_t> job;
    for (int page = 0; page < kPages; ++page)
        for (std::uint8_t b : {0x1B, 0x28, 0x43, 0x02, 0x00, 0xB0, 0x36, 0x0C})
            job.push_back(b);
    TempDir dir;
    const pid_t pid = start(dir);
    {
        LinkClient host(dir.file("p.sock"));
        ASSERT_TRUE(host.connected());
        ASSERT_TRUE(host.send(link::kWrite, job));
    }
    {
        LinkClient host(dir.file("p.sock"));
        ASSERT_TRUE(host.connected());
        host.send(link::kStatus);
        EXPECT_EQ(payloadHex(host.next()), "1F") << "busy while it prints";
        host.send(link::kWrite, hex(kRead));
        EXPECT_EQ(payloadHex(host.next()), kReadReply);
    }
    EXPECT_EQ(tq::test::stopProcess(pid), 0);
    int pages = 0;
    for (const auto& entry : std::filesystem::directory_iterator(dir.file("out")))
        pages += entry.path().extension() == ".png";
    EXPECT_LT(pages, kPages);
    std::ifstream kept(dir.file("out/job-0001.prn"), std::ios::binary);
    EXPECT_EQ(std::vector<std::uint8_t>(std::istreambuf_iterator<char>(kept), {}), job);
}

TEST_F(ProgramTest, BadCommandLineIsRefused)
{
    struct Case {
        const char* args;
        int status;
    };
    for (Case c : {Case{"--socket", 2}, Case{"--socket /tmp/x.sock --state /tmp", 2},
                   Case{"--socket /tmp/x.sock --state /tmp --out /tmp --late-reply soon", 2}, Case{"--bogus", 2}}) {
        SCOPED_TRACE(c.args);
        std::vector<std::string> args{tq::test::binFolder() + "/tq-vprinter"};
        std::istringstream words(c.args);
        for (std::string word; words >> word;)
            args.push_back(word);
        EXPECT_EQ(tq::test::runToEnd(tq::test::Command(args).output("/dev/null").errors("/dev/null")), c.status);
    }
}

// Under umask 000 the printer's socket, state and output are the user's alone, and links
// planted under the names of its state and menu files are replaced, not written through.
TEST(LinkTest, SocketStateAndOutputAreTheUsersAlone)
{
    TempDir dir;
    {
        std::ofstream(dir.file("target")) << "precious";
    }
    ::chmod(dir.file("target").c_str(), 0600);
    const mode_t old = ::umask(0);
    std::filesystem::create_directory(dir.file("state"));
    const StateFolder state(dir.file("state"));
    for (const std::string& file : {state.stateFilePath(), state.menuFilePath()})
        std::filesystem::create_symlink(dir.file("target"), file);
    {
        RunningPrinter printer(dir);
        ASSERT_TRUE(printer.started);
        struct stat st {};
        ASSERT_EQ(::lstat(printer.socket.c_str(), &st), 0);
        EXPECT_EQ(st.st_mode & 0777, 0600u);
        LinkClient host(printer.socket);
        host.send(link::kWrite, std::vector<std::uint8_t>{0x1B, '@', 'x', 0x0C});
        host.send(link::kStatus);
        ASSERT_TRUE(host.next()) << "the job's bytes were taken before the status was answered";
    }
    ::umask(old);
    std::ifstream target(dir.file("target"));
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(target), {}), "precious");
    EXPECT_TRUE(std::filesystem::exists(dir.file("out/job-0001.prn")));
    for (const auto& entry : std::filesystem::recursive_directory_iterator(dir.path())) {
        struct stat st {};
        ASSERT_EQ(::lstat(entry.path().c_str(), &st), 0);
        EXPECT_EQ(st.st_mode & 077, 0u) << entry.path() << " is open to others";
    }
}

// A socket folder that another user owns, that others may write to, or that is a link is
// not used: a printer there could be anyone's.
TEST(LinkTest, SocketFolderOfOthersIsRefused)
{
    struct Case {
        const char* name;
        std::function<void(const std::string&)> make;
    } cases[] = {
        {"AnotherUsersFolder",
         [](const std::string& f) {
             std::filesystem::create_directory(f);
             ASSERT_EQ(::chown(f.c_str(), 65534, 65534), 0);
         }},
        {"OpenToOthers",
         [](const std::string& f) {
             std::filesystem::create_directory(f);
             ::chmod(f.c_str(), 0777);
         }},
        {"Link",
         [](const std::string& f) {
             std::filesystem::create_directory(f + "-real");
             std::filesystem::create_directory_symlink(f + "-real", f);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        c.make(dir.file("sockets"));
        VirtualPrinterOptions o;
        o.socketPath = dir.file("sockets/printer.sock");
        o.model = "ZT-408";
        o.stateFolder = dir.file("state");
        o.outFolder = dir.file("out");
        VirtualPrinter printer(o);
        std::string error;
        EXPECT_FALSE(printer.start(error));
        EXPECT_FALSE(std::filesystem::exists(o.socketPath));
    }
}

} // namespace
} // namespace tq::vprinter::test
