#pragma once
// The USB printers of the USB port library as the port lists show them, the port library's
// index of a port name, and direct writes to one of them.
#include <QByteArray>
#include <QString>
#include <QStringList>

namespace tq::link {

// The field of an IEEE 1284 device id after key ("MDL:", "MFG:"): at most the 50 characters
// that follow the key, cut before the first ";"; empty when those characters hold no ";" or
// the key is absent.
QString DeviceIdField(const QString& strDeviceId, const QString& strKey);

// Appends, for every listed printer whose device id has a model field key, MFG + MDL +
// separator + port name to display and its device path to files. Returns display's count.
int ListUSBPrinters(QStringList& display, QStringList& files, const QString& strSeparator);

// The port library's index of the last listed printer (device id with "MDL:") whose port
// name equals strPortName exactly; -1 when there is none.
int FindUSBPrinterIndex(const QString& strPortName);

// Writes the bytes to printer index (0-based) through the port library; true when all went.
bool DoWriteUSBPrinter(const QByteArray& bytes, int iUSBPrinter);

} // namespace tq::link
