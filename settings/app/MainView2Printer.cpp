#include "app/MainView2Printer.h"

#include "link/LocalPortList.h"
#include "link/QueryPrinterPort.h"
#include "link/SessionChannel.h"
#include "link/UsbPrinterList.h"
#include "menu/SchemeOptions2.h"
#include "spooler/Spooler.h"
#include "ui/Application.h"

#include <QCoreApplication>
#include <QThread>

namespace tq {

namespace {

// The queue is asked for its first ten jobs, as the program start does.
constexpr std::uint32_t kJobsAsked = 10;
// After a page read the printer needs about half a second before it takes the next request.
constexpr int kSettleRounds = 51;
constexpr int kSettleSleepMs = 10;
constexpr quint32 kTimeDataRoom = 100;

} // namespace

bool TMainViewPrinter::OpenPrinter(const QString& strPrinterName, bool& jobsWaiting)
{
    spooler::PrinterHandle printer = spooler::openPrinter(strPrinterName.toStdString());
    if (!printer)
        return false;
    std::vector<spooler::JobInfo1> jobs;
    jobsWaiting = spooler::enumJobs(printer, 0, kJobsAsked, jobs) && !jobs.empty();
    spooler::closePrinter(printer);
    return true;
}

bool TMainViewPrinter::QueryPrinterPort(const QString& strPrinterName, QString& strPort, bool& bOnline)
{
    return link::QueryPrinterPort(strPrinterName, strPort, bOnline);
}

bool TMainViewPrinter::ReadPageValues(menu::TSchemeOptions2& model, const QString& strPort, quint8 page)
{
    return model.GetPrinterValues_ForPage(link::FindUSBPrinterIndex(strPort), page);
}

void TMainViewPrinter::SettleAfterRead()
{
    for (int i = 0; i < kSettleRounds; ++i) {
        QThread::msleep(0);
        ui::Application::processMessages();
        QThread::msleep(kSettleSleepMs);
    }
}

int TMainViewPrinter::BuildLocalPortList(const QString& strOptions, QStringList& display, QStringList& files)
{
    return link::BuildLocalPortList(strOptions, &display, &files);
}

bool TMainViewPrinter::ReadTimeData(const QString& strPrinterName, QString& text)
{
    char16_t buffer[kTimeDataRoom / 2] = {};
    quint32 size = kTimeDataRoom;
    if (!link::ReadTimeData(strPrinterName, buffer, size))
        return false;
    const qsizetype chars = qsizetype(std::min(size, kTimeDataRoom) / 2);
    text = QString::fromUtf16(buffer, chars);
    // The stored value may carry a terminator of its own.
    text.truncate(text.indexOf(QChar(0)) < 0 ? text.size() : text.indexOf(QChar(0)));
    return true;
}

bool TMainViewPrinter::WriteTimeData(const QString& strPrinterName, const QString& text, quint32 nBytes)
{
    return link::WriteTimeData(strPrinterName, text, nBytes);
}

QString TMainViewPrinter::ProgramFile()
{
    return QCoreApplication::applicationFilePath();
}

} // namespace tq
