// The print-head alignment dialog: which quality it reads, prints and sets, the value bytes
// it shows, and the boxes of each road.
#include "InkDialogsFixture.h"
#include "InkSetFakeRoads.h"

#include "dialogs/InkSet.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QSlider>

namespace {

// The range -10 to 10 in steps of 1 gives 21 slider positions, 0 to 20, so a position is the value
// plus 10: value -6 stands at 4 and the default 3 at 13.
const char kSerialRule[] = "RuleType=SERIAL\nRule.EN=Min=-10,Max=10,Step=1,DisplayAdd=0\nDefault=3\n";

// The instruction given here is just the head of the set command; the dialog appends the quality
// text, the value byte and the tail when it sends.
QString alignmentItem(const char* name, const char* rule = kSerialRule)
{
    return QStringLiteral("Name=%1\nIcon=Ink_Adjust\nTitle.EN=Alignment\nExplain.EN=Print, then pick\n"
                          "SetInstruction= 1B 1D 1E 11 02 01 \n")
               .arg(QLatin1String(name)) +
           QLatin1String(rule);
}

// A reply to the alignment query: the query echoed, then the value byte at offset 7.
QByteArray alignmentReply(quint8 value)
{
    // Seven echoed bytes put the value at index 7, and three tail bytes bring the reply to 11. The
    // echoed quality stays 01 even where a test asks with 00 or 02, and the value must be accepted
    // all the same.
    return QByteArray::fromHex("1b1d1e12020101") + char(value) + QByteArray::fromHex("1b1d1f");
}

// The room is the length of the expected reply, 7 + 1 + 3 = 11; the print and set commands go out
// with room 0.
const QString kReadNormal = QStringLiteral("send 1B 1D 1E 12 02 01 01 1B 1D 1F room 11");

class InkSetDialog : public InkDialogTest {
protected:
    void SetUp() override
    {
        InkDialogTest::SetUp();
        // The order matters, because tests pick an item through g_iItemIndex: 0 has the full rule,
        // 1 is the 600 item, 2 has a rule of two values. Tests that leave the index alone count on
        // item 0.
        LoadMenu({alignmentItem("Ink_Adjust300"), alignmentItem("Ink_Adjust600"),
                  alignmentItem("Ink_Adjust300", "RuleType=ENUM\nRule.EN=7=a,8=b\nDefault=0\n")});
        // The quality is a global that the dialog and the tests change, so it is put back to 2,
        // the normal one, before each test.
        tq::g_iAdjustQuality = 2;
    }
    // Dialogs take a pointer to these roads; being locals of the test bodies, they are gone before
    // the fixture destroys the roads.
    InkFakeRoads m_roads;
};

TEST_F(InkSetDialog, QualityByteAndText)
{
    struct Case {
        const char* name;
        int quality;
        const char* byte; // reading and printing
        const char* text; // setting
    };
    // The text is the quality minus 1 for any item, while the byte depends on the name.
    // Ink_Adjust300 and the plain name also use quality minus 1, Ink_Adjust600 stays at 01, and
    // Ink_Adjust1200 runs the other way, so quality 1 gives 02.
    const Case cases[] = {
        {"Ink_Adjust300", 1, "00", "00"},  {"Ink_Adjust300", 2, "01", "01"}, {"Ink_Adjust300", 3, "02", "02"},
        {"Ink_Adjust600", 1, "01", "00"},  {"Ink_Adjust600", 3, "01", "02"}, {"Ink_Adjust1200", 1, "02", "00"},
        {"Ink_Adjust1200", 2, "01", "01"}, {"Ink_Adjust", 1, "00", "00"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.name) + " quality " + std::to_string(c.quality));
        EXPECT_EQ(TfrmInkSet::QualityByte(QLatin1String(c.name), c.quality), QLatin1String(c.byte));
        EXPECT_EQ(TfrmInkSet::QualityText(c.quality), QLatin1String(c.text));
    }
}

TEST_F(InkSetDialog, ValueBytesAboveMinus65AreNegative)
{
    // The split lies between 191 and 192: up to 191 the byte is the value, from 192 on 256 is
    // taken off, so 192 becomes -64 and 250 becomes -6.
    const std::pair<int, int> cases[] = {{0, 0}, {10, 10}, {191, 191}, {192, -64}, {250, -6}, {255, -1}};
    for (auto [byte, value] : cases)
        EXPECT_EQ(TfrmInkSet::ValueOfByte(quint8(byte)), value) << byte;
}

TEST_F(InkSetDialog, ShowingReadsTheNormalQualityBehindTheWaitingWindow)
{
    // Starting from 3 proves that showing puts the quality back to normal, which the check for 2
    // below would not show from the fixture's own value.
    tq::g_iAdjustQuality = 3;
    m_roads.replies = {alignmentReply(250)};
    TfrmInkSet w(nullptr, &m_roads);
    EXPECT_EQ(w.windowTitle(), "ParametersCaption");
    EXPECT_EQ(w.chkNormal->text(), "Normal");
    EXPECT_TRUE(w.chkNormal->isChecked());
    EXPECT_FALSE(w.btnSet->isEnabled());
    w.FormShow();
    EXPECT_EQ(w.windowTitle(), "Alignment");
    EXPECT_EQ(w.lblInfo->text(), "Print, then pick");
    EXPECT_EQ(tq::g_iAdjustQuality, 2);
    EXPECT_EQ(tq::g_strCurrentPort, "USB001");
    EXPECT_EQ(m_roads.sends(), QStringList{kReadNormal});
    EXPECT_EQ(w.m_iPrinterItemValue, -6);
    // Byte 250 is 250 - 256 = -6, and -6 + 10 gives position 4.
    EXPECT_EQ(w.trckbrAdjust->value(), 4);
    // A read the dialog has shown does not count as a change.
    EXPECT_FALSE(w.btnSet->isEnabled());
    // One waiting window was opened for the read and none is left standing afterwards.
    EXPECT_EQ(m_waitingShown, 1);
    EXPECT_EQ(m_waitingUp, 0);
    // The settling after a good read runs the message loop 51 times and sleeps 510 ms in total,
    // which is 10 ms a round.
    EXPECT_EQ(m_roads.messageRounds, 51);
    EXPECT_EQ(m_roads.sleptMs, 510);
    EXPECT_TRUE(TakeBoxes().isEmpty());
}

TEST_F(InkSetDialog, FailedReadsAtShowing)
{
    struct Case {
        const char* name;
        bool online;
        bool sessionOk;
        QByteArray reply;
        bool noReadBack;
        QStringList boxes;
        int sends;
    };
    // An offline printer is noticed before anything is sent; the other cases send the query once.
    // The short reply has the seven echoed bytes and nothing at index 7, so it must count as a
    // failure and not as value 0.
    const Case cases[] = {
        {"offline printer", false, true, {}, false, {"PrinterNotFound/Hint/Error"}, 0},
        {"exchange fails", true, false, {}, false, {"PrinterStatusError/Error/Warning"}, 1},
        {"reply ends before the value",
         true,
         true,
         QByteArray::fromHex("1b1d1e12020101"),
         false,
         {"PrinterStatusError/Error/Warning"},
         1},
        {"no-read-back mode keeps quiet", true, false, {}, true, {}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The option lives outside the dialog and would carry over, so each case sets it, also to
        // false.
        tq::g_SchemeOptions->SetAffirmReadDisableStatus(c.noReadBack);
        InkFakeRoads r;
        r.online = c.online;
        r.sessionOk = c.sessionOk;
        r.replies = {c.reply};
        TfrmInkSet w(nullptr, &r);
        w.FormShow();
        EXPECT_EQ(TakeBoxes(), c.boxes);
        EXPECT_EQ(r.sends().size(), c.sends);
        // The slider keeps its middle position, value 0, when no value was read.
        EXPECT_EQ(w.trckbrAdjust->value(), 10);
        EXPECT_EQ(r.messageRounds, 0); // no settling after a failed read
    }
}

TEST_F(InkSetDialog, ReadingAPrinterGoneOfflineNamesIt)
{
    // When the read itself finds the printer offline, the box carries the printer's name, where
    // the check at showing gives the plain hint.
    m_roads.online = false;
    TfrmInkSet w(nullptr, &m_roads);
    EXPECT_FALSE(w.GetCurrentItemValueFromPrinterI());
    EXPECT_EQ(TakeBoxes(), QStringList{"PrinterNotFound/Ostravel ZT-408/Warning"});
    EXPECT_TRUE(m_roads.sends().isEmpty());
}

TEST_F(InkSetDialog, QualityBoxesAreExclusiveAndReadTheirQuality)
{
    // The replies are used up in the order of the reads: 2 goes to position 12 for the first
    // click, and 0xFF, which is -1, to position 9 for the second.
    m_roads.replies = {alignmentReply(2), alignmentReply(0xFF)};
    TfrmInkSet w(nullptr, &m_roads);
    w.chkQuality->click();
    EXPECT_TRUE(w.chkQuality->isChecked());
    EXPECT_FALSE(w.chkNormal->isChecked());
    EXPECT_FALSE(w.chkDraft->isChecked());
    EXPECT_EQ(tq::g_iAdjustQuality, 3);
    EXPECT_EQ(w.trckbrAdjust->value(), 12);
    w.chkDraft->click();
    EXPECT_FALSE(w.chkQuality->isChecked());
    EXPECT_EQ(tq::g_iAdjustQuality, 1);
    EXPECT_EQ(w.trckbrAdjust->value(), 9);
    EXPECT_EQ(m_roads.sends(), (QStringList{"send 1B 1D 1E 12 02 01 02 1B 1D 1F room 11",
                                            "send 1B 1D 1E 12 02 01 00 1B 1D 1F room 11"}));
    EXPECT_EQ(m_waitingShown, 2);

    // Unchecking the checked box changes nothing and reads nothing.
    m_roads.calls.clear();
    // After this click no box is checked at all, yet the quality stays 1, so the global and not
    // the boxes holds the current choice.
    w.chkDraft->click();
    EXPECT_FALSE(w.chkDraft->isChecked());
    EXPECT_EQ(tq::g_iAdjustQuality, 1);
    EXPECT_TRUE(m_roads.calls.isEmpty());
    EXPECT_EQ(m_waitingShown, 2);

    // The next showing reads the normal quality, and its box is the checked one.
    w.chkQuality->click();
    // The click above has made a read of its own; clearing the log leaves just what the showing
    // sends.
    m_roads.calls.clear();
    w.FormShow();
    EXPECT_EQ(m_roads.sends(), QStringList{kReadNormal});
    EXPECT_EQ(QList<bool>({w.chkDraft->isChecked(), w.chkNormal->isChecked(), w.chkQuality->isChecked()}),
              QList<bool>({false, true, false}));
}

TEST_F(InkSetDialog, PrintingThePatternAsksFirst)
{
    struct Case {
        const char* name;
        int answer;
        int status;
        bool sessionOk;
        QStringList sends;
        QStringList boxes;
    };
    const QString print = QStringLiteral("send 1B 1D 1E 10 10 01 00 1B 1D 1F room 0");
    // The status is looked at before the question, so a printer at work gets no question. A status
    // of -1 does not hold the print back.
    const Case cases[] = {
        {"confirmed", tq::ui::IdOk, 0x18, true, {print}, {"Adjust/Hint/Question"}},
        {"cancelled", tq::ui::IdCancel, 0x18, true, {}, {"Adjust/Hint/Question"}},
        {"exchange fails", tq::ui::IdOk, 0x18, false, {print}, {"Adjust/Hint/Question", "SetPrinterFail/Hint/Warning"}},
        {"printer at work", tq::ui::IdOk, 0x1F, true, {}, {"WaitingForPrinterWork/Hint/Error"}},
        {"no status", tq::ui::IdOk, -1, true, {print}, {"Adjust/Hint/Question"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // FormShow is not called here, so the quality set now reaches the command: 1 on the first
        // item gives the byte 00.
        tq::g_iAdjustQuality = 1;
        InkFakeRoads r;
        r.status = c.status;
        r.sessionOk = c.sessionOk;
        TfrmInkSet w(nullptr, &r);
        // The answer must be in place before the click, because the question is put while the
        // click is still being handled.
        m_boxes.answer(c.answer);
        w.btnPrn->click();
        EXPECT_EQ(r.sends(), c.sends);
        EXPECT_EQ(TakeBoxes(), c.boxes);
    }
    // The 600 dpi item prints with the normal quality, whatever box is checked.
    tq::g_iItemIndex = 1;
    tq::g_iAdjustQuality = 3;
    InkFakeRoads r;
    TfrmInkSet w(nullptr, &r);
    w.btnPrn->click();
    EXPECT_EQ(r.sends(), QStringList{"send 1B 1D 1E 10 10 01 01 1B 1D 1F room 0"});
}

TEST_F(InkSetDialog, SettingSendsTheSliderValueAndReadsItBack)
{
    tq::g_iItemIndex = 1; // Ink_Adjust600
    // The first reply serves the read that checking the box starts, the second the read-back. The
    // set command with room 0 takes no reply from the list.
    m_roads.replies = {alignmentReply(0), alignmentReply(0xFD)};
    TfrmInkSet w(nullptr, &m_roads);
    w.chkQuality->click();
    // Three single steps take the slider from 10 to 7, value -3, as a user would do it; this
    // change is what enables the set button.
    w.trckbrAdjust->triggerAction(QSlider::SliderSingleStepSub);
    w.trckbrAdjust->triggerAction(QSlider::SliderSingleStepSub);
    w.trckbrAdjust->triggerAction(QSlider::SliderSingleStepSub);
    EXPECT_TRUE(w.btnSet->isEnabled());
    m_roads.calls.clear();
    w.btnSet->click();
    // Enter, the item's head, the quality text of the checked box, -3 as FD, tail, save; the
    // read-back asks with the item's own quality byte.
    EXPECT_EQ(m_roads.sends(), (QStringList{"send 1B 1D 1E 05 01 1B 1D 1F 1B 1D 1E 11 02 01 02 FD 1B 1D 1F "
                                            "1B 1D 1E 05 02 1B 1D 1F room 0",
                                            kReadNormal}));
    EXPECT_EQ(w.trckbrAdjust->value(), 7);
    EXPECT_EQ(w.btnClose->text(), "Return");
    EXPECT_EQ(TakeBoxes(), QStringList{"SetPrinterSuccessI/Hint/Information"});
}

TEST_F(InkSetDialog, SettingOutcomes)
{
    struct Case {
        const char* name;
        bool sessionOk;
        QByteArray readBack;
        bool noReadBack;
        QStringList boxes;
        int result; // the dialog's result afterwards
    };
    // A failed set ends the exchange at one send and closes the dialog. After a good set the
    // read-back query goes out even in no-read-back mode, but there its failure no longer matters
    // and the success box appears.
    const Case cases[] = {
        {"set fails and closes", false, {}, false, {"SetPrinterFail/Hint/Warning"}, QDialog::Rejected},
        {"read-back fails quietly", true, {}, false, {}, -1},
        {"no-read-back mode counts as set", true, {}, true, {"SetPrinterSuccessI/Hint/Information"}, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        tq::g_SchemeOptions->SetAffirmReadDisableStatus(c.noReadBack);
        InkFakeRoads r;
        r.sessionOk = c.sessionOk;
        r.replies = {c.readBack};
        TfrmInkSet w(nullptr, &r);
        // A new QDialog already has the result 0, which equals Rejected; -1 lets the test tell a
        // closed dialog from one left open.
        w.setResult(-1);
        // The handler is called directly because the button is still disabled without a change,
        // and a click on it would do nothing.
        w.btnSetClick();
        EXPECT_EQ(TakeBoxes(), c.boxes);
        EXPECT_EQ(w.result(), c.result);
        EXPECT_EQ(r.sends().size(), c.sessionOk ? 2 : 1);
    }
}

TEST_F(InkSetDialog, DefaultAndShortRules)
{
    TfrmInkSet w(nullptr, &m_roads);
    w.btnDefault->click();
    EXPECT_EQ(w.trckbrAdjust->value(), 13);
    EXPECT_TRUE(w.btnSet->isEnabled());

    // A rule of two values says nothing about most positions: at none of them is anything
    // sent, and the user is told; the dialog stays.
    tq::g_iItemIndex = 2;
    for (int position : {0, 1, 2, 20}) {
        SCOPED_TRACE(position);
        InkFakeRoads r;
        TfrmInkSet shortRule(nullptr, &r);
        // The box is the same as for a failed exchange, but there the dialog closes; the untouched
        // -1 shows that here it does not.
        shortRule.setResult(-1);
        shortRule.trckbrAdjust->setValue(position);
        shortRule.btnSetClick();
        EXPECT_TRUE(r.sends().isEmpty());
        EXPECT_EQ(TakeBoxes(), QStringList{"SetPrinterFail/Hint/Warning"});
        EXPECT_EQ(shortRule.result(), -1);
    }
}

} // namespace
