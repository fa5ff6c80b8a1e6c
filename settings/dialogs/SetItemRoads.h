#pragma once
// Everything the item setting dialog reaches outside itself, behind one small interface so the
// dialog and its ink tasks can be driven without a printer: the port query, the item read,
// instructions through the session channel, the status byte, the printer's stored TimeData,
// raw print jobs, the values file, the web address, the clock, the waits, and the group
// dialogs that follow a set. The default roads are the program's own.
#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QtGlobal>

class TfrmSetItem;
namespace tq::link { class TUSBPrinterPort; }

namespace tq::dialogs {

class SetItemRoads {
public:
    virtual ~SetItemRoads() = default;

    virtual bool QueryPrinterPort(const QString& strPrinterName, QString& strPort, bool& bOnline);
    // The current item (g_iMenuPage, g_iItemIndex) through the session channel.
    virtual bool GetItemValueFromPrinter(qint32& iPrinterItemValue);
    // Sends the bytes through the session channel without asking for a reply; true when the
    // port component delivered them.
    virtual bool SendInstruction(const QString& strPrinterName, const QByteArray& bytes);
    // The printer's status byte on its spooler port; false when it cannot be read.
    virtual bool GetPrinterStatusByte(tq::link::TUSBPrinterPort& port, const QString& strPort,
                                      quint8& byStatus);
    // TimeData as text, at most maxChars characters; false when it cannot be read.
    virtual bool ReadTimeData(const QString& strPrinterName, QString& text, int maxChars);
    virtual bool WriteTimeData(const QString& strPrinterName, const QString& text);
    // One raw job "Print test"; true when the printer took the job.
    virtual bool PrintTestJob(const QString& strPrinterName, const QByteArray& bytes);
    virtual void CreatePrinterValuesIni_ForPage(quint8 page);
    virtual void OpenWebAddress(const QString& strAddress);
    virtual QDateTime Now();
    // rounds times: sleep 0 ms, process pending window messages, sleep msEach.
    virtual void Pause(int rounds, int msEach);

    // The group dialogs that follow a successful set (shown modally over owner).
    virtual void ShowInvoiceTypeGroup(TfrmSetItem& owner, int sel, const QString& strCaption);
    virtual void ShowGroupItem(TfrmSetItem& owner, const QString& strTitle, qint32 iSubGroup);
};

// The program's roads.
SetItemRoads& DefaultSetItemRoads();

} // namespace tq::dialogs
