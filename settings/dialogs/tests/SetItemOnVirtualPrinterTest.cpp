// The item setting dialog on the program's own roads: a local spool folder with a ZT-560 on a
// virtual printer's USB port. A value set and read back through the session channel, a head
// cleaning that the printer carries out and TimeData counts, a busy printer that gets no task
// but still hears a change's abort, and a nozzle check that arrives as the printer's print job.
#include "support/QtApp.h"

#include "support/LocalSpoolFolder.h"
#include "lang/GlobalString.h"
#include "dialogs/SetItem.h"
#include "link/InstructionText.h"
#include "link/Instructions.h"
#include "link/ProgramValues.h"
#include "link/SessionChannel.h"
#include "link/UsbPrinterPort.h"
#include "menu/MenuPages.h"
#include "menu/SchemeOptions2.h"
#include "ui/MessageBoxService.h"
#include "headpass/HeadPassInterpreter.h"
#include "support/VirtualPrinter.h"
#include "support/Wait.h"

#include <QFile>
#include <QListWidget>
#include <QPushButton>
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

#if defined(__SANITIZE_ADDRESS__)
// Fontconfig keeps what it parsed from its configuration until the process ends.
extern "C" const char* __lsan_default_suppressions()
{
    return "leak:libfontconfig.so\n";
}
#endif

namespace {

namespace fs = std::filesystem;
using tq::test::LocalSpoolFolder;
using tq::test::VirtualPrinterProcess;

constexpr char kPrinter[] = "ZT-560";
constexpr int kPageLength = 0;  // base item, id 41, 3 ... 22 inch, default 11
constexpr int kHeadClean = 0;   // maintenance items
constexpr int kNozzleCheck = 2; // Ink_Holecheck1082
constexpr int kBoxChange = 4;   // Ink_ChangeboxA

class SetItemOnVirtualPrinter : public ::testing::Test {
protected:
    LocalSpoolFolder m_folder;

    void SetUp() override
    {
        ensureQtApp();
        m_saved = g_GlobalString;
        g_GlobalString.HintTitle = "Hint";
        g_GlobalString.SetPrinterSuccessI = "SetPrinterSuccessI";
        g_GlobalString.CleanFinish = "CleanFinish";
        m_folder.writePrinters(std::string("[") + kPrinter + "]\nDriver=Ostravel ZT-560\nPort=" +
                               LocalSpoolFolder::usbPortOfSocket(0).toStdString() + "\n");
        // Menu defaults, but a head cleaning that the dialog waits for only briefly.
        const std::string settings = m_folder.dir.file("settings.ini");
        std::ofstream(settings) << "[GlobalSettings]\nCleanSleeptime=1\n";
        tq::g_SchemeOptions = std::make_unique<tq::menu::TSchemeOptions2>();
        tq::g_SchemeOptions->SetLanguageSuffix(".EN");
        tq::g_SchemeOptions->LoadFromFile(QString::fromStdString(settings));
        tq::g_SchemeOptions->LoadPrinterMenu(
            QString::fromStdString(tq::test::sourceFolder() + "/settings/resources/models/ZT-560_Menu.Dat"));
        tq::g_strPrinterName = kPrinter;
        tq::g_iStartMode = tq::menu::kPageBase;
    }
    void TearDown() override
    {
        g_GlobalString = m_saved;
        tq::g_SchemeOptions.reset();
        tq::g_strPrinterName.clear();
        tq::g_iStartMode = 0;
    }

    // One query frame through the session channel; the reply byte at offset.
    static int queryByte(const char* instruction, int offset)
    {
        QByteArray bytes = tq::link::HexString2Bytes(QString::fromLatin1(instruction));
        bytes.resize(64);
        quint32 reply = 64;
        if (!tq::link::SessionWriteAndRead(kPrinter, bytes.constData(), 9, reply, bytes.data()) || int(reply) <= offset)
            return -1;
        return quint8(bytes[offset]);
    }

    // A shown dialog on the item.
    static std::unique_ptr<TfrmSetItem> open(quint8 page, int item)
    {
        tq::g_iMenuPage = page;
        tq::g_iItemIndex = item;
        auto w = std::make_unique<TfrmSetItem>();
        w->show();
        return w;
    }

    tq::ui::RecordingMessageBoxService m_boxes;
    tq::ui::ScopedMessageBoxService m_scope{&m_boxes};
    TGlobalString m_saved;
};

TEST_F(SetItemOnVirtualPrinter, ValueIsSetAndReadBack)
{
    VirtualPrinterProcess printer(m_folder.sockets, "a.sock");
    ASSERT_TRUE(printer.running());
    auto w = open(tq::menu::kPageBase, kPageLength);
    ASSERT_TRUE(m_boxes.boxes().empty()) << m_boxes.texts().join("; ").toStdString();
    EXPECT_EQ(w->m_iPrinterItemValue, 11);
    EXPECT_EQ(w->lst2ItemIndex(), 8); // 3, 4, ... 11

    w->lst2->setCurrentRow(9); // 12 inch
    w->btnSet->click();
    EXPECT_EQ(m_boxes.texts(), QStringList({"SetPrinterSuccessI"}));
    EXPECT_EQ(w->m_iPrinterItemValue, 12);
    EXPECT_FALSE(w->isVisible());
    qint32 value = 0;
    ASSERT_TRUE(tq::g_SchemeOptions->GetItemValueFromPrinter(value));
    EXPECT_EQ(value, 12);
}

TEST_F(SetItemOnVirtualPrinter, HeadCleaningRunsOnThePrinterAndIsCounted)
{
    VirtualPrinterProcess printer(m_folder.sockets, "a.sock");
    ASSERT_TRUE(printer.running());
    const QString before = QStringLiteral("2017/08/09 10:10:33 4");
    ASSERT_TRUE(tq::link::WriteTimeData(kPrinter, before, quint32(before.size()) * 2));
    ASSERT_EQ(queryByte(tq::link::instr::kReadInkQuantity, tq::link::instr::kReadCounterDataOffset), 100);

    auto w = open(tq::menu::kPageMaintenance, kHeadClean);
    w->btnInkset->click();
    EXPECT_EQ(m_boxes.texts(), QStringList({"CleanFinish"}));
    EXPECT_FALSE(w->isVisible());

    QString after;
    ASSERT_TRUE(tq::link::ReadTimeData(kPrinter, after));
    EXPECT_EQ(after, "2017/08/09 10:10:33 5");
    // A cleaning uses 1 % of the ink.
    EXPECT_EQ(queryByte(tq::link::instr::kReadInkQuantity, tq::link::instr::kReadCounterDataOffset), 99);
}

// The dialog's own port object learns the printers first, so a working printer is seen.
TEST_F(SetItemOnVirtualPrinter, BusyPrinterGetsNoTask)
{
    VirtualPrinterProcess printer(m_folder.sockets, "a.sock", {"--busy"});
    ASSERT_TRUE(printer.running());
    g_GlobalString.WaitingForPrinterWork = "WaitingForPrinterWork";
    auto w = open(tq::menu::kPageMaintenance, kHeadClean);
    w->btnInkset->click();
    EXPECT_EQ(m_boxes.texts(), QStringList({"WaitingForPrinterWork"}));
    EXPECT_TRUE(w->isVisible());
    EXPECT_EQ(queryByte(tq::link::instr::kReadInkQuantity, tq::link::instr::kReadCounterDataOffset), 100);
}

// The box change's start keeps the printer working for its whole change time (real tenths
// here: far longer than the test); Cancel in that time still ends the change.
TEST_F(SetItemOnVirtualPrinter, CancelEndsAChangeWhileThePrinterWorks)
{
    VirtualPrinterProcess printer(m_folder.sockets, "a.sock", {"--tenth-ms", "100"});
    ASSERT_TRUE(printer.running());
    const std::string stateFile = (fs::path(printer.outFolder()).parent_path() / "state" / "printer.ini").string();
    const auto change = [&] {
        const std::string state = LocalSpoolFolder::readFile(stateFile);
        const auto at = state.find("Change=");
        return at == std::string::npos ? std::string() : state.substr(at + 7, state.find_first_of("\r\n", at) - at - 7);
    };
    g_GlobalString.btnInkset = "Start";
    auto w = open(tq::menu::kPageMaintenance, kBoxChange);
    w->btnNext->click(); // Start
    ASSERT_TRUE(m_boxes.boxes().empty()) << m_boxes.texts().join("; ").toStdString();
    tq::test::waitUntil([&] { return change() == "Box"; }, std::chrono::seconds(5));
    ASSERT_EQ(change(), "Box");
    tq::link::TUSBPrinterPort port(true);
    quint8 status = 0;
    ASSERT_TRUE(port.GetPrinterStatusByte(LocalSpoolFolder::usbPortOfSocket(0), status));
    ASSERT_EQ(status, 0x1F);

    w->btnCancel->click();
    EXPECT_TRUE(m_boxes.boxes().empty()) << m_boxes.texts().join("; ").toStdString();
    EXPECT_FALSE(w->isVisible());
    tq::test::waitUntil([&] { return change() == "None"; }, std::chrono::seconds(5));
    EXPECT_EQ(change(), "None");
}

TEST_F(SetItemOnVirtualPrinter, NozzleCheckArrivesAsThePrintersJob)
{
    VirtualPrinterProcess printer(m_folder.sockets, "a.sock");
    ASSERT_TRUE(printer.running());
    auto w = open(tq::menu::kPageMaintenance, kNozzleCheck);
    w->btnInkset->click();
    EXPECT_FALSE(w->isVisible());

    QFile data(":/rcdata/HoleCheck1082");
    ASSERT_TRUE(data.open(QIODevice::ReadOnly));
    const std::string expected = data.readAll().toStdString();
    // The printer files the job once the link closes; wait for it, not for a time.
    const std::string job = printer.outFolder() + "/job-0001.prn";
    tq::test::waitUntil([&] { return LocalSpoolFolder::readFile(job).size() >= expected.size(); },
                        std::chrono::seconds(5));
    EXPECT_EQ(LocalSpoolFolder::readFile(job), expected);
}

// Each nozzle pattern, read by the printer's own head-pass reader, prints one page of bands
// in which every nozzle of the head fires alone: band row k holds one dash, and dash k + 1
// begins where dash k ends, a staircase in which a blocked nozzle would leave its gap.
TEST(NozzlePatterns, EveryNozzleOfTheHeadPrintsItsStep)
{
    namespace hp = tq::vprinter::headpass;
    struct Dash {
        uint32_t row, first, last;
    };
    for (const char* name : {"HoleCheck1541", "HoleCheckJD", "HoleCheck1082"}) {
        SCOPED_TRACE(name);
        QFile data(QStringLiteral(":/rcdata/") + QLatin1String(name));
        ASSERT_TRUE(data.open(QIODevice::ReadOnly));
        const QByteArray bytes = data.readAll();
        const hp::HeadGeometry head; // 1200 x 1200 dpi, 416 nozzles
        hp::HeadPassInterpreter reader(head);
        std::vector<Dash> dashes;
        bool oneRunPerRow = true;
        bool black = true;
        int pages = 0;
        reader.setPageSink([&](hp::HeadPassPage& page) {
            ++pages;
            black = black && !page.sheet.used(hp::Ink::Red) && page.sheet.overprintedDots(hp::Ink::Black) == 0;
            for (uint32_t y = 0; y < page.sheet.inkedHeight(); ++y) {
                std::vector<uint32_t> inked;
                for (uint32_t x = 0; x < page.sheet.width(); ++x)
                    if (page.sheet.hits(hp::Ink::Black, x, y))
                        inked.push_back(x);
                if (inked.empty())
                    continue;
                oneRunPerRow = oneRunPerRow && inked.back() - inked.front() + 1 == inked.size();
                dashes.push_back({y, inked.front(), inked.back()});
            }
        });
        reader.feed(reinterpret_cast<const uint8_t*>(bytes.constData()), size_t(bytes.size()));
        reader.finish();
        EXPECT_EQ(reader.errors(), 0u);
        EXPECT_EQ(pages, 1);
        EXPECT_TRUE(black);
        EXPECT_TRUE(oneRunPerRow);

        // Bands are the runs of inked rows; each holds every nozzle once.
        ASSERT_FALSE(dashes.empty());
        const uint32_t run = dashes.front().last - dashes.front().first + 1;
        std::vector<size_t> bandRows;
        for (size_t i = 0; i < dashes.size(); ++i) {
            const bool newBand = i == 0 || dashes[i].row != dashes[i - 1].row + 1;
            if (newBand)
                bandRows.push_back(0);
            ++bandRows.back();
            EXPECT_EQ(dashes[i].last - dashes[i].first + 1, run) << "row " << dashes[i].row;
            if (!newBand) {
                EXPECT_EQ(dashes[i].first, dashes[i - 1].last + 1) << "row " << dashes[i].row;
            }
        }
        for (size_t rows : bandRows)
            EXPECT_EQ(rows, head.pins);
    }
}

} // namespace
