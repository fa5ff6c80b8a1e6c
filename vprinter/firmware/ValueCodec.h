#pragma once
// How the printer holds an item value in one to three bytes, the same bytes that a set frame
// carries and that a value read returns.
#include <cstdint>
#include <optional>
#include <vector>

namespace tq::vprinter {

// 1 byte: the value modulo 256 (192..255 stand for -64..-1).
// 2 bytes: low byte first; negative values as magnitude with bit 15 set.
// 3 bytes: most significant byte first, unsigned (24 option bits).
// Counts outside 1..3 give no bytes.
std::vector<std::uint8_t> encodeValue(std::int32_t value, int byteCount);

// The inverse of encodeValue; nullopt for a byte count outside 1..3.
std::optional<std::int32_t> decodeValue(const std::vector<std::uint8_t>& bytes);

} // namespace tq::vprinter
