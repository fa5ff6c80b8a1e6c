#pragma once
// The port list of the main window: the local option "LocalPorts" ("LPT1  COM1  _USB") turned
// into display names and port files.
#include <QString>
#include <QStringList>

namespace tq::link {

inline constexpr char kUsbPortsToken[] = "_USB"; // stands for every listed USB printer
inline constexpr char kUsbDisplaySeparator[] = " - ";

// Tokens split at blanks (runs count as one) and commas; a token in double quotes may hold
// blanks.
QStringList SplitPortTokens(const QString& strText);

// Clears both lists and fills them token by token: "_USB" appends the USB printers
// (ListUSBPrinters with " - "), any other token starting with "_" is dropped, the rest go to
// both lists unchanged. Returns the file list's count, -1 when a list is missing.
int BuildLocalPortList(const QString& strPortOptions, QStringList* display, QStringList* files);

} // namespace tq::link
