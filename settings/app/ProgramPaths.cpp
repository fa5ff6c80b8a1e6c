/*
 * Chooses the private folder for the per-printer files, makes it ready and publishes the paths in
 * it through program-wide values. BuildPrinterPaths runs the steps in order: the path is worked
 * out, the folder is created or checked on disk, and only after an Ok result are the values set.
 * The folder check also stands on its own, and the main window's lock uses it for its folder.
 */
#include "app/ProgramPaths.h"

#include "link/ProgramValues.h"
#include "spooler/SpoolFolder.h"
#include "system/System.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <sys/stat.h>
#include <unistd.h>

namespace tq {

namespace {

// The temporary folder as the program takes it: its first 1024 characters.
constexpr qsizetype kTempFolderLimit = 1024;
constexpr mode_t kPrivateFolderMode = 0700;

// lstat follows a link when the path ends in "/", so the link test in PreparePrivateFolder needs
// the slashes gone. A lone "/" stays, as an empty path would name nothing.
QString withoutTrailingSlashes(QString path)
{
    while (path.size() > 1 && path.endsWith(QLatin1Char('/')))
        path.chop(1);
    return path;
}

} // namespace

QString PrinterFolderPath()
{
    // The user's own temporary folder: the one TMPDIR names, else the login's runtime folder.
    // Only the shared /tmp is left, and there the folder carries the user's id, so that the
    // first user's folder is not in the next user's way.
    QString temp = qEnvironmentVariable("TMPDIR");
    QString name = QLatin1String(kPrinterFolderName);
    if (temp.isEmpty()) {
        temp = qEnvironmentVariable("XDG_RUNTIME_DIR");
        if (temp.isEmpty() || !QDir::isAbsolutePath(temp) || !QFileInfo(temp).isDir()) {
            temp = QString::fromStdString(tq::sys::tempFolder());
            name += QStringLiteral("-%1").arg(::geteuid());
        }
    }
    // The limit applies to the temporary folder alone; the slash and the folder name come on top
    // of it.
    temp = temp.left(kTempFolderLimit);
    if (!temp.endsWith(QLatin1Char('/')))
        temp += QLatin1Char('/');
    return temp + name + QLatin1Char('/');
}

TFolderCheck PreparePrivateFolder(const QString& strFolder)
{
    const QString folder = withoutTrailingSlashes(strFolder);
    const QByteArray path = QFile::encodeName(folder);
    // Drops the last part: "/tmp/a/b" gives "/tmp/a", while "/b" gives an empty string and there
    // is nothing to make. A failed mkpath is not tested here because the mkdir below then fails
    // too.
    const QString parent = QDir(folder).absolutePath().section(QLatin1Char('/'), 0, -2);
    if (!parent.isEmpty())
        QDir().mkpath(parent);
    // The mode goes in with the creation, so the folder is at no moment open to others. EEXIST is
    // no error yet: what already lies there is judged by the tests below.
    if (::mkdir(path.constData(), kPrivateFolderMode) != 0 && errno != EEXIST)
        return TFolderCheck::NotCreated;

    // lstat, not stat: a link must be seen as a link, not as what it points at.
    struct stat info {};
    if (::lstat(path.constData(), &info) != 0)
        return TFolderCheck::NotCreated;
    if (S_ISLNK(info.st_mode))
        return TFolderCheck::IsLink;
    if (!S_ISDIR(info.st_mode))
        return TFolderCheck::NotFolder;
    if (info.st_uid != ::geteuid())
        return TFolderCheck::ForeignOwner;
    // The mask takes in the setuid, setgid and sticky bits, so a folder with mode 0755 or 02700 is
    // set back to 0700.
    if ((info.st_mode & 07777) != kPrivateFolderMode && ::chmod(path.constData(), kPrivateFolderMode) != 0)
        return TFolderCheck::NotCreated;
    return TFolderCheck::Ok;
}

QString FolderRefusalText(TFolderCheck check, const QString& strFolder)
{
    switch (check) {
    case TFolderCheck::Ok:
        return {};
    case TFolderCheck::NotCreated:
        return QStringLiteral("The folder \"%1\" cannot be created.").arg(strFolder);
    case TFolderCheck::IsLink:
        return QStringLiteral("The folder \"%1\" is a link. The program keeps the printer's files "
                              "only in a folder of your own; remove the link and start again.")
            .arg(strFolder);
    case TFolderCheck::NotFolder:
        return QStringLiteral("\"%1\" is not a folder. Remove it and start again.").arg(strFolder);
    case TFolderCheck::ForeignOwner:
        return QStringLiteral("The folder \"%1\" belongs to another user. The program keeps the "
                              "printer's files only in a folder of your own; set TMPDIR to a "
                              "folder of yours or remove it, and start again.")
            .arg(strFolder);
    }
    return {};
}

QString PrinterTempPathIn(const QString& strFolder, const QString& strPrinterName)
{
    QString folder = strFolder;
    if (!folder.endsWith(QLatin1Char('/')))
        folder += QLatin1Char('/');
    return folder + QString::fromStdString(tq::spooler::fileNameOf(strPrinterName.toStdString()));
}

TFolderCheck BuildPrinterPaths(const QString& strPrinterName)
{
    const QString folder = PrinterFolderPath();
    const TFolderCheck check = PreparePrivateFolder(folder);
    if (check != TFolderCheck::Ok)
        return check;
    // This path without a suffix is also the base to which LoadMenu adds ".DAT", so it must be set
    // before the menu is loaded.
    g_strPrinterTempPath = PrinterTempPathIn(folder, strPrinterName);
    g_strStateFile = g_strPrinterTempPath + QStringLiteral(".ini");
    return check;
}

} // namespace tq
