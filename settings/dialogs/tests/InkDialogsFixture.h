/*
 * Puts the program-wide state that the ink dialogs read into a known condition before a test and
 * takes it down again afterwards. SetUp swaps in the texts and a printer name, then a derived
 * fixture loads its own menu, so the base SetUp has to run first and the base TearDown last. Boxes
 * and waiting windows are caught by scoped replacements that live as long as the fixture. A test
 * drives a dialog, lets Qt handle messages where showing it starts the work, and compares the
 * recorded boxes and counters.
 */
#pragma once
// What the ink dialogs' tests share: language texts named after their fields, a small menu of
// maintenance items in a test folder, the printer's program-wide values, recorded boxes and a
// counted waiting window.
#include "support/QtApp.h"
#include "TestMenu.h"

#include "lang/GlobalString.h"
#include "link/ProgramValues.h"
#include "link/WaitingIndicator.h"
#include "menu/MenuPages.h"
#include "menu/SchemeOptions2.h"
#include "ui/MessageBoxService.h"

#include <QCoreApplication>
#include <QStringList>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <ostream>

// Readable texts in failure messages.
inline void PrintTo(const QString& text, std::ostream* os)
{
    *os << '"' << text.toStdString() << '"';
}

class InkDialogTest : public ::testing::Test {
protected:
    // items: the menu's maintenance items, each "[MaintenanceItemNN]" section body.
    void LoadMenu(const QStringList& items, const QByteArray& globals = {})
    {
        // A failed ASSERT leaves only LoadMenu, not the test that called it; the failure is still
        // recorded.
        ASSERT_TRUE(m_dir.isValid());
        QByteArray menu = "[GlobalSettings]\n" + globals +
                          "\n[MaintenanceSection]\nItemCount=" + QByteArray::number(items.size()) + "\n";
        // Section numbers start at 1 and are padded to two digits, while item indexes start at 0:
        // items[0] becomes [MaintenanceItem01] and is reached with g_iItemIndex 0.
        for (int i = 0; i < items.size(); ++i)
            menu += QStringLiteral("[MaintenanceItem%1]\n").arg(i + 1, 2, 10, QLatin1Char('0')).toUtf8() +
                    items[i].toUtf8() + "\n";
        ASSERT_TRUE(LoadTestMenu(m_dir, menu));
        tq::g_iMenuPage = tq::menu::kPageMaintenance;
        tq::g_iItemIndex = 0;
    }

    void SetUp() override
    {
        ensureQtApp();
        m_saved = g_GlobalString;
        TGlobalString& g = g_GlobalString;
        // Each text is its field's name or a short form of it, so an expected box such as
        // "SetPrinterFail/Hint/Error" shows which field the dialog used. Fields outside this list
        // keep the text they had.
        for (auto [field, text] : std::initializer_list<std::pair<QString*, const char*>>{
                 {&g.HintTitle, "Hint"},
                 {&g.ErrorTitle, "Error"},
                 {&g.PrinterNotFound, "PrinterNotFound"},
                 {&g.PrinterStatusError, "PrinterStatusError"},
                 {&g.SetPrinterFail, "SetPrinterFail"},
                 {&g.SetPrinterSuccessI, "SetPrinterSuccessI"},
                 {&g.Adjust, "Adjust"},
                 {&g.InkFinish, "InkFinish"},
                 {&g.ReadTimeout, "ReadTimeout"},
                 {&g.WaitingForPrinterWork, "WaitingForPrinterWork"},
                 {&g.ParametersCaption, "ParametersCaption"},
                 {&g.ParametersTitle, "ParametersTitle"},
                 {&g.ParametersNoteTitle, "ParametersNoteTitle"},
                 {&g.ParametersBtnSet, "Set"},
                 {&g.ParametersBtnReturn, "Return"},
                 {&g.ParametersBtnCancel, "Cancel"},
                 {&g.ParametersBtnDefault, "Default"},
                 {&g.DraftPrint, "Draft"},
                 {&g.NormalPrint2, "Normal"},
                 {&g.QualityPrint, "Quality"},
                 {&g.btnInkPrn, "Print"},
                 {&g.Page, "Page"},
                 {&g.PageInfo, "PageInfo"},
                 {&g.InkInfo, "InkInfo"},
                 {&g.BtnRead, "BtnRead"}})
            *field = QString::fromLatin1(text);
        tq::g_strPrinterName = QStringLiteral("Ostravel ZT-408");
        tq::g_strCurrentPort.clear();
    }
    void TearDown() override
    {
        g_GlobalString = m_saved;
        tq::g_SchemeOptions.reset();
        tq::g_strPrinterName.clear();
        tq::g_strCurrentPort.clear();
        tq::g_iItemIndex = 0;
    }

    // Window messages, round after round, until done() holds or a few rounds have passed; the
    // last done().
    static bool ProcessMessagesUntil(const std::function<bool()>& done)
    {
        // done() is asked before each round, so a condition that already holds processes nothing.
        // It can be called up to 21 times, 20 in the loop and once for the result, and so must not
        // change anything.
        for (int round = 0; round < 20 && !done(); ++round)
            QCoreApplication::processEvents();
        return done();
    }

    // The boxes shown so far as "text/caption/icon", and forgets them.
    QStringList TakeBoxes()
    {
        // Indexed by the icon's numeric value, so the order has to follow the icon enumeration.
        static const char* const kIcons[] = {"None", "Information", "Warning", "Error", "Question"};
        QStringList shown;
        for (const auto& box : m_boxes.boxes())
            shown << box.text + QLatin1Char('/') + box.caption + QLatin1Char('/') +
                         QLatin1String(kIcons[int(box.icon)]);
        m_boxes.clear();
        return shown;
    }

    tq::ui::RecordingMessageBoxService m_boxes;
    // Declared after m_boxes, so it is destroyed first and the service is never left pointing at a
    // dead recorder.
    tq::ui::ScopedMessageBoxService m_boxScope{&m_boxes};

    // Waiting windows shown, and how many are still up.
    int m_waitingShown = 0;
    int m_waitingUp = 0;
    struct CountedWaiting : tq::link::WaitingIndicator {
        // Refers to the fixture's own counter; a waiting window must therefore not outlive the
        // fixture.
        int& up;
        explicit CountedWaiting(int& n)
            : up(n)
        {
            ++up;
        }
        ~CountedWaiting() override { --up; }
    };
    // m_waitingShown only grows, while m_waitingUp falls again as windows are destroyed. After
    // seven reads a test expects 7 shown and 0 up.
    tq::link::ScopedWaitingIndicatorFactory m_waitingScope{[this](int) {
        ++m_waitingShown;
        return std::make_unique<CountedWaiting>(m_waitingUp);
    }};

private:
    QTemporaryDir m_dir;
    TGlobalString m_saved;
};
