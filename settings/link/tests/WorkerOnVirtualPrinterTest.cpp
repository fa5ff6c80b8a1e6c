// Read/write worker exchanges against running virtual printers.
#include "link/ProgramValues.h"
#include "link/RWPrinter.h"
#include "support/TempDir.h"
#include "link/UsbPrinterPort.h"
#include "WorkerExchange.h"
#include "profile/Profile.h"
#include "support/VirtualPrinter.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <filesystem>
#include <fstream>
#include <iterator>

using tq::link::TRWPrinter;
using tq::test::VirtualPrinterProcess;

namespace {

const std::string kHead("\x1B\x1D\x1E", 3);
const std::string kTail("\x1B\x1D\x1F", 3);
const QString kIdentify = QStringLiteral("1B 1D 1E 04 0F 08 01 02 03 04 05 06 07 08 1B 1D 1F");
const QString kMenuRequest = QStringLiteral("1B 1D 1E 06 03 1B 1D 1F");

// The identification reply to the challenge 01..08: CRC-32 low byte first, 00 00, the name.
std::string identificationReply()
{
    const unsigned char challenge[] = {1, 2, 3, 4, 5, 6, 7, 8};
    const uLong crc = ::crc32(0L, challenge, sizeof challenge);
    std::string reply = kHead + "\x04\x0F";
    for (int i = 0; i < 4; ++i)
        reply += static_cast<char>((crc >> (8 * i)) & 0xFF);
    reply += std::string("\x00\x00\x06", 3) + "ZT-560" + kTail;
    return reply;
}

struct Exchange : tq::test::WorkerExchange {
    Exchange()
    {
        hex = kIdentify;
        timeOut = 3000;
        readWait = 30;
        readData = 32768;
    }
};

// Descriptors this process holds: a port left open would keep one.
std::size_t openDescriptors()
{
    std::size_t n = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator("/proc/self/fd"))
        ++n;
    return n;
}

class UsbWorkerVirtualPrinter : public ::testing::Test {
protected:
    tq::test::TempDir m_dir;
    bool m_noReadBack = false;
    tq::link::TReadPolicy m_policy{false, &m_noReadBack}; // a menu with ReadOnLastFail 0

    void SetUp() override
    {
        tq::g_strStateFile = QString::fromStdString(m_dir.file("printer.ini"));
        tq::g_iReadCount = 0;
    }
    void TearDown() override { tq::g_strStateFile.clear(); }

    // Lists the printers of the test folder and returns the index of the one on socket.
    int indexOf(const VirtualPrinterProcess& printer)
    {
        EXPECT_TRUE(printer.running());
        ::setenv("TQ_VPRINTER_DIR", m_dir.path().c_str(), 1);
        tq::link::TUSBPrinterPort port(true);
        ::unsetenv("TQ_VPRINTER_DIR");
        for (int i = 0; i < port.FileNames().size(); ++i)
            if (port.FileNames()[i].endsWith(QString::fromStdString(printer.socket())))
                return i;
        ADD_FAILURE() << "not listed: " << printer.socket();
        return -1;
    }

    std::unique_ptr<TRWPrinter> run(int index, const Exchange& x) { return tq::test::runExchange(m_policy, index, x); }

    static std::string data(const TRWPrinter& worker, qint32 size = 32768, bool fromHeader = false)
    {
        return tq::test::workerReply(worker, size, fromHeader);
    }
};

} // namespace

TEST_F(UsbWorkerVirtualPrinter, IdentificationInOneRead)
{
    VirtualPrinterProcess printer(m_dir.path(), "a.sock");
    auto worker = run(indexOf(printer), {});
    ASSERT_TRUE(worker->Result());
    EXPECT_EQ(data(*worker), identificationReply());
}

TEST_F(UsbWorkerVirtualPrinter, ContinuedReadsJoinAReplySentInTransfers)
{
    // Transfers of 7 bytes with short pauses: the continued reads of 100 ms collect them all.
    VirtualPrinterProcess printer(m_dir.path(), "a.sock", {"--transfer-size", "7", "--transfer-pause", "10"});
    Exchange x;
    x.resetFirst = true;
    auto worker = run(indexOf(printer), x);
    ASSERT_TRUE(worker->Result());
    EXPECT_EQ(data(*worker), identificationReply());
    EXPECT_EQ(worker->ReplyLength(), static_cast<qint32>(identificationReply().size()));
}

TEST_F(UsbWorkerVirtualPrinter, WithoutContinuedReadsOnlyTheFirstTransferIsKept)
{
    // The second transfer comes long after the first; one read returns what has arrived.
    VirtualPrinterProcess printer(m_dir.path(), "a.sock", {"--transfer-size", "7", "--transfer-pause", "2000"});
    auto worker = run(indexOf(printer), {});
    ASSERT_TRUE(worker->Result());
    EXPECT_EQ(data(*worker), identificationReply().substr(0, 7));
}

TEST_F(UsbWorkerVirtualPrinter, HeaderSearchSkipsGarbage)
{
    VirtualPrinterProcess printer(m_dir.path(), "a.sock", {"--garbage", "5"});
    auto worker = run(indexOf(printer), {});
    ASSERT_TRUE(worker->Result());
    const std::string all = data(*worker);
    EXPECT_EQ(all.size(), identificationReply().size() + 5);
    EXPECT_EQ(all.substr(5), identificationReply());
    EXPECT_EQ(data(*worker, 512, true), identificationReply());
}

TEST_F(UsbWorkerVirtualPrinter, SilentPrinterTimesOutAndSwitchesToNoReadBack)
{
    VirtualPrinterProcess printer(m_dir.path(), "a.sock", {"--no-reply"});
    Exchange x;
    x.timeOut = 200;
    auto worker = run(indexOf(printer), x);
    EXPECT_FALSE(worker->Result());
    EXPECT_FALSE(tq::g_bLastReadOk);
    EXPECT_TRUE(m_noReadBack);
    EXPECT_EQ(tq::profile::readProfileString(m_dir.file("printer.ini"), "ReadPrinter", "Last", ""), "0");
}

TEST_F(UsbWorkerVirtualPrinter, ReplyOf1025BytesDoesNotFitA1024ByteBuffer)
{
    // Stray bytes before the identification reply make one transfer of exactly 1025 bytes.
    const std::size_t stray = 1025 - identificationReply().size();
    VirtualPrinterProcess printer(m_dir.path(), "a.sock", {"--garbage", std::to_string(stray)});
    auto worker = run(indexOf(printer), {});
    ASSERT_TRUE(worker->Result());
    ASSERT_EQ(worker->ReplyLength(), 1025);
    // The size test comes before the header search: the part from the header would fit.
    EXPECT_EQ(data(*worker, 1024), "<fail 0>");
    EXPECT_EQ(data(*worker, 1024, true), "<fail 0>");
    EXPECT_EQ(data(*worker, 1025).substr(stray), identificationReply());
}

TEST_F(UsbWorkerVirtualPrinter, EmptyInstructionReadsTheRestOfTheMenu)
{
    VirtualPrinterProcess printer(m_dir.path(), "a.sock");
    const int index = indexOf(printer);
    Exchange x;
    x.hex = kMenuRequest;
    auto header = run(index, x);
    ASSERT_TRUE(header->Result());
    const std::string head = data(*header);
    ASSERT_EQ(head.substr(0, 5), kHead + "\x06\x03");
    ASSERT_GE(head.size(), 11u);
    const std::uint32_t containerLength = std::uint8_t(head[5]) | std::uint8_t(head[6]) << 8 |
                                          std::uint8_t(head[7]) << 16 | std::uint32_t(std::uint8_t(head[8])) << 24;

    // The container does not fit the first transfer: the header comes alone, and the container
    // follows on the next opening, with nothing written, as exactly containerLength bytes.
    EXPECT_EQ(head.size(), 11u);
    x.hex.clear();
    auto rest = run(index, x);
    ASSERT_TRUE(rest->Result());
    EXPECT_TRUE(rest->WriteBytes().isEmpty());
    const std::string container = data(*rest);
    EXPECT_EQ(container.size(), containerLength);
    ASSERT_EQ(container.substr(0, 4), std::string("QX\x01\x00", 4));
    // Every byte arrived in place: the zlib stream unpacks to the printer's menu file.
    uLongf size = std::uint8_t(container[4]) | std::uint8_t(container[5]) << 8 | std::uint8_t(container[6]) << 16 |
                  uLongf(std::uint8_t(container[7])) << 24;
    std::string text(size, '\0');
    ASSERT_EQ(::uncompress(reinterpret_cast<Bytef*>(text.data()), &size,
                           reinterpret_cast<const Bytef*>(container.data() + 16), uLong(container.size() - 16)),
              Z_OK);
    std::ifstream menu(tq::test::modelFile("ZT-560_Menu.Dat"), std::ios::binary);
    EXPECT_TRUE(text == std::string(std::istreambuf_iterator<char>(menu), {}));
}

TEST_F(UsbWorkerVirtualPrinter, ReadCountGrowsAcrossRuns)
{
    VirtualPrinterProcess printer(m_dir.path(), "a.sock");
    const int index = indexOf(printer);
    for (int run_ = 1; run_ <= 3; ++run_) {
        tq::g_iReadCount = 0; // each run of the program starts from the state file
        ASSERT_TRUE(run(index, {})->Result());
        EXPECT_EQ(tq::profile::readProfileString(m_dir.file("printer.ini"), "ReadPrinter", "Count", ""),
                  std::to_string(run_));
        EXPECT_EQ(tq::profile::readProfileString(m_dir.file("printer.ini"), "ReadPrinter", "Last", ""), "-1");
    }
    EXPECT_FALSE(m_noReadBack);
}

TEST_F(UsbWorkerVirtualPrinter, FaultyPrintersFailTheExchangeAndLeaveNoPortOpen)
{
    const auto whole = static_cast<qint32>(identificationReply().size());
    struct Case {
        std::vector<std::string> faults;
        qint32 timeOut;
        bool resetFirst;
        bool result;
        std::size_t bytes;    // reply bytes the worker keeps
        qint32 leastByte = 0; // 0: the whole reply
    };
    const Case cases[] = {
        {{"--no-reply"}, 200, false, false, 0},
        {{"--late-reply", "100"}, 2000, false, true, std::size_t(whole)},
        {{"--late-reply", "3000"}, 200, false, false, 0},
        // Half the reply arrives before the link closes; the fewest-bytes rule fails it, and the
        // continued reads end at the closed link instead of waiting.
        {{"--close-mid-reply"}, 2000, false, false, std::size_t(whole / 2)},
        {{"--close-mid-reply"}, 2000, true, false, std::size_t(whole / 2)},
        // A reply that ended early fails even where its bytes would be enough.
        {{"--close-mid-reply"}, 2000, false, false, std::size_t(whole / 2), 1},
        {{"--cut-reply", "10"}, 2000, false, false, 10},
        // A busy printer still answers what it is asked.
        {{"--busy"}, 2000, false, true, std::size_t(whole)},
    };
    for (const Case& c : cases) {
        const std::string name = c.faults.front() + (c.resetFirst ? " drain" : "");
        VirtualPrinterProcess printer(m_dir.path(), "f.sock", c.faults);
        const int index = indexOf(printer);
        const std::size_t before = openDescriptors();
        Exchange x;
        x.timeOut = c.timeOut;
        x.resetFirst = c.resetFirst;
        x.leastByte = c.leastByte ? c.leastByte : whole;
        auto worker = run(index, x);
        EXPECT_EQ(worker->Result(), c.result) << name;
        EXPECT_EQ(worker->ReplyLength(), static_cast<qint32>(c.bytes)) << name;
        EXPECT_EQ(tq::profile::readProfileString(m_dir.file("printer.ini"), "ReadPrinter", "Last", ""),
                  c.result ? "-1" : "0")
            << name;
        EXPECT_EQ(openDescriptors(), before) << name;
    }
}

TEST_F(UsbWorkerVirtualPrinter, VanishedPrinterFailsAtOnceWithoutTouchingTheStateFile)
{
    VirtualPrinterProcess printer(m_dir.path(), "a.sock");
    const int index = indexOf(printer);
    printer.stop();
    const std::size_t before = openDescriptors();
    auto worker = run(index, {});
    EXPECT_FALSE(worker->Result());
    EXPECT_FALSE(tq::g_bLastReadOk);
    EXPECT_FALSE(std::filesystem::exists(m_dir.file("printer.ini")));
    EXPECT_EQ(openDescriptors(), before);
}

TEST_F(UsbWorkerVirtualPrinter, PrinterAnswersOverTheUsbRoad)
{
    // Written first (one exchange each, no reply read), then the request and its reply; the
    // printer's menu is the shipped ZT-560 menu.
    struct Kept {
        const char* section;
        const char* key;
        const char* value;
    };
    struct Case {
        const char* name;
        std::vector<const char*> before;
        bool restart; // the printer is stopped and started again on its state folder
        const char* request;
        const char* reply;
        // What the printer's state file holds once it has taken the writes: a write reads no
        // reply, so the printer is stopped for the restart only when its state says so.
        Kept kept = {};
    };
    const Case cases[] = {
        {"default value", {}, false, "1B 1D 1E 05 03 01 41 1B 1D 1F", "1B 1D 1E 05 03 01 41 01 0B 1B 1D 1F"},
        {"saved set survives a restart",
         {"1B 1D 1E 05 01 1B 1D 1F 1B 1D 1E 04 41 0F 1B 1D 1F 1B 1D 1E 05 02 1B 1D 1F"},
         true,
         "1B 1D 1E 05 03 02 41 23 1B 1D 1F",
         "1B 1D 1E 05 03 02 41 01 0F 23 01 01 1B 1D 1F",
         {"Values", "41", "0F"}},
        {"set without save is dropped with the link",
         {"1B 1D 1E 05 01 1B 1D 1F 1B 1D 1E 04 41 0F 1B 1D 1F"},
         false,
         "1B 1D 1E 05 03 01 41 1B 1D 1F",
         "1B 1D 1E 05 03 01 41 01 0B 1B 1D 1F"},
        {"drying time",
         {"1B 1D 1E 11 1D 96 00 1B 1D 1F 1B 1D 1E 10 00 01 1B 1D 1F"},
         true,
         "1B 1D 1E 12 09 1B 1D 1F",
         "1B 1D 1E 12 09 96 00 1B 1D 1F",
         {"Ink", "DryingTime", "150"}},
        {"printed pages",
         {"1B 1D 1E 10 10 01 01 1B 1D 1F"},
         false,
         "1B 1D 1E 12 07 02 1B 1D 1F",
         "1B 1D 1E 12 07 02 01 00 00 00 1B 1D 1F"},
        {"the advanced page's direct parameters are answered without values",
         {},
         false,
         "1B 1D 1E 05 03 02 70 72 1B 1D 1F",
         "1B 1D 1E 05 03 00 1B 1D 1F"},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string socket = "r" + std::to_string(++n) + ".sock";
        auto printer = std::make_unique<VirtualPrinterProcess>(m_dir.path(), socket);
        int index = indexOf(*printer);
        for (const char* b : c.before) {
            Exchange w;
            w.hex = QString::fromLatin1(b);
            w.read = false;
            ASSERT_TRUE(run(index, w)->Result());
        }
        if (c.restart) {
            ASSERT_TRUE(tq::test::waitUntil([&] {
                return tq::profile::readProfileString(printer->stateFile(), c.kept.section, c.kept.key, "") ==
                       c.kept.value;
            })) << "the printer never kept the writes";
            printer.reset();
            printer = std::make_unique<VirtualPrinterProcess>(m_dir.path(), socket);
            index = indexOf(*printer);
        }
        Exchange x;
        x.hex = QString::fromLatin1(c.request);
        auto worker = run(index, x);
        ASSERT_TRUE(worker->Result());
        const std::string reply = data(*worker);
        EXPECT_EQ(QByteArray::fromStdString(reply).toHex(' ').toUpper().toStdString(), c.reply);
    }
}
