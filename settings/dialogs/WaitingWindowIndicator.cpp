#include "dialogs/WaitingWindowIndicator.h"

#include "dialogs/Waiting.h"

#include <QTimer>
#include <QCoreApplication>

namespace tq::dialogs {

WaitingWindowIndicator::WaitingWindowIndicator(int closeAfterMs)
    : m_window(std::make_unique<TfrmWaiting>())
{
    if (closeAfterMs > 0)
        m_window->tmrClose->setInterval(closeAfterMs);
    m_window->show();
    // Paint it before the caller blocks in its wait.
    QCoreApplication::processEvents();
}

WaitingWindowIndicator::~WaitingWindowIndicator()
{
    m_window->hide();
}

std::unique_ptr<tq::link::WaitingIndicator> ShowWaitingWindow(int closeAfterMs)
{
    return std::make_unique<WaitingWindowIndicator>(closeAfterMs);
}

} // namespace tq::dialogs
