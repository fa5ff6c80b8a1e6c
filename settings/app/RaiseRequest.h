#pragma once
// A second start of the program while the main window is open asks the running copy to bring
// its window to the front: the running copy's process id is kept in the single-copy lock file
// (MainWindowLock.h), and the second start sends it SIGUSR1. The signal is turned into a call on
// the user-interface thread through a pipe that a socket notifier watches.
#include <QObject>
#include <QPointer>
#include <QWidget>

class QSocketNotifier;

namespace tq {

// In the copy that shows the main window: while alive, SIGUSR1 brings the window set by
// SetWindow to the front. Made before the single-copy lock is taken, so that no request can
// reach the process before it is ready for one.
class TRaiseOnRequest : public QObject {
public:
    TRaiseOnRequest();
    ~TRaiseOnRequest() override;
    void SetWindow(QWidget* window) { m_window = window; }

private:
    void Raise();

    QPointer<QWidget> m_window;
    QSocketNotifier* m_notifier = nullptr;
};

// In a second start: asks the copy with process id pid to bring its window to the front; false
// when pid is no copy of this program (a process id the lock file kept from an earlier run).
bool RequestRaise(qint64 pid);

} // namespace tq
