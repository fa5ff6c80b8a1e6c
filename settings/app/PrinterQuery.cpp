#include "app/PrinterQuery.h"

#include "spooler/Spooler.h"

#include <optional>

namespace tq {

namespace {

// Opens the printer (default access) and reads its level-2 information; the printer is closed
// again before this returns.
std::optional<spooler::PrinterInfo2> printerInfoOf(const QString& strPrinterName)
{
    if (strPrinterName.isEmpty())
        return std::nullopt;
    spooler::ScopedPrinter printer(spooler::openPrinter(strPrinterName.toStdString()));
    if (!printer)
        return std::nullopt;
    return spooler::getPrinter2(printer.get());
}

// The model in a driver name: what follows its first blank, or the whole name without one.
QString modelOfDriver(const QString& strDriverName)
{
    const qsizetype blank = strDriverName.indexOf(QLatin1Char(' '));
    return blank < 0 ? strDriverName : strDriverName.mid(blank + 1);
}

} // namespace

bool GetDriverSettingsFile(const QString& strPrinterName, QString& strPath)
{
    const auto info = printerInfoOf(strPrinterName);
    if (!info)
        return false;
    // A spooler without a driver directory still counts as found; the path then names no file.
    const QString directory = QString::fromStdString(spooler::getPrinterDriverDirectory().value_or(std::string()));
    strPath = directory + QStringLiteral("/3/") + modelOfDriver(QString::fromStdString(info->driverName))
              + QStringLiteral("_Settings.Dat");
    return true;
}

bool QueryPrinterPort(const QString& strPrinterName, QString& strPort, bool& bOnline)
{
    const auto info = printerInfoOf(strPrinterName);
    if (!info)
        return false;
    strPort = QString::fromStdString(info->portName);
    bOnline = (info->attributes & spooler::PRINTER_ATTRIBUTE_WORK_OFFLINE) == 0;
    return true;
}

bool IsUsbReachable(const QString& strPrinterName)
{
    QString port;
    bool online = false;
    return QueryPrinterPort(strPrinterName, port, online) && online
           && port.contains(QLatin1String("USB"));
}

} // namespace tq
