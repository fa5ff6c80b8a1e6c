#pragma once
// The port of a spooler printer and whether it is usable. Online together with a port name
// that contains "USB" is the program's test for a printer that the USB paths can reach.
#include <QString>

namespace tq::link {

// False, with port and online untouched, for an empty name, a printer the spooler cannot
// open, or one without level-2 information. Otherwise port := the printer's port name and
// online := the work-offline attribute is clear.
bool QueryPrinterPort(const QString& strPrinterName, QString& strPort, bool& bOnline);

// The USB test above: online and the port name contains "USB".
bool IsOnlineUsbPrinter(const QString& strPrinterName, QString* pPort = nullptr);

} // namespace tq::link
