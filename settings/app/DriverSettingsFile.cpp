#include "app/DriverSettingsFile.h"

#include "spooler/SpoolFolder.h"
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
    const QString directory = QString::fromStdString(spooler::getPrinterDriverDirectory().value_or(std::string()));
    // A CUPS driver name can come from a print server on the network: the model names a file
    // in the driver directory and never climbs out of it.
    const QString model = ModelOfDriverName(QString::fromStdString(info->driverName));
    strPath = directory + QStringLiteral("/3/") + QString::fromStdString(spooler::fileNameOf(model.toStdString())) +
              QStringLiteral("_Settings.Dat");
    return true;
}

} // namespace tq
