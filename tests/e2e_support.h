#pragma once
// The office of the end-to-end tests: a local spool folder with the printer "Front" of driver
// "Ostravel ZT-408" on the USB port of a virtual ZT-408, the settings program's own roads in
// this process (English texts, the driver settings file found through the spooler), and the
// program and the tools run as child processes on the same folders.
#include "program_start_support.h"

#include "support/LocalSpoolFolder.h"
#include "support/QtApp.h"
#include "support/Wait.h"

#include "app/DriverSettingsFile.h"
#include "lang/GlobalString.h"
#include "lang/LanguageTable.h"
#include "app/MainView2.h"
#include "dialogs/SetItem.h"
#include "link/ProgramValues.h"
#include "link/WaitingIndicator.h"
#include "menu/MenuPages.h"
#include "menu/SchemeOptions2.h"
#include "profile/Profile.h"
#include "ui/MessageBoxService.h"

#include <QApplication>
#include <QButtonGroup>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>

#include <chrono>
#include <cstdlib>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace tq::test {

// Readable texts in failure messages.
inline void PrintTo(const QString& text, std::ostream* os)
{
    *os << '"' << text.toStdString() << '"';
}

class OfficeTest : public ProgramStartTest {
protected:
    static constexpr char kPrinter[] = "Front";
    static constexpr std::uint16_t kEnglish = 0x0409;

    void SetUp() override
    {
        ProgramStartTest::SetUp();
        ensureQtApp();
        // The roads of this process reach the same spooler and printers as the programs it runs.
        ::setenv("TQ_SPOOL_DIR", m_root.file("spool").c_str(), 1);
        ::setenv("TQ_VPRINTER_DIR", m_root.file("vp").c_str(), 1);
        ::unsetenv("TQ_SPOOLER");
        ::unsetenv("TQ_TQPRW_LIBRARY");
        writePrinters({std::string(kPrinter) + "|Ostravel ZT-408|" + usbPort()});

        m_savedTexts = g_GlobalString;
        ASSERT_TRUE(LoadGlobalStrings(QStringLiteral("RESSTRING"), kEnglish, g_GlobalString));
        tq::g_strPrinterName = QString::fromLatin1(kPrinter);
        tq::g_iStartMode = 0; // the main window of a plain start
        tq::g_iMenuPage = menu::kPageBase;
        tq::g_SchemeOptions = std::make_unique<menu::TSchemeOptions2>();
        tq::g_SchemeOptions->SetLanguageSuffix(LanguageSuffix(QStringLiteral("."), plEN));
        tq::g_SchemeOptions->SetNoText(g_GlobalString.NO);
        ASSERT_TRUE(GetDriverSettingsFile(tq::g_strPrinterName, tq::g_strSchemeFile));
        tq::g_SchemeOptions->LoadFromFile(tq::g_strSchemeFile);
        tq::g_SchemeOptions->LoadPrinterMenu(tq::g_strSchemeFile);
    }

    void TearDown() override
    {
        g_GlobalString = m_savedTexts;
        tq::g_SchemeOptions.reset();
        tq::g_strPrinterName.clear();
        tq::g_strSchemeFile.clear();
        tq::g_iItemIndex = 0;
        ::unsetenv("TQ_SPOOL_DIR");
        ::unsetenv("TQ_VPRINTER_DIR");
    }

    static std::string usbPort() { return LocalSpoolFolder::usbPortOfSocket(0).toStdString(); }

    // The virtual ZT-408; its state folder outlives the process, so a new one is a restart.
    std::unique_ptr<VirtualPrinterProcess> powerOn(const std::vector<std::string>& extra = {})
    {
        std::vector<std::string> args{"--model", "ZT-408", "--settings", modelFile("ZT-408_Settings.Dat")};
        args.insert(args.end(), extra.begin(), extra.end());
        auto printer = std::make_unique<VirtualPrinterProcess>(m_root.file("vp"), "a.sock", args);
        EXPECT_TRUE(printer->running());
        return printer;
    }

    // The printer's state file, laid out by the virtual printer beside its socket.
    std::string stateFile() const { return m_root.file("vp/a.sock.d/state/printer.ini"); }
    std::string stateValue(const char* section, const char* key) const
    {
        return profile::readProfileString(stateFile(), section, key, "<none>");
    }

    // Readiness, not a measurement: a job is filed once the printer saw its link close.
    bool waitForJobs(int jobs) const
    {
        return waitUntil([&] { return std::atoi(stateValue("Counter", "Jobs").c_str()) >= jobs; },
                         std::chrono::seconds(10));
    }

    // The clerk's choice in an item dialog: the radio button or the list row.
    static void choose(TfrmSetItem& dialog, int row)
    {
        if (dialog.m_iShowMode == TfrmSetItem::smRadio) {
            ASSERT_NE(dialog.rg1Buttons->button(row), nullptr);
            dialog.rg1Buttons->button(row)->click();
        } else {
            ASSERT_LT(row, dialog.lst2->count());
            dialog.lst2->setCurrentRow(row);
        }
    }

    // The item dialog of a base page item, opened by hand: the choice, then Set. The dialog
    // reads the printer's value when it opens.
    void setThroughItemDialog(int item, int row)
    {
        tq::g_iMenuPage = menu::kPageBase;
        tq::g_iItemIndex = item;
        TfrmSetItem dialog;
        dialog.show();
        choose(dialog, row);
        dialog.btnSet->click();
        EXPECT_EQ(m_boxes.texts(), QStringList{g_GlobalString.SetPrinterSuccessI});
        EXPECT_FALSE(dialog.isVisible());
        m_boxes.clear();
    }

    // The same through the main window: its item button opens the dialog modally; once the
    // dialog has read the printer's value (its waiting window is gone) the clerk chooses and
    // sets. A dialog still open after that is closed, so a failed set cannot hang the test.
    void setThroughMainWindow(TfrmMainView2& window, int item, int row)
    {
        bool chosen = false, leftOpen = false;
        QTimer clerk;
        QObject::connect(&clerk, &QTimer::timeout, [&] {
            auto* dialog = qobject_cast<TfrmSetItem*>(QApplication::activeModalWidget());
            if (!dialog || !dialog->isVisible() || m_waitingUp > 0)
                return;
            if (chosen) {
                leftOpen = true;
                dialog->reject();
                return;
            }
            chosen = true;
            choose(*dialog, row);
            dialog->btnSet->click();
        });
        clerk.start(10);
        window.btn[std::size_t(item)]->click();
        EXPECT_TRUE(chosen) << "no item dialog opened";
        EXPECT_FALSE(leftOpen) << "the item dialog stayed open after Set";
        EXPECT_EQ(m_boxes.texts(), QStringList{g_GlobalString.SetPrinterSuccessI});
        EXPECT_TRUE(window.isVisible());
        m_boxes.clear();
    }

    ui::RecordingMessageBoxService m_boxes;
    ui::ScopedMessageBoxService m_boxScope{&m_boxes};

    // Waiting windows still up.
    int m_waitingUp = 0;
    struct CountedWaiting : link::WaitingIndicator {
        int& up;
        explicit CountedWaiting(int& n)
            : up(n)
        {
            ++up;
        }
        ~CountedWaiting() override { --up; }
    };
    link::ScopedWaitingIndicatorFactory m_waitingScope{
        [this](int) { return std::make_unique<CountedWaiting>(m_waitingUp); }};

private:
    TGlobalString m_savedTexts;
};

} // namespace tq::test
