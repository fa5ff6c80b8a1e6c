#include "app/MainWindowLock.h"

#include "app/ProgramPaths.h"
#include "debug/Debug.h"
#include "system/System.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tq {

namespace {

constexpr char kLockFileName[] = "TfrmMainView2.lock";
constexpr mode_t kLockFileMode = 0600;

QString lockFolder()
{
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (!runtime.isEmpty() && QDir::isAbsolutePath(runtime) && QFileInfo(runtime).isDir())
        return runtime + QStringLiteral("/ostravel-settings");
    return QString::fromStdString(tq::sys::tempFolder()) + QStringLiteral("ostravel-settings-%1").arg(::getuid());
}

} // namespace

QString MainWindowLockFile()
{
    return lockFolder() + QLatin1Char('/') + QLatin1String(kLockFileName);
}

bool MainWindowExists()
{
    const QByteArray path = QFile::encodeName(MainWindowLockFile());
    const int fd = ::open(path.constData(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0)
        return false; // nobody ever took the lock here
    // Without a runtime folder the lock lies in the shared temporary folder, where another
    // user could plant and hold one to keep this program from ever opening its window.
    struct stat info {};
    if (::fstat(fd, &info) != 0 || info.st_uid != ::geteuid()) {
        ::close(fd);
        return false;
    }
    const bool taken = ::flock(fd, LOCK_SH | LOCK_NB) != 0 && errno == EWOULDBLOCK;
    ::close(fd);
    return taken;
}

qint64 MainWindowOwner()
{
    QFile file(MainWindowLockFile());
    if (!file.open(QIODevice::ReadOnly))
        return 0;
    bool ok = false;
    const qint64 pid = QString::fromLatin1(file.read(32)).trimmed().toLongLong(&ok);
    return ok ? pid : 0;
}

bool TMainWindowLock::Acquire()
{
    if (Held())
        return true;
    if (PreparePrivateFolder(lockFolder()) != TFolderCheck::Ok)
        return false;
    const QByteArray path = QFile::encodeName(MainWindowLockFile());
    const int fd = ::open(path.constData(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, kLockFileMode);
    if (fd < 0)
        return false;
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        ::close(fd);
        return false;
    }
    m_fd = fd;
    const QByteArray pid = QByteArray::number(qint64(::getpid())) + '\n';
    // Without the id the lock still holds; only a second start cannot bring this window forward.
    if (::ftruncate(fd, 0) != 0 || ::pwrite(fd, pid.constData(), size_t(pid.size()), 0) != pid.size())
        tq::debug::line("The single-copy lock file keeps no process id");
    return true;
}

void TMainWindowLock::Release()
{
    if (m_fd < 0)
        return;
    ::flock(m_fd, LOCK_UN);
    ::close(m_fd);
    m_fd = -1;
}

} // namespace tq
