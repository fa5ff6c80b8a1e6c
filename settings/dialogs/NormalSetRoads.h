#pragma once
// The printer roads of the direct parameter window, behind one small interface so the window
// can be driven without a printer: the printer's port, raw jobs and port files, the menu
// model's read-back, the clock. The default roads are the program's own.
#include "dialogs/PrinterRoads.h"

#include <QByteArray>
#include <QString>

namespace tq::dialogs {

class NormalSetRoads : public virtual PortRoad, public virtual PrinterDataRoad, public virtual ClockRoad {
public:
    // One worker exchange that sends strWriteHex and reads at most reply's size bytes into
    // reply, handed back from its first 1B 1D 1E; nCount gets the bytes received.
    virtual bool ReadBack(int iUSBPrinter, const QString& strWriteHex, quint32 dwTimeOutAdd, QByteArray& reply,
                          int& nCount);
};

// The program's roads.
NormalSetRoads& DefaultNormalSetRoads();

} // namespace tq::dialogs
