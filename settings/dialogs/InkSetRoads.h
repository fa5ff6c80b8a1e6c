#pragma once
// The printer roads of the ink dialogs (alignment, drying time, page count and ink), behind one
// small interface so the dialogs can be driven without a printer. The default roads are the
// program's own: the spooler's port query, the session channel and the stored "TimeData".
#include <QByteArray>
#include <QString>
#include <QtGlobal>

namespace tq::link { class TUSBPrinterPort; }

namespace tq::dialogs {

class InkSetRoads {
public:
    virtual ~InkSetRoads() = default;

    virtual bool QueryPrinterPort(const QString& strPrinterName, QString& strPort, bool& bOnline);
    // Sends bytes through the session channel; reply gets at most nReplyRoom bytes (resized to
    // what came). True when the exchange succeeded.
    virtual bool SessionWriteAndRead(const QString& strPrinterName, const QByteArray& bytes,
                                     quint32 nReplyRoom, QByteArray& reply);
    // The stored "TimeData" text of at most maxChars characters.
    virtual bool ReadTimeData(const QString& strPrinterName, QString& text, int maxChars);
    // The printer's status byte on the spooler port strPort, asked through port.
    virtual bool GetPrinterStatusByte(tq::link::TUSBPrinterPort& port, const QString& strPort,
                                      quint8& byStatus);
    // Opens an address with the system's default handler.
    virtual bool OpenWebAddress(const QString& strAddress);
    virtual void Sleep(int ms);
    virtual void ProcessMessages();
};

// The program's roads.
InkSetRoads& DefaultInkSetRoads();

} // namespace tq::dialogs
