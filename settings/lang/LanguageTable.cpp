#include "lang/LanguageTable.h"

#include "debug/Debug.h"
#include "profile/Profile.h"
#include "system/System.h"

#include <QDir>
#include <QFile>

namespace {

constexpr char kSection[] = "Infos";

// Raw data resources sit in one folder of the program's resources.
const QString kResourceFolder = QStringLiteral(":/rcdata/");

} // namespace

QString LanguageSuffix(const QString& prefix, TProgramLanguage language)
{
    return prefix + LanguageCode(language);
}

QString LanguageSuffix(const QString& prefix)
{
    return LanguageSuffix(prefix, g_GlobalString.Language);
}

QString UnescapeLineBreaks(const QString& text)
{
    QString out = text;
    return out.replace(QStringLiteral("\\r\\n"), QStringLiteral("\r\n"));
}

QByteArray ProgramResource(const QString& name)
{
    QFile file(kResourceFolder + name);
    if (!file.exists()) {
        // Resource names are compared without regard to case.
        const QStringList entries = QDir(kResourceFolder).entryList(QDir::Files);
        for (const QString& entry : entries)
            if (entry.compare(name, Qt::CaseInsensitive) == 0) {
                file.setFileName(kResourceFolder + entry);
                break;
            }
    }
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll();
}

void FillGlobalStrings(const tq::profile::ProfileFile& texts, TGlobalString& table)
{
    const QString suffix = LanguageSuffix(QStringLiteral("."), table.Language);
    for (const TGlobalStringField& field : GlobalStringFields()) {
        const std::string key = (QString::fromLatin1(field.name) + suffix).toStdString();
        const std::string text = texts.readString(kSection, key, field.builtIn);
        table.*field.member = UnescapeLineBreaks(QString::fromStdString(text));
    }
}

bool LoadGlobalStrings(const QString& resourceName, std::uint16_t langId, TGlobalString& table)
{
    tq::debug::line(QStringLiteral("程序檢測到系統默認語言ID：0x%1").arg(langId, 0, 16).toStdString());
    table.Language = ProgramLanguageFromLangId(langId);

    // The table is UTF-16, so the code page given here never applies; it is parsed from
    // memory rather than through a temporary file.
    const QByteArray bytes = ProgramResource(resourceName);
    const auto texts =
        tq::profile::ProfileFile::parse(std::string_view(bytes.constData(), std::size_t(bytes.size())), 1252);
    FillGlobalStrings(texts, table);
    if (bytes.isEmpty()) {
        tq::debug::line(("Text resource " + resourceName + " is missing").toStdString());
        return false;
    }
    return true;
}

bool LoadGlobalStrings(const QString& resourceName)
{
    return LoadGlobalStrings(resourceName, tq::sys::systemDefaultLangId(), g_GlobalString);
}
