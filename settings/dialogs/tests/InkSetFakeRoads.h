#pragma once
// Printer roads of the ink dialogs without a printer: a port and online flag, one scripted
// reply per session exchange, the stored "TimeData" and the status byte. Every call is
// written down; sleeps and message rounds are only counted.
#include "dialogs/InkSetRoads.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

struct InkFakeRoads : tq::dialogs::InkSetRoads {
    QString port = QStringLiteral("USB001");
    bool online = true;
    bool sessionOk = true;
    QList<QByteArray> replies; // one per exchange that wants a reply, in order
    QString timeData = QStringLiteral("2017/08/09 10:10:33 0");
    int status = 0x18; // -1: no status
    QStringList calls; // "send <hex> room <n>", "timedata", "status", "web <address>"
    int sleptMs = 0;
    int messageRounds = 0;

    bool QueryPrinterPort(const QString&, QString& p, bool& on) override
    {
        p = port;
        on = online;
        return true;
    }
    bool SessionWriteAndRead(const QString&, const QByteArray& bytes, quint32 room, QByteArray& reply) override
    {
        calls << QStringLiteral("send %1 room %2").arg(QString::fromLatin1(bytes.toHex(' ').toUpper())).arg(room);
        reply.clear();
        if (room > 0 && !replies.isEmpty())
            reply = replies.takeFirst().left(qsizetype(room));
        return sessionOk;
    }
    bool ReadTimeData(const QString&, QString& text, int) override
    {
        calls << QStringLiteral("timedata");
        text = timeData;
        return true;
    }
    bool GetPrinterStatusByte(tq::link::TUSBPrinterPort&, const QString&, quint8& s) override
    {
        calls << QStringLiteral("status");
        if (status < 0)
            return false;
        s = quint8(status);
        return true;
    }
    bool OpenWebAddress(const QString& address) override
    {
        calls << QStringLiteral("web ") + address;
        return true;
    }
    void Sleep(int ms) override { sleptMs += ms; }
    void ProcessMessages() override { ++messageRounds; }

    // The exchanges alone, without status queries and "TimeData".
    QStringList sends() const { return calls.filter(QStringLiteral("send ")); }
};
