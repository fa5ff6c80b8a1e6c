#include "dialogs/GroupRoads.h"

#include "dialogs/Waiting.h"
#include "link/ProgramValues.h"
#include "menu/SchemeOptions2.h"

#include <algorithm>

namespace tq::dialogs {

bool GroupRoads::GetPrinterValues_ForPage(int iUSBPrinter, quint8 page)
{
    return tq::g_SchemeOptions && tq::g_SchemeOptions->GetPrinterValues_ForPage(iUSBPrinter, page);
}

bool GroupRoads::WritePrinter(const QByteArray& bytes)
{
    return tq::g_SchemeOptions && tq::g_SchemeOptions->WritePrinter(bytes.constData(), qint32(bytes.size()));
}

bool GroupRoads::WriteAndReadPrinter(const QByteArray& bytes, QByteArray& reply)
{
    reply.clear();
    if (!tq::g_SchemeOptions)
        return false;
    QByteArray buffer(kReplyRoom, '\0');
    qint32 count = kReplyRoom;
    const bool ok = tq::g_SchemeOptions->WriteAndReadPrinter(bytes.constData(), qint32(bytes.size()), buffer.data(),
                                                             kReplyRoom - 1, count, false);
    if (ok && count >= 0 && count <= kReplyRoom)
        reply = buffer.left(count);
    return ok;
}

void GroupRoads::ShowWaitingModal(TfrmWaiting& window)
{
    window.exec();
}

GroupRoads& DefaultGroupRoads()
{
    static GroupRoads roads;
    return roads;
}

} // namespace tq::dialogs
