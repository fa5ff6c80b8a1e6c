#pragma once
// The roads from the dialogs and the main window to the printer, one small interface per role,
// so a window can be driven without a printer. Each default is the program's own road; a
// window's own road set (GroupRoads, InkSetRoads, ...) adds what only it needs.
#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QtGlobal>

namespace tq::link {
class TUSBPrinterPort;
}

namespace tq::dialogs {

// The printer's port: the spooler's port query, the USB port library's index and direct
// writes, the session channel to the port component, and the status byte.
class PortRoad {
public:
    virtual ~PortRoad() = default;

    // strPort gets the printer's port; bOnline whether its port component answers.
    virtual bool QueryPrinterPort(const QString& strPrinterName, QString& strPort, bool& bOnline);
    virtual int FindUSBPrinterIndex(const QString& strPortName);
    virtual bool DoWriteUSBPrinter(const QByteArray& bytes, int iUSBPrinter);
    // Sends bytes through the session channel; reply gets at most nReplyRoom bytes (resized to
    // what came). True when the exchange succeeded.
    virtual bool SessionWriteAndRead(const QString& strPrinterName, const QByteArray& bytes, quint32 nReplyRoom,
                                     QByteArray& reply);
    // The printer's status byte on the spooler port strPort, asked through port; false for a
    // port that is no USB port or a byte that cannot be read.
    virtual bool GetPrinterStatusByte(tq::link::TUSBPrinterPort& port, const QString& strPort, quint8& byStatus);

    // Sends bytes through the session channel without asking for a reply.
    bool SendInstruction(const QString& strPrinterName, const QByteArray& bytes);
};

// What the spooler keeps and takes for the printer: its stored "TimeData", raw jobs and port
// files.
class PrinterDataRoad {
public:
    virtual ~PrinterDataRoad() = default;

    // "TimeData" as text of at most maxChars characters; false when it cannot be read.
    virtual bool ReadTimeData(const QString& strPrinterName, QString& text, int maxChars);
    virtual bool WriteTimeData(const QString& strPrinterName, const QString& text);
    virtual bool PrintRawJob(const QString& strPrinterName, const QByteArray& bytes, const QString& strJobName);
    // One raw job "Print test"; true when the printer took the job.
    virtual bool PrintTestJob(const QString& strPrinterName, const QByteArray& bytes);
    virtual bool WritePortFile(const QByteArray& bytes, const QString& strPortFile);
};

// The clock and the waits that keep the windows painting.
class ClockRoad {
public:
    virtual ~ClockRoad() = default;

    virtual QDateTime Now();
    virtual void Sleep(int ms);
    // One round of pending window messages.
    virtual void ProcessMessages();
    // rounds times: pending window messages, then a sleep of msEach.
    virtual void Pause(int rounds, int msEach);
};

} // namespace tq::dialogs
