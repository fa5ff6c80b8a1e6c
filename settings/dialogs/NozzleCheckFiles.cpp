#include "dialogs/NozzleCheckFiles.h"

#include "debug/Debug.h"
#include "system/System.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <unistd.h>

namespace tq::dialogs {

namespace {

// A real folder (no link) of this user that nobody else may write to.
bool OwnFolder(const QString& folder)
{
    QString path = folder;
    while (path.size() > 1 && path.endsWith(QLatin1Char('/')))
        path.chop(1);
    const QFileInfo info(path);
    return info.isDir() && !info.isSymLink() && info.ownerId() == uint(::getuid()) &&
           !(info.permissions() & (QFile::WriteGroup | QFile::WriteOther));
}

} // namespace

QString NozzleCheckFolder()
{
    // The temporary folder is shared by every user here, so the folder carries the user's id:
    // a second user's nozzle check must not find the first user's folder in its way.
    const QString program = QFileInfo(QCoreApplication::applicationFilePath()).completeBaseName();
    return QString::fromStdString(tq::sys::tempFolder()) + program + QLatin1Char('-') + QString::number(::getuid()) +
           QLatin1Char('/');
}

QString WriteNozzleCheckFile(const QString& folder, const char* resourceName)
{
    const QString name = QString::fromLatin1(resourceName);
    // The folder lies in a shared temporary folder: only its owner may enter it, and one that
    // someone else made or may write to is not used, so nobody can swap the file before it
    // is printed.
    QDir dir(folder);
    if (!dir.exists() && (!QDir().mkpath(folder) ||
                          !QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner))) {
        tq::debug::line(QStringLiteral("Nozzle check folder %1 cannot be made").arg(folder).toStdString());
        return {};
    }
    // An own folder from an earlier run is made the user's alone too, whatever umask made it.
    if (!OwnFolder(folder) || !QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner)) {
        tq::debug::line(QStringLiteral("Nozzle check folder %1 is not the user's own").arg(folder).toStdString());
        return {};
    }
    QFile resource(QStringLiteral(":/rcdata/") + name);
    if (!resource.open(QIODevice::ReadOnly)) {
        tq::debug::line(QStringLiteral("No nozzle check data %1").arg(name).toStdString());
        return {};
    }
    // Written beside and renamed over the old file. QSaveFile would write through a link to the
    // file it names, so a link under the name is removed first (nobody else may enter the folder).
    const QString path = dir.filePath(name + QStringLiteral(".prn"));
    if (QFileInfo(path).isSymLink() && !QFile::remove(path)) {
        tq::debug::line(
            QStringLiteral("Nozzle check file %1 is a link that cannot be removed").arg(path).toStdString());
        return {};
    }
    QSaveFile out(path);
    // The user's alone whatever the umask, like the folder.
    if (!out.open(QIODevice::WriteOnly) || !out.setPermissions(QFile::ReadOwner | QFile::WriteOwner) ||
        out.write(resource.readAll()) < 0 || !out.commit()) {
        tq::debug::line(QStringLiteral("Nozzle check file %1 cannot be written").arg(path).toStdString());
        return {};
    }
    return path;
}

} // namespace tq::dialogs
