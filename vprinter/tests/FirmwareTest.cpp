// The firmware's answers, driven directly: request bytes in, reply bytes out.
#include "TestSupport.h"

#include "firmware/Firmware.h"
#include "firmware/MenuReply.h"

#include <zlib.h>

#include <algorithm>
#include <chrono>

namespace tq::vprinter::test {
namespace {

using namespace std::chrono_literals;

constexpr int kTenthMs = 100;

class RecordingSink : public PrintDataSink {
public:
    void printData(std::span<const std::uint8_t> bytes) override
    {
        data.insert(data.end(), bytes.begin(), bytes.end());
    }
    int endJob(std::uint32_t jobNumber) override
    {
        jobs.push_back(jobNumber);
        return pagesPerJob;
    }
    std::vector<std::uint8_t> data;
    std::vector<std::uint32_t> jobs;
    int pagesPerJob = 2;
};

class FirmwareTest : public ::testing::Test {
protected:
    FirmwareTest()
    {
        m_state.model = "ZT-408";
        m_state.serial = "SN1";
        makeFirmware(testMenu());
    }

    void makeFirmware(PrinterMenu menu)
    {
        FirmwareOptions options;
        options.clock = [this] { return m_now; };
        options.tenthMs = kTenthMs;
        options.persist = [this](const PrinterState&) { ++m_persisted; };
        m_firmware = std::make_unique<Firmware>(m_state, std::move(menu), options, &m_sink);
    }

    // Sends instruction text, returns every reply as one hex text.
    std::string ask(const std::string& request)
    {
        std::vector<std::uint8_t> all;
        for (const Reply& r : m_firmware->receive(hex(request)))
            all.insert(all.end(), r.bytes.begin(), r.bytes.end());
        return formatHexBytes(all);
    }

    std::chrono::steady_clock::time_point m_now{};
    PrinterState m_state;
    RecordingSink m_sink;
    int m_persisted = 0;
    std::unique_ptr<Firmware> m_firmware;
};

struct AnswerCase {
    const char* name;
    std::vector<const char*> before; // sent first, replies ignored
    const char* request;
    const char* reply;
};

const AnswerCase kAnswers[] = {
    {"single read gives the menu default in two bytes",
     {},
     "1B 1D 1E 05 03 01 22 1B 1D 1F",
     "1B 1D 1E 05 03 01 22 02 2C 01 1B 1D 1F"},
    {"page read encodes one, two and three bytes and leaves out unknown ids",
     {},
     "1B 1D 1E 05 03 04 22 30 40 99 1B 1D 1F",
     "1B 1D 1E 05 03 03 22 02 2C 01 30 01 FD 40 03 01 02 03 1B 1D 1F"},
    {"a saved set is read back under the item's read id",
     {"1B 1D 1E 05 01 1B 1D 1F 1B 1D 1E 04 23 03 80 1B 1D 1F 1B 1D 1E 05 02 1B 1D 1F"},
     "1B 1D 1E 05 03 01 22 1B 1D 1F",
     "1B 1D 1E 05 03 01 22 02 03 80 1B 1D 1F"},
    {"a set without save is not taken",
     {"1B 1D 1E 05 01 1B 1D 1F 1B 1D 1E 04 23 05 00 1B 1D 1F"},
     "1B 1D 1E 05 03 01 22 1B 1D 1F",
     "1B 1D 1E 05 03 01 22 02 2C 01 1B 1D 1F"},
    {"an item sent as a whole instruction keeps no value: its id is left out",
     {},
     "1B 1D 1E 05 03 02 70 22 1B 1D 1F",
     "1B 1D 1E 05 03 01 22 02 2C 01 1B 1D 1F"},
    {"invoice parameters have values before any set",
     {},
     "1B 1D 1E 05 03 04 4B 0A 0F 4D 1B 1D 1F",
     "1B 1D 1E 05 03 04 4B 02 00 00 0A 01 00 0F 01 07 4D 02 00 00 1B 1D 1F"},
    {"top of form and direct sets land on the invoice parameters",
     {"1B 1D 1E 05 01 1B 1D 1F 1B 1D 1E 04 13 02 80 1B 1D 1F 1B 1D 1E 00 0B 03 1B 1D 1F "
      "1B 1D 1E 00 10 01 1B 1D 1F 1B 1D 1E 00 1A E0 01 1B 1D 1F 1B 1D 1E 05 02 1B 1D 1F"},
     "1B 1D 1E 05 03 04 4B 0A 0F 4D 1B 1D 1F",
     "1B 1D 1E 05 03 04 4B 02 02 80 0A 01 03 0F 01 01 4D 02 E0 01 1B 1D 1F"},
    {"measured page length",
     {"1B 1D 1E 00 1B 00 00 1B 1D 1F"},
     "1B 1D 1E 05 03 01 4E 1B 1D 1F",
     "1B 1D 1E 05 03 01 4E 02 E0 01 1B 1D 1F"},
    {"alignment is kept per quality",
     {"1B 1D 1E 05 01 1B 1D 1F 1B 1D 1E 04 51 02 FA 1B 1D 1F 1B 1D 1E 05 02 1B 1D 1F"},
     "1B 1D 1E 12 02 01 02 1B 1D 1F 1B 1D 1E 12 02 01 00 1B 1D 1F",
     "1B 1D 1E 12 02 01 02 FA 1B 1D 1F 1B 1D 1E 12 02 01 00 00 1B 1D 1F"},
    {"drying time",
     {"1B 1D 1E 11 1D 96 00 1B 1D 1F 1B 1D 1E 10 00 01 1B 1D 1F"},
     "1B 1D 1E 12 09 1B 1D 1F",
     "1B 1D 1E 12 09 96 00 1B 1D 1F"},
    {"an alignment pattern is a printed page",
     {"1B 1D 1E 10 10 01 01 1B 1D 1F"},
     "1B 1D 1E 12 07 02 1B 1D 1F",
     "1B 1D 1E 12 07 02 01 00 00 00 1B 1D 1F"},
    {"cleanings use ink",
     {"1B 1D 1E 10 01 1B 1D 1F", "1B 1D 1E 10 02 1B 1D 1F"},
     "1B 1D 1E 12 07 07 1B 1D 1F",
     "1B 1D 1E 12 07 07 60 1B 1D 1F"},
    {"a new ink box is full",
     {"1B 1D 1E 10 02 1B 1D 1F", "1B 1D 1E 10 05 1B 1D 1F"},
     "1B 1D 1E 12 07 07 1B 1D 1F",
     "1B 1D 1E 12 07 07 64 1B 1D 1F"},
    {"identification answers the CRC-32 of the challenge and the model",
     {},
     "1B 1D 1E 04 0F 08 31 32 33 34 35 36 37 38 1B 1D 1F",
     "1B 1D 1E 04 0F AF DA E0 9A 00 00 06 5A 54 2D 34 30 38 1B 1D 1F"},
    {"setting frames and tasks have no reply",
     {},
     "1B 1D 1E 05 01 1B 1D 1F 1B 1D 1E 05 02 1B 1D 1F 1B 1D 1E 10 06 1B 1D 1F "
     "1B 1D 1E 11 13 00 1B 1D 1F 1B 1D 1E 10 03 1B 1D 1F",
     ""},
};

TEST_F(FirmwareTest, AnswersEachRequest)
{
    for (const AnswerCase& c : kAnswers) {
        SCOPED_TRACE(c.name);
        m_state = PrinterState{};
        m_state.model = "ZT-408";
        makeFirmware(testMenu());
        for (const char* b : c.before)
            ask(b);
        EXPECT_EQ(ask(c.request), c.reply);
    }
}

TEST_F(FirmwareTest, FrameSplitAcrossWritesIsAnsweredOnce)
{
    std::vector<std::uint8_t> request = hex("1B 1D 1E 05 03 01 22 1B 1D 1F");
    std::size_t replies = 0;
    for (std::uint8_t b : request)
        replies += m_firmware->receive(std::span(&b, 1)).size();
    EXPECT_EQ(replies, 1u);
    EXPECT_TRUE(m_sink.data.empty());
}

TEST_F(FirmwareTest, UnknownFramesAndOtherBytesArePrintData)
{
    // Band hint and time stamp of a head-pass stream, a nozzle-check frame, plain bytes, and a
    // frame head whose tail never comes.
    const std::string printData = "AB 1B 1D 1E 13 01 10 00 1B 1D 1F CD 1B 1D 1E 10 1D 01 02 03 04 1B 1D 1F "
                                  "1B 1D 1E 10 09 81 1B 1D 1F 0C 1B 1D 1E 05 03";
    EXPECT_EQ(ask(printData), "");
    m_firmware->endOfStream();
    EXPECT_EQ(formatHexBytes(m_sink.data), printData);
}

TEST_F(FirmwareTest, InstructionInsidePrintDataIsAnsweredAndTakenOut)
{
    EXPECT_EQ(ask("01 02 1B 1D 1E 12 07 07 1B 1D 1F 03"), "1B 1D 1E 12 07 07 64 1B 1D 1F");
    EXPECT_EQ(formatHexBytes(m_sink.data), "01 02 03");
}

TEST_F(FirmwareTest, JobEndsWithTheStreamAndCountsItsPages)
{
    ask("1B 40 0C");
    m_firmware->endOfStream();
    m_firmware->endOfStream(); // nothing more arrived: no second job
    ASSERT_EQ(m_sink.jobs, std::vector<std::uint32_t>{1});
    EXPECT_EQ(ask("1B 1D 1E 12 07 02 1B 1D 1F"), "1B 1D 1E 12 07 02 02 00 00 00 1B 1D 1F");
    EXPECT_GT(m_persisted, 0);
}

TEST_F(FirmwareTest, JobsThatPrintLaterKeepThePrinterBusyAndCountWhenPrinted)
{
    const std::string pageCount = "1B 1D 1E 12 07 02 1B 1D 1F";
    m_sink.pagesPerJob = PrintDataSink::kPrintsLater;
    for (const char* job : {"1B 40 0C", "1B 40 0C 0C"}) {
        ask(job);
        m_firmware->endOfStream();
    }
    EXPECT_EQ(m_sink.jobs, (std::vector<std::uint32_t>{1, 2})) << "each job has its own number";
    EXPECT_TRUE(m_firmware->busy());
    EXPECT_EQ(ask(pageCount), "1B 1D 1E 12 07 02 00 00 00 00 1B 1D 1F") << "queries are answered while printing";
    EXPECT_EQ(m_state.jobCount, 0u);

    m_firmware->jobPrinted(1, 1);
    EXPECT_TRUE(m_firmware->busy()) << "the second job still prints";
    m_firmware->jobPrinted(2, 2);
    EXPECT_FALSE(m_firmware->busy());
    EXPECT_EQ(ask(pageCount), "1B 1D 1E 12 07 02 03 00 00 00 1B 1D 1F");
    EXPECT_EQ(m_state.jobCount, 2u);

    ask("1B 40");
    m_firmware->endOfStream();
    EXPECT_EQ(m_sink.jobs.back(), 3u);
}

// The change under way is state: it survives a restart, and its end is what a host's abort
// leaves behind.
TEST_F(FirmwareTest, ChangeUnderWayIsKeptUntilFinishedOrAborted)
{
    struct ChangeCase {
        const char* name;
        std::vector<const char*> frames;
        ChangeMode change;
    };
    const ChangeCase cases[] = {
        {"head change started", {"1B 1D 1E 11 13 00 1B 1D 1F 1B 1D 1E 10 03 1B 1D 1F"}, ChangeMode::Head},
        {"head change aborted",
         {"1B 1D 1E 11 13 00 1B 1D 1F 1B 1D 1E 10 03 1B 1D 1F", "1B 1D 1E 10 08 1B 1D 1F 1B 1D 1E 11 13 01 1B 1D 1F"},
         ChangeMode::None},
        {"head change finished", {"1B 1D 1E 10 03 1B 1D 1F", "1B 1D 1E 10 07 1B 1D 1F"}, ChangeMode::None},
        {"box change started", {"1B 1D 1E 10 05 1B 1D 1F"}, ChangeMode::Box},
        {"box change aborted", {"1B 1D 1E 10 05 1B 1D 1F", "1B 1D 1E 10 08 1B 1D 1F"}, ChangeMode::None},
    };
    for (const ChangeCase& c : cases) {
        SCOPED_TRACE(c.name);
        m_state = PrinterState{};
        makeFirmware(testMenu());
        const int before = m_persisted;
        for (const char* f : c.frames)
            ask(f);
        EXPECT_EQ(m_firmware->state().change, c.change);
        EXPECT_GT(m_persisted, before);
    }
}

TEST_F(FirmwareTest, BusyForTheWorkingTimeOfATask)
{
    struct TaskCase {
        const char* name;
        std::vector<const char*> frames;
        int tenths; // 0: never busy
    };
    const TaskCase cases[] = {
        {"head cleaning", {"1B 1D 1E 10 01 1B 1D 1F"}, 150},
        {"deep cleaning", {"1B 1D 1E 10 02 1B 1D 1F"}, 400},
        {"head change works only when finished",
         {"1B 1D 1E 11 13 00 1B 1D 1F 1B 1D 1E 10 03 1B 1D 1F", "1B 1D 1E 10 07 1B 1D 1F"},
         1200},
        {"aborted change", {"1B 1D 1E 10 03 1B 1D 1F", "1B 1D 1E 10 08 1B 1D 1F 1B 1D 1E 11 13 01 1B 1D 1F"}, 0},
    };
    for (const TaskCase& c : cases) {
        SCOPED_TRACE(c.name);
        makeFirmware(testMenu());
        for (const char* f : c.frames) {
            EXPECT_FALSE(m_firmware->busy());
            ask(f);
        }
        if (c.tenths == 0) {
            EXPECT_EQ(m_firmware->statusByte(), 0x18);
            continue;
        }
        EXPECT_EQ(m_firmware->statusByte(), 0x1F);
        m_now += std::chrono::milliseconds(c.tenths * kTenthMs) - 1ms;
        EXPECT_EQ(m_firmware->statusByte(), 0x1F);
        EXPECT_EQ(ask("1B 1D 1E 12 07 07 1B 1D 1F").empty(), false) << "queries are answered while busy";
        m_now += 1ms;
        EXPECT_EQ(m_firmware->statusByte(), 0x18);
    }
}

TEST_F(FirmwareTest, DeviceIdNamesModelAndSerial)
{
    EXPECT_EQ(m_firmware->deviceId(), "MFG:Ostravel;MDL:ZT-408;SN:SN1;");
}

// Unpacks a menu reply the way a host does: marker, length, container, zlib text.
std::string unpackMenu(const std::vector<std::uint8_t>& container)
{
    EXPECT_GE(container.size(), 16u);
    if (container.size() < 16)
        return {};
    EXPECT_EQ(formatHexBytes({container.begin(), container.begin() + 4}), "51 58 01 00");
    uLongf size = container[4] | (container[5] << 8) | (container[6] << 16) | (uLongf(container[7]) << 24);
    std::string text(size, '\0');
    EXPECT_EQ(
        uncompress(reinterpret_cast<Bytef*>(text.data()), &size, container.data() + 16, uLong(container.size() - 16)),
        Z_OK);
    text.resize(size);
    return text;
}

TEST_F(FirmwareTest, MenuRequestSendsTheMenuFileInItsContainer)
{
    std::vector<Reply> replies = m_firmware->receive(hex("1B 1D 1E 06 03 1B 1D 1F"));
    ASSERT_EQ(replies.size(), 1u);
    const std::vector<std::uint8_t>& r = replies[0].bytes;
    ASSERT_GT(r.size(), 12u);
    EXPECT_EQ(formatHexBytes({r.begin(), r.begin() + 5}), "1B 1D 1E 06 03");
    std::size_t length = r[5] | (r[6] << 8) | (r[7] << 16) | (std::size_t(r[8]) << 24);
    ASSERT_EQ(r.size(), 11 + length + 1);
    EXPECT_EQ(unpackMenu({r.begin() + 11, r.begin() + 11 + std::ptrdiff_t(length)}), m_firmware->menu().fileBytes());
}

TEST_F(FirmwareTest, LargeMenuComesInTwoReads)
{
    // Text that compresses badly, so the container exceeds one transfer.
    std::string text = "[BaseSection]\r\nItemCount=0\r\n[Filler]\r\n";
    std::uint32_t seed = 12345;
    for (int i = 0; i < 20000; ++i) {
        seed = seed * 1103515245 + 12345;
        text += char('A' + (seed >> 16) % 26);
    }
    makeFirmware(PrinterMenu::fromBytes(text));
    std::vector<Reply> replies = m_firmware->receive(hex("1B 1D 1E 06 03 1B 1D 1F"));
    ASSERT_EQ(replies.size(), 2u);
    const auto& head = replies[0].bytes;
    ASSERT_EQ(head.size(), 11u);
    std::size_t length = head[5] | (head[6] << 8) | (head[7] << 16) | (std::size_t(head[8]) << 24);
    EXPECT_FALSE(replies[0].nextOpen);
    EXPECT_TRUE(replies[1].nextOpen);
    ASSERT_EQ(replies[1].bytes.size(), length) << "the second read delivers exactly the container";
    EXPECT_EQ(unpackMenu(replies[1].bytes), text);
}

TEST_F(FirmwareTest, NoMenuAnswersLengthZero)
{
    makeFirmware(PrinterMenu{});
    EXPECT_EQ(ask("1B 1D 1E 06 03 1B 1D 1F"), "1B 1D 1E 06 03 00 00 00 00 00 00 1F");
}

} // namespace
} // namespace tq::vprinter::test
