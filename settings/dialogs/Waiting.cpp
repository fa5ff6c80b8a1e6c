/*
 * Builds the waiting window with its progress bar hidden and keeps it moving by timer. Showing the
 * window starts both timers: one steps the dots and refreshes the progress, the other closes the
 * window after a long time. ExpectEndIn may come before or after the window is shown; it notes the
 * length, starts the clock and makes room for the bar. The timers fire only while events are
 * processed, so a caller that blocks completely freezes the display.
 */
#include "dialogs/Waiting.h"

#include "dialogs/FormFont.h"
#include "lang/GlobalString.h"
#include "link/ProgramValues.h"

#include <QLabel>
#include <QProgressBar>
#include <QShowEvent>
#include <QTimer>

#include <algorithm>

namespace {

constexpr int kWidth = 300;
constexpr int kEnglishExtraWidth = 20; // English texts are longer
constexpr int kHeight = 96;
constexpr int kMargin = 10;
constexpr int kTextHeight = 44; // two lines: a text longer than the window wraps
constexpr int kDotWidth = 100;
constexpr int kProgressHeight = 18;
constexpr int kProgressGap = 6;
constexpr int kLeftWidth = 50; // "40 s"
// Each dot takes two characters, so left(2 * n) shows n dots. The ten pairs here must stay at
// least kMaxDots.
const QString kDots = QStringLiteral(". . . . . . . . . . ");

// A printer whose name carries "IP" at its 10th and 11th characters is a network model: it
// works on its own and the program only waits for it.
bool isWorkingPrinter(const QString& printerName)
{
    return printerName.mid(9, 2) == QLatin1String("IP");
}

} // namespace

// CustomizeWindowHint drops the default title bar buttons, so only those named here appear and
// there is no close box. The printer name and the texts are read once, here; a later change does
// not reach an existing window.
TfrmWaiting::TfrmWaiting(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowStaysOnTopHint | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowMinimizeButtonHint)
{
    setObjectName(QStringLiteral("frmWaiting"));
    setCursor(Qt::WaitCursor);
    setFont(tq::dialogs::FormFont());
    QFont bold = font();
    bold.setBold(true);

    lblWaiting = new QLabel(this);
    lblWaiting->setObjectName(QStringLiteral("lblWaiting"));
    lblWaiting->setAlignment(Qt::AlignCenter);
    lblWaiting->setWordWrap(true);
    lblWaiting->setFont(bold);
    lblDot = new QLabel(this);
    lblDot->setObjectName(QStringLiteral("lblDot"));
    lblDot->setFont(bold);
    prgWait = new QProgressBar(this);
    prgWait->setObjectName(QStringLiteral("prgWait"));
    prgWait->setTextVisible(false);
    prgWait->hide();
    lblLeft = new QLabel(this);
    lblLeft->setObjectName(QStringLiteral("lblLeft"));
    lblLeft->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    lblLeft->hide();

    tmrWaiting = new QTimer(this);
    tmrWaiting->setObjectName(QStringLiteral("tmrWaiting"));
    tmrWaiting->setInterval(kDotInterval);
    connect(tmrWaiting, &QTimer::timeout, this, &TfrmWaiting::tmrWaitingTimer);
    tmrClose = new QTimer(this);
    tmrClose->setObjectName(QStringLiteral("tmrClose"));
    tmrClose->setInterval(kCloseInterval);
    connect(tmrClose, &QTimer::timeout, this, &TfrmWaiting::tmrCloseTimer);

    m_nWaitingDot = 0;
    if (!isWorkingPrinter(tq::g_strPrinterName)) {
        lblWaiting->setText(g_GlobalString.WaitingForPrinterRW);
        setWindowTitle(g_GlobalString.ReadingPrinter);
    } else {
        lblWaiting->setText(g_GlobalString.WaitingForPrinterWork);
        setWindowTitle(g_GlobalString.HintTitle);
    }
    const int width = kWidth + (g_GlobalString.Language == plEN ? kEnglishExtraWidth : 0);
    setFixedSize(width, kHeight);
    lblWaiting->setGeometry(kMargin, kMargin, width - 2 * kMargin, kTextHeight);
    lblDot->setGeometry((width - kDotWidth) / 2 + kDotWidth / 4, kMargin + kTextHeight + 8, kDotWidth, 20);
    // bottom() is the last row inside the label, hence the + 1. The dots span 62 to 81, so the bar
    // starts at 88 and ends at 106, inside the grown height of 120.
    const int barTop = lblDot->geometry().bottom() + 1 + kProgressGap;
    prgWait->setGeometry(kMargin, barTop, width - 3 * kMargin - kLeftWidth, kProgressHeight);
    lblLeft->setGeometry(width - kMargin - kLeftWidth, barTop, kLeftWidth, kProgressHeight);
    lblWaiting->setBuddy(prgWait);
}

// A length of 0 or less changes nothing. A later call restarts the clock from that moment.
void TfrmWaiting::ExpectEndIn(int ms)
{
    if (ms <= 0)
        return;
    m_nExpectedMs = ms;
    m_started.start();
    // isHidden tells whether the bar itself was hidden, even while the window is not yet on
    // screen; isVisible would be false then. So the window grows only once.
    if (prgWait->isHidden()) {
        setFixedSize(width(), kHeight + kProgressGap + kProgressHeight);
        prgWait->setRange(0, ms);
        prgWait->setAccessibleName(lblWaiting->text());
        prgWait->show();
        lblLeft->show();
    }
    ShowProgress();
}

// With 5000 ms in total and 1200 elapsed, 3800 are left and 4 is shown. Exactly 3000 left shows 3,
// and an overdue wait shows 0.
int TfrmWaiting::SecondsLeft(qint64 elapsed, int total)
{
    const qint64 left = std::max<qint64>(0, total - elapsed);
    return int((left + 999) / 1000);
}

// An overdue wait keeps a full bar and "0 s"; running out does not close the window.
void TfrmWaiting::ShowProgress()
{
    if (m_nExpectedMs <= 0)
        return;
    const qint64 elapsed = m_started.elapsed();
    prgWait->setValue(int(std::min<qint64>(elapsed, m_nExpectedMs)));
    lblLeft->setText(QStringLiteral("%1 s").arg(SecondsLeft(elapsed, m_nExpectedMs)));
    lblLeft->setAccessibleName(lblLeft->text());
}

// Starting a running timer restarts it, so each showing gets the full close interval.
void TfrmWaiting::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    tmrWaiting->start();
    tmrClose->start();
}

void TfrmWaiting::tmrWaitingTimer()
{
    // The count runs from 0 to 6 and then back to 0, so six dots are followed by an empty row, a
    // round of seven ticks or 3.5 s.
    if (++m_nWaitingDot > kMaxDots)
        m_nWaitingDot = 0;
    lblDot->setText(kDots.left(2 * m_nWaitingDot));
    ShowProgress();
}

void TfrmWaiting::tmrCloseTimer()
{
    // This only hides the window, since delete-on-close is not set here; whoever holds it must
    // still free it.
    close();
}
