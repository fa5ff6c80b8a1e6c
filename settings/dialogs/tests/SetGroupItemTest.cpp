// The group item dialog: the panels a sub group fills, the marking of the printer's values and
// the one combined instruction it writes.
#include "GroupFakeRoads.h"
#include "support/QtApp.h"
#include "TestMenu.h"

#include "lang/GlobalString.h"
#include "dialogs/SetGroupItem.h"
#include "ui/MessageBoxService.h"

#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QStyleOptionViewItem>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using tq::ui::MsgIcon;

namespace {

// Sub group 1: five items (a two-byte item, a one-byte item, three more); sub group 2: four
// items, the first with titles in inches and millimetres; sub group 64: one item whose parameter count adds no value bytes.
const char kMenu[] =
    "[GlobalSettings]\nMenuVersion=0\n"
    "[SubGroup01]\nItemCount=5\n"
    "[SubGroup01Item01]\nTitle.EN=Offset\nNote.EN=After %s: 100%% of the mark\nGetInstruction=31\n"
    "SetInstruction= 1B 1D 1E 04 31 \nParameterCount=2\nRuleType=ENUM\nRule.EN=-5=Minus five,0=Zero,300=Far\n"
    "[SubGroup01Item02]\nTitle.EN=Tear\nGetInstruction=32\nSetInstruction=1B 1D 1E 04 32\nParameterCount=1\n"
    "RuleType=ENUM\nRule.EN=2=Two,16=Sixteen,-1=Back,16=Sixteen again\n"
    "[SubGroup01Item03]\nTitle.EN=C\nGetInstruction=33\nSetInstruction=1B 1D 1E 04 "
    "33\nRuleType=ENUM\nRule.EN=0=Off,1=On\n"
    "[SubGroup01Item04]\nTitle.EN=D\nGetInstruction=34\nSetInstruction=1B 1D 1E 04 "
    "34\nRuleType=ENUM\nRule.EN=0=Off,1=On\n"
    "[SubGroup01Item05]\nTitle.EN=E\nGetInstruction=35\nSetInstruction=1B 1D 1E 04 "
    "35\nRuleType=ENUM\nRule.EN=0=Off,1=On\n"
    "[SubGroup02]\nItemCount=4\n"
    "[SubGroup02Item01]\nTitle.EN=P\nRuleType=SERIAL\n"
    "Rule.EN=Min=-60,Max=60,Step=1,DisplayAdd=0,mmMultiply=0.4233,Title=/60^inch\n"
    "[SubGroup02Item02]\nTitle.EN=Q\nRuleType=ENUM\nRule.EN=0=Off,1=On\n"
    "[SubGroup02Item03]\nTitle.EN=R\nRuleType=ENUM\nRule.EN=0=Off,1=On\n"
    "[SubGroup02Item04]\nTitle.EN=S\nRuleType=ENUM\nRule.EN=0=Off,1=On\n"
    "[SubGroup64]\nItemCount=1\n"
    "[SubGroup64Item01]\nTitle.EN=Bits\nSetInstruction=1B 1D 1E 04 "
    "36\nParameterCount=3\nRuleType=ENUM\nRule.EN=0=Off,1=On\n";

const QString kEnter = QStringLiteral("1b 1d 1e 05 01 1b 1d 1f");
const QString kSave = QStringLiteral("1b 1d 1e 05 02 1b 1d 1f");

class GroupItemDialog : public ::testing::Test {
protected:
    void SetUp() override
    {
        ensureQtApp();
        m_saved = g_GlobalString;
        g_GlobalString.HintTitle = "Hint";
        g_GlobalString.PrinterNotFound = "PrinterNotFound";
        g_GlobalString.SetPrinterSuccess = "SetPrinterSuccess";
        g_GlobalString.SetPrinterFail = "SetPrinterFail";
        g_GlobalString.ParametersBtnCancel = "Cancel";
        g_GlobalString.ParametersBtnReturn = "Return";
        g_GlobalString.ParametersBtnSet = "Set";
        g_GlobalString.ParametersNoteTitle = "Note";

        ASSERT_TRUE(LoadTestMenu(m_dir, kMenu));
        ASSERT_EQ(tq::g_SchemeOptions->GetItemLength(tq::menu::kPageSubGroup1), 5);
        tq::g_strPrinterName = "Ostravel ZT-408";
    }
    void TearDown() override
    {
        g_GlobalString = m_saved;
        tq::g_SchemeOptions.reset();
        tq::g_strPrinterName.clear();
    }

    static QList<int> shownPanels(const TFormSetGroupItem& w)
    {
        QList<int> shown;
        for (int k = 0; k < TFormSetGroupItem::kPanels; ++k)
            if (!w.pnlItem[k]->isHidden())
                shown << k + 1;
        return shown;
    }
    static int chosen(const QListWidget* list)
    {
        const auto selected = list->selectedItems();
        return selected.isEmpty() ? -1 : list->row(selected.first());
    }

    // Opens the dialog for a sub group, choosing rows (-1: none), and presses Set.
    std::vector<tq::ui::RecordingMessageBoxService::Box> setWith(TFormSetGroupItem& w, int subGroup,
                                                                 const QList<int>& rows)
    {
        w.SetParameters("Chosen", subGroup);
        w.FormShow();
        for (int k = 0; k < rows.size(); ++k)
            if (rows[k] >= 0)
                w.lst[k]->setCurrentRow(rows[k]);
        tq::ui::RecordingMessageBoxService boxes;
        tq::ui::ScopedMessageBoxService scope(&boxes);
        w.btnSet->click();
        return boxes.boxes();
    }

    QTemporaryDir m_dir;
    TGlobalString m_saved;
};

TEST_F(GroupItemDialog, SubGroupSizesTheDialogAndFillsItsPanels)
{
    struct Case {
        int subGroup;
        QSize size;
        QList<int> panels;
    };
    // One instance for every opening, as in the program: a smaller group hides the panels of
    // a larger one, and four items return to the design width after a narrower opening.
    const Case cases[] = {
        {1, {519 + 170 + 10, 468}, {1, 2, 3, 4, 5}},
        {64, {3 + 170 + 10, 300}, {1}},
        {2, {695, 300}, {1, 2, 3, 4}},
    };
    GroupFakeRoads roads;
    TFormSetGroupItem w(nullptr, &roads);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.subGroup);
        w.SetParameters("Chosen", c.subGroup);
        EXPECT_EQ(w.m_pm, c.subGroup + 127);
        w.FormShow();
        EXPECT_EQ(w.m_iItems, c.panels.size());
        EXPECT_EQ(w.size(), c.size);
        EXPECT_EQ(shownPanels(w), c.panels);
        for (const QWidget* button : {w.btnSet, w.btnCancel})
            EXPECT_TRUE(w.rect().contains(QRect(button->mapTo(&w, QPoint()), button->size())))
                << button->objectName().toStdString();
    }
    w.SetParameters("Cut sheet", 1);
    w.FormShow();
    EXPECT_EQ(w.windowTitle(), "Cut sheet");
    EXPECT_EQ(w.lblInfo->text(), "After Cut sheet: 100% of the mark");
    EXPECT_EQ(w.lblName[1]->text(), "Tear");
    ASSERT_EQ(w.lst[0]->count(), 3);
    EXPECT_EQ(w.lst[0]->item(2)->text(), "Far");
    EXPECT_EQ(w.btnSet->text(), "Set");
    EXPECT_EQ(w.btnCancel->text(), "Cancel");
    EXPECT_EQ(w.grp1->title(), "Note");
    EXPECT_TRUE(w.grp1->font().bold());
    EXPECT_FALSE(w.lblInfo->font().bold());
}

TEST_F(GroupItemDialog, ValueTitlesFitTheirLists)
{
    // The tab before the millimetres must not push them out of the narrow list.
    GroupFakeRoads roads;
    TFormSetGroupItem w(nullptr, &roads);
    w.SetParameters("Chosen", 2);
    w.show();
    const QListWidget* list = w.lst[0];
    ASSERT_EQ(list->count(), 121);
    ASSERT_TRUE(list->item(0)->text().contains(QLatin1Char('\t')));
    QStyleOptionViewItem option;
    option.initFrom(list);
    option.font = list->font();
    for (int row : {0, 60, 120}) {
        SCOPED_TRACE(list->item(row)->text().toStdString());
        const QModelIndex index = list->model()->index(row, 0);
        EXPECT_LE(list->itemDelegate()->sizeHint(option, index).width(), list->viewport()->width());
    }
}

TEST_F(GroupItemDialog, SubGroupWithoutAPageIsRefused)
{
    GroupFakeRoads roads;
    TFormSetGroupItem w(nullptr, &roads);
    for (int subGroup : {65, 0, -200, 129 + 256}) {
        SCOPED_TRACE(subGroup);
        try {
            w.SetParameters("Chosen", subGroup);
            ADD_FAILURE() << "no error";
        } catch (const ESubGroupOutOfIndex& e) {
            EXPECT_EQ(std::string(e.what()), "SubGroup out of index: " + std::to_string(subGroup));
        }
    }
}

TEST_F(GroupItemDialog, MarksWhatThePrinterHolds)
{
    // Item 2 has the value 16 twice: the last entry stays marked. A value outside the rule
    // marks nothing.
    GroupFakeRoads roads;
    roads.usbIndex = 3;
    roads.pageValues = {{0, -5}, {1, 16}, {2, 7}};
    TFormSetGroupItem w(nullptr, &roads);
    w.SetParameters("Chosen", 1);
    w.FormShow();
    EXPECT_EQ(roads.calls, QStringList{"page 3 128"});
    EXPECT_EQ(chosen(w.lst[0]), 0);
    EXPECT_EQ(chosen(w.lst[1]), 3);
    EXPECT_EQ(chosen(w.lst[2]), -1);

    // A failed read shows the values held before.
    roads.pageReadOk = false;
    tq::g_SchemeOptions->SetItem_ValueCurrent(tq::menu::kPageSubGroup1, 0, 300);
    w.FormShow();
    EXPECT_EQ(chosen(w.lst[0]), 2);
    EXPECT_EQ(chosen(w.lst[1]), 3);

    // Offline or off the USB road: no read and nothing marked.
    for (auto setup : {+[](GroupFakeRoads& r) { r.online = false; }, +[](GroupFakeRoads& r) { r.port = "LPT1:"; }}) {
        GroupFakeRoads other;
        setup(other);
        TFormSetGroupItem v(nullptr, &other);
        v.SetParameters("Chosen", 1);
        v.FormShow();
        EXPECT_TRUE(other.calls.isEmpty());
        EXPECT_EQ(chosen(v.lst[0]), -1);
    }
}

TEST_F(GroupItemDialog, WritesEveryChosenValueInOneInstruction)
{
    struct Case {
        const char* name;
        int subGroup;
        QList<int> rows;
        QString items; // the item frames between Enter and Save
    };
    const Case cases[] = {
        {"nothing chosen", 1, {}, ""},
        {"negative two-byte value, one-byte value",
         1,
         {0, 1},
         "1b 1d 1e 04 31 05 80 1b 1d 1f 1b 1d 1e 04 32 10 1b 1d 1f "},
        {"two-byte value low byte first, negative one-byte value",
         1,
         {2, 2},
         "1b 1d 1e 04 31 2c 01 1b 1d 1f 1b 1d 1e 04 32 ff 1b 1d 1f "},
        {"only the fifth list", 1, {-1, -1, -1, -1, 1}, "1b 1d 1e 04 35 01 1b 1d 1f "},
        {"no value bytes for other counts", 64, {1}, "1b 1d 1e 04 36 1b 1d 1f "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GroupFakeRoads roads;
        roads.usbIndex = 2;
        // The printer holds values no rule lists, so only the rows chosen here are marked.
        roads.pageValues = {{0, 99}, {1, 99}, {2, 99}, {3, 99}, {4, 99}};
        TFormSetGroupItem w(nullptr, &roads);
        const auto boxes = setWith(w, c.subGroup, c.rows);
        ASSERT_EQ(roads.calls.size(), 2);
        EXPECT_EQ(roads.calls[1], "usb 2 " + kEnter + " " + c.items + kSave);
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0].text, "SetPrinterSuccess");
        EXPECT_EQ(boxes[0].caption, "Hint");
        EXPECT_EQ(boxes[0].icon, MsgIcon::Information);
        EXPECT_EQ(w.result(), QDialog::Accepted);
        EXPECT_EQ(w.btnCancel->text(), "Return");
    }
}

TEST_F(GroupItemDialog, FailedOrImpossibleWritesKeepTheDialogOpen)
{
    struct Case {
        const char* name;
        void (*setup)(GroupFakeRoads&);
        const char* box; // "" for none
        bool written;
    };
    const Case cases[] = {
        {"offline", [](GroupFakeRoads& r) { r.online = false; }, "PrinterNotFound", false},
        {"not a USB port", [](GroupFakeRoads& r) { r.port = "LPT1:"; }, "", false},
        {"USB port the library does not list", [](GroupFakeRoads& r) { r.usbIndex = -1; }, "SetPrinterFail", false},
        {"write incomplete", [](GroupFakeRoads& r) { r.usbWriteOk = false; }, "SetPrinterFail", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GroupFakeRoads roads;
        c.setup(roads);
        TFormSetGroupItem w(nullptr, &roads);
        const auto boxes = setWith(w, 1, {1});
        EXPECT_EQ(roads.calls.filter("usb ").size(), c.written ? 1 : 0);
        ASSERT_EQ(boxes.size(), *c.box ? 1u : 0u);
        if (*c.box) {
            EXPECT_EQ(boxes[0].text, c.box);
            EXPECT_EQ(boxes[0].icon, MsgIcon::Error);
        }
        EXPECT_NE(w.result(), QDialog::Accepted);
        EXPECT_EQ(w.btnCancel->text(), "Cancel");
    }
}

// The page read keeps processing window messages: meanwhile nothing can start a second
// exchange or close the dialog.
TEST_F(GroupItemDialog, ControlsAreLockedWhileThePageIsRead)
{
    GroupFakeRoads roads;
    TFormSetGroupItem w(nullptr, &roads);
    bool setEnabled = true, listsEnabled = true;
    roads.during = [&] {
        setEnabled = w.btnSet->isEnabled() || w.btnCancel->isEnabled();
        listsEnabled = w.lst[0]->isEnabled();
        w.btnSet->click();
        w.reject();
    };
    w.SetParameters("Chosen", 1);
    w.show();
    EXPECT_FALSE(setEnabled);
    EXPECT_FALSE(listsEnabled);
    EXPECT_TRUE(w.isVisible());
    EXPECT_EQ(roads.calls, QStringList{"page 0 128"});
    EXPECT_TRUE(w.btnSet->isEnabled());
    EXPECT_TRUE(w.lst[0]->isEnabled());
    w.btnCancel->click();
    EXPECT_FALSE(w.isVisible());
}

} // namespace
