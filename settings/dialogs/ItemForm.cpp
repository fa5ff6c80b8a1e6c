#include "dialogs/ItemForm.h"

#include "link/ProgramValues.h"
#include "menu/SchemeOptions2.h"

#include <QApplication>

namespace tq::dialogs {

void LoadCurrentItem(tq::menu::TSettingItem& item)
{
    if (tq::g_SchemeOptions)
        tq::g_SchemeOptions->GetItem(tq::g_iMenuPage, tq::g_iItemIndex, item);
    QApplication::setApplicationDisplayName(tq::g_strPrinterName);
}

} // namespace tq::dialogs
