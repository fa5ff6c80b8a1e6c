#pragma once
// The printer roads of the ink dialogs (alignment, drying time, page count and ink), behind one
// small interface so the dialogs can be driven without a printer: the printer's port and session
// channel, its stored "TimeData", the clock, and the web address. The default roads are the
// program's own.
#include "dialogs/PrinterRoads.h"
#include "ui/MessageBoxService.h"

#include <QByteArray>
#include <QString>
#include <QtGlobal>

namespace tq::link {
class TUSBPrinterPort;
}

namespace tq::dialogs {

class InkSetRoads : public virtual PortRoad, public virtual PrinterDataRoad, public virtual ClockRoad {
public:
    // Opens an address with the system's default handler.
    virtual bool OpenWebAddress(const QString& strAddress);
};

// The program's roads.
InkSetRoads& DefaultInkSetRoads();

} // namespace tq::dialogs

namespace tq::dialogs::ink {

// The status byte of a printer that is busy with a maintenance task.
constexpr quint8 kStatusWorking = 0x1F;
// The printer's processing time after a read: rounds of pending messages and a short sleep.
constexpr int kSettleRounds = 51;
constexpr int kSettleSleepMs = 10;

// The printer's port through the roads; an offline printer gets the PrinterNotFound box
// (HintTitle, error icon) and false.
bool QueryOnlinePrinter(InkSetRoads& roads, QString& strPort);

// The printer's own processing time after a read: 51 rounds of pending messages and 10 ms.
void SettleAfterRead(InkSetRoads& roads);

// True, after the WaitingForPrinterWork box, while the printer reports that it is working.
bool RefuseWhilePrinterWorks(InkSetRoads& roads, tq::link::TUSBPrinterPort& port, const QString& strPort);

// Both of the above: true for an online printer that is not at work; otherwise its box.
bool PrinterReady(InkSetRoads& roads, tq::link::TUSBPrinterPort& port, QString& strPort);

// One query through the session channel with nReplyRoom bytes of room; data gets the count
// bytes from offset on. False when the exchange failed or the reply is too short to hold them.
bool QueryReply(InkSetRoads& roads, const QString& strInstruction, quint32 nReplyRoom, int offset, int count,
                QByteArray& data);

// Sends composed instruction text through the session channel without a reply.
bool SendInstruction(InkSetRoads& roads, const QString& strInstruction);

// The debug line of a value read for the item titled strTitle.
void DebugValueRead(const QString& strTitle, qint32 value);

// A box of the HintTitle caption.
void Hint(const QString& text, tq::ui::MsgIcon icon);

// The menu's AffirmReadDisable: the printer gives no value back, so a failed read is no error
// and the dialog shows the value it has.
bool NoReadBack();

// After a failed read: the PrinterStatusError box (ErrorTitle, warning), unless NoReadBack.
void ReportFailedRead();

} // namespace tq::dialogs::ink
