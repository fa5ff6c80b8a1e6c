#pragma once
// Everything the item setting dialog reaches outside itself, behind one small interface so the
// dialog and its ink tasks can be driven without a printer: the printer's port and session
// channel, its stored TimeData and raw print jobs, the clock and the waits; and of its own the
// item read, the values file, the web address and the group dialogs that follow a set. The
// default roads are the program's own.
#include "dialogs/PrinterRoads.h"

#include <QByteArray>
#include <QString>
#include <QtGlobal>

class TfrmSetItem;

namespace tq::dialogs {

class SetItemRoads : public virtual PortRoad, public virtual PrinterDataRoad, public virtual ClockRoad {
public:
    // The current item (g_iMenuPage, g_iItemIndex) through the session channel.
    virtual bool GetItemValueFromPrinter(qint32& iPrinterItemValue);
    virtual void CreatePrinterValuesIni_ForPage(quint8 page);
    virtual void OpenWebAddress(const QString& strAddress);

    // The group dialogs that follow a successful set (shown modally over owner).
    virtual void ShowInvoiceTypeGroup(TfrmSetItem& owner, int sel, const QString& strCaption);
    virtual void ShowGroupItem(TfrmSetItem& owner, const QString& strTitle, qint32 iSubGroup);
};

// The program's roads.
SetItemRoads& DefaultSetItemRoads();

} // namespace tq::dialogs
