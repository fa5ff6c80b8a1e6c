#pragma once
// Printer roads for the group dialogs' tests: a scripted printer that records what it is sent.
#include "dialogs/GroupRoads.h"
#include "dialogs/Waiting.h"
#include "link/ProgramValues.h"
#include "menu/SchemeOptions2.h"

#include <QList>
#include <QMap>
#include <QStringList>
#include <QTimer>
#include <functional>
#include <ostream>

// Readable QString values in failure messages.
inline void PrintTo(const QString& text, std::ostream* os)
{
    *os << '"' << text.toStdString() << '"';
}

struct GroupFakeRoads : tq::dialogs::GroupRoads {
    QString port = QStringLiteral("USB001");
    bool online = true;
    int usbIndex = 0;
    bool usbWriteOk = true;
    bool pageReadOk = true;
    QMap<int, qint32> pageValues; // item index -> value the page read delivers
    bool writeOk = true;
    QList<QByteArray> replies;    // one per WriteAndReadPrinter, in order
    QStringList calls;
    int waitingCloseMs = 0;       // the close time of the last waiting window shown
    std::function<void()> during; // runs inside every exchange that processes messages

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
    bool GetPrinterValues_ForPage(int index, quint8 page) override
    {
        calls << QStringLiteral("page %1 %2").arg(index).arg(page);
        if (during)
            during();
        if (!pageReadOk)
            return false;
        for (auto it = pageValues.cbegin(); it != pageValues.cend(); ++it)
            tq::g_SchemeOptions->SetItem_ValueCurrent(page, it.key(), it.value());
        return true;
    }
    bool WritePrinter(const QByteArray& bytes) override
    {
        calls << QStringLiteral("write ") + QString::fromLatin1(bytes.toHex(' '));
        if (during)
            during();
        return writeOk;
    }
    bool WriteAndReadPrinter(const QByteArray& bytes, QByteArray& reply) override
    {
        calls << QStringLiteral("read ") + QString::fromLatin1(bytes.toHex(' '));
        if (during)
            during();
        reply = replies.isEmpty() ? QByteArray() : replies.takeFirst();
        return !reply.isEmpty();
    }
    void ShowWaitingModal(TfrmWaiting& window) override
    {
        calls << QStringLiteral("waiting");
        waitingCloseMs = window.tmrClose->interval();
    }
};
