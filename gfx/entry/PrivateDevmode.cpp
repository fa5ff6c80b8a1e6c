/*
 * Decodes the private DEVMODE bytes field by field from fixed offsets, independent of struct
 * packing and buffer alignment. One size check up front covers all later reads, which do no bounds
 * checks of their own.
 */
#include "entry/PrivateDevmode.h"

#include <cstring>

namespace tq::gfx {
namespace {

// Field offsets inside the private part (little-endian).
constexpr std::size_t kKindOffset = 32;
constexpr std::size_t kDeviceXResOffset = 34;
constexpr std::size_t kDeviceYResOffset = 36;
constexpr std::size_t kPinsOffset = 38;
constexpr std::size_t kPassModeOffset = 40;
constexpr std::size_t kNoPageLengthOffset = 44;
// The text runs to the end of the part: 48 + 1024 = 1072 bytes.
constexpr std::size_t kOptionTextOffset = 48;

std::uint16_t read16(const std::uint8_t* p)
{
    // Low byte first: B0 04 gives 0x04B0 = 1200.
    return std::uint16_t(p[0] | p[1] << 8);
}
std::uint32_t read32(const std::uint8_t* p)
{
    return std::uint32_t(p[0]) | std::uint32_t(p[1]) << 8 | std::uint32_t(p[2]) << 16 | std::uint32_t(p[3]) << 24;
}

} // namespace

std::optional<PrivateDevmode> ReadPrivateDevmode(const std::uint8_t* data, std::size_t size)
{
    if (!data || size != kPrivateDevmodeSize)
        return std::nullopt;
    PrivateDevmode part;
    part.kind = read16(data + kKindOffset);
    part.deviceXRes = read16(data + kDeviceXResOffset);
    part.deviceYRes = read16(data + kDeviceYResOffset);
    part.pins = read16(data + kPinsOffset);
    part.passMode = data[kPassModeOffset];
    // Just the exact value 1 sets the flag; 2 or 0xFFFFFFFF reads as false.
    part.noPageLength = read32(data + kNoPageLengthOffset) == 1;
    const char* text = reinterpret_cast<const char*>(data + kOptionTextOffset);
    part.optionText.assign(text, strnlen(text, kPrivateOptionTextSize));
    return part;
}

} // namespace tq::gfx
