// An office clerk's roads through the settings program against a virtual ZT-408 on a local
// spool folder: values shown by the main window and set in the item dialog, kept by the
// printer across a restart and written by a start in values-file mode; cleanings that keep
// the printer at work and show in the counters.
#include "e2e_support.h"

#include "dialogs/InkSetRoads.h"
#include "dialogs/Inquiry.h"
#include "dialogs/SetItemRoads.h"
#include "link/SessionChannel.h"
#include "link/UsbPrinterPort.h"

#include <QLabel>
#include <QThread>

namespace tq::test {
namespace {

// Base page items of the ZT-408 menu.
constexpr int kPageLength = 0;   // id 41, 3 ... 22 inch
constexpr int kTopOfForm = 1;    // id 4B, set as 04 13, -19 ... 70, two bytes
constexpr int kPrintDensity = 6; // id 23: Light, Normal, Dark
// Maintenance page items.
constexpr int kHeadClean = 0;
constexpr int kDeepClean = 1;
constexpr int kInquiry = 8;

constexpr quint8 kBusy = 0x1F;

// One value the clerk sets: the dialog's row, what the printer keeps, what the windows show.
struct ValueSet {
    int item;
    int row;
    const char* id;
    const char* stored;
    const char* shown;
};
const ValueSet kSets[] = {
    {kPageLength, 11, "41", "0E", "14 inch"},
    {kTopOfForm, 14, "4B", "05 80", "-5/60 inch"}, // sign and magnitude
    {kPrintDensity, 2, "23", "02", "Dark"},
};

class Clerk : public OfficeTest {
protected:
    QString current() const { return g_GlobalString.CurrentValue; }
};

TEST_F(Clerk, SetValuesOutlastAPrinterRestartAndShowInTheMainWindow)
{
    // The printer prints light before the clerk comes, unlike the menu's default.
    writeWhole(stateFile(), "[Printer]\r\nModel=ZT-408\r\n[Values]\r\n23=00\r\n");
    auto printer = powerOn();
    TfrmMainView2 window;
    ASSERT_TRUE(window.Created());
    window.show();
    EXPECT_TRUE(m_boxes.texts().isEmpty()) << m_boxes.texts().join("; ").toStdString();
    EXPECT_TRUE(window.lblValue[kPageLength]->text().startsWith(current() + "11 inch"))
        << window.lblValue[kPageLength]->text().toStdString();
    EXPECT_EQ(window.lblValue[kPrintDensity]->text(), current() + "Light");

    // Each set is shown at once by the re-layout that follows the dialog.
    for (const ValueSet& s : kSets) {
        SCOPED_TRACE(s.shown);
        setThroughMainWindow(window, s.item, s.row);
        const QString shown = window.lblValue[std::size_t(s.item)]->text();
        EXPECT_TRUE(shown.startsWith(current() + s.shown)) << shown.toStdString();
    }

    printer.reset();
    for (const ValueSet& s : kSets)
        EXPECT_EQ(stateValue("Values", s.id), s.stored) << s.shown;
    printer = powerOn();
    window.LayoutPage(false);
    for (const ValueSet& s : kSets) {
        const QString shown = window.lblValue[std::size_t(s.item)]->text();
        EXPECT_TRUE(shown.startsWith(current() + s.shown)) << shown.toStdString();
    }
    EXPECT_TRUE(m_boxes.texts().isEmpty()) << m_boxes.texts().join("; ").toStdString();
}

TEST_F(Clerk, ValuesFileOfAProgramStartHoldsTheSetValues)
{
    auto printer = powerOn();
    for (const ValueSet& s : kSets) {
        SCOPED_TRACE(s.shown);
        setThroughItemDialog(s.item, s.row);
    }

    const ProgramRun r = run({kPrinter, "101"});
    EXPECT_EQ(r.status, 0) << r.errors;
    // A new printer's base page, with the three set values in their lines.
    std::vector<std::string> titles{"11 inch\t ", "0/60 inch\t ", "0/10 inch\t ", "Epson ESC/P2",     "Automatic",
                                    "Off",        "Normal",       "Normal",       "Continuous paper", "2, 5"};
    titles[kPageLength] = "14 inch\t ";
    titles[kTopOfForm] = "-5/60 inch\t ";
    titles[kPrintDensity] = "Dark";
    const auto lines = crlfLines(readWhole(printerFile(kPrinter)));
    ASSERT_EQ(lines.size(), titles.size() + 2);
    EXPECT_EQ(lines[0], "[CurrentValues]");
    for (std::size_t i = 0; i < titles.size(); ++i)
        EXPECT_EQ(lines[i + 2], std::to_string(i) + " = " + current().toStdString() + titles[i]);
}

// The item dialog's own roads; its wait for a task's working time watches the printer instead
// of the clock: busy as the wait begins, ready again before it ends.
struct WatchedRoads : dialogs::SetItemRoads {
    bool busyAtStart = false;
    bool readyAtEnd = false;

    quint8 status()
    {
        QString port;
        bool online = false;
        link::TUSBPrinterPort usb(false);
        quint8 byte = 0;
        if (!QueryPrinterPort(tq::g_strPrinterName, port, online) || !online || !GetPrinterStatusByte(usb, port, byte))
            return 0;
        return byte;
    }
    void Pause(int, int) override
    {
        busyAtStart = status() == kBusy;
        // Readiness, not a measurement: the task's working time is the printer's own.
        for (int i = 0; i < 3000 && !readyAtEnd; ++i) {
            readyAtEnd = status() == 0x18;
            if (!readyAtEnd)
                QThread::msleep(10);
        }
    }
};

// The ink dialogs' roads without the pauses meant for a real printer's processing.
struct NoWaitInkRoads : dialogs::InkSetRoads {
    void Sleep(int) override {}
};

TEST_F(Clerk, CleaningsKeepThePrinterBusyAndShowInTheCounters)
{
    auto printer = powerOn({"--tenth-ms", "10"});
    const QString start = QStringLiteral("2017/08/09 10:10:33 0");
    ASSERT_TRUE(link::WriteTimeData(tq::g_strPrinterName, start, quint32(start.size() * 2)));

    struct Task {
        int item;
        QString finished;
        const char* cleanings; // TimeData's counter afterwards
        const char* ink;       // the printer's level less 0.6 % a counted cleaning
    };
    const Task tasks[] = {
        {kHeadClean, g_GlobalString.CleanFinish, "1", "98%"},     // 99 % less 1
        {kDeepClean, g_GlobalString.DeepCleanFinish, "3", "94%"}, // 96 % less 2
    };
    for (const Task& t : tasks) {
        SCOPED_TRACE(t.item);
        tq::g_iMenuPage = menu::kPageMaintenance;
        tq::g_iItemIndex = t.item;
        WatchedRoads roads;
        {
            TfrmSetItem dialog(nullptr, &roads);
            dialog.show();
            dialog.btnInkset->click();
            EXPECT_FALSE(dialog.isVisible());
        }
        EXPECT_TRUE(roads.busyAtStart);
        EXPECT_TRUE(roads.readyAtEnd);
        EXPECT_TRUE(m_boxes.texts().endsWith(t.finished)) << m_boxes.texts().join("; ").toStdString();
        m_boxes.clear();
        QString timeData;
        ASSERT_TRUE(link::ReadTimeData(tq::g_strPrinterName, timeData));
        EXPECT_EQ(timeData.right(2), QStringLiteral(" ") + t.cleanings) << timeData.toStdString();

        tq::g_iItemIndex = kInquiry;
        NoWaitInkRoads inkRoads;
        TInquiry inquiry(nullptr, &inkRoads);
        inquiry.FormShow();
        EXPECT_EQ(inquiry.lblPage->text(), "0"); // cleanings print no page
        EXPECT_EQ(inquiry.lblInkQuantity->text(), t.ink);
        EXPECT_TRUE(m_boxes.texts().isEmpty()) << m_boxes.texts().join("; ").toStdString();
    }
    EXPECT_EQ(stateValue("Ink", "Level"), "96");
}

} // namespace
} // namespace tq::test
