#include "support/FakePrinter.h"
#include "link/ProgramValues.h"
#include "link/RWPrinter.h"
#include "support/TempDir.h"
#include "support/Wait.h"
#include "link/TqprwLibrary.h"
#include "WorkerExchange.h"
#include "debug/Debug.h"
#include "profile/Profile.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>

using tq::link::TRWPrinter;
using tq::test::FakePrinter;

namespace {

const std::string kHead("\x1B\x1D\x1E", 3);
const QString kReadPageText = QStringLiteral("1B 1D 1E 05 03 01 4E 1B 1D 1F");

struct Exchange : tq::test::WorkerExchange {
    Exchange() { hex = kReadPageText; }
};

class RWPrinterTest : public ::testing::Test {
protected:
    tq::test::TempDir m_dir;
    FakePrinter m_printer{m_dir.file("vp.sock")};
    int m_index = 0; // listing index of the fake printer
    bool m_noReadBack = false;
    tq::link::TReadPolicy m_policy{false, &m_noReadBack}; // ReadOnLastFail 0: a failed read switches the mode

    void SetUp() override
    {
        ::setenv("TQ_VPRINTER_DIR", m_dir.path().c_str(), 1);
        m_index = tq::link::TqprwLibrary::Instance().USBPrintRefresh() - 1;
        ASSERT_GE(m_index, 0);
        tq::g_strStateFile = QString::fromStdString(m_dir.file("printer.ini"));
        tq::g_iReadCount = 0;
        tq::g_bLastReadOk = false;
    }
    void TearDown() override
    {
        ::unsetenv("TQ_VPRINTER_DIR");
        tq::g_strStateFile.clear();
    }

    // Runs one exchange on the worker's own thread, as the callers do.
    std::unique_ptr<TRWPrinter> run(const Exchange& x, int printerIndex = -1)
    {
        return tq::test::runExchange(m_policy, printerIndex < 0 ? m_index : printerIndex, x);
    }

    static std::string data(const TRWPrinter& worker, qint32 size = 32768, bool fromHeader = false)
    {
        return tq::test::workerReply(worker, size, fromHeader);
    }

    std::string stateValue(const char* key) const
    {
        return tq::profile::readProfileString(m_dir.file("printer.ini"), "ReadPrinter", key, "<none>");
    }
};

} // namespace

TEST_F(RWPrinterTest, WritesTheInstructionAndKeepsTheReply)
{
    m_printer.setReply(
        [](const std::string&) { return FakePrinter::Reply{FakePrinter::data(kHead + "\x05\x03\x01")}; });
    tq::debug::DebugCapture capture;
    auto worker = run({});
    EXPECT_TRUE(worker->Result());
    EXPECT_EQ(m_printer.writes(),
              std::vector<std::string>{std::string("\x1B\x1D\x1E\x05\x03\x01\x4E\x1B\x1D\x1F", 10)});
    EXPECT_EQ(data(*worker), kHead + "\x05\x03\x01");
    EXPECT_TRUE(capture.contains("準備寫入打印機的數據：1B 1D 1E 05 03 01 4E 1B 1D 1F"));
    EXPECT_TRUE(capture.contains("程序讀取打印機數據成功，返回6字節。"));
    EXPECT_TRUE(tq::g_bLastReadOk);
}

TEST_F(RWPrinterTest, DrainDiscardsOldOutputAndContinuedReadsJoinTheReply)
{
    m_printer.setGreeting(FakePrinter::data("stale"));
    m_printer.setReply([](const std::string&) {
        return FakePrinter::Reply{FakePrinter::data("0123456") + FakePrinter::data("789AB")};
    });
    Exchange x;
    x.resetFirst = true;
    x.readData = 4; // each read delivers at most 4 bytes, so the reply takes several
    tq::debug::DebugCapture capture;
    auto worker = run(x);
    EXPECT_TRUE(worker->Result());
    EXPECT_EQ(data(*worker), "0123456789AB");
    EXPECT_EQ(worker->ReplyLength(), 12);
    EXPECT_EQ(worker->LastRead(), 4);
    EXPECT_TRUE(capture.contains("指定了操作之前多次讀取！"));
    EXPECT_TRUE(capture.contains("程序指定了讀取打印機所有數據，準備繼續讀取。"));

    // Without the drain flag the old output is still cleared before the instruction goes out
    // (it would be taken for the reply), and one read is all there is.
    x.resetFirst = false;
    worker = run(x);
    EXPECT_TRUE(worker->Result());
    EXPECT_EQ(data(*worker), "0123");

    // A read-only exchange is there to take what the printer holds.
    x.hex.clear();
    worker = run(x);
    EXPECT_TRUE(worker->Result());
    EXPECT_EQ(data(*worker), "stal");
}

TEST_F(RWPrinterTest, SilentPrinterTimesOut)
{
    Exchange x;
    x.timeOut = 50;
    tq::debug::DebugCapture capture;
    auto worker = run(x);
    EXPECT_FALSE(worker->Result());
    EXPECT_EQ(worker->ReplyLength(), 0);
    EXPECT_TRUE(capture.contains("出錯了，讀取打印機超時！"));
    EXPECT_TRUE(capture.contains("Wait = 50"));
    EXPECT_FALSE(tq::g_bLastReadOk);
}

TEST_F(RWPrinterTest, GetDataWithAndWithoutTheHeaderSearch)
{
    m_printer.setReply(
        [](const std::string&) { return FakePrinter::Reply{FakePrinter::data("xy" + kHead + "\x12\x09")}; });
    auto worker = run({});
    ASSERT_TRUE(worker->Result());
    EXPECT_EQ(data(*worker), "xy" + kHead + "\x12\x09");
    EXPECT_EQ(data(*worker, 512, true), kHead + "\x12\x09");

    m_printer.setReply([](const std::string&) { return FakePrinter::Reply{FakePrinter::data("\x1B\x1D no head")}; });
    worker = run({});
    ASSERT_TRUE(worker->Result());
    EXPECT_EQ(data(*worker, 512, true), "<fail -1>"); // count left as it was
}

TEST_F(RWPrinterTest, ReplyLargerThanTheCallersBufferIsNotHandedOver)
{
    m_printer.setReply(
        [](const std::string&) { return FakePrinter::Reply{FakePrinter::data(std::string(1025, 'r'))}; });
    auto worker = run({});
    ASSERT_TRUE(worker->Result());
    EXPECT_EQ(data(*worker, 1024), "<fail 0>");
    EXPECT_EQ(data(*worker, 1024, true), "<fail 0>");
    EXPECT_EQ(data(*worker, 1025).size(), 1025u);
}

TEST_F(RWPrinterTest, EmptyInstructionReadsOnlyAndNoReadWritesOnly)
{
    m_printer.setGreeting(FakePrinter::data("unasked"));
    Exchange x;
    x.hex = QString();
    auto worker = run(x);
    EXPECT_TRUE(worker->Result());
    EXPECT_EQ(data(*worker), "unasked");
    EXPECT_TRUE(m_printer.writes().empty());
    EXPECT_EQ(tq::g_iReadCount, 1);

    x.hex = QStringLiteral("1B 1D 1E 10 01 1B 1D 1F");
    x.read = false;
    worker = run(x);
    EXPECT_TRUE(worker->Result());
    // The write is done once the bytes are in the link; the printer takes them in its own time.
    EXPECT_TRUE(tq::test::waitUntil([&] { return !m_printer.writes().empty(); }));
    EXPECT_EQ(m_printer.writes().size(), 1u);
    EXPECT_EQ(tq::g_iReadCount, 1); // nothing read, nothing counted
}

TEST_F(RWPrinterTest, LeastByteDecidesTheOutcome)
{
    m_printer.setReply([](const std::string&) { return FakePrinter::Reply{FakePrinter::data("abc")}; });
    Exchange x;
    x.leastByte = 4;
    EXPECT_FALSE(run(x)->Result());
    x.leastByte = 3;
    EXPECT_TRUE(run(x)->Result());
}

TEST_F(RWPrinterTest, ReadCountIsKeptInTheStateFileAcrossRuns)
{
    m_printer.setReply([](const std::string&) { return FakePrinter::Reply{FakePrinter::data("ok")}; });
    run({});
    EXPECT_EQ(stateValue("Count"), "1");
    EXPECT_EQ(stateValue("Last"), "-1");

    tq::g_iReadCount = 0; // a new run of the program: the count comes from the file
    run({});
    EXPECT_EQ(stateValue("Count"), "2");
    EXPECT_EQ(tq::g_iReadCount, 2);

    m_printer.setReply({});
    Exchange x;
    x.timeOut = 20;
    run(x);
    EXPECT_EQ(stateValue("Count"), "3");
    EXPECT_EQ(stateValue("Last"), "0");

    // A printer that cannot be opened leaves the file alone.
    EXPECT_FALSE(run({}, m_index + 1)->Result());
    EXPECT_EQ(stateValue("Count"), "3");
}

TEST_F(RWPrinterTest, FailedReadSwitchesToNoReadBackUnlessTheMenuSaysOtherwise)
{
    Exchange x;
    x.timeOut = 20;
    m_printer.setReply([](const std::string&) { return FakePrinter::Reply{FakePrinter::data("ok")}; });
    run({});
    EXPECT_FALSE(m_noReadBack); // success switches nothing

    m_printer.setReply({});
    run(x);
    EXPECT_TRUE(m_noReadBack);

    // A menu with ReadOnLastFail 1 keeps reading back after a failure.
    bool keeping = false;
    TRWPrinter worker(tq::link::TReadPolicy{true, &keeping});
    worker.SetParameters(m_index, kReadPageText, true, 20, 0, false, 0, 4096);
    worker.Start();
    worker.wait();
    EXPECT_FALSE(worker.Result());
    EXPECT_FALSE(keeping);
}

TEST(TqprwLibraryBinding, MissingLibraryOrFunctionsAreReported)
{
    EXPECT_THROW(tq::link::TqprwLibrary::Load({QStringLiteral("/nonexistent/libTQP_RW.so")}),
                 tq::link::ETqprwLoadError);
    // A library that loads but lacks the port functions.
    const QString device = tq::link::ProgramFolder() + QStringLiteral("/libtq_platform_device.so");
    try {
        tq::link::TqprwLibrary::Load({device});
        ADD_FAILURE() << "bound a library without the port functions";
    } catch (const tq::link::ETqprwLoadError& e) {
        EXPECT_NE(std::string(e.what()).find("libTQP_RW.so"), std::string::npos);
    }
    EXPECT_NO_THROW(tq::link::TqprwLibrary::Instance());
}
