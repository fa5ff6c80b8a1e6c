#pragma once
// The texts of the application's own pages in the four languages, read from the .strings data
// compiled into the program, and the language a browser's Accept-Language header asks for.
// The framework's strings resources are not used for them: in PAPPL 1.3 every strings resource
// makes each Get-Printer-Attributes add another printer-strings-languages-supported attribute
// to the printer, so the printer's attributes grow without end and carry duplicates.
#include "PageStrings.h"

#include <array>
#include <map>
#include <string>

namespace tq::printerapp {

class PageTexts {
public:
    PageTexts();
    // The strings language for an Accept-Language header ("zh-TW,zh;q=0.8" -> "zh-TW"); the first
    // language of the header that the pages speak, else "en".
    static const char* LanguageOf(const char* acceptLanguage);
    // The text of key in the language; the key itself (the English text) when it has none.
    const char* Text(const char* language, const char* key) const;

private:
    std::array<std::map<std::string, std::string>, kPageStringsCount> m_texts;
};

// The "key" = "value"; pairs of a .strings text (\" and \\ escapes); lines of another form are
// left out.
std::map<std::string, std::string> parseStrings(const std::string& text);

} // namespace tq::printerapp
