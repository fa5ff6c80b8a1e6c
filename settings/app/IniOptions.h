#pragma once
// The local options file (the program's file name with ".ini", beside the program or in the
// installed data folder: app/ProgramData.h), section "Settings": the port list of start mode
// 100 and the scheme it opens by default. The program only reads it; the file is maintained
// outside the program.
#include <QString>

namespace tq::profile {
class ProfileFile;
}

namespace tq {

class TIniOptions {
public:
    static constexpr char kSection[] = "Settings";
    static constexpr char kLocalPortsKey[] = "LocalPorts";
    static constexpr char kDefaultSchemeKey[] = "DefaultScheme";
    static constexpr char kDefaultLocalPorts[] = "LPT1  COM1  _USB";        // two blanks between the words
    static constexpr char kDefaultScheme[] = "Scheme\\ZT-408_Settings.Dat"; // a data file: app/ProgramData.h

    const QString& SettingsLocalPorts() const { return FSettingsLocalPorts; }
    void SetSettingsLocalPorts(const QString& value) { FSettingsLocalPorts = value; }
    const QString& SettingsDefaultScheme() const { return FSettingsDefaultScheme; }
    void SetSettingsDefaultScheme(const QString& value) { FSettingsDefaultScheme = value; }

    // Without an INI object these do nothing.
    void LoadSettings(const tq::profile::ProfileFile* Ini);
    void SaveSettings(tq::profile::ProfileFile* Ini) const;

    // A missing file leaves the fields as they are.
    void LoadFromFile(const QString& FileName);
    bool SaveToFile(const QString& FileName) const;

    // The program's own options file: its path with the extension ".ini".
    static QString LocalOptionsFile(const QString& strProgramPath);

private:
    QString FSettingsLocalPorts;
    QString FSettingsDefaultScheme;
};

} // namespace tq
