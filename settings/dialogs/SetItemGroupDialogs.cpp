// The group dialogs that follow a set in the item setting dialog: the instances of start mode
// 1 when the dialog has them, else one made for this opening.
#include "dialogs/InvoiceTypeSetGroup.h"
#include "dialogs/SetGroupItem.h"
#include "dialogs/SetItem.h"
#include "dialogs/SetItemRoads.h"
#include "ui/WindowOwner.h"

#include <memory>

namespace tq::dialogs {

namespace {

template <class Dialog> Dialog* instanceOrNew(Dialog* instance, std::unique_ptr<Dialog>& owned, QWidget* parent)
{
    if (instance)
        return instance;
    owned = std::make_unique<Dialog>(parent);
    return owned.get();
}

// In front of the item dialog that opens it, which stays on top.
void showOver(QDialog* dialog, QWidget* owner)
{
    tq::ui::ownBy(dialog, owner);
    dialog->exec();
}

} // namespace

void SetItemRoads::ShowInvoiceTypeGroup(TfrmSetItem& owner, int sel, const QString& strCaption)
{
    std::unique_ptr<TfrmInvoiceType_SetGruop> owned;
    TfrmInvoiceType_SetGruop* dialog = instanceOrNew(owner.InvoiceTypeDialog(), owned, &owner);
    dialog->ArrangeForValueIndex(sel);
    dialog->setWindowTitle(strCaption);
    showOver(dialog, &owner);
}

void SetItemRoads::ShowGroupItem(TfrmSetItem& owner, const QString& strTitle, qint32 iSubGroup)
{
    std::unique_ptr<TFormSetGroupItem> owned;
    TFormSetGroupItem* dialog = instanceOrNew(owner.GroupItemDialog(), owned, &owner);
    dialog->SetParameters(strTitle, iSubGroup);
    showOver(dialog, &owner);
}

} // namespace tq::dialogs
