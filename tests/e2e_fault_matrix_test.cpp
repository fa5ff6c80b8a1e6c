// Every fault a printer can show, against every road to it: the page read, the single-item
// read and the set of the settings program, its menu download, a raw job through the spooler
// and a print job through tqink-render. Each road ends (the roads' own time-outs bound it) in a
// success that did what it says or in a failure, and leaves no file half-written: a menu copy
// is the printer's whole menu or not there, a job is in the printer whole or waits whole.
#include "e2e_support.h"
#include "print_headpass_support.h"

#include "link/InstructionText.h"
#include "link/SessionChannel.h"
#include "link/UsbPrinterList.h"
#include "spooler/Spooler.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>

namespace tq::test {
namespace {

namespace fs = std::filesystem;

enum class Result { Done, Failed, Waits };

const char* nameOf(Result r)
{
    return r == Result::Done ? "done" : r == Result::Failed ? "failed" : "waits";
}

// The jobs go first: a menu too large for one transfer leaves its rest in the printer for the
// next opening, which would meet a job's connection instead.
enum Road { kRawJob, kPrintJob, kPageRead, kSingleRead, kSet, kMenuDownload, kRoads };
constexpr const char* kRoadNames[kRoads] = {"raw job", "print job", "page read", "single read", "set", "menu download"};

constexpr Result D = Result::Done, F = Result::Failed, W = Result::Waits;

struct FaultRow {
    const char* fault;
    std::vector<std::string> options; // of the virtual printer
    bool killed;                      // the printer dies before the roads are taken
    Result expected[kRoads];
    std::size_t rawJobBytes = 0; // 0: a short raw job; else one of this size
};

// Sets carry no reply, so a printer that answers badly still takes them; jobs need no reply
// either. A page read takes what a short reply holds (the rest has no value); the single read
// waits longer than a late reply takes, and takes only a reply that begins where a reply
// begins. A printer that is gone takes nothing, and the jobs for it wait.
const FaultRow kRows[] = {
    {"no fault", {}, false, {D, D, D, D, D, D}},
    {"no reply", {"--no-reply"}, false, {D, D, F, F, D, F}},
    {"late reply", {"--late-reply", "4000"}, false, {D, D, F, D, D, F}},
    {"cut reply", {"--cut-reply", "10"}, false, {D, D, D, F, D, F}},
    {"stray bytes first", {"--garbage", "16"}, false, {D, D, D, F, D, D}},
    {"link closed mid-reply", {"--close-mid-reply"}, false, {D, D, F, F, D, F}},
    {"always busy", {"--busy"}, false, {D, D, D, D, D, D}},
    {"killed", {}, true, {W, W, F, F, F, F}},
    // The printer goes while the raw job is on its way: it takes the first MiB of four, and the
    // host is still writing when the link closes; the job waits whole.
    {"switched off inside a job", {"--off-after", "1048576"}, false, {W, W, F, F, F, F}, 4u << 20},
};

constexpr int kItem = 0; // "PageLength": one value byte, default 11

class FaultMatrix : public OfficeTest {
protected:
    void SetUp() override
    {
        OfficeTest::SetUp();
        tq::g_strPrinterTempPath = QString::fromStdString(m_root.file("tmp/Front"));
        tq::g_strStateFile = tq::g_strPrinterTempPath + ".ini";
        tq::g_iItemIndex = kItem;
        print_headpass::Picture picture(40, 20);
        picture.scatter(2, 18);
        ASSERT_TRUE(picture.save(m_root.file("blocks.png")));
        ASSERT_EQ(print_headpass::run(binFolder() + "/tqink-render", renderArguments({"-o", m_root.file("job.prn")}),
                                      m_root.file("tmp")),
                  0);
        m_printStream = readWhole(m_root.file("job.prn"));
        ASSERT_FALSE(m_printStream.empty());
    }
    void TearDown() override
    {
        tq::g_strPrinterTempPath.clear();
        tq::g_strStateFile.clear();
        OfficeTest::TearDown();
    }

    std::vector<std::string> renderArguments(std::vector<std::string> target) const
    {
        // Without a time stamp, every rendering of the picture is the same stream.
        std::vector<std::string> args{
            "--dpi", "600", "--paper", "20x10mm", "--options", "time_stamp=0", m_root.file("blocks.png")};
        args.insert(args.begin(), target.begin(), target.end());
        return args;
    }

    menu::TSettingItem item(int index) const
    {
        menu::TSettingItem it;
        tq::g_SchemeOptions->GetItem(menu::kPageBase, index, it);
        return it;
    }

    Result take(Road road)
    {
        switch (road) {
        case kPageRead:
            return pageRead();
        case kSingleRead:
            return singleRead();
        case kSet:
            return set(12);
        case kMenuDownload:
            return menuDownload();
        case kRawJob:
            return rawJob();
        case kPrintJob:
            return printJob();
        default:
            return Result::Failed;
        }
    }

    // What is told as read is what the printer holds (a new printer holds the menu's defaults),
    // or no value: never another value.
    Result pageRead()
    {
        const int n = tq::g_SchemeOptions->GetItemLength(menu::kPageBase);
        for (int i = 0; i < n; ++i)
            tq::g_SchemeOptions->SetItem_ValueCurrent(menu::kPageBase, i, -7);
        if (!tq::g_SchemeOptions->GetPrinterValues_ForPage(link::FindUSBPrinterIndex(usbPort().c_str()),
                                                           menu::kPageBase))
            return Result::Failed;
        for (int i = 0; i < n; ++i)
            if (item(i).ValueCurrent != menu::kNoValue) {
                EXPECT_EQ(item(i).ValueCurrent, item(i).ValueDefault) << item(i).Name.toStdString();
            }
        return Result::Done;
    }

    Result singleRead()
    {
        qint32 value = -7;
        if (!tq::g_SchemeOptions->GetItemValueFromPrinter(value)) {
            EXPECT_EQ(value, -7) << "a failed read hands over a value";
            return Result::Failed;
        }
        EXPECT_EQ(value, item(kItem).ValueDefault);
        return Result::Done;
    }

    // A set told as done is in the printer's state.
    Result set(int value)
    {
        const auto& g = tq::g_SchemeOptions->GlobalInfos();
        const QString text = link::ComposeItemSetText(g.EnterInstruction, item(kItem).SetInstruction,
                                                      link::HexByte(value), g.InstructionTail, g.SaveInstruction);
        QByteArray bytes;
        const int n = link::HexString2Bytes(text, bytes);
        quint32 reply = 0;
        if (!link::SessionWriteAndRead(QString::fromLatin1(kPrinter), bytes.constData(), quint32(n), reply,
                                       bytes.data()))
            return Result::Failed;
        char stored[4];
        std::snprintf(stored, sizeof stored, "%.2X", value);
        const std::string id = item(kItem).GetInstruction.toStdString();
        for (int i = 0; i < 500 && stateValue("Values", id.c_str()) != stored; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(10)); // readiness: the save is filed
        EXPECT_EQ(stateValue("Values", id.c_str()), stored);
        return Result::Done;
    }

    std::string menuCopy() const { return (tq::g_strPrinterTempPath + ".DAT").toStdString(); }

    Result menuDownload()
    {
        writeWhole(menuCopy(), "an older copy");
        const bool ok = tq::g_SchemeOptions->GetPrinterMenuResources();
        if (ok) {
            EXPECT_TRUE(readWhole(menuCopy()) == readWhole(modelFile("ZT-408_Settings.Dat"))) << "not the whole menu";
        } else {
            EXPECT_FALSE(fs::exists(menuCopy())) << "a failed download leaves a copy";
        }
        return ok ? Result::Done : Result::Failed;
    }

    std::vector<std::string> waitingJobs() const
    {
        std::vector<std::string> jobs;
        std::error_code ec;
        for (const auto& entry : fs::directory_iterator(m_root.file("spool/queue/Front"), ec))
            jobs.push_back(entry.path().string());
        return jobs;
    }

    // A job told as printed is in the printer whole; one told as waiting waits whole.
    Result jobOutcome(Result told, const std::string& bytes)
    {
        const std::vector<std::string> waiting = waitingJobs();
        if (told == Result::Waits) {
            EXPECT_EQ(waiting.size(), std::size_t(++m_waiting));
            EXPECT_TRUE(std::any_of(waiting.begin(), waiting.end(), [&](const std::string& job) {
                return readWhole(job) == bytes;
            })) << "the waiting job is not whole";
            return told;
        }
        EXPECT_EQ(waiting.size(), std::size_t(m_waiting)) << "a job told as printed waits";
        const std::string file = m_root.file("vp/a.sock.d/out/job-" + std::string(m_jobs < 10 ? "000" : "00") +
                                             std::to_string(m_jobs) + ".prn");
        for (int i = 0; i < 500 && readWhole(file).size() < bytes.size(); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(10)); // readiness: filed at link close
        std::string filed;
        std::error_code ec;
        for (const auto& entry : fs::directory_iterator(m_root.file("vp/a.sock.d/out"), ec))
            filed += " " + entry.path().filename().string();
        EXPECT_TRUE(readWhole(file) == bytes) << file << " is not the whole job: " << readWhole(file).size() << " of "
                                              << bytes.size() << " bytes; the printer filed" << filed;
        return told;
    }

    Result rawJob()
    {
        const std::string bytes = m_rawJobBytes == 0 ? std::string("\x1B@raw job bytes\x0C")
                                                     : "\x1B@" + std::string(m_rawJobBytes - 3, 'r') + "\x0C";
        spooler::ScopedPrinter printer(kPrinter, spooler::PRINTER_ACCESS_USE);
        if (!printer)
            return Result::Failed;
        spooler::DocInfo1 doc;
        doc.docName = "raw";
        doc.datatype = "RAW";
        std::uint32_t written = 0;
        if (spooler::startDocPrinter(printer.get(), doc) == 0 ||
            !spooler::writePrinter(printer.get(), bytes.data(), std::uint32_t(bytes.size()), &written) ||
            written != bytes.size() || !spooler::endDocPrinter(printer.get()))
            return Result::Failed;
        const bool waits = spooler::lastJobWaiting(printer.get());
        if (!waits)
            ++m_jobs;
        return jobOutcome(waits ? Result::Waits : Result::Done, bytes);
    }

    Result printJob()
    {
        const int rc = print_headpass::run(binFolder() + "/tqink-render", renderArguments({"--printer", kPrinter}),
                                           m_root.file("tmp"));
        if (rc != 0 && rc != 3)
            return Result::Failed;
        if (rc == 0)
            ++m_jobs;
        return jobOutcome(rc == 0 ? Result::Done : Result::Waits, m_printStream);
    }

    void clearQueue()
    {
        std::error_code ec;
        fs::remove_all(m_root.file("spool/queue/Front"), ec);
    }

    std::string m_printStream;
    std::size_t m_rawJobBytes = 0;
    int m_jobs = 0;    // jobs the printer of the row has taken
    int m_waiting = 0; // jobs of the row that wait
};

TEST_F(FaultMatrix, EveryRoadEndsInAWholeSuccessOrAFailure)
{
    for (const FaultRow& row : kRows) {
        SCOPED_TRACE(row.fault);
        std::error_code ec;
        fs::remove_all(m_root.file("vp/a.sock.d"), ec); // a new printer, holding the menu's defaults
        m_jobs = m_waiting = 0;
        m_rawJobBytes = row.rawJobBytes;
        auto printer = powerOn(row.options);
        if (row.killed)
            printer->kill();
        for (int road = 0; road < kRoads; ++road) {
            SCOPED_TRACE(kRoadNames[road]);
            const Result got = take(Road(road));
            EXPECT_STREQ(nameOf(got), nameOf(row.expected[road]));
        }
        printer.reset();
        clearQueue();
    }
}

} // namespace
} // namespace tq::test
