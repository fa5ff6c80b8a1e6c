/*
 * Asks the spooler for a printer's port name and offline attribute, and builds the USB test on
 * that answer. Both outputs are assigned only after every lookup has succeeded.
 */
#include "link/QueryPrinterPort.h"

#include "spooler/Spooler.h"

namespace tq::link {

bool QueryPrinterPort(const QString& strPrinterName, QString& strPort, bool& bOnline)
{
    if (strPrinterName.isEmpty())
        return false;
    tq::spooler::ScopedPrinter printer(strPrinterName.toStdString(), tq::spooler::PRINTER_ACCESS_USE);
    if (!printer)
        return false;
    const auto info = tq::spooler::getPrinter2(printer.get());
    if (!info)
        return false;
    strPort = QString::fromStdString(info->portName);
    bOnline = (info->attributes & tq::spooler::PRINTER_ATTRIBUTE_WORK_OFFLINE) == 0;
    return true;
}

bool IsOnlineUsbPrinter(const QString& strPrinterName, QString* pPort)
{
    QString port;
    bool online = false;
    if (!QueryPrinterPort(strPrinterName, port, online))
        return false;
    // Set before the test, so the caller learns the port of an offline or non-USB printer too.
    if (pPort)
        *pPort = port;
    return online && port.contains(QLatin1String("USB"));
}

} // namespace tq::link
