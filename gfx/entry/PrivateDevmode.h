#pragma once
// The driver-private bytes behind the public DEVMODE, written by the configuration module.
#include "entry/ProcessorKind.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

namespace tq::gfx {

constexpr std::size_t kPrivateDevmodeSize = 1072;
constexpr std::size_t kPrivateOptionTextSize = 1024;

struct PrivateDevmode {
    std::uint16_t kind = kinds::kHeadPass;
    std::uint16_t deviceXRes = 1200;
    std::uint16_t deviceYRes = 1200;
    std::uint16_t pins = 416;
    std::uint8_t passMode = 0;
    bool noPageLength = false;
    std::string optionText; // cut at its NUL, or at 1024 bytes when it has none
};

// Nothing unless size is exactly kPrivateDevmodeSize.
std::optional<PrivateDevmode> ReadPrivateDevmode(const std::uint8_t* data, std::size_t size);

} // namespace tq::gfx
