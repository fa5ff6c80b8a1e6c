/*
 * Answers the main window's printer requests by passing each to the spooler, the menu model or the
 * port list code, with no state kept here between calls.
 */
#include "app/MainView2Printer.h"

#include "link/LocalPortList.h"
#include "menu/SchemeOptions2.h"
#include "spooler/Spooler.h"

#include <QCoreApplication>

namespace tq {

namespace {

// The queue is asked for its first ten jobs, as the program start does.
constexpr std::uint32_t kJobsAsked = 10;

} // namespace

bool TMainViewPrinter::OpenPrinter(const QString& strPrinterName, bool& jobsWaiting)
{
    spooler::PrinterHandle printer = spooler::openPrinter(strPrinterName.toStdString());
    // jobsWaiting keeps the caller's value on this path, so the result must be checked first.
    if (!printer)
        return false;
    std::vector<spooler::JobInfo1> jobs;
    // A failed job query counts as an empty queue, so it does not stop the caller.
    jobsWaiting = spooler::enumJobs(printer, 0, kJobsAsked, jobs) && !jobs.empty();
    spooler::closePrinter(printer);
    return true;
}

bool TMainViewPrinter::ReadPageValues(menu::TSchemeOptions2& model, const QString& strPort, quint8 page)
{
    // The port name is turned into a USB index anew for each read.
    return model.GetPrinterValues_ForPage(FindUSBPrinterIndex(strPort), page);
}

int TMainViewPrinter::BuildLocalPortList(const QString& strOptions, QStringList& display, QStringList& files)
{
    return link::BuildLocalPortList(strOptions, &display, &files);
}

QString TMainViewPrinter::ProgramFile()
{
    return QCoreApplication::applicationFilePath();
}

} // namespace tq
