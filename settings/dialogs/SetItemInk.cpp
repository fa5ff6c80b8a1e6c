// The ink maintenance tasks of the item setting dialog and the step-by-step guide for changing
// the print head or the ink box.
#include "dialogs/SetItem.h"

#include "lang/GlobalString.h"
#include "dialogs/GroupDialogParts.h"
#include "dialogs/InkGuide.h"
#include "dialogs/InkSetRoads.h"
#include "dialogs/SetItemRoads.h"
#include "link/InstructionText.h"
#include "link/Instructions.h"
#include "link/ProgramValues.h"
#include "link/WaitingIndicator.h"
#include "menu/SchemeOptions2.h"
#include "ui/MessageBoxService.h"

#include <QFile>
#include <QLabel>
#include <QPushButton>

using tq::ui::MsgButtons;
using tq::ui::MsgIcon;
using tq::dialogs::ink::Hint;
using tq::ui::messageBox;
namespace instr = tq::link::instr;

namespace {

// Only OK counts as yes. Whatever other id the box returns is a no, and for the two change tasks
// that no means abort.
bool confirmed(const QString& text)
{
    return messageBox(text, g_GlobalString.HintTitle, MsgIcon::Information, MsgButtons::OkCancel) == tq::ui::IdOk;
}

// Wait times come from the scheme options. When g_SchemeOptions is null, a shared default-built
// object is returned instead, so callers can read a time without testing the pointer.
const tq::menu::TTagSections& sections()
{
    static const tq::menu::TTagSections none;
    return tq::g_SchemeOptions ? tq::g_SchemeOptions->GlobalInfos() : none;
}

} // namespace

// Drops the first four characters of the item name, so "Ink_ChangeboxA" gives "ChangeboxA", the
// key for the guide, its pictures and its start instruction. A name of four characters or fewer
// gives an empty text.
QString TfrmSetItem::GuideVariant() const
{
    return m_item.Name.mid(4);
}

// The online test goes first because PrinterIdle needs the port it is given. With closeWhenOffline
// set, an offline printer also closes the dialog as rejected; a busy one leaves it open either
// way.
bool TfrmSetItem::PrinterChecks(bool closeWhenOffline)
{
    QString port;
    if (!PrinterOnline(port)) {
        if (closeWhenOffline)
            done(QDialog::Rejected);
        return false;
    }
    return PrinterIdle(port);
}

// Only a status that was read and equals kStatusWorking blocks the task. A status that cannot be
// read counts as idle, so a printer that does not report one can still be served.
bool TfrmSetItem::PrinterIdle(const QString& port)
{
    quint8 status = 0;
    if (m_roads.GetPrinterStatusByte(*m_USBPort, port, status) && status == tq::dialogs::ink::kStatusWorking) {
        Hint(g_GlobalString.WaitingForPrinterWork, MsgIcon::Error);
        return false;
    }
    return true;
}

bool TfrmSetItem::Send(const char* instructionText)
{
    // The buttons stay locked while the printer takes the task, so no second task or abort
    // can start from this dialog.
    const tq::dialogs::ExchangeGuard guard(m_bPrinterWork, {pnlBottom});
    return m_roads.SendInstruction(tq::g_strPrinterName,
                                   tq::link::HexString2Bytes(QString::fromLatin1(instructionText)));
}

// Tells the user before closing, so the message appears while the dialog is still there. The
// dialog is finished afterwards, and callers must return without further work.
void TfrmSetItem::FailedDelivery()
{
    Hint(g_GlobalString.SetPrinterFail, MsgIcon::Warning);
    done(QDialog::Rejected);
}

// Waits one round more than asked: 0 gives one round of kTaskWaitMs and 30 gives 31. A negative
// value means no wait at all.
void TfrmSetItem::WaitTenths(qint32 tenths)
{
    if (tenths >= 0)
        m_roads.Pause(tenths + 1, kTaskWaitMs);
}

// The guard and the indicator both live until the end of the method, so the buttons stay locked
// and the window stays up for the whole wait. The indicator is told (tenths + 1) * kTaskWaitMs,
// the same sum WaitTenths pauses for; change both together. There may be no indicator, and the
// wait runs all the same.
void TfrmSetItem::RunWaited(qint32 tenths)
{
    const tq::dialogs::ExchangeGuard guard(m_bPrinterWork, {pnlBottom});
    auto waiting = tq::link::showWaitingIndicator();
    if (waiting && tenths >= 0)
        waiting->expectEndIn((tenths + 1) * kTaskWaitMs);
    WaitTenths(tenths);
}

// A failed read is treated as an empty text, so nothing half read reaches CleanCounterOf. The
// message quotes the character at index 20, which in "2017/08/09 10:10:33 0" is the final 0. On
// false the caller must stop before sending anything.
bool TfrmSetItem::ReadCleanCounter(QString& timeData, int& counter)
{
    timeData.clear();
    if (!m_roads.ReadTimeData(tq::g_strPrinterName, timeData, kTimeDataChars))
        timeData.clear();
    bool ok = false;
    counter = tq::dialogs::CleanCounterOf(timeData, ok);
    if (!ok) {
        // Nothing is sent for a counter that cannot be read.
        tq::ui::reportGeneralError(QStringLiteral("'%1' is not a valid integer value").arg(timeData.mid(20, 1)));
        return false;
    }
    return true;
}

void TfrmSetItem::StoreCleanCounter(const QString& datePart, int counter)
{
    m_roads.WriteTimeData(tq::g_strPrinterName, tq::dialogs::TimeDataText(datePart, counter));
}

void TfrmSetItem::btnInksetClick()
{
    const QString& icon = m_item.Icon;
    // A change under way is finished or aborted here: its question comes first, since the
    // abort goes out while the printer works; only the finish waits for an idle printer.
    if (icon == QLatin1String("Ink_Changehead") || icon == QLatin1String("Ink_Changebox")) {
        QString port;
        if (!PrinterOnline(port))
            return;
        if (icon == QLatin1String("Ink_Changehead"))
            InkChangeHead(port);
        else
            InkChangeBox(port);
        return;
    }
    // Passing false keeps the dialog open when the printer is offline, so the user can try again.
    if (!PrinterChecks(false))
        return;
    if (icon == QLatin1String("Ink_Clean"))
        InkClean();
    else if (icon == QLatin1String("Ink_Deepclean"))
        InkDeepClean();
    else if (icon == QLatin1String("Ink_Bearing_Clean"))
        InkBearingClean();
    else if (icon == QLatin1String("Ink_Holecheck"))
        InkHoleCheck();
}

// Sends, waits, then reports the end, in that order. False means that FailedDelivery has already
// shown its message and closed the dialog, so callers just return; after true the caller still has
// to close it.
bool TfrmSetItem::RunTask(const char* instructionText, qint32 tenths, const QString& finish)
{
    if (!Send(instructionText)) {
        FailedDelivery();
        return false;
    }
    RunWaited(tenths);
    Hint(finish, MsgIcon::Information);
    return true;
}

// The given result is used only when the instruction went out; a failed delivery closes as
// rejected whatever was asked for.
void TfrmSetItem::SendAndClose(const char* instructionText, int result)
{
    if (Send(instructionText))
        done(result);
    else
        FailedDelivery();
}

// The counter is read before the task, so an unreadable one stops it in time, and is written only
// after the task went through. A counter of 0 becomes 1, stored with the text read from the
// printer and not with a new time stamp.
void TfrmSetItem::InkClean()
{
    QString timeData;
    int counter = 0;
    if (!ReadCleanCounter(timeData, counter))
        return;
    if (!RunTask(instr::kHeadClean, qint32(sections().CleanSleeptime), g_GlobalString.CleanFinish))
        return;
    StoreCleanCounter(timeData, counter + 1);
    done(QDialog::Accepted);
}

void TfrmSetItem::InkDeepClean()
{
    // The stamp is taken before the question and the long wait, so it holds the time the task was
    // asked for and not the time it ended.
    const QString now = tq::dialogs::TimeDataStamp(m_roads.Now());
    QString timeData;
    int counter = 0;
    // The order matters: with an unreadable counter the user is not asked at all.
    if (!ReadCleanCounter(timeData, counter) || !confirmed(g_GlobalString.DeepClean))
        return;
    if (!RunTask(instr::kDeepClean, qint32(sections().DeepcleanSleeptime), g_GlobalString.DeepCleanFinish))
        return;
    // A deep clean counts as two cleanings, so 3 becomes 5, and unlike the plain clean it stores
    // the new stamp.
    StoreCleanCounter(now, counter + 2);
    done(QDialog::Accepted);
}

void TfrmSetItem::InkBearingClean()
{
    if (confirmed(g_GlobalString.BearingClean))
        SendAndClose(instr::kRollerClean, QDialog::Accepted); // no wait, no message
}

// OK finishes the change and anything else aborts it. If the printer is busy on OK, PrinterIdle
// shows its hint and the dialog stays open, so the change can be finished later.
void TfrmSetItem::InkChangeHead(const QString& port)
{
    if (!confirmed(g_GlobalString.StarorCancel))
        SendAndClose(instr::kHeadChangeAbort, QDialog::Rejected); // code 08, then mode frame 01
    else if (PrinterIdle(port) &&
             RunTask(instr::kChangeFinished, qint32(sections().ChangeHeadTime), g_GlobalString.InkFinish))
        done(QDialog::Accepted);
}

// For "ChangeboxA" the guide has already sent kInkBoxChange, so OK sends kChangeFinished. For the
// plain box change kInkBoxChange is the first instruction, and it goes out here.
void TfrmSetItem::InkChangeBox(const QString& port)
{
    const bool kindA = GuideVariant() == QLatin1String("ChangeboxA");
    if (!confirmed(g_GlobalString.StarorCancel)) {
        // The plain box change told the printer nothing yet, so there is nothing to abort.
        if (kindA)
            SendAndClose(instr::kChangeAbort, QDialog::Rejected);
        else
            done(QDialog::Rejected);
    } else if (PrinterIdle(port) && RunTask(kindA ? instr::kChangeFinished : instr::kInkBoxChange,
                                            qint32(sections().ChangeBoxTime), g_GlobalString.InkFinish)) {
        done(QDialog::Accepted);
    }
}

// Null means the item has no pattern, while a pointer to an empty path means its pattern has no
// file. InkHoleCheck treats the two differently, so they must not be merged.
const QString* TfrmSetItem::HoleCheckFileOfItem() const
{
    // The pattern item prints the file made from "HoleCheckJD".
    if (m_item.Name == QLatin1String("Ink_Holecheck1541"))
        return &m_HolecheckJD;
    if (m_item.Name == QLatin1String("Ink_Holecheck1082"))
        return &m_Holecheck1082;
    if (m_item.Name == QLatin1String("Ink_Holecheck1000"))
        return &m_Holecheck1000;
    return nullptr;
}

void TfrmSetItem::InkHoleCheck()
{
    if (!confirmed(g_GlobalString.Holecheck))
        return;
    // An item without a pattern of its own prints an empty job; a pattern whose file was not
    // written (or cannot be read) has nothing to print, and that is a failure.
    QByteArray job;
    if (const QString* path = HoleCheckFileOfItem()) {
        QFile file(*path);
        if (path->isEmpty() || !file.open(QIODevice::ReadOnly)) {
            FailedDelivery();
            return;
        }
        job = file.readAll();
    }
    bool printed = false;
    {
        // The inner block ends the guard before the dialog closes or shows the failure message.
        const tq::dialogs::ExchangeGuard guard(m_bPrinterWork, {pnlBottom});
        printed = m_roads.PrintTestJob(tq::g_strPrinterName, job);
    }
    if (printed)
        done(QDialog::Accepted);
    else
        FailedDelivery();
}

// Cleans without reading or storing the counter, so unlike InkClean it does not depend on readable
// TimeData.
void TfrmSetItem::btnCleanClick()
{
    if (!PrinterChecks(false))
        return;
    if (!confirmed(g_GlobalString.Clean))
        return;
    if (Send(instr::kHeadClean)) {
        RunWaited(qint32(sections().CleanSleeptime));
        Hint(g_GlobalString.CleanFinish, MsgIcon::Information);
    } else {
        Hint(g_GlobalString.SetPrinterFail, MsgIcon::Warning);
    }
    done(QDialog::Accepted);
}

// Variants that need no start instruction return true, so true means nothing failed and not that
// something was sent.
bool TfrmSetItem::SendGuideStart()
{
    const QString v = GuideVariant();
    if (v == QLatin1String("Changehead") || v == QLatin1String("ChangeheadA"))
        return Send(instr::kHeadChangeStart); // mode frame 00, then code 03, one transfer
    if (v == QLatin1String("ChangeboxA"))
        return Send(instr::kInkBoxChange);
    return true; // the plain box change starts without telling the printer
}

void TfrmSetItem::btnNextClick()
{
    if (!PrinterChecks(false))
        return;
    const tq::dialogs::TInkGuide* guide = tq::dialogs::InkGuideOf(GuideVariant());
    if (!guide)
        return;
    // The caption doubles as the state: while it still shows the btnInkset text, the guide has not
    // been started. Changing it to Next keeps the start instruction from going out again on later
    // clicks.
    if (btnNext->text() == g_GlobalString.btnInkset) {
        if (!SendGuideStart())
            Hint(g_GlobalString.SetPrinterFail, MsgIcon::Warning);
        btnNext->setText(g_GlobalString.Next);
    }
    // m_count is the step last shown. In a guide of 5 steps, 4 leads to step 5, which unlocks
    // btnInkset and locks btnNext; a count of 5 would wrap to step 1.
    int step = m_count + 1;
    if (step > guide->steps)
        step = 1;
    if (step == guide->steps) {
        btnInkset->setEnabled(true);
        btnNext->setEnabled(false);
    }
    btnBack->setEnabled(true);
    ShowGuideStep(step);
}

// Never goes below step 1: from 2 it returns to 1 and locks btnBack. btnInkset is locked again
// because it belongs to the last step alone.
void TfrmSetItem::btnBackClick()
{
    const int step = std::max(m_count - 1, 1);
    if (step == 1)
        btnBack->setEnabled(false);
    btnInkset->setEnabled(false);
    btnNext->setEnabled(true);
    ShowGuideStep(step);
}

// Without a guide, or with a step out of range, nothing changes, m_count included. Steps count
// from 1 and texts from 0, so step 1 shows texts[0]. Each entry is a member pointer into
// g_GlobalString, so the wording is looked up when the step is shown.
void TfrmSetItem::ShowGuideStep(int step)
{
    const QString v = GuideVariant();
    const tq::dialogs::TInkGuide* guide = tq::dialogs::InkGuideOf(v);
    if (!guide || step < 1 || step > guide->steps)
        return;
    ShowPicture(tq::dialogs::InkGuidePicture(v, step));
    SetDialogHeight(kPictureHeight);
    lblInfo->setText(g_GlobalString.*(guide->texts[size_t(step - 1)]));
    m_count = step;
}
