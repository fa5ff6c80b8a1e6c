/*
 * Forwards the dialog's own requests to the global scheme options and the system layer. Without
 * scheme options a read reports failure and the values file request does nothing. One shared
 * instance, built on first use, serves every caller.
 */
#include "dialogs/SetItemRoads.h"

#include "link/ProgramValues.h"
#include "menu/SchemeOptions2.h"
#include "system/System.h"

namespace tq::dialogs {

bool SetItemRoads::GetItemValueFromPrinter(qint32& iPrinterItemValue)
{
    return tq::g_SchemeOptions && tq::g_SchemeOptions->GetItemValueFromPrinter(iPrinterItemValue);
}

void SetItemRoads::CreatePrinterValuesIni_ForPage(quint8 page)
{
    if (tq::g_SchemeOptions)
        tq::g_SchemeOptions->CreatePrinterValuesIni_ForPage(page);
}

void SetItemRoads::OpenWebAddress(const QString& strAddress)
{
    tq::sys::openWebAddress(strAddress.toStdString());
}

SetItemRoads& DefaultSetItemRoads()
{
    static SetItemRoads roads;
    return roads;
}

} // namespace tq::dialogs
