#include "dialogs/WaitingWindowIndicator.h"

#include "dialogs/Waiting.h"
#include "ui/WindowOwner.h"

#include <QTimer>
#include <QCoreApplication>

namespace tq::dialogs {

WaitingWindowIndicator::WaitingWindowIndicator(int closeAfterMs)
    : m_window(new TfrmWaiting)
{
    // In front of the dialog that waits, not behind its stay-on-top form.
    tq::ui::ownBy(m_window, tq::ui::showingWindow());
    if (closeAfterMs > 0)
        m_window->tmrClose->setInterval(closeAfterMs);
    m_window->show();
    // Paint it before the caller blocks in its wait.
    QCoreApplication::processEvents();
}

WaitingWindowIndicator::~WaitingWindowIndicator()
{
    if (m_window) {
        m_window->hide();
        delete m_window.data();
    }
}

void WaitingWindowIndicator::expectEndIn(int ms)
{
    if (m_window)
        m_window->ExpectEndIn(ms);
}

std::unique_ptr<tq::link::WaitingIndicator> ShowWaitingWindow(int closeAfterMs)
{
    return std::make_unique<WaitingWindowIndicator>(closeAfterMs);
}

} // namespace tq::dialogs
