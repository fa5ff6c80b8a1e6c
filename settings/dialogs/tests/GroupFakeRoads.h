#pragma once
// Printer roads for the group dialogs' tests: a scripted printer that records what it is sent.
#include "dialogs/GroupRoads.h"
#include "dialogs/Waiting.h"
#include "dialogs/fakes/FakeRoads.h"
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

// The port fake's replies answer WriteAndReadPrinter, one each, in order.
struct GroupFakeRoads : tq::dialogs::GroupRoads, tq::dialogs::fakes::FakePortRoad {
    bool pageReadOk = true;
    QMap<int, qint32> pageValues; // item index -> value the page read delivers
    bool writeOk = true;
    int waitingCloseMs = 0;       // the close time of the last waiting window shown
    std::function<void()> during; // runs inside every exchange that processes messages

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
