#pragma once
// The waiting window as the settings core sees it: something shown while the program waits
// for the printer and hidden again when the handle is destroyed. The core has no widgets;
// the application installs a factory that shows the real window (TfrmWaiting). Without an
// installed factory (tests, modes without windows) nothing is shown.
//
// Use in the core:
//     auto waiting = tq::link::showWaitingIndicator();   // may be null
//     ... exchange with the printer, processing window messages ...
//     waiting.reset();                                   // hides and frees the window
#include <functional>
#include <memory>
#include <utility>

namespace tq::link {

class WaitingIndicator {
public:
    virtual ~WaitingIndicator() = default; // hides the indicator
    // The wait lasts about ms from now; an indicator may show its progress.
    virtual void expectEndIn(int ms) { (void)ms; }
};

// closeAfterMs > 0 lets the indicator close itself after that time (the handle stays valid).
using WaitingIndicatorFactory = std::function<std::unique_ptr<WaitingIndicator>(int closeAfterMs)>;

inline WaitingIndicatorFactory& waitingIndicatorFactory()
{
    static WaitingIndicatorFactory factory;
    return factory;
}

inline void setWaitingIndicatorFactory(WaitingIndicatorFactory factory)
{
    waitingIndicatorFactory() = std::move(factory);
}

inline std::unique_ptr<WaitingIndicator> showWaitingIndicator(int closeAfterMs = 0)
{
    const auto& factory = waitingIndicatorFactory();
    return factory ? factory(closeAfterMs) : nullptr;
}

// Installs a factory for the lifetime of the object and restores the previous one (tests).
class ScopedWaitingIndicatorFactory {
public:
    explicit ScopedWaitingIndicatorFactory(WaitingIndicatorFactory factory)
        : m_previous(std::exchange(waitingIndicatorFactory(), std::move(factory)))
    {
    }
    ~ScopedWaitingIndicatorFactory() { waitingIndicatorFactory() = std::move(m_previous); }
    ScopedWaitingIndicatorFactory(const ScopedWaitingIndicatorFactory&) = delete;
    ScopedWaitingIndicatorFactory& operator=(const ScopedWaitingIndicatorFactory&) = delete;

private:
    WaitingIndicatorFactory m_previous;
};

} // namespace tq::link
