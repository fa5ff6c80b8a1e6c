#include "support/FakePrinter.h"
#include "support/TempDir.h"
#include "support/Wait.h"
#include "device/Device.h"
#include "device/DevicePath.h"
#include "device/LinkFrame.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <future>
#include <thread>

using namespace tq::device;
using tq::test::FakePrinter;

namespace {

constexpr int kShortWaitMs = 50;
constexpr int kLongWaitMs = 5000;

std::string readAll(Handle handle, std::size_t chunk)
{
    std::string out;
    for (;;) {
        std::string buffer(chunk, '\0');
        const std::size_t n = readDevice(handle, buffer.data(), buffer.size(), kShortWaitMs);
        if (lastError() != kErrorSuccess)
            return out;
        out.append(buffer, 0, n);
    }
}

class DeviceTest : public ::testing::Test {
protected:
    tq::test::TempDir m_dir;
    FakePrinter m_printer{m_dir.file("vp.sock")};
    std::string m_path = formatDevicePath({0x1209, 0x0001, "FAKE01", m_printer.path()});

    Handle open()
    {
        const Handle handle = openDevice(m_path);
        EXPECT_NE(handle, kInvalidHandle);
        return handle;
    }
};

} // namespace

TEST_F(DeviceTest, WriteReachesThePrinterAndItsReplyIsRead)
{
    m_printer.setReply(
        [](const std::string& written) { return FakePrinter::Reply{FakePrinter::data("re:" + written)}; });
    const Handle handle = open();
    const std::string instruction("\x1B\x1D\x1E\x05\x01\x1B\x1D\x1F", 8);
    EXPECT_EQ(writeDevice(handle, instruction.data(), instruction.size(), kLongWaitMs), 8u);
    EXPECT_EQ(lastError(), kErrorSuccess);

    char buffer[64] = {};
    const std::size_t n = readDevice(handle, buffer, sizeof buffer, kLongWaitMs);
    EXPECT_EQ(lastError(), kErrorSuccess);
    EXPECT_EQ(std::string(buffer, n), "re:" + instruction);
    EXPECT_EQ(m_printer.writes(), std::vector<std::string>{instruction});
    EXPECT_TRUE(closeDevice(handle));
}

TEST_F(DeviceTest, LongWriteArrivesWholeInFramesThePrinterAccepts)
{
    std::string data(2 * link::kMaxWritePayload + 3, '\0');
    for (std::size_t i = 0; i < data.size(); ++i)
        data[i] = static_cast<char>(i * 7 % 251);
    const Handle handle = open();
    EXPECT_EQ(writeDevice(handle, data.data(), data.size(), kLongWaitMs), data.size());
    EXPECT_EQ(lastError(), kErrorSuccess);
    // The printer answers in order: once the status is back, every write frame has arrived.
    EXPECT_TRUE(statusByte(handle).has_value());
    closeDevice(handle);
    std::string joined;
    std::size_t longest = 0;
    for (const std::string& w : m_printer.writes()) {
        joined += w;
        longest = std::max(longest, w.size());
    }
    EXPECT_EQ(m_printer.writes().size(), 3u);
    EXPECT_EQ(longest, link::kMaxWritePayload);
    EXPECT_TRUE(joined == data);
}

TEST_F(DeviceTest, StatusAndDeviceIdAreAnsweredBetweenDataFrames)
{
    m_printer.setStatus(0x1F);
    m_printer.setDeviceId("MFG:Ostravel;MDL:ZT-408;");
    const Handle handle = open();
    // Data already on its way stays queued for the next read.
    m_printer.push(FakePrinter::data("early"));
    EXPECT_EQ(statusByte(handle), std::optional<std::uint8_t>(0x1F));
    EXPECT_EQ(deviceId(handle), std::optional<std::string>("MFG:Ostravel;MDL:ZT-408;"));
    EXPECT_EQ(readAll(handle, 3), "early");
    closeDevice(handle);

    EXPECT_EQ(queryStatusByte(m_path), std::optional<std::uint8_t>(0x1F));
    EXPECT_EQ(queryDeviceId(m_printer.path()), std::optional<std::string>("MFG:Ostravel;MDL:ZT-408;"));
}

TEST_F(DeviceTest, ReplyInPiecesIsReadInOrderUpToEachCount)
{
    m_printer.setReply([](const std::string&) {
        return FakePrinter::Reply{FakePrinter::data("0123") + FakePrinter::data("") + FakePrinter::data("456789")};
    });
    const Handle handle = open();
    writeDevice(handle, "x", 1, kLongWaitMs);
    char first[3];
    ASSERT_EQ(readDevice(handle, first, sizeof first, kLongWaitMs), 3u);
    EXPECT_EQ(std::string(first, 3), "012");
    EXPECT_EQ(readAll(handle, 4), "3456789");
    EXPECT_EQ(lastError(), kErrorTimeout);
    closeDevice(handle);
}

TEST_F(DeviceTest, SilentPrinterCostsTheTimeOut)
{
    const Handle handle = open();
    char buffer[8];
    EXPECT_EQ(readDevice(handle, buffer, sizeof buffer, kShortWaitMs), 0u);
    EXPECT_EQ(lastError(), kErrorTimeout);
    closeDevice(handle);
}

TEST_F(DeviceTest, LinkClosedMidReplyDeliversWhatCameThenFails)
{
    struct Case {
        const char* what;
        std::string link;      // what the printer sends before it hangs up
        std::string firstRead; // bytes of one read with room to spare
        std::uint32_t firstError;
    };
    const std::string cut = FakePrinter::data(std::string(100, 'z')).substr(0, 10);
    const Case cases[] = {
        // A whole transfer is a whole reply; the hang-up shows at the next read.
        {"whole frame", FakePrinter::data("abc"), "abc", kErrorSuccess},
        // A frame announcing 100 bytes of which 5 arrive: the reply ended early.
        {"cut frame", cut, "zzzzz", kErrorInvalidAccess},
        {"whole frame, then a cut one", FakePrinter::data("abc") + cut, "abczzzzz", kErrorInvalidAccess},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        m_printer.setReply([&c](const std::string&) { return FakePrinter::Reply{c.link, true}; });
        const Handle handle = open();
        writeDevice(handle, "x", 1, kLongWaitMs);
        char buffer[64];
        const std::size_t n = readDevice(handle, buffer, sizeof buffer, kLongWaitMs);
        EXPECT_EQ(std::string(buffer, n), c.firstRead);
        EXPECT_EQ(lastError(), c.firstError);
        // Then nothing more: a failure, not a time-out.
        EXPECT_EQ(readDevice(handle, buffer, sizeof buffer, kLongWaitMs), 0u);
        EXPECT_EQ(lastError(), kErrorInvalidAccess);
        EXPECT_LT(writeDevice(handle, "y", 1, kLongWaitMs), 1u);
        EXPECT_EQ(statusByte(handle), std::nullopt);
        closeDevice(handle);
    }
}

TEST_F(DeviceTest, OutOfStepStreamFailsTheLink)
{
    // A status frame claiming four gigabytes: the link is dropped rather than believed.
    m_printer.setReply([](const std::string&) { return FakePrinter::Reply{std::string("s\xFF\xFF\xFF\xFF", 5)}; });
    const Handle handle = open();
    writeDevice(handle, "x", 1, kLongWaitMs);
    char buffer[8];
    EXPECT_EQ(readDevice(handle, buffer, sizeof buffer, kLongWaitMs), 0u);
    EXPECT_EQ(lastError(), kErrorInvalidAccess);
    closeDevice(handle);
}

TEST_F(DeviceTest, CancelEndsTheWaitingReadOnlyAndClosingReleasesTheLink)
{
    const Handle handle = open();
    auto pending = std::async(std::launch::async, [&] {
        char buffer[8];
        const std::size_t n = readDevice(handle, buffer, sizeof buffer, 60000);
        return std::make_pair(n, lastError());
    });
    // Cancel until the reader has ended; a cancel before it started waiting is not for it.
    while (pending.wait_for(std::chrono::milliseconds(10)) != std::future_status::ready)
        cancelIo(handle);
    EXPECT_EQ(pending.get(), std::make_pair(std::size_t{0}, kErrorInvalidAccess));

    cancelIo(handle); // nobody waits: the next read is not affected
    m_printer.push(FakePrinter::data("ok"));
    char buffer[8];
    EXPECT_EQ(readDevice(handle, buffer, sizeof buffer, kLongWaitMs), 2u);
    EXPECT_EQ(lastError(), kErrorSuccess);

    EXPECT_TRUE(closeDevice(handle));
    EXPECT_FALSE(closeDevice(handle));
    tq::test::waitUntil([&] { return m_printer.openConnections() == 0; }, std::chrono::seconds(5));
    EXPECT_EQ(m_printer.openConnections(), 0);
}

TEST(Device, UnknownNodesAndHandlesFail)
{
    tq::test::TempDir dir;
    for (const std::string& node : {std::string(), dir.file("missing.sock"), dir.path(),
                                    std::string("usb#vid_0001&pid_0002#AB#") + dir.file("gone")}) {
        setLastError(kErrorSuccess);
        EXPECT_EQ(openDevice(node), kInvalidHandle) << node;
        EXPECT_EQ(lastError(), kErrorInvalidAccess);
    }
    char buffer[4];
    setLastError(kErrorSuccess);
    EXPECT_EQ(readDevice(12345, buffer, sizeof buffer, 10), 0u);
    EXPECT_EQ(lastError(), kErrorInvalidAccess);
    EXPECT_EQ(writeDevice(12345, buffer, sizeof buffer, 10), 0u);
    EXPECT_FALSE(cancelIo(12345));
    EXPECT_EQ(queryStatusByte(dir.file("missing.sock")), std::nullopt);
}

TEST(Device, CharacterDeviceTakesWritesAndRefusesTheLpStatus)
{
    // /dev/null stands in for a node without a printer driver behind it.
    const Handle handle = openDevice("/dev/null");
    ASSERT_NE(handle, kInvalidHandle);
    const std::string bytes(5000, 'x');
    EXPECT_EQ(writeDevice(handle, bytes.data(), bytes.size(), kLongWaitMs), bytes.size());
    EXPECT_EQ(lastError(), kErrorSuccess);
    EXPECT_EQ(statusByte(handle), std::nullopt);
    EXPECT_EQ(deviceId(handle), std::nullopt);
    closeDevice(handle);
}
