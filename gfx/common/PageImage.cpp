/*
 * Measures a page's rows, and logs and checks a page before it is rendered.
 */
#include "common/PageImage.h"

#include "common/GfxLog.h"

#include <cstdlib>

namespace tq::gfx {

std::uint64_t PageImage::ByteSize() const
{
    // Widening pitch before taking its absolute value keeps even the lowest 32-bit value from
    // overflowing, and the product is formed in 64 bits.
    return std::uint64_t(height) * std::uint64_t(std::llabs(std::int64_t(pitch)));
}

bool AcceptPage(const char* who, const PageImage& page, const JobParams& params)
{
    // Logged before the checks, so a refused page leaves its measures too.
    log::Write("%s: size=%ux%u, unit=%ux%u, resolution=%ux%u, pins=%u, bpp=%u, pitch=%d\n", who, page.width,
               page.height, unsigned(params.deviceXRes), unsigned(params.deviceYRes), unsigned(page.xdpi),
               unsigned(page.ydpi), unsigned(params.pins), unsigned(page.bitsPerPixel), int(page.pitch));
    if (page.xdpi == 0 || page.ydpi == 0) {
        log::Write("resolution is invalid\n");
        return false;
    }
    if (page.width == 0 || page.height == 0) {
        log::Write("raster size is invalid\n");
        return false;
    }
    return true;
}

} // namespace tq::gfx
