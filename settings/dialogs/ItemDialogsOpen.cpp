// The hand-over from the program start to the windows of start mode 1 (app/ItemDialogsOpen.h):
// the item setting dialog is the main form; the other dialogs of the mode are created with it
// and live as long as it does.
#include "dialogs/ItemDialogsOpen.h"

#include "dialogs/SetItem.h"
#include "dialogs/InkDry.h"
#include "dialogs/InkSet.h"
#include "dialogs/Inquiry.h"
#include "dialogs/InvoiceTypeSetGroup.h"
#include "dialogs/SetGroupItem.h"

#include <QCoreApplication>

namespace tq {

QWidget* OpenItemDialogs()
{
    auto* form = new TfrmSetItem;
    form->setAttribute(Qt::WA_QuitOnClose);
    // The program ends with its main form, even when the form closes during a wait that runs
    // before the message loop.
    QObject::connect(form, &QDialog::finished, form, [] {
        QMetaObject::invokeMethod(QCoreApplication::instance(), &QCoreApplication::quit, Qt::QueuedConnection);
    });
    new TfrmInkSet(form);
    new TInquiry(form);
    new TInkDry(form);
    form->SetGroupDialogs(new TFormSetGroupItem(form), new TfrmInvoiceType_SetGruop(form));
    return form;
}

} // namespace tq
