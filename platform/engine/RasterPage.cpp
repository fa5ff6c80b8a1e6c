/*
 * Translates a raster page's header and lines into what the driver side expects. checkHeader comes
 * first, since the other functions rely on nonzero resolutions and long enough lines; devmodeFor
 * then builds the page setup, placeLines finds the raster's top-left corner in pixels, and
 * convertLine turns samples into blue, green, red. Sizes in the header are in points, 72 to the
 * inch, with y growing upwards from the bottom edge.
 */
#include "RasterPage.h"

#include "DriverHost.h"
#include "EngServices.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace tq::engine {
namespace {

constexpr double kPointsPerInch = 72.0;
constexpr double kTenthsMmPerInch = 254.0;

// 612 points give 2159 tenths of a millimetre. The clamp keeps the value positive and within the
// short field of the DEVMODE.
short tenthsOfMm(double points)
{
    const double tenths = std::lround(points * kTenthsMmPerInch / kPointsPerInch);
    return short(std::clamp(tenths, 1.0, 32767.0));
}

short resolutionField(std::uint32_t dpi)
{
    return short(std::min<std::uint32_t>(dpi, 32767));
}

// Low byte first, whatever the byte order of the machine; the caller makes sure that at + 1 is
// inside the part.
void put16(std::vector<std::uint8_t>& part, std::size_t at, std::uint16_t value)
{
    part[at] = std::uint8_t(value);
    part[at + 1] = std::uint8_t(value >> 8);
}

// A box of zeros, or one with its edges reversed, counts as absent, and the margins are used
// instead.
bool hasBox(const RasterPageHeader& h)
{
    return h.boxRight > h.boxLeft && h.boxTop > h.boxBottom;
}

// 36 points at 360 dpi are 180 pixels. Negative positions stay negative; PageAdapter::PutLine cuts
// off what falls outside the page.
std::int64_t toPixels(double points, std::uint32_t dpi)
{
    return std::int64_t(std::lround(points * dpi / kPointsPerInch));
}

} // namespace

std::string checkHeader(const RasterPageHeader& h)
{
    if (h.xdpi == 0 || h.ydpi == 0)
        return "the page has no resolution";
    if (h.width == 0 || h.height == 0)
        return "the page has no lines";
    if (h.pageWidth <= 0 || h.pageLength <= 0)
        return "the page has no size";
    if (h.bitsPerColor != 1 && h.bitsPerColor != 8)
        return "only 1 and 8 bits per colour are printed";
    if (h.color == RasterColor::Rgb && h.bitsPerColor != 8)
        return "colour lines must have 8 bits per colour";
    const std::uint64_t samples = std::uint64_t(h.width) * (h.color == RasterColor::Rgb ? 3 : 1);
    // Rounds up to whole bytes: 1001 one-bit pixels need 126. Counting in 64 bits keeps a huge
    // width from wrapping round and passing the test.
    const std::uint64_t needed = (samples * h.bitsPerColor + 7) / 8;
    if (h.bytesPerLine < needed)
        return "a line holds fewer bytes than its pixels need";
    return {};
}

std::vector<std::uint8_t> devmodeFor(const RasterPageHeader& h, const JobChoices& c)
{
    DEVMODEW dm{};
    widen(c.deviceName, dm.dmDeviceName, CCHDEVICENAME);
    dm.dmSpecVersion = DM_SPECVERSION;
    dm.dmFields = DM_ORIENTATION | DM_PAPERWIDTH | DM_PAPERLENGTH | DM_SCALE | DM_COPIES | DM_PRINTQUALITY |
                  DM_YRESOLUTION | DM_DUPLEX | DM_COLLATE;
    // The driver makes a landscape page from the sheet turned a quarter: the lines then run
    // along the sheet's length, so the header's width and x resolution are the length's.
    dm.dmOrientation = h.landscape ? DMORIENT_LANDSCAPE : DMORIENT_PORTRAIT;
    dm.dmPaperWidth = tenthsOfMm(h.landscape ? h.pageLength : h.pageWidth);
    dm.dmPaperLength = tenthsOfMm(h.landscape ? h.pageWidth : h.pageLength);
    dm.dmPrintQuality = resolutionField(h.landscape ? h.ydpi : h.xdpi);
    dm.dmYResolution = resolutionField(h.landscape ? h.xdpi : h.ydpi);
    dm.dmScale = 100;
    // A request for 0 copies becomes 1, and the upper limit keeps the short from turning negative.
    dm.dmCopies = short(std::clamp<std::uint16_t>(c.copies, 1, 32767));
    dm.dmDuplex = !h.duplex ? DMDUP_SIMPLEX : h.tumble ? DMDUP_HORIZONTAL : DMDUP_VERTICAL;
    dm.dmCollate = c.collate ? DMCOLLATE_TRUE : 0;

    // Starts zeroed so that bytes without a setting are the same for each page; PageAdapter
    // compares whole DEVMODEs to decide on a reset.
    std::vector<std::uint8_t> part(kPrivateDevmodeSize, 0);
    put16(part, kPrivateKindAt, c.kind);
    put16(part, kPrivateHeadXAt, c.headXRes);
    put16(part, kPrivateHeadYAt, c.headYRes);
    put16(part, kPrivatePinsAt, c.pins);
    part[kPrivatePassModeAt] = c.passMode;
    part[kPrivateNoPageLengthAt] = c.noPageLength ? 1 : 0;
    // Longer option text is cut at kPrivateOptionsMax bytes, which keeps the copy within its
    // field.
    const std::size_t length = std::min(c.optionText.size(), kPrivateOptionsMax);
    std::memcpy(&part[kPrivateOptionsAt], c.optionText.data(), length);
    return makeDevmode(dm, part);
}

LinePlacement placeLines(const RasterPageHeader& h)
{
    // The imaging box says where the lines are; without one the bottom margin and the number
    // of lines put the first line below the top edge.
    const double left = hasBox(h) ? h.boxLeft : h.marginLeft;
    // Turns a height above the bottom edge into a distance from the top. On a 792-point page a box
    // top of 774 leaves 18 points, 90 pixels at 360 dpi; without a box, a bottom margin of 18 and
    // 3780 lines (756 points) give the same 18.
    const double top = hasBox(h) ? h.pageLength - h.boxTop
                                 : h.pageLength - h.marginBottom - double(h.height) * kPointsPerInch / h.ydpi;
    return {toPixels(left, h.xdpi), toPixels(top, h.ydpi)};
}

// Converts count pixels starting at pixel first. The caller keeps first + count within the line
// and provides count * 3 bytes at bgr, as nothing is checked here.
void convertLine(const RasterPageHeader& h, const std::uint8_t* line, std::uint32_t first, std::uint32_t count,
                 std::uint8_t* bgr)
{
    const std::uint32_t end = first + count;
    if (h.color == RasterColor::Rgb) {
        for (std::uint32_t x = first; x < end; ++x, bgr += 3) {
            const std::uint8_t* px = line + std::size_t(x) * 3;
            bgr[0] = px[2];
            bgr[1] = px[1];
            bgr[2] = px[0];
        }
        return;
    }
    const bool ink = h.color == RasterColor::Black;
    for (std::uint32_t x = first; x < end; ++x, bgr += 3) {
        std::uint8_t value;
        if (h.bitsPerColor == 1) {
            // The leftmost pixel is the highest bit: pixel 10 is bit 5 of byte 1.
            const bool set = (line[x >> 3] >> (7 - (x & 7))) & 1;
            // In Black lines a set bit is ink and becomes 0; otherwise a set bit is light and
            // becomes 255. The 8-bit branch inverts by the same rule.
            value = set != ink ? 255 : 0;
        } else {
            value = ink ? std::uint8_t(255 - line[x]) : line[x];
        }
        bgr[0] = bgr[1] = bgr[2] = value;
    }
}

} // namespace tq::engine
