// The ink drying time dialog: slider positions against the printer's 10 ms units, the set
// frames, and what a failed read leaves.
#include "InkDialogsFixture.h"
#include "InkSetFakeRoads.h"

#include "dialogs/InkDry.h"

#include <QCoreApplication>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QSlider>

namespace {

// The query as the fake records it: the bytes sent, then the room for the reply. Ten is the length
// of a whole dryReply frame: 5 bytes of echo, 2 of time, 3 of ending.
const QString kRead = QStringLiteral("send 1B 1D 1E 12 09 1B 1D 1F room 10");

// A reply to the drying time query: the query echoed, then the time, low byte first, at offset 5.
QByteArray dryReply(int units)
{
    // 770 units, 0x0302, become the bytes 02 03.
    return QByteArray::fromHex("1b1d1e1209") + char(units % 256) + char(units / 256) + QByteArray::fromHex("1b1d1f");
}

// The menu holds this one item, so the index 0 that LoadMenu selects is the drying time. Table
// tests make a fake for each row instead of using m_roads, so that sends and message rounds start
// from nothing.
class InkDryDialog : public InkDialogTest {
protected:
    void SetUp() override
    {
        InkDialogTest::SetUp();
        LoadMenu({"Name=Ink_Dry\nIcon=Ink_Dry\nTitle.EN=Drying\nNote.EN=Wait before eject\n"
                  "Explain.EN=Longer smears less\nRuleType=ENUM\nRule.EN=0=0 s,50=0.5 s\nDefault=100\n"});
    }
    InkFakeRoads m_roads;
};

TEST_F(InkDryDialog, SetBytesOfEachPosition)
{
    // A position is worth 50 units: 3 gives 150, 0x96, sent as 96 00. The second frame is the same
    // for every position tested here.
    EXPECT_EQ(TInkDry::SetBytes(3).toHex(' ').toUpper(), "1B 1D 1E 11 1D 96 00 1B 1D 1F 1B 1D 1E 10 00 01 1B 1D 1F");
    EXPECT_EQ(TInkDry::SetBytes(0).toHex(' ').toUpper(), "1B 1D 1E 11 1D 00 00 1B 1D 1F 1B 1D 1E 10 00 01 1B 1D 1F");
    // 200 units still fit the low byte; the high byte stays zero.
    EXPECT_EQ(TInkDry::SetBytes(4).mid(5, 2).toHex(), "c800");
}

TEST_F(InkDryDialog, ShowingReadsTheStoredTime)
{
    struct Case {
        int units;
        int position;
    };
    // The position is units / 50 rounded down, held at the slider's top of 4: 49 gives 0, 120
    // gives 2, 250 gives 5 and shows 4. 0x0302 is 770 and gives 15; a read that dropped the high
    // byte would see 2 units and show 0.
    const Case cases[] = {{0, 0}, {49, 0}, {120, 2}, {150, 3}, {200, 4}, {250, 4}, {0x0302, 4}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.units);
        InkFakeRoads r;
        r.replies = {dryReply(c.units)};
        TInkDry w(nullptr, &r);
        w.FormShow();
        EXPECT_EQ(r.sends(), QStringList{kRead});
        // The value read is kept without the slider's limit, so 770 units leave 15 here while the
        // slider stands at 4.
        EXPECT_EQ(w.m_iPrinterItemValue, c.units / 50);
        EXPECT_EQ(w.trckbrTime->value(), c.position);
        // A successful read at showing runs 51 message rounds; the cut reply in
        // FailedReadAtShowingIsReportedUnlessNoReadBack runs none.
        EXPECT_EQ(r.messageRounds, 51);
        EXPECT_TRUE(TakeBoxes().isEmpty());
    }
    EXPECT_EQ(m_waitingShown, int(std::size(cases)));
    EXPECT_EQ(m_waitingUp, 0);
}

TEST_F(InkDryDialog, EachShowingReads)
{
    m_roads.replies = {dryReply(50), dryReply(150)};
    TInkDry w(nullptr, &m_roads);
    // The two replies are used in order, 50 units for position 1 and 150 for position 3, so the
    // second position appears only if showing the same dialog again sends a new query.
    for (int position : {1, 3}) {
        w.show();
        EXPECT_TRUE(ProcessMessagesUntil([&] { return w.trckbrTime->value() == position; }));
        w.hide();
    }
    EXPECT_EQ(m_roads.sends(), (QStringList{kRead, kRead}));
}

TEST_F(InkDryDialog, CaptionsFromTheItem)
{
    TInkDry w(nullptr, &m_roads);
    EXPECT_EQ(w.windowTitle(), "ParametersCaption");
    EXPECT_EQ(w.btnRead->text(), "BtnRead"); // the language's text, as every other caption
    EXPECT_EQ(w.btnReturn->text(), "Return");
    EXPECT_EQ(w.grpInfo->title(), "ParametersNoteTitle");
    // Offline, the title and notes still come from the menu item; only the query and its waiting
    // window are left out.
    m_roads.online = false;
    w.FormShow();
    EXPECT_EQ(w.windowTitle(), "Drying");
    EXPECT_EQ(w.lblTitle->text(), "Wait before eject");
    EXPECT_EQ(w.lblInfo->text(), "Longer smears less");
    EXPECT_EQ(TakeBoxes(), QStringList{"PrinterNotFound/Hint/Error"});
    EXPECT_TRUE(m_roads.sends().isEmpty());
    EXPECT_EQ(m_waitingShown, 0);
}

TEST_F(InkDryDialog, FailedReadAtShowingIsReportedUnlessNoReadBack)
{
    for (bool noReadBack : {false, true}) {
        SCOPED_TRACE(noReadBack);
        tq::g_SchemeOptions->SetAffirmReadDisableStatus(noReadBack);
        InkFakeRoads r;
        // The time takes offsets 5 and 6 and this reply ends at offset 5, so the read fails
        // although 0x96 alone would look like 150 units.
        r.replies = {QByteArray::fromHex("1b1d1e120996")}; // cut before the high byte
        TInkDry w(nullptr, &r);
        w.FormShow();
        EXPECT_EQ(TakeBoxes(), noReadBack ? QStringList() : QStringList{"PrinterStatusError/Error/Warning"});
        EXPECT_EQ(r.messageRounds, 0);
    }
}

TEST_F(InkDryDialog, ReadButton)
{
    struct Case {
        const char* name;
        bool online;
        int status;
        QByteArray reply;
        bool noReadBack;
        int position; // afterwards; the slider starts at 1
        QStringList boxes;
    };
    // Starting at 1 tells an untouched slider from one set to 3 or 0. A failed read by the button
    // shows no box, unlike one at showing.
    const Case cases[] = {
        {"read", true, 0x18, dryReply(150), false, 3, {}},
        {"failed read leaves the slider", true, 0x18, {}, false, 1, {}},
        {"offline printer", false, 0x18, dryReply(150), false, 1, {"PrinterNotFound/Hint/Error"}},
        {"printer at work", true, 0x1F, dryReply(150), false, 1, {"WaitingForPrinterWork/Hint/Error"}},
        // No-read-back mode shows the value last read (none yet: 0).
        {"failed read in no-read-back mode", true, 0x18, {}, true, 0, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The menu options outlive a row, so the mode is set in every row and not only where it is
        // on.
        tq::g_SchemeOptions->SetAffirmReadDisableStatus(c.noReadBack);
        InkFakeRoads r;
        r.online = c.online;
        r.status = c.status;
        r.replies = {c.reply};
        TInkDry w(nullptr, &r);
        w.trckbrTime->setValue(1);
        w.btnRead->click();
        EXPECT_EQ(w.trckbrTime->value(), c.position);
        EXPECT_EQ(TakeBoxes(), c.boxes);
    }
}

TEST_F(InkDryDialog, SetButton)
{
    struct Case {
        const char* name;
        bool sessionOk;
        int status;
        QStringList boxes;
        int sends;
    };
    const Case cases[] = {
        {"set", true, 0x18, {"InkFinish/Hint/Information"}, 1},
        {"exchange fails", false, 0x18, {"SetPrinterFail/Hint/Error"}, 1},
        {"printer at work", true, 0x1F, {"WaitingForPrinterWork/Hint/Error"}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        InkFakeRoads r;
        r.sessionOk = c.sessionOk;
        r.status = c.status;
        TInkDry w(nullptr, &r);
        // Set becomes available only after the slider moves. click() does nothing on a disabled
        // button, so without the ASSERT below a row could fail for the wrong reason.
        EXPECT_FALSE(w.btnSet->isEnabled());
        w.trckbrTime->triggerAction(QSlider::SliderToMaximum);
        ASSERT_TRUE(w.btnSet->isEnabled());
        // -1 is neither Accepted nor Rejected, so finding it unchanged shows that the dialog was
        // not finished either way.
        w.setResult(-1);
        w.btnSet->click();
        EXPECT_EQ(TakeBoxes(), c.boxes);
        ASSERT_EQ(r.sends().size(), c.sends);
        if (c.sends) {
            // The top position 4 is 200 units, C8 00. Room 0 means no reply is asked for. The
            // failed exchange is recorded as well, but a busy printer stops the dialog before it
            // sends.
            EXPECT_EQ(r.sends()[0], "send 1B 1D 1E 11 1D C8 00 1B 1D 1F 1B 1D 1E 10 00 01 1B 1D 1F room 0");
        }
        // The dialog stays open and reads nothing back.
        EXPECT_EQ(w.result(), -1);
    }
}

} // namespace
