#pragma once
// The driver's settings file of a printer's model, as the spooler knows the printer. (The
// printer's port and online state come from link/QueryPrinterPort.h.)
#include <QString>

namespace tq {

// Driver directory + "/3/" + model + "_Settings.Dat", where the model is the driver name after
// its first blank (a name without a blank is taken whole), written as a file name (a "/" as
// "%2F", as the spool folder writes printer names). False, with the path untouched, for
// an empty name, a printer the spooler cannot open, or one without level-2 information.
bool GetDriverSettingsFile(const QString& strPrinterName, QString& strPath);

// The model in a driver name: what follows its first blank, or the whole name without one.
QString ModelOfDriverName(const QString& strDriverName);

} // namespace tq
