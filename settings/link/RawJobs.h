#pragma once
// Raw print jobs through the spooler: the bytes go to the printer's queue as one document of
// data type "RAW".
#include <QByteArray>
#include <QString>

namespace tq::link {

inline constexpr char kPrinterSettingJobName[] = "Printer setting job";
inline constexpr char kPrintTestJobName[] = "Print test";

// Opens the printer, writes the bytes as one page of one document; false when the printer
// cannot be opened or the document not started. The result is the write's.
bool PrintRawJob(const QString& strPrinterName, const QByteArray& bytes, const QString& strJobName);

// The same under the name "Print test"; a job the spooler did not take whole is logged and
// gives false, as a printer that cannot be opened does.
bool PrintTestJob(const QString& strPrinterName, const void* pBytes, quint32 nCount);

} // namespace tq::link
