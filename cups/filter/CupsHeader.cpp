/*
 * Turns a CUPS raster page header into the engine's page description. colorOf first decides
 * whether the pixels can be converted; if not, the page is refused with an error text, otherwise
 * the sizes, margins, resolution and flags are copied over. Page size and box are in points, width
 * and height in pixels.
 */
#include "filter/CupsHeader.h"

namespace tq::cups {
namespace {

std::optional<engine::RasterColor> colorOf(const cups_page_header2_t& h)
{
    switch (h.cupsColorSpace) {
    case CUPS_CSPACE_RGB:
    case CUPS_CSPACE_SRGB:
    case CUPS_CSPACE_ADOBERGB:
        // Planes or banded colours are not lines of pixels.
        if (h.cupsColorOrder != CUPS_ORDER_CHUNKED)
            return std::nullopt;
        return engine::RasterColor::Rgb;
    // One value per pixel, so the colour order makes no difference and is not looked at.
    case CUPS_CSPACE_W:
    case CUPS_CSPACE_SW:
        return engine::RasterColor::White;
    case CUPS_CSPACE_K:
        return engine::RasterColor::Black;
    default:
        return std::nullopt;
    }
}

} // namespace

std::optional<engine::RasterPageHeader> pageHeaderFrom(const cups_page_header2_t& h, std::string& error)
{
    const auto color = colorOf(h);
    if (!color) {
        error = "colour space " + std::to_string(h.cupsColorSpace) + " in order " + std::to_string(h.cupsColorOrder) +
                " is not printed by this driver";
        return std::nullopt;
    }
    engine::RasterPageHeader page;
    // The fractional sizes when the producer gives them; the whole points otherwise.
    const bool fractional = h.cupsPageSize[0] > 0 && h.cupsPageSize[1] > 0;
    // Both values must be positive, so width and length come from the same field. A width of 295.2
    // points would be 295 in the whole-number one.
    page.pageWidth = fractional ? h.cupsPageSize[0] : h.PageSize[0];
    page.pageLength = fractional ? h.cupsPageSize[1] : h.PageSize[1];
    const bool fractionalBox =
        h.cupsImagingBBox[2] > h.cupsImagingBBox[0] && h.cupsImagingBBox[3] > h.cupsImagingBBox[1];
    // Judged apart from the page size: an empty fractional box, such as all zeros, falls back to
    // the whole-point one.
    page.boxLeft = fractionalBox ? h.cupsImagingBBox[0] : h.ImagingBoundingBox[0];
    page.boxBottom = fractionalBox ? h.cupsImagingBBox[1] : h.ImagingBoundingBox[1];
    page.boxRight = fractionalBox ? h.cupsImagingBBox[2] : h.ImagingBoundingBox[2];
    page.boxTop = fractionalBox ? h.cupsImagingBBox[3] : h.ImagingBoundingBox[3];
    page.marginLeft = h.Margins[0];
    page.marginBottom = h.Margins[1];
    page.xdpi = h.HWResolution[0];
    page.ydpi = h.HWResolution[1];
    page.width = h.cupsWidth;
    page.height = h.cupsHeight;
    page.bitsPerColor = h.cupsBitsPerColor;
    page.color = *color;
    page.bytesPerLine = h.cupsBytesPerLine;
    page.duplex = h.Duplex != CUPS_FALSE;
    page.tumble = h.Tumble != CUPS_FALSE;
    // A quarter turn either way: the lines run along the sheet's length.
    page.landscape = h.Orientation == CUPS_ORIENT_90 || h.Orientation == CUPS_ORIENT_270;
    return page;
}

} // namespace tq::cups
