#include "dialogs/Waiting.h"

#include "dialogs/FormFont.h"
#include "lang/GlobalString.h"
#include "link/ProgramValues.h"

#include <QLabel>
#include <QShowEvent>
#include <QTimer>

namespace {

constexpr int kWidth = 300;
constexpr int kEnglishExtraWidth = 20; // English texts are longer
constexpr int kHeight = 96;
constexpr int kMargin = 10;
constexpr int kTextHeight = 44; // two lines: a text longer than the window wraps
constexpr int kDotWidth = 100;
const QString kDots = QStringLiteral(". . . . . . . . . . ");

// A printer whose name carries "IP" at its 10th and 11th characters is a network model: it
// works on its own and the program only waits for it.
bool isWorkingPrinter(const QString& printerName)
{
    return printerName.mid(9, 2) == QLatin1String("IP");
}

} // namespace

TfrmWaiting::TfrmWaiting(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowStaysOnTopHint | Qt::CustomizeWindowHint
                          | Qt::WindowTitleHint | Qt::WindowMinMaxButtonsHint)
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
}

void TfrmWaiting::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    tmrWaiting->start();
    tmrClose->start();
}

void TfrmWaiting::tmrWaitingTimer()
{
    if (++m_nWaitingDot > kMaxDots)
        m_nWaitingDot = 0;
    lblDot->setText(kDots.left(2 * m_nWaitingDot));
}

void TfrmWaiting::tmrCloseTimer()
{
    close();
}
