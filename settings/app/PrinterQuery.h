#pragma once
// What the program asks the spooler about its printer: the driver's settings file of the
// printer's model, and the printer's port with its online state. QtCore only, so the menu model
// and the printer link can use it.
#include <QString>

namespace tq {

// The driver's settings file of the printer's model: driver directory + "/3/" + model +
// "_Settings.Dat", where the model is the driver name after its first blank (a name without a
// blank is taken whole). False, with the path untouched, for an empty name, a printer the
// spooler cannot open, or one without level-2 information.
bool GetDriverSettingsFile(const QString& strPrinterName, QString& strPath);

// The printer's port name ("USB001", "LPT1:") and whether it is online (the work-offline
// attribute is clear). False, with port and online untouched, for an empty name or a printer the
// spooler cannot open or describe. Online together with a port name containing "USB" is the
// program's test for a printer that the USB paths can reach (see IsUsbReachable).
bool QueryPrinterPort(const QString& strPrinterName, QString& strPort, bool& bOnline);

// QueryPrinterPort succeeded, the printer is online and its port name contains "USB".
bool IsUsbReachable(const QString& strPrinterName);

} // namespace tq
