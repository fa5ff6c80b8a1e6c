#include "firmware/ValueCodec.h"

#include <cstdlib>

namespace tq::vprinter {

namespace {
constexpr std::uint32_t kSignBit16 = 0x8000;
}

std::vector<std::uint8_t> encodeValue(std::int32_t value, int byteCount)
{
    switch (byteCount) {
    case 1:
        return {std::uint8_t(value & 0xFF)};
    case 2: {
        std::uint32_t word =
            value < 0 ? (std::uint32_t(-std::int64_t(value)) & 0x7FFF) | kSignBit16 : std::uint32_t(value) & 0xFFFF;
        return {std::uint8_t(word & 0xFF), std::uint8_t(word >> 8)};
    }
    case 3:
        return {std::uint8_t((value >> 16) & 0xFF), std::uint8_t((value >> 8) & 0xFF), std::uint8_t(value & 0xFF)};
    default:
        return {};
    }
}

std::optional<std::int32_t> decodeValue(const std::vector<std::uint8_t>& bytes)
{
    switch (bytes.size()) {
    case 1:
        return bytes[0] >= 0xC0 ? std::int32_t(bytes[0]) - 256 : std::int32_t(bytes[0]);
    case 2: {
        std::uint32_t word = bytes[0] | (std::uint32_t(bytes[1]) << 8);
        return word >= kSignBit16 ? -std::int32_t(word - kSignBit16) : std::int32_t(word);
    }
    case 3:
        return std::int32_t((std::uint32_t(bytes[0]) << 16) | (std::uint32_t(bytes[1]) << 8) | bytes[2]);
    default:
        return std::nullopt;
    }
}

} // namespace tq::vprinter
