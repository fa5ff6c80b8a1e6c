#pragma once
// The settings program's language table in the four languages of the pages, for the texts the
// pages share with its dialogs (the guides' steps, the paper parameters' names and units).
#include "lang/GlobalString.h"

#include <pappl/pappl.h>

#include <array>

namespace tq::printerapp {

class LanguageTables {
public:
    // Loads the tables; a table that cannot be read keeps the built-in texts (logged on printer).
    explicit LanguageTables(pappl_printer_t* printer);
    // The table of a strings language ("zh", "zh-TW", "en", "ja"); English for another.
    const TGlobalString& Of(const char* language) const;

private:
    std::array<TGlobalString, 4> m_tables; // in page-language order
};

} // namespace tq::printerapp
