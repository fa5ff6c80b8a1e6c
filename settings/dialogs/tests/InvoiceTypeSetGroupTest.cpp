// The invoice type dialog: its fixed value tables, the read of the four paper values, the
// page-length measurement, and the one instruction it writes.
#include "GroupFakeRoads.h"
#include "support/QtApp.h"

#include "lang/GlobalString.h"
#include "dialogs/InvoiceTypeSetGroup.h"
#include "ui/MessageBoxService.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QLocale>
#include <QPushButton>
#include <gtest/gtest.h>

using tq::ui::MsgIcon;

namespace {

const QString kEnter = QStringLiteral("1b 1d 1e 05 01 1b 1d 1f");
const QString kSave = QStringLiteral("1b 1d 1e 05 02 1b 1d 1f");
const QString kReadWithBooklet = QStringLiteral("read 1b 1d 1e 05 03 04 4b 0a 0f 4d 1b 1d 1f");
const QString kReadWithoutBooklet = QStringLiteral("read 1b 1d 1e 05 03 03 4b 0a 0f 1b 1d 1f");

// A reply of the four paper values: top of form lo hi, left space, copy mode, booklet lo hi.
QByteArray paperReply(const char* topOfForm, const char* left, const char* copy, const char* booklet)
{
    return QByteArray::fromHex(QByteArray("1b1d1e0503 04 4b02") + topOfForm + "0a01" + left + "0f01" + copy + "4d02" +
                               booklet + "1b1d1f");
}

class InvoiceTypeDialog : public ::testing::Test {
protected:
    void SetUp() override
    {
        ensureQtApp();
        QLocale::setDefault(QLocale::c());
        m_saved = g_GlobalString;
        g_GlobalString.HintTitle = "Hint";
        g_GlobalString.ErrorTitle = "Error";
        g_GlobalString.Inch = "Inch";
        g_GlobalString.Layer = " layers";
        g_GlobalString.Auto = "Auto";
        g_GlobalString.PutTheCard = "PutTheCard";
        g_GlobalString.PaperLengthInvalid = "PaperLengthInvalid";
        g_GlobalString.Group64_Name2 = "Booklet";
        g_GlobalString.Group64_btnDetect = "Measure";
        g_GlobalString.Group64_Info = "Paper of the invoice types";
        g_GlobalString.ParametersBtnCancel = "Cancel";
    }
    void TearDown() override
    {
        g_GlobalString = m_saved;
        QLocale::setDefault(QLocale::system());
    }

    static int chosen(const QListWidget* list)
    {
        const auto selected = list->selectedItems();
        return selected.isEmpty() ? -1 : list->row(selected.first());
    }

    // valueIndex 3 or 4: the caller's arrangement without or with the booklet panel.
    static void open(TfrmInvoiceType_SetGruop& w, int valueIndex)
    {
        w.ArrangeForValueIndex(valueIndex);
        w.FormShow();
    }

    TGlobalString m_saved;
};

TEST_F(InvoiceTypeDialog, FixedValueTablesAndCaptions)
{
    GroupFakeRoads roads;
    TfrmInvoiceType_SetGruop w(nullptr, &roads);
    open(w, 4);
    ASSERT_EQ(w.lst1->count(), 90);
    EXPECT_EQ(w.lst1->item(0)->text(), "-19/60 Inch (-8.04mm)");
    EXPECT_EQ(w.lst1->item(19)->text(), "0/60 Inch (0.00mm)");
    EXPECT_EQ(w.lst1->item(89)->text(), "70/60 Inch (29.63mm)");
    ASSERT_EQ(w.lst3->count(), 6);
    EXPECT_EQ(w.lst3->item(3)->text(), "3/10 Inch (7.62mm)");
    ASSERT_EQ(w.lst4->count(), 8);
    EXPECT_EQ(w.lst4->item(0)->text(), "Auto");
    EXPECT_EQ(w.lst4->item(7)->text(), "7 layers");
    EXPECT_EQ(w.lblName2->text(), "Booklet");
    EXPECT_EQ(w.btnDetect->text(), "Measure");
    EXPECT_EQ(w.lblInfo->text(), "Paper of the invoice types");
    // A second opening fills the lists anew instead of adding to them.
    open(w, 4);
    EXPECT_EQ(w.lst1->count(), 90);
}

TEST_F(InvoiceTypeDialog, CallerArrangementClosesUpThePanels)
{
    GroupFakeRoads roads;
    TfrmInvoiceType_SetGruop w(nullptr, &roads);
    w.ArrangeForValueIndex(3);
    EXPECT_EQ(w.width(), 710 - 170);
    EXPECT_TRUE(w.pnlItem2->isHidden());
    EXPECT_EQ(w.pnlItem3->x(), w.pnlItem1->x() + 170 + 5);
    EXPECT_EQ(w.pnlItem4->x(), w.pnlItem3->x() + 170 + 5);
    w.ArrangeForValueIndex(5); // changes nothing
    EXPECT_EQ(w.width(), 540);
    w.ArrangeForValueIndex(4);
    EXPECT_EQ(w.width(), 710);
    EXPECT_FALSE(w.pnlItem2->isHidden());
    EXPECT_EQ(w.pnlItem3->x(), w.pnlItem2->x() + 170 + 5);
    EXPECT_EQ(w.pnlItem4->x(), w.pnlItem3->x() + 170 + 5);
}

TEST_F(InvoiceTypeDialog, ReadMarksThePrinterValues)
{
    struct Case {
        const char* name;
        int valueIndex;
        QByteArray reply;
        QString request;
        int top, left, copy; // rows, -1 none
        const char* booklet;
    };
    const QByteArray full = paperReply("0580", "03", "07", "e001");
    const Case cases[] = {
        {"without booklet: -5/60 inch, automatic copies", 3, full, kReadWithoutBooklet, 14, 3, 0, ""},
        {"with booklet: 480/60 inch is 203 mm, one layer", 4, paperReply("4600", "05", "00", "e001"), kReadWithBooklet,
         89, 5, 1, "203.0"},
        {"booklet height below 10 mm", 4, paperReply("0000", "00", "06", "0c00"), kReadWithBooklet, 19, 0, 7, "05.0"},
        {"negative booklet height", 4, paperReply("0000", "00", "06", "0c80"), kReadWithBooklet, 19, 0, 7, "-05.0"},
        {"reply shorter than 12 bytes", 4, full.left(11), kReadWithBooklet, -1, -1, -1, ""},
        {"12 bytes carry only the top of form", 4, full.left(12), kReadWithBooklet, 14, -1, -1, ""},
        {"no reply", 4, QByteArray(), kReadWithBooklet, -1, -1, -1, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GroupFakeRoads roads;
        roads.replies = {c.reply};
        TfrmInvoiceType_SetGruop w(nullptr, &roads);
        open(w, c.valueIndex);
        EXPECT_EQ(roads.calls, QStringList{c.request});
        EXPECT_EQ(chosen(w.lst1), c.top);
        EXPECT_EQ(chosen(w.lst3), c.left);
        EXPECT_EQ(chosen(w.lst4), c.copy);
        EXPECT_EQ(w.medt1->text(), c.booklet);
    }
}

TEST_F(InvoiceTypeDialog, MeasurementShowsTheLengthAfterTheWait)
{
    GroupFakeRoads roads;
    roads.replies = {QByteArray(), QByteArray::fromHex("1b1d1e050301 4e02 e001 1b1d1f")};
    TfrmInvoiceType_SetGruop w(nullptr, &roads);
    open(w, 4);
    w.medt1->setText("50.0");
    tq::ui::RecordingMessageBoxService boxes;
    tq::ui::ScopedMessageBoxService scope(&boxes);
    w.btnDetect->click();
    ASSERT_EQ(boxes.boxes().size(), 1u);
    EXPECT_EQ(boxes.boxes()[0].text, "PutTheCard");
    EXPECT_EQ(boxes.boxes()[0].buttons, tq::ui::MsgButtons::OkCancel);
    EXPECT_EQ(roads.calls, (QStringList{kReadWithBooklet, "write 1b 1d 1e 00 1b 00 00 1b 1d 1f", "waiting",
                                        "read 1b 1d 1e 05 03 01 4e 1b 1d 1f"}));
    EXPECT_EQ(roads.waitingCloseMs, 8000);
    EXPECT_EQ(w.waitDlg1, nullptr);
    EXPECT_EQ(w.medt1->text(), "203.0");
    EXPECT_EQ(w.btnDetect->toolTip(), "1e0");
}

TEST_F(InvoiceTypeDialog, MeasurementThatDoesNotRunShowsNoLength)
{
    struct Case {
        const char* name;
        int answer;   // to PutTheCard
        bool started; // the start instruction went out
        QByteArray measured;
        QStringList calls; // after the opening read
        const char* text;
    };
    const Case cases[] = {
        {"cancelled", tq::ui::IdCancel, true, {}, {}, "50.0"},
        {"start not sent", tq::ui::IdOk, false, {}, {"write 1b 1d 1e 00 1b 00 00 1b 1d 1f"}, ""},
        {"short reply",
         tq::ui::IdOk,
         true,
         QByteArray::fromHex("1b1d1e0503014e02e0"),
         {"write 1b 1d 1e 00 1b 00 00 1b 1d 1f", "waiting", "read 1b 1d 1e 05 03 01 4e 1b 1d 1f"},
         ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GroupFakeRoads roads;
        roads.writeOk = c.started;
        roads.replies = {QByteArray(), c.measured};
        TfrmInvoiceType_SetGruop w(nullptr, &roads);
        open(w, 4);
        roads.calls.clear();
        w.medt1->setText("50.0");
        w.btnDetect->setToolTip("old");
        tq::ui::RecordingMessageBoxService boxes;
        boxes.answer(c.answer);
        tq::ui::ScopedMessageBoxService scope(&boxes);
        w.btnDetect->click();
        EXPECT_EQ(roads.calls, c.calls);
        EXPECT_EQ(w.medt1->text(), c.text);
        EXPECT_EQ(w.btnDetect->toolTip(), "");
    }
}

TEST_F(InvoiceTypeDialog, SetWritesOneInstructionAndCloses)
{
    struct Case {
        const char* name;
        int valueIndex;
        int top, left, copy; // rows, -1 none
        const char* booklet;
        QString frames; // between Enter and Save
    };
    const Case cases[] = {
        {"-2/60 inch, left 3, two layers", 3, 17, 3, 2, "",
         "1b 1d 1e 04 13 02 80 1b 1d 1f 1b 1d 1e 00 0b 03 1b 1d 1f 1b 1d 1e 00 10 01 1b 1d 1f "},
        {"nothing chosen", 3, -1, -1, -1, "", ""},
        {"booklet 203 mm, automatic copies", 4, 89, -1, 0, "203.0",
         "1b 1d 1e 04 13 46 00 1b 1d 1f 1b 1d 1e 00 1a e0 01 1b 1d 1f 1b 1d 1e 00 10 07 1b 1d 1f "},
        {"booklet of 1 mm is not sent", 4, -1, 0, -1, "1", "1b 1d 1e 00 0b 00 1b 1d 1f "},
        {"booklet hidden: its text is not read", 3, -1, -1, 7, "abc", "1b 1d 1e 00 10 06 1b 1d 1f "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GroupFakeRoads roads;
        TfrmInvoiceType_SetGruop w(nullptr, &roads);
        open(w, c.valueIndex);
        roads.calls.clear();
        roads.writeOk = false; // a failed write is not reported
        w.lst1->setCurrentRow(c.top);
        w.lst3->setCurrentRow(c.left);
        w.lst4->setCurrentRow(c.copy);
        w.medt1->setText(c.booklet);
        tq::ui::RecordingMessageBoxService boxes;
        tq::ui::ScopedMessageBoxService scope(&boxes);
        w.btnSet->click();
        EXPECT_EQ(roads.calls, QStringList{"write " + kEnter + " " + c.frames + kSave});
        EXPECT_TRUE(boxes.boxes().empty());
        EXPECT_EQ(w.result(), QDialog::Accepted);
    }
    // The example of two frames and three values is 44 bytes long.
    EXPECT_EQ(QByteArray::fromHex(("1b 1d 1e 05 01 1b 1d 1f " + cases[0].frames + kSave).toLatin1()).size(), 44);
}

TEST_F(InvoiceTypeDialog, UnusableBookletHeightStopsTheSet)
{
    // Not a number, or more than the printer's 15 bits of 1/60 inch.
    for (const char* text : {"", "abc", "1.2.3", "13900"}) {
        SCOPED_TRACE(text);
        GroupFakeRoads roads;
        TfrmInvoiceType_SetGruop w(nullptr, &roads);
        open(w, 4);
        roads.calls.clear();
        w.lst3->setCurrentRow(1);
        w.medt1->setText(text);
        tq::ui::RecordingMessageBoxService boxes;
        tq::ui::ScopedMessageBoxService scope(&boxes);
        w.btnSet->click();
        EXPECT_TRUE(roads.calls.isEmpty());
        ASSERT_EQ(boxes.boxes().size(), 1u);
        EXPECT_EQ(boxes.boxes()[0].text, "PaperLengthInvalid");
        EXPECT_EQ(boxes.boxes()[0].caption, "Error");
        EXPECT_EQ(boxes.boxes()[0].icon, MsgIcon::Warning);
        EXPECT_NE(w.result(), QDialog::Accepted);
    }
}

TEST_F(InvoiceTypeDialog, HeightFieldTakesOnlyDigitsPointAndBackspace)
{
    GroupFakeRoads roads;
    TfrmInvoiceType_SetGruop w(nullptr, &roads);
    const auto type = [&](Qt::Key key, const QString& text) {
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
        QCoreApplication::sendEvent(w.medt1, &press);
    };
    for (QChar c : QStringLiteral("1a2.-3 ,x"))
        type(Qt::Key(c.toUpper().unicode()), QString(c));
    EXPECT_EQ(w.medt1->text(), "12.3");
    type(Qt::Key_Backspace, QStringLiteral("\b"));
    EXPECT_EQ(w.medt1->text(), "12.");
    type(Qt::Key_Left, QString()); // keys that type nothing pass
    type(Qt::Key_Home, QString());
    type(Qt::Key_9, QStringLiteral("9"));
    EXPECT_EQ(w.medt1->text(), "912.");

    // The dialog's keys carry control texts; they are not typing and do their work.
    type(Qt::Key_Home, QString());
    type(Qt::Key_Delete, QStringLiteral("\x7f"));
    EXPECT_EQ(w.medt1->text(), "12.");
    int entered = 0;
    QObject::connect(w.medt1, &QLineEdit::returnPressed, [&] { ++entered; });
    type(Qt::Key_Return, QStringLiteral("\r"));
    EXPECT_EQ(entered, 1);
    w.show();
    w.medt1->setFocus();
    type(Qt::Key_Tab, QStringLiteral("\t"));
    EXPECT_NE(w.focusWidget(), w.medt1);
    type(Qt::Key_Escape, QStringLiteral("\x1b"));
    EXPECT_FALSE(w.isVisible());
}

TEST_F(InvoiceTypeDialog, ControlsAreLockedWhileThePrinterWorks)
{
    GroupFakeRoads roads;
    TfrmInvoiceType_SetGruop w(nullptr, &roads);
    QList<bool> enabled;
    roads.during = [&] {
        enabled << (w.btnSet->isEnabled() || w.btnCancel->isEnabled() || w.btnDetect->isEnabled() ||
                    w.lst1->isEnabled());
        w.btnSet->click();
        w.reject();
    };
    tq::ui::RecordingMessageBoxService boxes;
    tq::ui::ScopedMessageBoxService scope(&boxes);
    w.ArrangeForValueIndex(4);
    w.show();
    EXPECT_EQ(roads.calls, QStringList{kReadWithBooklet});
    EXPECT_TRUE(w.isVisible());
    w.btnDetect->click(); // start, then the read of the length
    EXPECT_EQ(enabled, (QList<bool>{false, false, false}));
    EXPECT_EQ(roads.calls.size(), 4);
    EXPECT_TRUE(w.isVisible());
    EXPECT_TRUE(w.btnSet->isEnabled() && w.btnCancel->isEnabled() && w.btnDetect->isEnabled());
    w.btnCancel->click();
    EXPECT_FALSE(w.isVisible());
}

} // namespace
