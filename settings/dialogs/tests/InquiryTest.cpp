// The page count and ink dialog: the two reads, the ink level after the cleanings, its picture,
// and the web label.
#include "InkDialogsFixture.h"
#include "InkSetFakeRoads.h"

#include "dialogs/Inquiry.h"

#include <QEvent>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QTest>

namespace {

// The page reply is 6 echoed bytes, 4 count bytes and 3 tail bytes, 13 in all, and the query
// leaves room for 14.
const QString kReadPages = QStringLiteral("send 1B 1D 1E 12 07 02 1B 1D 1F room 14");
// The ink reply is 6 + 1 + 3 = 10 bytes, exactly the room asked for.
const QString kReadInk = QStringLiteral("send 1B 1D 1E 12 07 07 1B 1D 1F room 10");
// SleepBeforeRead comes back in the call log as the "sleep 30" ahead of each query, and WebAddress
// as the text of the web label.
const QByteArray kGlobals = "PrinterName=Ostravel ZT-408\nWebAddress=https://example.test/ink\nSleepBeforeRead=30\n";

// The count is given as hex in wire order, low byte first: "10270000" is 0x2710, so 10000.
QByteArray pageReply(const char* countHex)
{
    return QByteArray::fromHex("1b1d1e120702") + QByteArray::fromHex(countHex) + QByteArray::fromHex("1b1d1f");
}
// The level is the byte at index 6, right after the echoed query, so a reply cut to 6 bytes has
// lost it.
QByteArray inkReply(quint8 level)
{
    return QByteArray::fromHex("1b1d1e120707") + char(level) + QByteArray::fromHex("1b1d1f");
}
// The cleaning count is the character at index 20, after 19 characters of date and time and a
// space. It is a single digit, so the helper is meant for 0 to 9.
QString timeData(int cleanings)
{
    return QStringLiteral("2017/08/09 10:10:33 %1").arg(cleanings);
}

class InquiryDialog : public InkDialogTest {
protected:
    void SetUp() override
    {
        InkDialogTest::SetUp();
        LoadMenu({"Name=Ink_Inquiry\nIcon=Ink_Inquiry\nTitle.EN=Pages and ink\nNote.EN=Press to read\n"
                  "Explain.EN=Printed pages, ink left\nRuleType=ENUM\nRule.EN=1=x\n"},
                 kGlobals);
    }
    InkFakeRoads m_roads;
};

TEST_F(InquiryDialog, InkLevelAfterCleanings)
{
    struct Case {
        int ink;
        int cleanings;
        int level;
        const char* picture;
        const char* text;
    };
    // The level is the ink less the rounded deduction: 95 after 3 cleanings loses 1.8, rounded to
    // 2, and gives 93. Pictures change at 90, 60, 40 and 11. Outside 0 to 100 the text is ERROR
    // and the picture Ink_no, while the level keeps the raw number, as in 2 - 5 = -3.
    const Case cases[] = {
        {95, 3, 93, "Ink_full", "93%"},    {12, 5, 9, "Ink_no", "9%"},       {2, 8, -3, "Ink_no", "ERROR"},
        {100, 0, 100, "Ink_full", "100%"}, {90, 0, 90, "Ink_full", "90%"},   {89, 0, 89, "Ink_ample", "89%"},
        {60, 0, 60, "Ink_ample", "60%"},   {59, 0, 59, "Ink_half", "59%"},   {40, 0, 40, "Ink_half", "40%"},
        {39, 0, 39, "Ink_few", "39%"},     {11, 0, 11, "Ink_few", "11%"},    {10, 0, 10, "Ink_no", "10%"},
        {0, 0, 0, "Ink_no", "0%"},         {101, 0, 101, "Ink_no", "ERROR"}, {255, 9, 250, "Ink_no", "ERROR"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.ink) + " after " + std::to_string(c.cleanings));
        const TInquiry::InkLevel shown = TInquiry::InkLevelOf(c.ink, c.cleanings);
        EXPECT_EQ(shown.level, c.level);
        EXPECT_EQ(shown.picture, QLatin1String(c.picture));
        EXPECT_EQ(shown.text, QLatin1String(c.text));
    }
    // Each cleaning is 0.6 %, rounded to whole percent.
    const int deductions[] = {0, 1, 1, 2, 2, 3, 4, 4, 5, 5};
    // Ten rounds cover each possible digit, and starting from 50 keeps the results well inside 0
    // to 100. For example, 4 cleanings are 2.4 and cost 2, while 6 are 3.6 and cost 4.
    for (int n = 0; n < 10; ++n)
        EXPECT_EQ(50 - TInquiry::InkLevelOf(50, n).level, deductions[n]) << n;
}

TEST_F(InquiryDialog, ShowingReadsPagesThenInk)
{
    // Replies are handed out in order, so the page reply has to stand first.
    m_roads.replies = {pageReply("10270000"), inkReply(95)};
    m_roads.timeData = timeData(3);
    TInquiry w(nullptr, &m_roads);
    EXPECT_EQ(w.btnClose->text(), "Cancel");
    EXPECT_EQ(w.lblPageTitle->text(), "Page");
    EXPECT_EQ(w.lblInkTitle->text(), "InkInfo");
    EXPECT_TRUE(w.windowFlags() & Qt::WindowStaysOnTopHint);
    w.FormShow();
    EXPECT_EQ(w.windowTitle(), "Pages and ink");
    EXPECT_EQ(w.lblInfo->text(), "Printed pages, ink left");
    EXPECT_EQ(w.btnInk->toolTip(), "Press to read");
    EXPECT_EQ(tq::g_strCurrentPort, "USB001");
    // The cleaning count is fetched after the long wait but before the ink query, which is why an
    // unusable count can stop the ink read without anything being sent.
    EXPECT_EQ(m_roads.calls, (QStringList{"status", "sleep 30", kReadPages, "sleep 3500", "read timedata 50",
                                          "sleep 30", kReadInk, "sleep 1000"}));
    EXPECT_EQ(w.lblPage->text(), "10000");
    EXPECT_EQ(w.lblInkQuantity->text(), "93%");
    EXPECT_EQ(w.m_strInkPicture, "Ink_full");
    EXPECT_FALSE(w.btnInk->icon().isNull());
    // The pages were read first, so the kind left behind is that of the ink, the later read.
    EXPECT_EQ(tq::g_iInquiryKind, TInquiry::kKindInk);
    // Before each read, between the reads and after the ink.
    EXPECT_EQ(m_roads.sleptMs, 30 + 3500 + 30 + 1000);
    // The dialog itself was never shown, so isVisible would be false whatever the label's own
    // state; isHidden asks about the label alone.
    EXPECT_FALSE(w.lblWeb->isHidden());
    EXPECT_EQ(w.lblWeb->text(), "https://example.test/ink");
    EXPECT_TRUE(TakeBoxes().isEmpty());

    QTest::mouseClick(w.lblWeb, Qt::LeftButton);
    EXPECT_EQ(m_roads.calls.last(), "web https://example.test/ink");
}

TEST_F(InquiryDialog, ShowingStopsBeforeReading)
{
    struct Case {
        const char* name;
        bool online;
        int status;
        QStringList boxes;
    };
    const Case cases[] = {
        {"offline printer", false, 0x18, {"PrinterNotFound/Hint/Error"}},
        {"printer at work", true, 0x1F, {"WaitingForPrinterWork/Hint/Error"}},
    };
    // Both checks come before the first wait, so neither a query nor any sleep may be on record.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        InkFakeRoads r;
        r.online = c.online;
        r.status = c.status;
        TInquiry w(nullptr, &r);
        w.FormShow();
        EXPECT_EQ(TakeBoxes(), c.boxes);
        EXPECT_TRUE(r.sends().isEmpty());
        EXPECT_EQ(r.sleptMs, 0);
    }
}

TEST_F(InquiryDialog, WebLabelOnlyForTheOwnBrand)
{
    // Against the fixture's globals, the name is in capitals here and there is no WebAddress.
    LoadMenu({"Name=Ink_Inquiry\nTitle.EN=Pages and ink\n"}, "PrinterName=OSTRAVEL ZT-408\n");
    TInquiry w(nullptr, &m_roads);
    // Offline, the showing ends without any read, which leaves the label as the one thing tested.
    m_roads.online = false;
    w.FormShow();
    EXPECT_TRUE(w.lblWeb->isHidden());
}

TEST_F(InquiryDialog, FailedReads)
{
    // The page count fails quietly and leaves the count; the ink read says so.
    m_roads.timeData = timeData(0);
    TInquiry w(nullptr, &m_roads);
    // The 7 is a marker: a failed read that wrote anything to the label, even 0, would replace it.
    w.lblPage->setText("7");
    w.btnPage->click();
    EXPECT_EQ(w.lblPage->text(), "7");
    EXPECT_TRUE(TakeBoxes().isEmpty());
    // Without its last four bytes the reply holds the echoed query and no level, so the text and
    // the picture must stay empty.
    m_roads.replies = {inkReply(50).left(6)}; // cut before the level
    w.btnInk->click();
    EXPECT_TRUE(w.lblInkQuantity->text().isEmpty());
    EXPECT_TRUE(w.m_strInkPicture.isEmpty());
    EXPECT_EQ(TakeBoxes(), QStringList{"ReadTimeout/Hint/Error"});

    // In no-read-back mode the value last read is shown.
    tq::g_SchemeOptions->SetAffirmReadDisableStatus(true);
    m_roads.sessionOk = false;
    w.btnPage->click();
    // No read has succeeded in this dialog, so the value last read is 0, and it now replaces the
    // marker 7.
    EXPECT_EQ(w.lblPage->text(), "0");
    w.btnInk->click();
    // Ink 0 less 0 cleanings is level 0, which is still in range and so shows as a percentage and
    // not as ERROR.
    EXPECT_EQ(w.lblInkQuantity->text(), "0%");
    EXPECT_EQ(w.m_strInkPicture, "Ink_no");
    EXPECT_TRUE(TakeBoxes().isEmpty());
}

TEST_F(InquiryDialog, CleaningCountMustBeADigit)
{
    // The conversion error goes to the general error report, from the button and from the
    // showing alike, and the ink is not asked for. The message names the character; a missing
    // one reads as the empty text.
    const std::pair<QString, const char*> cases[] = {
        {QString(), "''"}, {QStringLiteral("2017/08/09 10:10:33 x"), "'x'"}, {QStringLiteral("2017/08/09"), "''"}};
    // The text that ends after the date has no character at index 20 and is reported like the
    // missing one, with empty quotes.
    for (const auto& [stored, named] : cases) {
        SCOPED_TRACE(stored.toStdString());
        const QStringList reported{QLatin1String(named) + " is not a valid integer/Error/Error"};
        InkFakeRoads r;
        r.timeData = stored;
        TInquiry w(nullptr, &r);
        w.btnInkClick();
        // The count is converted before the ink query is built up to a send, so the log of sends
        // stays empty.
        EXPECT_TRUE(r.sends().isEmpty());
        EXPECT_EQ(TakeBoxes(), reported);

        // The showing gets a good page reply, so the error must come from the ink part alone: the
        // pages are read and displayed, and just one query goes out.
        r.replies = {pageReply("10270000")};
        w.FormShow();
        EXPECT_EQ(r.sends(), QStringList{kReadPages});
        EXPECT_EQ(w.lblPage->text(), "10000");
        EXPECT_EQ(TakeBoxes(), reported);
    }
}

TEST_F(InquiryDialog, PaintsBeforeItReadsAndShowsTheCountDuringTheWait)
{
    // Each paint of the dialog and of the count, with the calls made by then.
    struct PaintLog : QObject {
        TInquiry* w = nullptr;
        InkFakeRoads* r = nullptr;
        QList<std::pair<qsizetype, QString>> paints; // calls so far, what was painted
        bool eventFilter(QObject* watched, QEvent* event) override
        {
            if (event->type() == QEvent::Paint)
                paints.append({r->calls.size(), watched == w ? QStringLiteral("dialog") : w->lblPage->text()});
            // Returning false lets the paint go on to the widget; the log just watches.
            return false;
        }
    };
    m_roads.replies = {pageReply("10270000"), inkReply(95)};
    m_roads.timeData = timeData(3);
    TInquiry w(nullptr, &m_roads);
    PaintLog log;
    log.w = &w;
    log.r = &m_roads;
    w.installEventFilter(&log);
    w.lblPage->installEventFilter(&log);
    // Unlike the other tests, this one shows the dialog for real, so the reads start from the
    // event loop and the order of paints and calls can be observed.
    w.show();
    // The sleep of 1000 is the last call of a full showing, so once it is logged both reads are
    // done.
    ASSERT_TRUE(ProcessMessagesUntil([&] { return m_roads.calls.contains(QStringLiteral("sleep 1000")); }))
        << m_roads.calls.join(", ").toStdString();
    ASSERT_FALSE(log.paints.isEmpty());
    // With 0 calls on record the dialog has been painted before even the status was asked for.
    EXPECT_EQ(log.paints.front(), std::make_pair(qsizetype(0), QStringLiteral("dialog")));
    // The index of the wait equals the number of calls made before it, here 3: status, sleep and
    // page query. A paint logged with that number fell after the page read and before the wait was
    // recorded.
    const qsizetype wait = m_roads.calls.indexOf(QStringLiteral("sleep 3500"));
    EXPECT_TRUE(log.paints.contains(std::make_pair(wait, QStringLiteral("10000"))));
    // The level's percentage stands where it is seen.
    EXPECT_TRUE(w.lblInkQuantity->isVisible());
    EXPECT_EQ(w.lblInkQuantity->text(), "93%");
    w.hide();
}

TEST_F(InquiryDialog, PageCountIsSignedLowByteFirst)
{
    // The four bytes form a signed 32-bit number: "ffffff7f" is 0x7FFFFFFF, the largest count, and
    // "ffffffff" is shown as -1, neither clamped nor treated as an error.
    const std::pair<const char*, const char*> cases[] = {
        {"10270000", "10000"}, {"01000000", "1"}, {"ffffff7f", "2147483647"}, {"ffffffff", "-1"}};
    for (auto [bytes, shown] : cases) {
        SCOPED_TRACE(bytes);
        InkFakeRoads r;
        r.replies = {pageReply(bytes)};
        TInquiry w(nullptr, &r);
        w.btnPage->click();
        EXPECT_EQ(w.lblPage->text(), QLatin1String(shown));
    }
}

} // namespace
