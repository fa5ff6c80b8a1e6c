// Both group dialogs on the program's own roads against a virtual ZT-408 on a local spool
// folder: what one opening sets, the next opening reads back and marks.
#include "GroupFakeRoads.h"
#include "support/QtApp.h"

#include "Zt408OnSpoolFolder.h"

#include "lang/GlobalString.h"
#include "dialogs/InvoiceTypeSetGroup.h"
#include "dialogs/SetGroupItem.h"
#include "link/ProgramValues.h"
#include "menu/SchemeOptions2.h"
#include "ui/MessageBoxService.h"

#include <QLineEdit>
#include <QListWidget>
#include <QLocale>
#include <QPushButton>
#include <gtest/gtest.h>

namespace {

using tq::test::LocalSpoolFolder;
using tq::test::VirtualPrinterProcess;

// The program's roads, except that the measurement's waiting window is not shown: the
// virtual printer measures in a few milliseconds.
struct NoWaitingRoads : tq::dialogs::GroupRoads {
    void ShowWaitingModal(TfrmWaiting&) override {}
};

int chosen(const QListWidget* list)
{
    const auto selected = list->selectedItems();
    return selected.isEmpty() ? -1 : list->row(selected.first());
}

class GroupDialogsOnVirtualPrinter : public ::testing::Test {
protected:
    LocalSpoolFolder m_folder;
    std::unique_ptr<VirtualPrinterProcess> m_printer;
    tq::ui::RecordingMessageBoxService m_boxes;
    tq::ui::ScopedMessageBoxService m_scope{&m_boxes};
    NoWaitingRoads m_roads;

    void SetUp() override
    {
        ensureQtApp();
        QLocale::setDefault(QLocale::c());
        m_saved = g_GlobalString;
        g_GlobalString.SetPrinterSuccess = "SetPrinterSuccess";
        m_printer = tq::test::StartZt408OnSpoolFolder(m_folder);
        ASSERT_TRUE(m_printer->running());
        ASSERT_EQ(tq::g_SchemeOptions->GetItemLength(tq::menu::kPageSubGroup1), 2);
    }
    void TearDown() override
    {
        g_GlobalString = m_saved;
        tq::g_SchemeOptions.reset();
        tq::g_strPrinterName.clear();
        QLocale::setDefault(QLocale::system());
    }

    TGlobalString m_saved;
};

TEST_F(GroupDialogsOnVirtualPrinter, SubGroupValuesSetInOneWriteAreReadBack)
{
    {
        TFormSetGroupItem w;
        w.SetParameters("Black mark", 1);
        w.FormShow();
        // A new printer holds the defaults: offset 0 (row 60 of -60 ... 60), tear 20 (row 10).
        EXPECT_EQ(chosen(w.lst[0]), 60);
        EXPECT_EQ(chosen(w.lst[1]), 10);
        w.lst[0]->setCurrentRow(55);
        w.lst[1]->setCurrentRow(15);
        w.btnSet->click();
        EXPECT_EQ(m_boxes.texts(), QStringList{"SetPrinterSuccess"});
        EXPECT_EQ(w.result(), QDialog::Accepted);
    }
    TFormSetGroupItem again;
    again.SetParameters("Black mark", 1);
    again.FormShow();
    EXPECT_EQ(chosen(again.lst[0]), 55);
    EXPECT_EQ(chosen(again.lst[1]), 15);
    tq::menu::TSettingItem offset;
    tq::g_SchemeOptions->GetItem(tq::menu::kPageSubGroup1, 0, offset);
    EXPECT_EQ(offset.ValueCurrent, -5);
}

TEST_F(GroupDialogsOnVirtualPrinter, InvoiceParametersAndMeasurement)
{
    {
        TfrmInvoiceType_SetGruop w(nullptr, &m_roads);
        w.ArrangeForValueIndex(4);
        w.FormShow();
        w.lst1->setCurrentRow(17); // -2/60 inch
        w.lst3->setCurrentRow(3);
        w.lst4->setCurrentRow(2);  // two layers
        w.medt1->setText("101.6"); // 240/60 inch
        w.btnSet->click();
        EXPECT_EQ(w.result(), QDialog::Accepted);
    }
    TfrmInvoiceType_SetGruop w(nullptr, &m_roads);
    w.ArrangeForValueIndex(4);
    w.FormShow();
    EXPECT_EQ(chosen(w.lst1), 17);
    EXPECT_EQ(chosen(w.lst3), 3);
    EXPECT_EQ(chosen(w.lst4), 2);
    EXPECT_EQ(w.medt1->text(), "102.0");

    // The printer's measurement of a new printer: 480/60 inch.
    w.btnDetect->click();
    EXPECT_EQ(w.medt1->text(), "203.0");
    EXPECT_EQ(w.btnDetect->toolTip(), "1e0");
    EXPECT_TRUE(m_boxes.texts().filter("PrinterNotFound").isEmpty());
}

} // namespace
