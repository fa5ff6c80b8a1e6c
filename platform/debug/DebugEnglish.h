#pragma once
// English beside the debug channel's Chinese lines. The lines themselves are the system's own
// and stay as they are; a reader who knows no Chinese gets each of them again in English, the
// fixed words translated and the values (names, numbers, bytes) kept where they stood.
#include <string>
#include <string_view>

namespace tq::debug {

// The English companion of a line with Chinese in it ("EN: " and the translation); empty for
// a line without Chinese.
std::string englishCompanion(std::string_view line);

} // namespace tq::debug
