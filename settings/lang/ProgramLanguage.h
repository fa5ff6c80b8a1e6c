#pragma once
// The languages the settings program speaks, and how the system language picks one.
#include <QString>

#include <cstdint>

enum TProgramLanguage {
    plCN = 0,  // simplified Chinese
    plCHT = 1, // traditional Chinese
    plEN = 2,
    plJP = 3,
};

// "CN", "CHT", "EN" or "JP": the suffix of the language's keys in text tables and menu files.
QString LanguageCode(TProgramLanguage language);

// Traditional Chinese locales give plCHT, Japanese plJP, simplified Chinese plCN and every
// other language identifier plEN.
TProgramLanguage ProgramLanguageFromLangId(std::uint16_t langId);
