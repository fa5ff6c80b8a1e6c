#include "app/DriverSettingsFile.h"

#include "spooler/Spooler.h"

namespace tq {

QString ModelOfDriverName(const QString& strDriverName)
{
    const qsizetype blank = strDriverName.indexOf(QLatin1Char(' '));
    return blank < 0 ? strDriverName : strDriverName.mid(blank + 1);
}

bool GetDriverSettingsFile(const QString& strPrinterName, QString& strPath)
{
    if (strPrinterName.isEmpty())
        return false;
    spooler::ScopedPrinter printer(spooler::openPrinter(strPrinterName.toStdString()));
    if (!printer)
        return false;
    const auto info = spooler::getPrinter2(printer.get());
    if (!info)
        return false;
    // A spooler without a driver directory still counts as found; the path then names no file.
    const QString directory =
        QString::fromStdString(spooler::getPrinterDriverDirectory().value_or(std::string()));
    strPath = directory + QStringLiteral("/3/") + ModelOfDriverName(QString::fromStdString(info->driverName))
              + QStringLiteral("_Settings.Dat");
    return true;
}

} // namespace tq
