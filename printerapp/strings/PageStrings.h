#pragma once
// The texts of the application's own pages in the four languages, as strings data for the
// framework (its localisation picks one by the browser's language).
#include <cstddef>

namespace tq::printerapp {

struct PageStrings {
    const char* language; // "en", "zh", "zh-TW", "ja"
    const char* data;     // the .strings file
};
inline constexpr std::size_t kPageStringsCount = 4;
extern const PageStrings kPageStrings[kPageStringsCount];

} // namespace tq::printerapp
