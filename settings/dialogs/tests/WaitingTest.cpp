// The waiting window: its dots, its timers and its texts by printer kind.
#include "support/QtApp.h"

#include "dialogs/FormFont.h"
#include "lang/GlobalString.h"
#include "dialogs/Waiting.h"
#include "dialogs/WaitingWindowIndicator.h"
#include "link/ProgramValues.h"

#include <QDialog>
#include <QLabel>
#include <QProgressBar>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

// Each test runs with its own copy of the program's texts. SetUp keeps the whole g_GlobalString
// and TearDown puts it back, so a test may change any field, Language included, without spoiling
// the next one.
class WaitingWindow : public ::testing::Test {
protected:
    void SetUp() override
    {
        ensureQtApp();
        m_saved = g_GlobalString;
        g_GlobalString.WaitingForPrinterRW = "reading";
        g_GlobalString.ReadingPrinter = "Reading printer";
        g_GlobalString.WaitingForPrinterWork = "working";
        g_GlobalString.HintTitle = "Hint";
    }
    void TearDown() override
    {
        g_GlobalString = m_saved;
        // The printer name is emptied rather than restored, so each test here starts without the
        // name the last one set.
        tq::g_strPrinterName.clear();
    }
    TGlobalString m_saved;
};

TEST_F(WaitingWindow, DotsCycleThroughOneToSixAndNone)
{
    TfrmWaiting w;
    EXPECT_EQ(w.m_nWaitingDot, 0);
    // Eight ticks cover one full round and its restart: the seventh empties the label and the
    // eighth shows a single dot again, which is why the counter stands at 1 afterwards.
    const char* expected[] = {". ", ". . ", ". . . ", ". . . . ", ". . . . . ", ". . . . . . ", "", ". "};
    for (const char* dots : expected) {
        w.tmrWaitingTimer();
        EXPECT_EQ(w.lblDot->text(), QString::fromLatin1(dots));
    }
    EXPECT_EQ(w.m_nWaitingDot, 1);
}

TEST_F(WaitingWindow, TimersStartWhenShownAndTheCloseTimerClosesIt)
{
    TfrmWaiting w;
    EXPECT_EQ(w.tmrWaiting->interval(), 500);
    EXPECT_EQ(w.tmrClose->interval(), 9000000);
    EXPECT_FALSE(w.tmrWaiting->isActive());
    EXPECT_FALSE(w.tmrClose->isActive());
    w.show();
    EXPECT_TRUE(w.tmrWaiting->isActive());
    EXPECT_TRUE(w.tmrClose->isActive());
    EXPECT_FALSE(w.windowFlags() & Qt::WindowCloseButtonHint);
    EXPECT_TRUE(w.windowFlags() & Qt::WindowStaysOnTopHint);
    // Calls the timer's handler directly, since the real interval of 9000000 ms is two and a half
    // hours.
    w.tmrCloseTimer();
    EXPECT_FALSE(w.isVisible());
}

TEST_F(WaitingWindow, TextsFollowThePrinterKindAndEnglishIsWider)
{
    struct Case {
        const char* printer;
        const char* text;
        const char* caption;
    };
    // The place of "IP" in the name decides, not its mere presence: the last case has it at the
    // first two characters and still gets the reading texts.
    const Case cases[] = {
        {"Ostravel ZT-408", "reading", "Reading printer"},
        {"Ostravel IP-880", "working", "Hint"}, // "IP" at the 10th and 11th characters
        {"IP", "reading", "Reading printer"},
    };
    for (const Case& c : cases) {
        // The name has to be set before the window is built, because the texts are checked with no
        // further call in between.
        tq::g_strPrinterName = QString::fromLatin1(c.printer);
        TfrmWaiting w;
        EXPECT_EQ(w.lblWaiting->text(), QString::fromLatin1(c.text)) << c.printer;
        EXPECT_EQ(w.windowTitle(), QString::fromLatin1(c.caption)) << c.printer;
        EXPECT_EQ(w.font(), tq::dialogs::FormFont()); // the face of every form
    }
    // Language also counts at construction, so each width comes from a new window.
    g_GlobalString.Language = plEN;
    const int english = TfrmWaiting().width();
    g_GlobalString.Language = plCN;
    EXPECT_EQ(english, TfrmWaiting().width() + 20);
}

TEST_F(WaitingWindow, IndicatorShowsTheWindowUntilItIsDestroyed)
{
    auto indicator = std::make_unique<tq::dialogs::WaitingWindowIndicator>(8000);
    TfrmWaiting* w = indicator->window();
    EXPECT_TRUE(w->isVisible());
    EXPECT_EQ(w->tmrClose->interval(), 8000);
    indicator.reset();
    // Zero sets no limit of its own: the close timer keeps the interval it has in a plain window.
    const auto plain = tq::dialogs::ShowWaitingWindow(0);
    const auto* shown = dynamic_cast<const tq::dialogs::WaitingWindowIndicator*>(plain.get());
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(shown->window()->tmrClose->interval(), 9000000);
}

// A wait of known length (a head cleaning) shows a bar and the seconds left; others the dots.
TEST_F(WaitingWindow, AKnownWaitShowsABarAndTheSecondsLeft)
{
    TfrmWaiting dots;
    dots.show();
    EXPECT_TRUE(dots.prgWait->isHidden());
    EXPECT_TRUE(dots.lblLeft->isHidden());

    TfrmWaiting w;
    const int plainHeight = w.height();
    w.ExpectEndIn(15100);
    w.show();
    EXPECT_TRUE(w.prgWait->isVisible());
    EXPECT_EQ(w.prgWait->maximum(), 15100);
    // 15100 ms is 15.1 s and shows as 16, because a started second counts as a whole one.
    EXPECT_EQ(w.lblLeft->text(), "16 s");
    EXPECT_GT(w.height(), plainHeight);
    EXPECT_LE(w.prgWait->geometry().bottom(), w.height());
    EXPECT_FALSE(w.prgWait->accessibleName().isEmpty());
    EXPECT_EQ(w.lblWaiting->text(), "reading"); // the waiting text stays

    struct Case {
        qint64 elapsed;
        int total;
        int left;
    };
    // After 100 ms exactly 15000 ms remain, which gives 15; at 15099 the last millisecond still
    // counts as 1. A wait that overruns, 20000 of 15100, stays at 0 and never turns negative.
    const Case cases[] = {{0, 15100, 16}, {100, 15100, 15}, {15099, 15100, 1}, {15100, 15100, 0}, {20000, 15100, 0}};
    for (const Case& c : cases)
        EXPECT_EQ(TfrmWaiting::SecondsLeft(c.elapsed, c.total), c.left) << c.elapsed;
}

// The waiting window belongs to the modal dialog that waits and carries its stay-on-top flag;
// it may outlive the handle's owner window without a double free.
TEST_F(WaitingWindow, IndicatorBelongsToTheDialogThatWaits)
{
    // The dialog must be modal and visible before ShowWaitingWindow runs, as that call is given no
    // parent and has to find the dialog itself.
    auto dialog = std::make_unique<QDialog>(nullptr, Qt::Dialog | Qt::WindowStaysOnTopHint);
    dialog->setModal(true);
    dialog->show();
    auto indicator = tq::dialogs::ShowWaitingWindow(0);
    auto* shown = dynamic_cast<tq::dialogs::WaitingWindowIndicator*>(indicator.get());
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(shown->window()->parentWidget(), dialog.get());
    EXPECT_TRUE(shown->window()->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    EXPECT_FALSE(shown->window()->windowFlags().testFlag(Qt::WindowMaximizeButtonHint));
    indicator->expectEndIn(2000);
    EXPECT_TRUE(shown->window()->prgWait->isVisible());
    // The handle outlives its window here: window() turns null once the dialog has deleted its
    // child, so the reset below has nothing left to delete.
    dialog.reset(); // takes its child window along
    EXPECT_EQ(shown->window(), nullptr);
    indicator.reset();
}

} // namespace
