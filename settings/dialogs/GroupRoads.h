#pragma once
// The printer roads of the two group dialogs: the printer's port, and the menu model
// g_SchemeOptions's exchanges and the waiting window, behind one small interface so the dialogs
// can be driven without a printer. The default roads are the program's own.
#include "dialogs/PrinterRoads.h"

#include <QByteArray>
#include <QString>
#include <QtGlobal>

class TfrmWaiting;

namespace tq::dialogs {

class GroupRoads : public virtual PortRoad {
public:
    // WriteAndReadPrinter reads at most this many bytes (a 512-byte buffer, highest index 511).
    static constexpr int kReplyRoom = 512;

    // Reads every ValueCurrent of the page from USB printer iUSBPrinter in one exchange.
    virtual bool GetPrinterValues_ForPage(int iUSBPrinter, quint8 page);
    // The menu model's ready-made buffer roads for g_strPrinterName; an offline printer gets
    // the PrinterNotFound box from them. reply gets the bytes received (not aligned).
    virtual bool WritePrinter(const QByteArray& bytes);
    virtual bool WriteAndReadPrinter(const QByteArray& bytes, QByteArray& reply);
    // Shows the waiting window modally until it closes itself.
    virtual void ShowWaitingModal(TfrmWaiting& window);
};

// The program's roads.
GroupRoads& DefaultGroupRoads();

} // namespace tq::dialogs
