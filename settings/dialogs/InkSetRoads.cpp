#include "dialogs/InkSetRoads.h"

#include "lang/GlobalString.h"
#include "link/InstructionText.h"
#include "link/ProgramValues.h"
#include "menu/SchemeOptions2.h"
#include "system/System.h"
#include "ui/MessageBoxService.h"

#include "debug/Debug.h"

namespace tq::dialogs {

bool InkSetRoads::OpenWebAddress(const QString& strAddress)
{
    return tq::sys::openWebAddress(strAddress.toStdString());
}

InkSetRoads& DefaultInkSetRoads()
{
    static InkSetRoads roads;
    return roads;
}

} // namespace tq::dialogs

namespace tq::dialogs::ink {

using tq::ui::MsgIcon;

bool QueryOnlinePrinter(InkSetRoads& roads, QString& strPort)
{
    bool online = false;
    roads.QueryPrinterPort(tq::g_strPrinterName, strPort, online);
    if (!online)
        tq::ui::messageBox(g_GlobalString.PrinterNotFound, g_GlobalString.HintTitle, MsgIcon::Error);
    return online;
}

void SettleAfterRead(InkSetRoads& roads)
{
    roads.Pause(kSettleRounds, kSettleSleepMs);
}

bool RefuseWhilePrinterWorks(InkSetRoads& roads, tq::link::TUSBPrinterPort& port, const QString& strPort)
{
    quint8 status = 0;
    if (!roads.GetPrinterStatusByte(port, strPort, status) || status != kStatusWorking)
        return false;
    tq::ui::messageBox(g_GlobalString.WaitingForPrinterWork, g_GlobalString.HintTitle, MsgIcon::Error);
    return true;
}

bool PrinterReady(InkSetRoads& roads, tq::link::TUSBPrinterPort& port, QString& strPort)
{
    return QueryOnlinePrinter(roads, strPort) && !RefuseWhilePrinterWorks(roads, port, strPort);
}

bool QueryReply(InkSetRoads& roads, const QString& strInstruction, quint32 nReplyRoom, int offset, int count,
                QByteArray& data)
{
    QByteArray reply;
    if (!roads.SessionWriteAndRead(tq::g_strPrinterName, tq::link::HexString2Bytes(strInstruction), nReplyRoom, reply))
        return false;
    // The printer decides how much it answers; only bytes it sent are read.
    if (reply.size() < offset + count) {
        tq::debug::line(
            QStringLiteral("Reply of %1 bytes to %2 is too short").arg(reply.size()).arg(strInstruction).toStdString());
        return false;
    }
    data = reply.mid(offset, count);
    return true;
}

bool SendInstruction(InkSetRoads& roads, const QString& strInstruction)
{
    QByteArray reply;
    return roads.SessionWriteAndRead(tq::g_strPrinterName, tq::link::HexString2Bytes(strInstruction), 0, reply);
}

void DebugValueRead(const QString& strTitle, qint32 value)
{
    tq::debug::line(QStringLiteral("參數返回值: 【%1】返回值 = %2").arg(strTitle).arg(value).toStdString());
}

void Hint(const QString& text, tq::ui::MsgIcon icon)
{
    tq::ui::messageBox(text, g_GlobalString.HintTitle, icon);
}

bool NoReadBack()
{
    return tq::g_SchemeOptions && tq::g_SchemeOptions->GlobalInfos().AffirmReadDisable;
}

void ReportFailedRead()
{
    if (!NoReadBack())
        tq::ui::messageBox(g_GlobalString.PrinterStatusError, g_GlobalString.ErrorTitle, tq::ui::MsgIcon::Warning);
}

} // namespace tq::dialogs::ink
