/*
 * Moves two strings, the port list and the default scheme, between the object and one section of
 * an INI file. The file methods open the profile and hand it to the settings methods.
 */
#include "app/IniOptions.h"

#include "profile/Profile.h"

#include <QFileInfo>

namespace tq {

void TIniOptions::LoadSettings(const tq::profile::ProfileFile* Ini)
{
    if (!Ini)
        return;
    FSettingsLocalPorts = QString::fromStdString(Ini->readString(kSection, kLocalPortsKey, kDefaultLocalPorts));
    FSettingsDefaultScheme = QString::fromStdString(Ini->readString(kSection, kDefaultSchemeKey, kDefaultScheme));
}

void TIniOptions::SaveSettings(tq::profile::ProfileFile* Ini) const
{
    if (!Ini)
        return;
    Ini->writeString(kSection, kLocalPortsKey, FSettingsLocalPorts.toStdString());
    Ini->writeString(kSection, kDefaultSchemeKey, FSettingsDefaultScheme.toStdString());
}

void TIniOptions::LoadFromFile(const QString& FileName)
{
    // Returning here skips the defaults too: a new object keeps two empty strings when the file is
    // missing.
    if (!QFileInfo::exists(FileName))
        return;
    const auto ini = tq::profile::ProfileFile::load(FileName.toStdString());
    LoadSettings(&ini);
}

bool TIniOptions::SaveToFile(const QString& FileName) const
{
    // Starts from the file's present content, so that only the two keys are set anew.
    auto ini = tq::profile::ProfileFile::load(FileName.toStdString());
    SaveSettings(&ini);
    return ini.save(FileName.toStdString());
}

QString TIniOptions::LocalOptionsFile(const QString& strProgramPath)
{
    const QFileInfo program(strProgramPath);
    // Only the last suffix is replaced: /opt/a.b.exe gives /opt/a.b.ini.
    return program.path() + QLatin1Char('/') + program.completeBaseName() + QStringLiteral(".ini");
}

} // namespace tq
