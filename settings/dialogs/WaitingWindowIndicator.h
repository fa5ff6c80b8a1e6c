#pragma once
// The waiting window behind the core's waiting indicator handle: shown when the handle is
// made, hidden and freed with it.
#include "link/WaitingIndicator.h"

#include <QPointer>
#include <memory>

#include "dialogs/Waiting.h"

namespace tq::dialogs {

class WaitingWindowIndicator : public tq::link::WaitingIndicator {
public:
    // closeAfterMs > 0 replaces the window's own close time.
    explicit WaitingWindowIndicator(int closeAfterMs);
    ~WaitingWindowIndicator() override;
    void expectEndIn(int ms) override;

    TfrmWaiting* window() const { return m_window.data(); }

private:
    // Owned by the window that shows it, which may take it along when it goes first.
    QPointer<TfrmWaiting> m_window;
};

// The factory for tq::link::setWaitingIndicatorFactory.
std::unique_ptr<tq::link::WaitingIndicator> ShowWaitingWindow(int closeAfterMs);

} // namespace tq::dialogs
