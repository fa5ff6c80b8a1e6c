#pragma once
// The single-copy test. While a copy of the program shows its main window it holds an exclusive
// lock on a file in the user's private runtime folder; a second start finds the lock taken and
// ends. The lock goes with the process, so a copy that crashed leaves nothing behind.
//
// The folder is $XDG_RUNTIME_DIR/ostravel-settings when XDG_RUNTIME_DIR names an absolute
// folder, else "ostravel-settings-<uid>" in the temporary folder; it is made private like the
// printer folder (see ProgramPaths.h).
#include <QString>

namespace tq {

QString MainWindowLockFile();

// True when a copy of the program holds the main window's lock.
bool MainWindowExists();

// The process id the holder of the lock wrote into the lock file; 0 when none can be read.
qint64 MainWindowOwner();

class TMainWindowLock {
public:
    TMainWindowLock() = default;
    ~TMainWindowLock() { Release(); }
    TMainWindowLock(const TMainWindowLock&) = delete;
    TMainWindowLock& operator=(const TMainWindowLock&) = delete;

    // False when another copy holds the lock or the lock file cannot be made. The holder's
    // process id is written into the file.
    bool Acquire();
    void Release();
    bool Held() const { return m_fd >= 0; }

private:
    int m_fd = -1;
};

} // namespace tq
