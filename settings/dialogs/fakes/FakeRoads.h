#pragma once
// One fake per printer road role, for the tests of every window that takes the roads: a
// scripted printer that writes each exchange into one shared call list, in the order made.
// A window's test fake derives from its window's road set and from the fakes of the roles that
// set holds.
#include "dialogs/PrinterRoads.h"

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

namespace tq::dialogs::fakes {

// The calls of all role fakes of one test object, a virtual base they share. It is copied, never
// moved: a test resets a fake by assigning it a fresh one, and a moved virtual base could be
// moved from twice.
struct CallLog {
    QStringList calls;

    CallLog() = default;
    CallLog(const CallLog&) = default;
    CallLog& operator=(const CallLog& other)
    {
        calls = other.calls;
        return *this;
    }
};

// Port "USB001", online, USB index 0. Records "usb <index> <hex>", "send <HEX> room <n>" and
// "status"; the port query and the index are not recorded.
struct FakePortRoad : virtual PortRoad, virtual CallLog {
    QString port = QStringLiteral("USB001");
    bool online = true;
    int usbIndex = 0;
    bool usbWriteOk = true;
    bool sessionOk = true;
    QList<QByteArray> replies; // one per session exchange that wants a reply, in order
    int status = 0x18;         // -1: the status byte cannot be read

    bool QueryPrinterPort(const QString&, QString& p, bool& on) override
    {
        p = port;
        on = online;
        return true;
    }
    int FindUSBPrinterIndex(const QString&) override { return usbIndex; }
    bool DoWriteUSBPrinter(const QByteArray& bytes, int index) override
    {
        calls << QStringLiteral("usb %1 %2").arg(index).arg(QString::fromLatin1(bytes.toHex(' ')));
        return usbWriteOk;
    }
    bool SessionWriteAndRead(const QString&, const QByteArray& bytes, quint32 room, QByteArray& reply) override
    {
        calls << QStringLiteral("send %1 room %2").arg(QString::fromLatin1(bytes.toHex(' ').toUpper())).arg(room);
        reply.clear();
        if (room > 0 && !replies.isEmpty())
            reply = replies.takeFirst().left(qsizetype(room));
        return sessionOk;
    }
    bool GetPrinterStatusByte(tq::link::TUSBPrinterPort&, const QString&, quint8& s) override
    {
        calls << QStringLiteral("status");
        if (status < 0)
            return false;
        s = quint8(status);
        return true;
    }

    // The session exchanges alone.
    QStringList sends() const { return calls.filter(QStringLiteral("send ")); }
};

// A stored "TimeData" and a printer that takes every job. Records "read timedata <maxChars>",
// "write timedata <text>", "raw <job> <hex>", "print <size>" and "port <file> <hex>".
struct FakePrinterDataRoad : virtual PrinterDataRoad, virtual CallLog {
    QString timeData = QStringLiteral("2017/08/09 10:10:33 0");
    bool timeDataOk = true;
    bool printOk = true;
    QByteArray printed; // the last test job
    bool portFileOk = true;

    bool ReadTimeData(const QString&, QString& text, int maxChars) override
    {
        calls << QStringLiteral("read timedata %1").arg(maxChars);
        text = timeData;
        return timeDataOk;
    }
    bool WriteTimeData(const QString&, const QString& text) override
    {
        calls << QStringLiteral("write timedata ") + text;
        return true;
    }
    bool PrintRawJob(const QString&, const QByteArray& bytes, const QString& job) override
    {
        calls << QStringLiteral("raw %1 %2").arg(job, QString::fromLatin1(bytes.toHex()));
        return printOk;
    }
    bool PrintTestJob(const QString&, const QByteArray& bytes) override
    {
        calls << QStringLiteral("print %1").arg(bytes.size());
        printed = bytes;
        return printOk;
    }
    bool WritePortFile(const QByteArray& bytes, const QString& file) override
    {
        calls << QStringLiteral("port %1 %2").arg(file, QString::fromLatin1(bytes.toHex()));
        return portFileOk;
    }
};

// A clock that stands still and waits that take no time. Records "sleep <ms>" and
// "pause <rounds>x<ms>"; the time slept and the message rounds are summed.
struct FakeClockRoad : virtual ClockRoad, virtual CallLog {
    QDateTime now = QDateTime(QDate(2026, 12, 31), QTime(7, 5, 9));
    int sleptMs = 0;
    int messageRounds = 0;
    std::function<void()> onPause; // runs inside each pause, as the window's messages would

    QDateTime Now() override { return now; }
    void Sleep(int ms) override
    {
        calls << QStringLiteral("sleep %1").arg(ms);
        sleptMs += ms;
    }
    void ProcessMessages() override { ++messageRounds; }
    void Pause(int rounds, int ms) override
    {
        calls << QStringLiteral("pause %1x%2").arg(rounds).arg(ms);
        messageRounds += rounds;
        sleptMs += rounds * ms;
        if (onPause)
            onPause();
    }
};

} // namespace tq::dialogs::fakes
