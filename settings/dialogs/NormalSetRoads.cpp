#include "dialogs/NormalSetRoads.h"

#include "link/ProgramValues.h"
#include "menu/SchemeOptions2.h"

namespace tq::dialogs {

bool NormalSetRoads::ReadBack(int iUSBPrinter, const QString& strWriteHex, quint32 dwTimeOutAdd, QByteArray& reply,
                              int& nCount)
{
    if (!tq::g_SchemeOptions)
        return false;
    nCount = int(reply.size());
    return tq::g_SchemeOptions->DoWriteAndReadPrinter(iUSBPrinter, strWriteHex, reply.data(), nCount - 1, nCount, true,
                                                      false, dwTimeOutAdd, true);
}

NormalSetRoads& DefaultNormalSetRoads()
{
    static NormalSetRoads roads;
    return roads;
}

} // namespace tq::dialogs
