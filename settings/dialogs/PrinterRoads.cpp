#include "dialogs/PrinterRoads.h"

#include "link/PortFile.h"
#include "link/QueryPrinterPort.h"
#include "link/RawJobs.h"
#include "link/SessionChannel.h"
#include "link/UsbPrinterList.h"
#include "link/UsbPrinterPort.h"
#include "ui/Application.h"

#include <QThread>

#include <algorithm>

namespace tq::dialogs {

bool PortRoad::QueryPrinterPort(const QString& strPrinterName, QString& strPort, bool& bOnline)
{
    return tq::link::QueryPrinterPort(strPrinterName, strPort, bOnline);
}

int PortRoad::FindUSBPrinterIndex(const QString& strPortName)
{
    return tq::link::FindUSBPrinterIndex(strPortName);
}

bool PortRoad::DoWriteUSBPrinter(const QByteArray& bytes, int iUSBPrinter)
{
    return tq::link::DoWriteUSBPrinter(bytes, iUSBPrinter);
}

bool PortRoad::SessionWriteAndRead(const QString& strPrinterName, const QByteArray& bytes, quint32 nReplyRoom,
                                   QByteArray& reply)
{
    reply = QByteArray(qsizetype(nReplyRoom), '\0');
    quint32 n = nReplyRoom;
    const bool ok =
        tq::link::SessionWriteAndRead(strPrinterName, bytes.constData(), quint32(bytes.size()), n, reply.data());
    reply.truncate(qsizetype(std::min(n, nReplyRoom)));
    return ok;
}

bool PortRoad::GetPrinterStatusByte(tq::link::TUSBPrinterPort& port, const QString& strPort, quint8& byStatus)
{
    // A window's port object starts without a listing; the printers are listed now so the
    // spooler's port name finds its device.
    if (!strPort.contains(QLatin1String("USB")))
        return false;
    port.RefreshUSBPrinters();
    return port.GetPrinterStatusByte(strPort, byStatus);
}

bool PortRoad::SendInstruction(const QString& strPrinterName, const QByteArray& bytes)
{
    QByteArray noReply;
    return SessionWriteAndRead(strPrinterName, bytes, 0, noReply);
}

bool PrinterDataRoad::ReadTimeData(const QString& strPrinterName, QString& text, int maxChars)
{
    return tq::link::ReadTimeData(strPrinterName, text, maxChars);
}

bool PrinterDataRoad::WriteTimeData(const QString& strPrinterName, const QString& text)
{
    return tq::link::WriteTimeData(strPrinterName, text, quint32(text.size()) * 2);
}

bool PrinterDataRoad::PrintRawJob(const QString& strPrinterName, const QByteArray& bytes, const QString& strJobName)
{
    return tq::link::PrintRawJob(strPrinterName, bytes, strJobName);
}

bool PrinterDataRoad::PrintTestJob(const QString& strPrinterName, const QByteArray& bytes)
{
    return tq::link::PrintTestJob(strPrinterName, bytes.constData(), quint32(bytes.size()));
}

bool PrinterDataRoad::WritePortFile(const QByteArray& bytes, const QString& strPortFile)
{
    return tq::link::WritePortFile(bytes.constData(), quint32(bytes.size()), strPortFile);
}

QDateTime ClockRoad::Now()
{
    return QDateTime::currentDateTime();
}

void ClockRoad::Sleep(int ms)
{
    if (ms > 0)
        QThread::msleep(ulong(ms));
}

void ClockRoad::ProcessMessages()
{
    tq::ui::Application::processMessages();
}

void ClockRoad::Pause(int rounds, int msEach)
{
    for (int i = 0; i < rounds; ++i) {
        ProcessMessages();
        Sleep(msEach);
    }
}

} // namespace tq::dialogs
