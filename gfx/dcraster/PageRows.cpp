#include "dcraster/PageRows.h"

#include <cstring>

namespace tq::gfx {
namespace {

struct Rgb {
    std::uint8_t red, green, blue;
};

// Palette entries are blue, green, red, zero in memory.
Rgb FromPalette(const PageImage& page, std::uint32_t index)
{
    const std::uint32_t entry = page.palette[index & 0xFF];
    return {static_cast<std::uint8_t>(entry >> 16), static_cast<std::uint8_t>(entry >> 8),
            static_cast<std::uint8_t>(entry)};
}

// Pixel x of a row whose depth is not 24 or 32 bits.
Rgb IndexedPixel(const PageImage& page, const std::uint8_t* row, std::uint32_t x)
{
    switch (page.bitsPerPixel) {
    case 4:
        return FromPalette(page, (x % 2 == 0) ? row[x / 2] >> 4 : row[x / 2] & 0x0F);
    case 8:
        return FromPalette(page, row[x]);
    default:
        return {255, 255, 255};
    }
}

// The pixel size known at compile time lets the compiler unroll and vectorise the loops.
template <std::uint32_t kStep>
void ReadDirectRow(const std::uint8_t* row, std::uint32_t width, bool grey, std::uint32_t* out)
{
    if (grey) {
        for (std::uint32_t x = 0; x < width; ++x, row += kStep)
            out[x] = GreyOf(row[2], row[1], row[0]);
    } else {
        for (std::uint32_t x = 0; x < width; ++x, row += kStep)
            out[x] = std::uint32_t(row[2]) | std::uint32_t(row[1]) << 8 | std::uint32_t(row[0]) << 16;
    }
}

bool IsDirect(const PageImage& page)
{
    return page.bitsPerPixel == 24 || page.bitsPerPixel == 32;
}

} // namespace

void ReadPixelRow(const PageImage& page, std::uint32_t y, bool grey, std::uint32_t* out)
{
    const std::uint8_t* row = page.Row(y);
    if (IsDirect(page)) {
        if (page.bitsPerPixel == 24)
            ReadDirectRow<3>(row, page.width, grey, out);
        else
            ReadDirectRow<4>(row, page.width, grey, out);
        return;
    }
    for (std::uint32_t x = 0; x < page.width; ++x) {
        const Rgb p = IndexedPixel(page, row, x);
        out[x] = grey ? GreyOf(p.red, p.green, p.blue)
                      : std::uint32_t(p.red) | std::uint32_t(p.green) << 8 | std::uint32_t(p.blue) << 16;
    }
}

bool SameRows(const PageImage& page, std::uint32_t a, std::uint32_t b)
{
    // Bytes beyond the last pixel's may differ; they only make equal rows look different.
    const std::size_t bytes = (std::size_t(page.width) * page.bitsPerPixel + 7) / 8;
    return std::memcmp(page.Row(a), page.Row(b), bytes) == 0;
}

} // namespace tq::gfx
