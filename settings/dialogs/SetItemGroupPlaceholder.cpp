// Stands in for the group dialogs after a set while their forms are not built into the program.
#include "dialogs/Placeholder.h"
#include "dialogs/SetItem.h"
#include "dialogs/SetItemRoads.h"

namespace tq::dialogs {

void SetItemRoads::ShowInvoiceTypeGroup(TfrmSetItem& owner, int, const QString& strCaption)
{
    TfrmPlaceholder dialog(owner.Item(), QStringLiteral("TfrmInvoiceType_SetGruop"), &owner);
    dialog.setWindowTitle(strCaption);
    dialog.exec();
}

void SetItemRoads::ShowGroupItem(TfrmSetItem& owner, const QString& strTitle, qint32)
{
    TfrmPlaceholder dialog(owner.Item(), QStringLiteral("TFormSetGroupItem"), &owner);
    dialog.setWindowTitle(strTitle);
    dialog.exec();
}

} // namespace tq::dialogs
