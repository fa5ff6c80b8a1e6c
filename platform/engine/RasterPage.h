#pragma once
// Pages that arrive as raster lines (a CUPS raster stream, a printer application's raster
// callbacks) rather than as drawings: what one page header says, what the job chose, the
// DEVMODE both make, where the lines sit on the driver's page and how a line becomes 24-bit
// surface pixels. No spooler library is needed here; each host copies its own page header
// into RasterPageHeader.
#include "Ddi.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace tq::engine {

// How the samples of a raster line are coded.
enum class RasterColor {
    Rgb,   // red, green, blue per pixel, 8 bits each
    White, // one luminance sample per pixel: 0 black; at 1 bit a set bit is paper
    Black, // one ink sample per pixel: 0 paper; at 1 bit a set bit is ink
};

// One page as the raster producer describes it. Sizes are in points (1/72 inch) with the
// origin at the bottom left of the sheet, as page headers give them.
struct RasterPageHeader {
    double pageWidth = 0, pageLength = 0;    // the whole sheet
    double boxLeft = 0, boxBottom = 0;       // imaging box: where the lines are
    double boxRight = 0, boxTop = 0;         // (all four 0: not given)
    double marginLeft = 0, marginBottom = 0; // used when no imaging box is given
    std::uint32_t xdpi = 0, ydpi = 0;
    std::uint32_t width = 0, height = 0; // pixels of a line, lines of the page
    std::uint32_t bitsPerColor = 8;      // 1 or 8
    RasterColor color = RasterColor::Rgb;
    std::uint32_t bytesPerLine = 0;
    bool duplex = false, tumble = false;
    bool landscape = false; // lines run along the sheet's length
};

// The job's choices that no page header carries: the driver's private DEVMODE part and the
// print-count options.
struct JobChoices {
    std::string deviceName = "Ostravel";
    std::uint16_t kind = 100;
    std::uint16_t headXRes = 1200, headYRes = 1200;
    std::uint16_t pins = 416;
    std::uint8_t passMode = 0;
    bool noPageLength = false;
    std::string optionText; // the driver's option text, at most 1023 bytes
    std::uint16_t copies = 1;
    bool collate = false;
};

// Size of the driver's private DEVMODE part and where its fields sit.
constexpr std::size_t kPrivateDevmodeSize = 1072;
constexpr std::size_t kPrivateKindAt = 32;
constexpr std::size_t kPrivateHeadXAt = 34;
constexpr std::size_t kPrivateHeadYAt = 36;
constexpr std::size_t kPrivatePinsAt = 38;
constexpr std::size_t kPrivatePassModeAt = 40;
constexpr std::size_t kPrivateNoPageLengthAt = 44;
constexpr std::size_t kPrivateOptionsAt = 48;
constexpr std::size_t kPrivateOptionsMax = 1023;

// Empty when the header cannot be printed (no resolution, no lines, unknown coding).
std::string checkHeader(const RasterPageHeader& header);

// The DEVMODE of a page: public part from the header and the print counts, private part
// from the choices (its option text cut at 1023 bytes).
std::vector<std::uint8_t> devmodeFor(const RasterPageHeader& header, const JobChoices& choices);

// Where the first pixel of the first line lands on the driver's page, in page pixels from
// its top left corner; negative when the lines start beyond the sheet's edge.
struct LinePlacement {
    std::int64_t left = 0;
    std::int64_t top = 0;
};
LinePlacement placeLines(const RasterPageHeader& header);

// Converts pixels [first, first + count) of one raster line into blue, green, red triples.
void convertLine(const RasterPageHeader& header, const std::uint8_t* line, std::uint32_t first, std::uint32_t count,
                 std::uint8_t* bgr);

} // namespace tq::engine
