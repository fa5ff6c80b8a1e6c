#pragma once
// The reduction of grey rows to one bit, row by row: a fixed threshold, or the Floyd-Steinberg
// error diffusion of the image library the module was built against (FreeImage_Dither with
// FID_FS), reproduced bit for bit: the left and right columns and the top row each with a
// running error of their own against fixed thresholds, the interior diffused with weights 1, 5, 3 from the row above and 7 from
// the left, the row ends reset from their own pixels. Rows that are white from edge to edge
// once the diffusion has settled are passed over without work, and so are bytes of paper
// under settled errors within a row; rows are diffused two at a time, the lower one a few
// pixels behind. Threads share the work: bands of rows for the threshold; for the diffusion,
// groups of rows in turn, each group a few bytes behind the one above it (on another thread)
// and reading its grey rows itself.
#include <cstdint>
#include <functional>
#include <vector>

namespace tq::gfx {

// The grey rows of a page, top row first; 255 is paper.
struct GreySource {
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    // Fills grey[0, width) with row y; true when every value is 255 (grey may then be left
    // as it is).
    std::function<bool(std::uint32_t y, std::uint8_t* grey)> row;
};

// The grey value of blue, green and red bytes as the image library computes it, Rec. 709
// weights in single precision, rounded.
std::uint8_t GreyOf(std::uint8_t blue, std::uint8_t green, std::uint8_t red);

// Most threads a page is reduced on.
constexpr unsigned kMaxDitherThreads = 16;

// Writes the one-bit rows of source into mono (pitch bytes a row, bit 1 = ink, the bits of
// the last byte beyond the width set as the library's inversion leaves them, the rest of the
// row zero). threshold 1 to 254: ink below it; 0 or 255: Floyd-Steinberg. threads 0: as many
// as the process may run on (one for small pages); the result is the same on any number. The
// source's functions are called from those threads at once.
void DitherRows(const GreySource& source, std::uint8_t threshold, std::uint8_t* mono, std::uint32_t pitch,
                unsigned threads = 0);

} // namespace tq::gfx
