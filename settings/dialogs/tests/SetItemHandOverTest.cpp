// The windows of start mode 1 and the group dialogs that follow a set: the item setting
// dialog is the main form with the other dialogs of the mode as its own, and a set of a sub
// group item opens the instance it was handed, arranged and captioned for the chosen value.
#include "SetItemFixture.h"

#include "dialogs/ItemDialogsOpen.h"
#include "dialogs/InkDry.h"
#include "dialogs/InkSet.h"
#include "dialogs/Inquiry.h"
#include "dialogs/InvoiceTypeSetGroup.h"
#include "dialogs/SetGroupItem.h"

#include <QTimer>

namespace {

using namespace setitem_test;

// Closes whatever modal dialog opens while it lives, so a modal showing returns.
class ModalCloser {
public:
    ModalCloser()
    {
        QObject::connect(&m_timer, &QTimer::timeout, [] {
            if (QWidget* modal = QApplication::activeModalWidget())
                modal->close();
        });
        m_timer.start(10);
    }

private:
    QTimer m_timer;
};

TEST_F(SetItemTest, StartMode1MakesTheItemDialogTheMainFormWithTheOtherDialogs)
{
    use(tq::menu::kPageBaseStart, kRadio);
    std::unique_ptr<QWidget> form(tq::OpenItemDialogs());
    auto* setItem = qobject_cast<TfrmSetItem*>(form.get());
    ASSERT_NE(setItem, nullptr);
    EXPECT_TRUE(setItem->testAttribute(Qt::WA_QuitOnClose));
    ASSERT_NE(setItem->GroupItemDialog(), nullptr);
    ASSERT_NE(setItem->InvoiceTypeDialog(), nullptr);
    EXPECT_EQ(setItem->GroupItemDialog()->parent(), setItem);
    EXPECT_EQ(setItem->InvoiceTypeDialog()->parent(), setItem);
    EXPECT_NE(setItem->findChild<TfrmInkSet*>(), nullptr);
    EXPECT_NE(setItem->findChild<TInquiry*>(), nullptr);
    EXPECT_NE(setItem->findChild<TInkDry*>(), nullptr);
    EXPECT_FALSE(setItem->isVisible());
}

TEST_F(SetItemTest, GroupDialogsAfterASetAreTheInstancesHandedOver)
{
    TfrmSetItem owner(nullptr, &m_roads);
    auto* group = new TFormSetGroupItem(&owner);
    auto* invoice = new TfrmInvoiceType_SetGruop(&owner);
    owner.SetGroupDialogs(group, invoice);
    tq::dialogs::SetItemRoads own;
    ModalCloser closer;

    own.ShowInvoiceTypeGroup(owner, 3, "Cut sheet");
    EXPECT_EQ(invoice->windowTitle(), "Cut sheet");
    EXPECT_TRUE(invoice->pnlItem2->isHidden()); // no booklet height for a cut sheet
    own.ShowInvoiceTypeGroup(owner, 4, "Passbook");
    EXPECT_FALSE(invoice->pnlItem2->isHidden());

    own.ShowGroupItem(owner, "Tear-off", 64);
    EXPECT_EQ(group->windowTitle(), "Tear-off");
    EXPECT_EQ(group->m_pm, tq::menu::kPageSubGroup64);
    EXPECT_EQ(owner.findChildren<TFormSetGroupItem*>().size(), 1);
}

} // namespace
