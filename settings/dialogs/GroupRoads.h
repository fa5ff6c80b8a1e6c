#pragma once
// The printer roads of the two group dialogs, behind one small interface so the dialogs can be
// driven without a printer. The default roads are the program's own (the menu model
// g_SchemeOptions, the spooler's port query, the USB port library).
#include <QByteArray>
#include <QString>
#include <QtGlobal>

class TfrmWaiting;

namespace tq::dialogs {

class GroupRoads {
public:
    // WriteAndReadPrinter reads at most this many bytes (a 512-byte buffer, highest index 511).
    static constexpr int kReplyRoom = 512;

    virtual ~GroupRoads() = default;

    virtual bool QueryPrinterPort(const QString& strPrinterName, QString& strPort, bool& bOnline);
    virtual int FindUSBPrinterIndex(const QString& strPortName);
    virtual bool DoWriteUSBPrinter(const QByteArray& bytes, int iUSBPrinter);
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
