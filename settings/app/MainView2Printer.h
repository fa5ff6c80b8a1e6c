#pragma once
// What the main window asks of the printer and the spooler, behind one interface so the
// window can be laid out and driven without a printer: the printer's port, its stored
// "TimeData" and the waits, and of its own the spooler's printer, the page read, the local port
// list and the program's file. The default is the program's own.
#include "dialogs/PrinterRoads.h"

#include <QString>
#include <QStringList>
#include <QtGlobal>

namespace tq::menu {
class TSchemeOptions2;
}

namespace tq {

class TMainViewPrinter : public virtual dialogs::PortRoad,
                         public virtual dialogs::PrinterDataRoad,
                         public virtual dialogs::ClockRoad {
public:
    // False when the spooler cannot open the printer; jobsWaiting: its queue holds a job.
    virtual bool OpenPrinter(const QString& strPrinterName, bool& jobsWaiting);
    // Reads the page's values from the USB printer on strPort into the items' ValueCurrent.
    virtual bool ReadPageValues(menu::TSchemeOptions2& model, const QString& strPort, quint8 page);
    virtual int BuildLocalPortList(const QString& strOptions, QStringList& display, QStringList& files);
    // The program's own file; its options file and default scheme lie beside it.
    virtual QString ProgramFile();
};

} // namespace tq
