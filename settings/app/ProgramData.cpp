#include "app/ProgramData.h"

#include <QDir>
#include <QFileInfo>

namespace tq {

QString InstalledDataFolder(const QString& strProgramFile)
{
    // From the program's folder, so that an install staged under DESTDIR or moved with its
    // prefix finds its own data.
    return QDir::cleanPath(QFileInfo(strProgramFile).absoluteDir().filePath(QStringLiteral(TQ_DATA_FROM_BIN)));
}

QString ProgramDataFile(const QString& strProgramFile, const QString& strRelativePath)
{
    const QString beside = QFileInfo(strProgramFile).absoluteDir().filePath(strRelativePath);
    if (QFileInfo::exists(beside))
        return beside;
    const QString installed = QDir(InstalledDataFolder(strProgramFile)).filePath(strRelativePath);
    return QFileInfo::exists(installed) ? installed : beside;
}

} // namespace tq
