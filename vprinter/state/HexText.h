#pragma once
// Hexadecimal byte text as the menu file and the state file hold it ("1B 1D 1E 04 22").
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tq::vprinter {

// Pairs of hexadecimal digits; blanks and tabs between them are ignored. nullopt when a
// character is not a digit or a digit is left over.
std::optional<std::vector<std::uint8_t>> parseHexBytes(std::string_view text);

// Upper-case pairs separated by single blanks.
std::string formatHexBytes(const std::vector<std::uint8_t>& bytes);

} // namespace tq::vprinter
