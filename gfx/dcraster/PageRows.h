#pragma once
// Reading a page's rows as the DCRASTER output needs them: one grey channel or three colour
// planes, one byte per pixel.
#include "common/PageImage.h"

#include <cstdint>

namespace tq::gfx {

// Grey value of a pixel: weights that sum to 1 << 20, so white stays 255.
inline std::uint8_t GreyOf(std::uint32_t red, std::uint32_t green, std::uint32_t blue)
{
    return static_cast<std::uint8_t>((red * 313524u + green * 615514u + blue * 119538u) >> 20);
}

// Writes page.width grey values of row y into out. 24- and 32-bit pixels are blue, green, red
// in memory; 4-bit (high nibble first) and 8-bit pixels go through the palette; any other
// depth reads as white.
void ReadGreyRow(const PageImage& page, std::uint32_t y, std::uint8_t* out);

// Writes page.width red, green and blue values of row y. Depths other than 24 and 32 bits
// take the same sources as the grey row.
void ReadColourRow(const PageImage& page, std::uint32_t y, std::uint8_t* red, std::uint8_t* green,
                   std::uint8_t* blue);

} // namespace tq::gfx
