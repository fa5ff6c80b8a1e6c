#include "LanguageTables.h"

#include "lang/LanguageTable.h"

#include <cstdint>
#include <cstring>
#include <iterator>

namespace tq::printerapp {
namespace {

// The language table's resource, and its languages in the order of the pages' languages with
// the strings language of each.
constexpr const char* kLanguageTable = "RESSTRING";
constexpr struct {
    const char* strings;
    std::uint16_t langId;
} kTableLanguages[] = {{"zh", 0x0804}, {"zh-TW", 0x0404}, {"en", 0x0409}, {"ja", 0x0411}};
constexpr std::size_t kEnglishTable = 2;

} // namespace

LanguageTables::LanguageTables(pappl_printer_t* printer)
{
    static_assert(std::size(kTableLanguages) == std::tuple_size_v<decltype(m_tables)>);
    for (std::size_t i = 0; i < m_tables.size(); ++i)
        if (!LoadGlobalStrings(QString::fromLatin1(kLanguageTable), kTableLanguages[i].langId, m_tables[i]))
            papplLogPrinter(printer, PAPPL_LOGLEVEL_WARN, "The language table's texts are the built-in ones.");
}

const TGlobalString& LanguageTables::Of(const char* language) const
{
    for (std::size_t i = 0; i < std::size(kTableLanguages); ++i)
        if (language && std::strcmp(language, kTableLanguages[i].strings) == 0)
            return m_tables[i];
    return m_tables[kEnglishTable];
}

} // namespace tq::printerapp
