#pragma once
// What the main window asks of the printer and the spooler, behind one interface so the
// window can be laid out and driven without a printer. The default is the program's own.
#include <QString>
#include <QStringList>
#include <QtGlobal>

namespace tq::menu { class TSchemeOptions2; }

namespace tq {

class TMainViewPrinter {
public:
    virtual ~TMainViewPrinter() = default;

    // False when the spooler cannot open the printer; jobsWaiting: its queue holds a job.
    virtual bool OpenPrinter(const QString& strPrinterName, bool& jobsWaiting);
    virtual bool QueryPrinterPort(const QString& strPrinterName, QString& strPort, bool& bOnline);
    // Reads the page's values from the USB printer on strPort into the items' ValueCurrent.
    virtual bool ReadPageValues(menu::TSchemeOptions2& model, const QString& strPort, quint8 page);
    // Gives the printer its processing time after a read while the window keeps painting.
    virtual void SettleAfterRead();
    virtual int BuildLocalPortList(const QString& strOptions, QStringList& display, QStringList& files);
    // "TimeData" as text (read into a 100-byte buffer); false when it cannot be read.
    virtual bool ReadTimeData(const QString& strPrinterName, QString& text);
    virtual bool WriteTimeData(const QString& strPrinterName, const QString& text, quint32 nBytes);
    // The program's own file; its options file and default scheme lie beside it.
    virtual QString ProgramFile();
};

} // namespace tq
