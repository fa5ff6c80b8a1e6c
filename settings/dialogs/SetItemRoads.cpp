#include "dialogs/SetItemRoads.h"

#include "link/ProgramValues.h"
#include "link/QueryPrinterPort.h"
#include "link/RawJobs.h"
#include "link/SessionChannel.h"
#include "link/UsbPrinterPort.h"
#include "menu/SchemeOptions2.h"
#include "system/System.h"
#include "ui/Application.h"

#include <QThread>

namespace tq::dialogs {

bool SetItemRoads::QueryPrinterPort(const QString& strPrinterName, QString& strPort, bool& bOnline)
{
    return tq::link::QueryPrinterPort(strPrinterName, strPort, bOnline);
}

bool SetItemRoads::GetItemValueFromPrinter(qint32& iPrinterItemValue)
{
    return tq::g_SchemeOptions && tq::g_SchemeOptions->GetItemValueFromPrinter(iPrinterItemValue);
}

bool SetItemRoads::SendInstruction(const QString& strPrinterName, const QByteArray& bytes)
{
    quint32 noReply = 0;
    QByteArray buffer = bytes;
    return tq::link::SessionWriteAndRead(strPrinterName, buffer.constData(), quint32(buffer.size()), noReply,
                                         buffer.data());
}

bool SetItemRoads::GetPrinterStatusByte(tq::link::TUSBPrinterPort& port, const QString& strPort, quint8& byStatus)
{
    // The port object starts without a printer list; without one the busy check could never
    // see a working printer.
    port.RefreshUSBPrinters();
    return port.GetPrinterStatusByte(strPort, byStatus);
}

bool SetItemRoads::ReadTimeData(const QString& strPrinterName, QString& text, int maxChars)
{
    return tq::link::ReadTimeData(strPrinterName, text, maxChars);
}

bool SetItemRoads::WriteTimeData(const QString& strPrinterName, const QString& text)
{
    return tq::link::WriteTimeData(strPrinterName, text, quint32(text.size()) * 2);
}

bool SetItemRoads::PrintTestJob(const QString& strPrinterName, const QByteArray& bytes)
{
    return tq::link::PrintTestJob(strPrinterName, bytes.constData(), quint32(bytes.size()));
}

void SetItemRoads::CreatePrinterValuesIni_ForPage(quint8 page)
{
    if (tq::g_SchemeOptions)
        tq::g_SchemeOptions->CreatePrinterValuesIni_ForPage(page);
}

void SetItemRoads::OpenWebAddress(const QString& strAddress)
{
    tq::sys::openWebAddress(strAddress.toStdString());
}

QDateTime SetItemRoads::Now()
{
    return QDateTime::currentDateTime();
}

void SetItemRoads::Pause(int rounds, int msEach)
{
    for (int i = 0; i < rounds; ++i) {
        QThread::msleep(0);
        tq::ui::Application::processMessages();
        if (msEach > 0)
            QThread::msleep(ulong(msEach));
    }
}

SetItemRoads& DefaultSetItemRoads()
{
    static SetItemRoads roads;
    return roads;
}

} // namespace tq::dialogs
