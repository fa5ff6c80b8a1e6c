#include "link/RawJobs.h"

#include "link/DebugText.h"
#include "spooler/Spooler.h"

namespace tq::link {

namespace {

namespace sp = tq::spooler;

constexpr char kRawDataType[] = "RAW";

// One document of one page on an open printer; true when every byte was written.
bool WriteRawDocument(sp::PrinterHandle printer, const void* pBytes, quint32 nCount, const QString& strJobName)
{
    const sp::DocInfo1 doc{strJobName.toStdString(), {}, kRawDataType};
    if (sp::startDocPrinter(printer, doc) == 0)
        return false;
    bool written = false;
    if (sp::startPagePrinter(printer)) {
        std::uint32_t done = 0;
        written = sp::writePrinter(printer, pBytes, nCount, &done) && done == nCount;
        sp::endPagePrinter(printer);
    }
    sp::endDocPrinter(printer);
    return written;
}

} // namespace

bool PrintRawJob(const QString& strPrinterName, const QByteArray& bytes, const QString& strJobName)
{
    sp::ScopedPrinter printer(strPrinterName.toStdString(), sp::PRINTER_ACCESS_USE);
    if (!printer)
        return false;
    return WriteRawDocument(printer.get(), bytes.constData(), static_cast<quint32>(bytes.size()), strJobName);
}

bool PrintTestJob(const QString& strPrinterName, const void* pBytes, quint32 nCount)
{
    sp::ScopedPrinter printer(strPrinterName.toStdString(), sp::PRINTER_ACCESS_USE);
    if (!printer)
        return false;
    if (!WriteRawDocument(printer.get(), pBytes, nCount, QString::fromLatin1(kPrintTestJobName))) {
        debugLine("PrintTestJob: the job was not written to " + strPrinterName);
        return false;
    }
    return true;
}

} // namespace tq::link
