#pragma once
// Filling the program's text table from the text resource the program carries.
#include "lang/GlobalString.h"

#include <QByteArray>
#include <QString>

#include <cstdint>

namespace tq::profile {
class ProfileFile;
}

// The prefix followed by the code of the chosen language ("." gives ".CN", ".EN", ...).
QString LanguageSuffix(const QString& prefix);
QString LanguageSuffix(const QString& prefix, TProgramLanguage language);

// Every "\r\n" written as four characters becomes a carriage return and a line feed.
QString UnescapeLineBreaks(const QString& text);

// The bytes of a raw data resource of the program; empty when there is none.
QByteArray ProgramResource(const QString& name);

// Picks the language from the system default language and fills g_GlobalString from the
// named text resource. False when the program carries no such resource (the built-in texts
// are used then).
bool LoadGlobalStrings(const QString& resourceName);

// The same for a given language identifier and table.
bool LoadGlobalStrings(const QString& resourceName, std::uint16_t langId, TGlobalString& table);

// Fills every text field of the table in its Language from section "Infos" of the text
// table; a missing row gives the built-in text.
void FillGlobalStrings(const tq::profile::ProfileFile& texts, TGlobalString& table);
