// The item setting dialog: presentations, the value read and its marking, the set instruction's
// bytes, what follows a set, cancelling and the web link.
#include "SetItemFixture.h"

#include <QApplication>
#include <QButtonGroup>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>

#if defined(__SANITIZE_ADDRESS__)
// Fontconfig keeps what it parsed from its configuration until the process ends.
extern "C" const char* __lsan_default_suppressions()
{
    // LeakSanitizer drops a leak when a frame of its allocation stack matches this pattern. Leaks
    // that do not pass through the library are still reported.
    return "leak:libfontconfig.so\n";
}
#endif

namespace {

using namespace setitem_test;
using tq::menu::kPageBase;
using tq::menu::kPageMaintenance;
using tq::ui::MsgIcon;

// These eight bytes precede the item's instruction in the frame of a set.
constexpr char kEnter[] = "1B 1D 1E 05 01 1B 1D 1F";
// Begins with the three bytes 1B 1D 1F that also end kEnter, so the item bytes in the test tables
// stop before them.
constexpr char kTailSave[] = "1B 1D 1F 1B 1D 1E 05 02 1B 1D 1F";

// The log entry expected for one set: enter, item bytes and tail travel in a single send.
// Splitting them into several sends would fail the comparisons even with the same bytes.
QString frames(const char* itemBytes)
{
    return QStringLiteral("send %1 %2 %3 room 0").arg(kEnter, itemBytes, kTailSave);
}

// Three titles give radio buttons, while none, four or more give a list; the action items show a
// picture instead. kLongList has no written titles, but its range of 3 to 22 in steps of 1 makes
// 20 entries.
TEST_F(SetItemTest, PresentationFollowsTheNumberOfTitles)
{
    struct Case {
        quint8 page;
        int item;
        int mode;
        int height;
        const char* panel;
        QStringList buttons; // shown buttons, left to right
    };
    // The radio form is 3 * 21 + 200 = 263 high. Lists are 260 with none or four entries, 320 with
    // six, and 330 with both 20 and 21, so the height stops following the count there.
    const Case cases[] = {
        {kPageBase, kRadio, TfrmSetItem::smRadio, 3 * 21 + 200, "pnlType1", {"btnDefault", "btnSet", "btnCancel"}},
        {kPageBase, kTwoByte, TfrmSetItem::smList, 260, "pnlType2", {"btnDefault", "btnSet", "btnCancel"}},
        {kPageBase, kBitSet, TfrmSetItem::smList, 320, "pnlType2", {"btnDefault", "btnSet", "btnCancel"}},
        {kPageBase, kNoRule, TfrmSetItem::smList, 260, "pnlType2", {"btnDefault", "btnSet", "btnCancel"}},
        {kPageBase, kLongList, TfrmSetItem::smList, 330, "pnlType2", {"btnDefault", "btnSet", "btnCancel"}},
        {kPageMaintenance, kClean, TfrmSetItem::smPicture, 390, "pnlType3", {"btnInkset", "btnCancel"}},
        {kPageMaintenance, kPattern, TfrmSetItem::smPicture, 390, "pnlType3", {"btnInkset", "btnClean", "btnCancel"}},
        {kPageMaintenance,
         kHead,
         TfrmSetItem::smPicture,
         390,
         "pnlType3",
         {"btnBack", "btnNext", "btnInkset", "btnCancel"}},
        // The print button stands beside the default button, covering neither it nor the set button.
        {kPageMaintenance,
         kAdjust,
         TfrmSetItem::smList,
         330,
         "pnlType2",
         {"btnDefault", "btnInkset", "btnSet", "btnCancel"}},
    };
    for (const Case& c : cases) {
        auto w = open(c.page, c.item);
        SCOPED_TRACE(w->Item().Name.toStdString());
        EXPECT_EQ(w->m_iShowMode, c.mode);
        EXPECT_EQ(w->height(), c.height);
        EXPECT_EQ(w->windowTitle(), w->Item().Title);
        // Checks all three panels, so a panel left visible from another presentation fails as well
        // as a missing one.
        for (QFrame* panel : {w->pnlType1, w->pnlType2, w->pnlType3})
            EXPECT_EQ(panel->isVisible(), panel->objectName() == c.panel) << panel->objectName().toStdString();
        QList<QPushButton*> shown;
        for (QPushButton* b : w->pnlBottom->findChildren<QPushButton*>()) {
            if (b->isVisible())
                shown << b;
        }
        // findChildren does not return screen order, so the buttons are sorted by position before
        // their names are compared.
        std::sort(shown.begin(), shown.end(), [](auto* a, auto* b) { return a->x() < b->x(); });
        QStringList names;
        for (QPushButton* b : shown)
            names << b->objectName();
        EXPECT_EQ(names, c.buttons);
        // Side by side on the form, none covering another.
        for (qsizetype i = 0; i < shown.size(); ++i) {
            const QRect r = shown[i]->geometry();
            EXPECT_GE(r.left(), 0) << names[i].toStdString();
            // QRect::right() is the last pixel inside the rectangle, left + width - 1, so the
            // limit is width - 1 and not width.
            EXPECT_LE(r.right(), w->width() - 1) << names[i].toStdString();
            if (i + 1 < shown.size()) {
                // For the same reason right() must be strictly less than the neighbour's x: equal
                // values would mean one shared pixel column.
                EXPECT_LT(r.right(), shown[i + 1]->x()) << names[i].toStdString();
            }
        }
        EXPECT_TRUE(w->pnlInfo->isVisible());
    }
}

TEST_F(SetItemTest, ListTakesTheSelectionKindOfTheItem)
{
    // The bit set is the item with three parameter bytes and lets several entries be chosen at
    // once. kTwoByte holds one number out of its list, so it takes a single selection.
    auto bits = open(kPageBase, kBitSet);
    EXPECT_EQ(bits->lst2->selectionMode(), QAbstractItemView::MultiSelection);
    EXPECT_EQ(bits->lst2->toolTip(), "CanSelectMultiItem");
    auto single = open(kPageBase, kTwoByte);
    EXPECT_EQ(single->lst2->selectionMode(), QAbstractItemView::SingleSelection);
    EXPECT_EQ(single->lst2->toolTip(), "CanSelectAnItem");
    EXPECT_EQ(single->lst2->count(), 4);
    EXPECT_EQ(single->lblInfo->text(), QString()); // the item has no note
}

TEST_F(SetItemTest, ActionItemsShowTheirPictureAndAreNeverRead)
{
    auto w = open(kPageMaintenance, kClean);
    EXPECT_EQ(w->PictureName(), "Img_Clean");
    EXPECT_EQ(w->tsb3->height(), 194);
    EXPECT_EQ(w->lblInfo->text(), "Cleans the head"); // Explain, not Note
    // The item's single rule entry counts as chosen from the start, without an answer from the
    // printer.
    EXPECT_EQ(w->m_iValueIndex, 0);
    EXPECT_EQ(w->btnInkset->x(), 108);
    // tasks() leaves out the status queries, so this says that no item read took place, not that
    // the port was never asked.
    EXPECT_TRUE(m_roads.tasks().isEmpty());

    // A guided change opens on its first step: there is nothing to go back to, the action button
    // waits for the last step, and Next carries the text "Start".
    auto guide = open(kPageMaintenance, kHead);
    EXPECT_FALSE(guide->btnBack->isEnabled());
    EXPECT_FALSE(guide->btnInkset->isEnabled());
    EXPECT_EQ(guide->btnNext->text(), "Start");
    EXPECT_EQ(
        std::vector<int>({guide->btnBack->x(), guide->btnNext->x(), guide->btnInkset->x(), guide->btnCancel->x()}),
        std::vector<int>({20, 100, 180, 260}));

    auto check = open(kPageMaintenance, kPattern);
    EXPECT_EQ(check->btnInkset->text(), "Print");
    // The alignment item is read like any value item and offers its print button at 100.
    auto align = open(kPageMaintenance, kAdjust);
    EXPECT_EQ(align->btnInkset->text(), "Print");
    EXPECT_EQ(align->btnInkset->x(), 100);
    // The log has not been cleared since the test began, so this also shows that the cleaning, the
    // head guide and the pattern opened above caused no read.
    EXPECT_EQ(m_roads.tasks(), QStringList({"read", "pause 51x10"}));
    // One without an id to ask for is not read: nothing would answer it.
    m_roads.calls.clear();
    auto unread = open(kPageMaintenance, kAdjustNoRead);
    EXPECT_TRUE(m_roads.tasks().isEmpty());
    EXPECT_TRUE(m_boxes.boxes().empty());

    // A picture that is missing gives way to the program's fallback picture, not to an empty area.
    auto missing = open(kPageMaintenance, kNoPicture);
    EXPECT_EQ(missing->PictureName(), "100_Settings");
    // The name alone would not show that the picture was loaded; the texture in the viewport's
    // palette does.
    EXPECT_FALSE(missing->tsb3->viewport()->palette().brush(QPalette::Window).texture().isNull());
    EXPECT_EQ(missing->tsb3->height(), 194);
}

// A pick of the value the printer holds enables Set too, so it can be sent again: in the radio
// group and in the list, whose marked entry a click does not change.
TEST_F(SetItemTest, PickingTheMarkedValueEnablesSet)
{
    // Sends real mouse events because the row is already selected: selecting it again from code
    // would change nothing and so raise no change signal. The dialog has to notice the click
    // itself.
    const auto clickRow = [](QListWidget& list, int row) {
        // visualItemRect is in viewport coordinates, which is why the events go to the viewport
        // and not to the list.
        const QPoint at = list.visualItemRect(list.item(row)).center();
        for (QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
            // Qt's convention for the held buttons: the pressed button is included on press and
            // already missing on release.
            QMouseEvent click(type, at, list.viewport()->mapToGlobal(at), Qt::LeftButton,
                              type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton, Qt::NoModifier);
            QApplication::sendEvent(list.viewport(), &click);
        }
    };
    struct Case {
        int item;
        qint32 value;
        std::function<void(TfrmSetItem&)> pick;
        qint32 index;
    };
    // Value 5 is the second rule entry of kRadio, index 1, and -3 is the first entry of kTwoByte,
    // index 0. Clicking a radio button that is already checked emits clicked but not toggled, so a
    // handler on toggled alone would miss it.
    const Case cases[] = {
        {kRadio, 5, [](TfrmSetItem& w) { w.rg1Buttons->button(1)->click(); }, 1},
        {kTwoByte, -3, [&](TfrmSetItem& w) { clickRow(*w.lst2, 0); }, 0},
    };
    for (const Case& c : cases) {
        m_roads.values = {c.value};
        auto w = open(kPageBase, c.item);
        SCOPED_TRACE(w->Item().Name.toStdString());
        // Without this mark the pick below would be an ordinary change of value and the test would
        // prove nothing.
        ASSERT_EQ(w->m_iValueIndex, c.index);
        ASSERT_FALSE(w->btnSet->isEnabled());
        c.pick(*w);
        EXPECT_TRUE(w->btnSet->isEnabled());
        EXPECT_EQ(w->m_iValueIndex, c.index);
    }
}

TEST_F(SetItemTest, ReadValueIsMarked)
{
    struct Case {
        int item;
        QList<qint32> values;
        int radio;       // checked radio, -1 none
        QList<int> rows; // selected list rows
        qint32 index;    // m_iValueIndex
        bool setEnabled;
    };
    // 0xA00000 is 0x800000 + 0x200000, bits 23 and 21, which selects rows 0 and 2. For a bit set
    // m_iValueIndex holds the whole mask and not a row. The value 7 is none of the radio item's 0,
    // 5 and 9, so nothing is checked.
    const Case cases[] = {
        {kRadio, {5}, 1, {}, 1, false},
        {kRadio, {7}, -1, {}, tq::menu::kNoValue, false}, // matches no rule value
        {kTwoByte, {-3}, -1, {0}, 0, false},
        {kBitSet, {0xA00000}, -1, {0, 2}, 0xA00000, false}, // entry k is bit 23 - k
        {kInvoice, {2}, -1, {2}, 2, true},                  // an item with a sub group can be set again
    };
    for (const Case& c : cases) {
        m_roads.values = c.values;
        auto w = open(kPageBase, c.item);
        SCOPED_TRACE(w->Item().Name.toStdString());
        EXPECT_EQ(w->rg1ItemIndex(), c.radio);
        QList<int> rows;
        for (QListWidgetItem* it : w->lst2->selectedItems())
            rows << w->lst2->row(it);
        // selectedItems promises no order, so the rows are sorted before the comparison.
        std::sort(rows.begin(), rows.end());
        EXPECT_EQ(rows, c.rows);
        EXPECT_EQ(w->m_iValueIndex, c.index);
        // The raw answer is kept even when no entry matches: the second case holds 7 here while
        // m_iValueIndex is kNoValue.
        EXPECT_EQ(w->m_iPrinterItemValue, c.values.first());
        EXPECT_EQ(w->btnSet->isEnabled(), c.setEnabled);
    }
    EXPECT_TRUE(m_boxes.boxes().empty());
}

TEST_F(SetItemTest, FailedReadsSayWhy)
{
    struct Case {
        const char* name;
        bool online;
        bool affirmReadDisable;
        QStringList boxes;
        QStringList calls;
        QList<MsgIcon> icons;
    };
    // Offline, the read is not even tried, so the call list is empty. Online without an answer it
    // is tried once and reported, unless the no-read-back mode is on, which keeps the box away but
    // still marks nothing.
    const Case cases[] = {
        {"offline", false, false, {"Hint: PrinterNotFound"}, {}, {MsgIcon::Error}},
        {"no answer", true, false, {"ErrorTitle: PrinterStatusError"}, {"read"}, {MsgIcon::Warning}},
        {"no answer in the no-read-back mode", true, true, {}, {"read"}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        m_boxes.clear();
        m_roads.calls.clear();
        m_roads.online = c.online;
        // An empty list makes the fake's reads fail.
        m_roads.values.clear();
        // Stays on in the scheme options after the last case. TearDown drops that object, so the
        // setting does not reach the next test.
        tq::g_SchemeOptions->SetAffirmReadDisableStatus(c.affirmReadDisable);
        auto w = open(kPageBase, kRadio);
        EXPECT_EQ(boxTexts(), c.boxes);
        EXPECT_EQ(boxIcons(), c.icons);
        EXPECT_EQ(m_roads.tasks(), c.calls);
        EXPECT_EQ(w->rg1ItemIndex(), -1);
        EXPECT_FALSE(w->btnSet->isEnabled());
    }
}

// Chooses as a user would: a radio button, list rows, or the default button.
struct Choice {
    // A radio index of -1 and an empty row list both mean that the control is left alone, so an
    // untouched Choice picks nothing.
    int radio = -1;
    QList<int> rows;
    bool useDefault = false;
};
Choice radio(int index)
{
    return {index, {}, false};
}
Choice rows(QList<int> r)
{
    return {-1, std::move(r), false};
}
Choice byDefault()
{
    return {-1, {}, true};
}
Choice nothing()
{
    return {-1, {}, false};
}

// Works on the dialog's real widgets, so its own handlers run and decide whether Set becomes
// enabled.
void choose(TfrmSetItem& w, const Choice& c)
{
    if (c.radio >= 0)
        w.rg1Buttons->button(c.radio)->click();
    // Toggles rather than selects: a row that the read has already marked would be cleared. Tests
    // therefore let the printer hold a value that does not mark the rows they pick.
    for (int row : c.rows)
        w.lst2->item(row)->setSelected(!w.lst2->item(row)->isSelected());
    // Moves the current row along, as a click would. NoUpdate is needed because the overload
    // without a flag would also touch the selection just made.
    if (!c.rows.isEmpty())
        w.lst2->setCurrentRow(c.rows.first(), QItemSelectionModel::NoUpdate);
    if (c.useDefault)
        w.btnDefault->click();
}

TEST_F(SetItemTest, SetSendsTheValueBytesBetweenEnterAndSave)
{
    struct Case {
        const char* name;
        int item;
        Choice choice;
        const char* itemBytes;
    };
    // As two bytes, 300 is 0x012C and goes out as 2C 01, while -3 is magnitude 3 with the top bit
    // of the high byte set, 03 80. A bit set goes high byte first: entries 0 and 2 are 0xA00000,
    // sent as A0 00 00. Its default 4718592 is 0x480000, bits 22 and 19, so entries 1 and 4. The
    // blanks around the radio item's instruction in the menu do not reach the frame.
    const Case cases[] = {
        {"one byte", kRadio, radio(1), "1B 1D 1E 06 10 05"},
        {"two bytes, negative: sign and magnitude", kTwoByte, rows({0}), "1B 1D 1E 04 13 03 80"},
        {"two bytes, low byte first", kTwoByte, rows({1}), "1B 1D 1E 04 13 2C 01"},
        {"bit set, entries 0 and 2", kBitSet, rows({0, 2}), "1B 1D 1E 04 27 A0 00 00"},
        {"bit set default", kBitSet, byDefault(), "1B 1D 1E 04 27 48 00 00"},
        {"default of an enumerated item", kRadio, byDefault(), "1B 1D 1E 06 10 09"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        m_roads.calls.clear();
        m_roads.values = {0};
        auto w = open(kPageBase, c.item);
        choose(*w, c.choice);
        EXPECT_TRUE(w->btnSet->isEnabled());
        // The read back answers 0 whatever was sent, and success is still reported: the dialog
        // needs an answer here, not an equal value.
        m_roads.values = {0};
        w->btnSet->click();
        EXPECT_EQ(m_roads.sent(), QStringList({frames(c.itemBytes)}));
        // value(0) gives an empty string when no box was raised, so a missing box fails the
        // comparison instead of reading past the end.
        EXPECT_EQ(boxTexts().value(0), "Hint: SetPrinterSuccessI");
        EXPECT_FALSE(w->isVisible());
        m_boxes.clear();
    }
}

TEST_F(SetItemTest, SetOutcomes)
{
    struct Case {
        const char* name;
        int item;
        Choice choice;
        std::function<void(FakeRoads&)> setup;
        QStringList boxes;
        bool sent;
        bool open;
    };
    // The limit applies to the whole frame. The long instruction has 51 bytes; with 8 to enter, 1
    // for the value and 11 for the tail that makes 71, more than 66, and nothing is sent. An empty
    // box list marks the case that ends in the general error report.
    const Case cases[] = {
        {"offline", kRadio, radio(1), [](FakeRoads& r) { r.online = false; }, {"Hint: PrinterNotFound"}, false, true},
        {"nothing chosen", kTwoByte, nothing(), [](FakeRoads&) {}, {"Hint: HaveToSelectAnItem"}, false, true},
        {"not delivered",
         kRadio,
         radio(1),
         [](FakeRoads& r) { r.sessionOk = false; },
         {"Hint: SetPrinterFail"},
         true,
         true},
        {"not read back",
         kRadio,
         radio(1),
         [](FakeRoads& r) { r.values.clear(); },
         {"Hint: SetPrinterTimeout"},
         true,
         true},
        {"instruction of more than 66 bytes",
         kTooLong,
         radio(1),
         [](FakeRoads&) {},
         {"Hint: SetPrinterFail"},
         false,
         true},
        // The fixed stride reads " 1" where the two blanks are: nothing is sent.
        {"two blanks between bytes", kTwoBlanks, radio(1), [](FakeRoads&) {}, {}, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        m_boxes.clear();
        // The dialog of the previous round is already destroyed, so the fake can be replaced in
        // place.
        m_roads = FakeRoads();
        // No item in the table has a rule value of -1, so nothing is marked and "nothing chosen"
        // really starts without a choice.
        m_roads.values = {-1};
        auto w = open(kPageBase, c.item);
        choose(*w, c.choice);
        // Applied after opening and choosing, so that the read on showing succeeds and the trouble
        // hits the set alone.
        c.setup(m_roads);
        m_roads.calls.clear();
        // Calls the handler directly: with nothing chosen the button is disabled, and click() on a
        // disabled button does nothing.
        w->btnSetClick();
        if (c.boxes.isEmpty()) {
            ASSERT_EQ(m_boxes.boxes().size(), 1u);
            EXPECT_EQ(m_boxes.boxes()[0].caption, "Error"); // the general error report
        } else {
            EXPECT_EQ(boxTexts(), c.boxes);
            EXPECT_EQ(boxIcons(), QList<MsgIcon>({MsgIcon::Error})); // every refused or failed set
        }
        EXPECT_EQ(m_roads.sent().size(), c.sent ? 1 : 0);
        EXPECT_EQ(w->isVisible(), c.open);
        // Constrains the refused sets: where nothing was sent, the dialog must not claim that it
        // has set the printer. For the sent cases it passes either way.
        EXPECT_FALSE(w->m_bHasSetPrinter && !c.sent);
        // The controls are locked while a set runs, so each failing path has to unlock them again.
        EXPECT_TRUE(w->pnlTop->isEnabled());
        EXPECT_TRUE(w->btnCancel->isEnabled());
        EXPECT_TRUE(w->btnDefault->isEnabled());
        // A frame that went out but was not confirmed leaves Set disabled. For the refused sets
        // the test makes no demand on the button.
        if (c.sent) {
            EXPECT_FALSE(w->btnSet->isEnabled());
        }
    }
}

// The fake's pause hook plays an impatient user: during each wait it presses Escape and closes the
// window, and the dialog must ignore both.
TEST_F(SetItemTest, WhileThePrinterWorksTheButtonsAreLockedAndTheDialogStays)
{
    struct Case {
        const char* name;
        quint8 page;
        int item;
        std::function<void(TfrmSetItem&)> act; // nullptr: the read on showing
        int sends;
    };
    const Case cases[] = {
        {"read on showing", kPageBase, kInvoice, nullptr, 0},
        {"set", kPageBase, kRadio,
         [](TfrmSetItem& w) {
             choose(w, radio(1));
             w.btnSet->click();
         },
         1},
        {"head change finishing", kPageMaintenance, kHead,
         [](TfrmSetItem& w) {
             // The guide opens with this button disabled. Enabling it by hand jumps to the
             // finishing action without walking through the steps.
             w.btnInkset->setEnabled(true);
             w.btnInkset->click();
         },
         1},
        {"head cleaning", kPageMaintenance, kClean, [](TfrmSetItem& w) { w.btnInkset->click(); }, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        int waits = 0;
        bool unlocked = false;
        bool closed = false;
        m_roads = FakeRoads();
        m_roads.onPause = [&] {
            // Looks the dialog up among the top-level windows because the hook is installed before
            // the dialog exists, and the first case needs it during the very first show.
            for (QWidget* top : QApplication::topLevelWidgets()) {
                auto* d = qobject_cast<TfrmSetItem*>(top);
                if (!d || !d->isVisible())
                    continue;
                ++waits;
                unlocked = unlocked || d->btnCancel->isEnabled() || d->btnSet->isEnabled() || d->btnInkset->isEnabled();
                QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
                QApplication::sendEvent(d, &escape);
                d->close();
                closed = closed || !d->isVisible();
            }
        };
        use(c.page, c.item);
        TfrmSetItem w(nullptr, &m_roads);
        w.show();
        if (c.act) {
            // Drops the waits of the read on showing, so that the check below counts those of the
            // action itself. The two flags are kept, so a lapse during showing still fails.
            waits = 0;
            c.act(w);
        }
        EXPECT_GT(waits, 0);
        EXPECT_FALSE(unlocked);
        EXPECT_FALSE(closed);
        int sends = 0;
        for (const QString& call : m_roads.calls)
            sends += call.startsWith("send");
        // A cancel that got through would add an abort to the sends of the task, so the exact
        // count catches it.
        EXPECT_EQ(sends, c.sends); // no abort from the refused cancel
        // A successful set or cleaning closes the dialog; the button matters where the dialog
        // stayed open.
        if (w.isVisible()) {
            EXPECT_TRUE(w.btnCancel->isEnabled());
        }
        // The hook refers to locals of this round and must not outlive them.
        m_roads.onPause = nullptr;
        m_boxes.clear();
    }
}

TEST_F(SetItemTest, ReadBackAfterTheSetIsMarkedAndWaitsFirst)
{
    // The first value answers the read on showing, the second the read back after the set.
    m_roads.values = {0, 9};
    auto w = open(kPageBase, kRadio);
    w->rg1Buttons->button(1)->click();
    m_roads.calls.clear();
    w->btnSet->click();
    // The order matters: the frame goes out, the printer gets its pause, and then the value is
    // asked for.
    EXPECT_EQ(m_roads.tasks(), QStringList({frames("1B 1D 1E 06 10 05"), "pause 1x30", "read"}));
    // 5 was sent but the printer answers 9, the third rule entry, so index 2 is marked.
    EXPECT_EQ(w->rg1ItemIndex(), 2); // the printer's answer, not the choice
    EXPECT_EQ(w->btnCancel->text(), "Return");
    EXPECT_TRUE(w->m_bHasSetPrinter);
}

TEST_F(SetItemTest, SubGroupOpensItsGroupDialog)
{
    struct Case {
        int row;
        const char* call;
    };
    // The sub group number is 64 for all rows, yet the chosen value picks the dialog: 3 and 4 lead
    // to the invoice dialog, 1 to the general group dialog. Rule values and rows are the same
    // numbers for this item.
    const Case cases[] = {
        {3, "invoice 3 Cut sheet"},
        {4, "invoice 4 Passbook"},
        {1, "group Tear-off 64"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.call);
        m_roads.calls.clear();
        m_boxes.clear();
        auto w = open(kPageBase, kInvoice);
        choose(*w, rows({c.row}));
        w->btnSet->click();
        // Entry 0 is the frame of the set, so finding the dialog's call at 1 also shows that it
        // opens after the send.
        EXPECT_EQ(m_roads.sent().value(1), c.call);
        EXPECT_TRUE(w->isVisible()); // stays open behind the group dialog
        EXPECT_TRUE(m_boxes.boxes().empty());
    }
}

TEST_F(SetItemTest, ValuesFileIsWrittenOnCloseOnlyAfterASetInStartMode1)
{
    struct Case {
        quint8 startMode;
        bool set;
        bool written;
    };
    // Either condition alone is not enough: start mode 1 without a set writes nothing, nor does a
    // set in start mode 100.
    for (const Case& c : {Case{1, true, true}, Case{1, false, false}, Case{100, true, false}}) {
        SCOPED_TRACE(testing::Message() << int(c.startMode) << " " << c.set);
        tq::g_iStartMode = c.startMode;
        m_roads.calls.clear();
        auto w = open(kPageBase, kInvoice);
        if (c.set) {
            // Uses the sub group item because its dialog stays open after a set, which leaves
            // Cancel to be clicked.
            choose(*w, rows({1}));
            w->btnSet->click();
        }
        w->btnCancel->click();
        EXPECT_FALSE(w->isVisible());
        EXPECT_EQ(m_roads.calls.contains("values 101"), c.written);
    }
}

// Every way out of the dialog gets out, busy printer or not, and tells a change that was
// started that it is aborted; only new work waits for a printer that works.
TEST_F(SetItemTest, CancelAlwaysGetsOutWithTheAbortTheTaskNeeds)
{
    const QString abort = "send 1B 1D 1E 10 08 1B 1D 1F room 0";
    // The head change needs more than the plain abort: a second instruction follows in the same
    // send.
    const QString headAbort = "send 1B 1D 1E 10 08 1B 1D 1F 1B 1D 1E 11 13 01 1B 1D 1F room 0";
    const auto button = [](TfrmSetItem& w) { w.btnCancel->click(); };
    // Closing the window has to go through the same leaving logic as the Cancel button, so the two
    // are compared against the same kind of table row.
    const auto titleBar = [](TfrmSetItem& w) { w.close(); };
    const auto escape = [](TfrmSetItem& w) {
        QKeyEvent key(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
        QApplication::sendEvent(&w, &key);
    };
    // The last step's action button, answered with Cancel or OK.
    const auto lastStep = [this](int answer) {
        // The answer is captured by value because the returned function runs long after lastStep
        // has returned.
        return [this, answer](TfrmSetItem& w) {
            w.btnInkset->setEnabled(true);
            // Queued before the click, since the box is raised and answered inside it.
            m_boxes.answer(answer);
            w.btnInkset->click();
        };
    };
    struct Case {
        const char* name;
        quint8 page;
        int item;
        bool online;
        quint8 status;
        std::function<void(TfrmSetItem&)> leave;
        QStringList sends;
        QStringList boxes;
        bool open;
    };
    // The change items are left right after opening, without a click on Next, and their abort
    // still goes out. Value items and the roller cleaning send nothing on leaving. The last row is
    // the opposite case: OK asks for new work, so a busy printer gets no send and the dialog
    // stays.
    const Case cases[] = {
        {"ready", kPageBase, kRadio, true, 0x18, button, {}, {}, false},
        {"offline closes after the box", kPageBase, kRadio, false, 0x18, button, {}, {"Hint: PrinterNotFound"}, false},
        {"busy", kPageBase, kRadio, true, 0x1F, button, {}, {}, false},
        {"busy after a roller cleaning", kPageMaintenance, kRoller, true, 0x1F, button, {}, {}, false},
        {"busy head change, button", kPageMaintenance, kHead, true, 0x1F, button, {headAbort}, {}, false},
        {"busy head change, escape", kPageMaintenance, kHead, true, 0x1F, escape, {headAbort}, {}, false},
        {"busy box change, title bar", kPageMaintenance, kBoxA, true, 0x1F, titleBar, {abort}, {}, false},
        {"ready box change, title bar", kPageMaintenance, kBox, true, 0x18, titleBar, {abort}, {}, false},
        {"busy box change, the guide's abort",
         kPageMaintenance,
         kBoxA,
         true,
         0x1F,
         lastStep(tq::ui::IdCancel),
         {abort},
         {"Hint: StarorCancel"},
         false},
        {"busy head change, its finish waits",
         kPageMaintenance,
         kHead,
         true,
         0x1F,
         lastStep(tq::ui::IdOk),
         {},
         {"Hint: StarorCancel", "Hint: WaitingForPrinterWork"},
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        m_roads = FakeRoads();
        auto w = open(c.page, c.item);
        // Switched after opening, so that the dialog opens against a printer that is online and
        // the trouble begins when the user leaves.
        m_roads.online = c.online;
        m_roads.status = c.status;
        // Forgets the calls and boxes of opening; what is compared below belongs to the leaving
        // alone.
        m_roads.calls.clear();
        m_boxes.clear();
        c.leave(*w);
        EXPECT_EQ(m_roads.sent(), c.sends);
        EXPECT_EQ(boxTexts(), c.boxes);
        EXPECT_EQ(w->isVisible(), c.open);
    }
}

TEST_F(SetItemTest, WebLinkShowsTheMenusAddressUnlessItIsZero)
{
    auto w = open(kPageBase, kRadio);
    EXPECT_TRUE(w->lblWeb->isVisible());
    // The settings file written by SetUp has no WebAddress, so the text shown here is the default.
    EXPECT_EQ(w->lblWeb->text(), "https://shop.ostravel-printer.com");
    m_roads.calls.clear();
    w->lblWebClick();
    // The address goes through the roads and ends in the log; no browser is started.
    EXPECT_EQ(m_roads.tasks(), QStringList({"web https://shop.ostravel-printer.com"}));

    QFile s(m_dir.filePath("settings.ini"));
    ASSERT_TRUE(s.open(QIODevice::WriteOnly));
    // WriteOnly truncates the file, so the earlier settings are gone and this is its whole
    // content.
    s.write("[GlobalSettings]\nWebAddress=0\n");
    s.close();
    tq::g_SchemeOptions->LoadFromFile(m_dir.filePath("settings.ini"));
    // A new dialog is opened to pick up the reloaded settings; the first one is not checked again.
    auto hidden = open(kPageBase, kRadio);
    EXPECT_FALSE(hidden->lblWeb->isVisible());
}

} // namespace
