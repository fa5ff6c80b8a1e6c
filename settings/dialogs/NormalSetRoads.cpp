#include "dialogs/NormalSetRoads.h"

#include "link/QueryPrinterPort.h"
#include "link/PortFile.h"
#include "link/ProgramValues.h"
#include "link/RawJobs.h"
#include "link/UsbPrinterList.h"
#include "menu/SchemeOptions2.h"

#include <QThread>

namespace tq::dialogs {

bool NormalSetRoads::WritePortFile(const QByteArray& bytes, const QString& strPortFile)
{
    return tq::link::WritePortFile(bytes.constData(), quint32(bytes.size()), strPortFile);
}

bool NormalSetRoads::QueryPrinterPort(const QString& strPrinterName, QString& strPort, bool& bOnline)
{
    return tq::link::QueryPrinterPort(strPrinterName, strPort, bOnline);
}

int NormalSetRoads::FindUSBPrinterIndex(const QString& strPortName)
{
    return tq::link::FindUSBPrinterIndex(strPortName);
}

bool NormalSetRoads::PrintRawJob(const QString& strPrinterName, const QByteArray& bytes,
                                 const QString& strJobName)
{
    return tq::link::PrintRawJob(strPrinterName, bytes, strJobName);
}

bool NormalSetRoads::DoWriteUSBPrinter(const QByteArray& bytes, int iUSBPrinter)
{
    return tq::link::DoWriteUSBPrinter(bytes, iUSBPrinter);
}

bool NormalSetRoads::ReadBack(int iUSBPrinter, const QString& strWriteHex, quint32 dwTimeOutAdd,
                              QByteArray& reply, int& nCount)
{
    if (!tq::g_SchemeOptions)
        return false;
    nCount = int(reply.size());
    return tq::g_SchemeOptions->DoWriteAndReadPrinter(iUSBPrinter, strWriteHex, reply.data(),
                                                      nCount - 1, nCount, true, false,
                                                      dwTimeOutAdd, true);
}

void NormalSetRoads::Sleep(int ms)
{
    if (ms > 0)
        QThread::msleep(ulong(ms));
}

NormalSetRoads& DefaultNormalSetRoads()
{
    static NormalSetRoads roads;
    return roads;
}

} // namespace tq::dialogs
