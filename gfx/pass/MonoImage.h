#pragma once
// Page images for the head-pass output: reduction to one bit (bit 1 = ink), the half turn of
// back sides, and the black/red split of two-colour pages.
#include "common/PageImage.h"

#include <cstdint>
#include <memory>

namespace tq::gfx {

// A page whose rows this object owns.
struct OwnedPage {
    PageImage page;
    std::unique_ptr<std::uint8_t[]> bits;
};

struct MonoSettings {
    double gamma = 1.0;                                          // applied when > 0 and not 1
    std::uint8_t threshold = 0;                                  // 1..254 fixed threshold; 0 or 255 Floyd-Steinberg
    const char* who = "DocumentProcessInk1::ConvertColorToMono"; // name in failure lines
    unsigned threads = 0; // 0: as many as the process may run on; the result is the same on any number
};

// Reduces a page of 4, 8, 24 or 32 bits to one bit, as the image library's gamma, threshold
// and Floyd-Steinberg dither would, in one pass over the rows; false for a 1-bit page or a
// failure. The caller's pixels are not changed. With DUMP_MONO > 0 a copy goes to the TMP
// folder.
bool ConvertToMono(const PageImage& page, const MonoSettings& settings, OwnedPage& out);
// The same for the black/red split of the page (SplitBlackRed) without making it: the one-bit
// page of twice the width, black on the left half and red on the right.
bool ConvertSplitToMono(const PageImage& page, const MonoSettings& settings, OwnedPage& out);

// A blank mono page of the page's size and resolution.
OwnedPage BlankMono(const PageImage& page);
// A copy of a page's rows.
OwnedPage CopyPage(const PageImage& page);

// Turns a mono page by half a turn in place (flipped across and down).
void TurnHalf(PageImage& mono);

// Splits a 24- or 32-bit page (4 and 8 bits through the palette) into a 24-bit page of twice
// the width: black and everything not red on the left, red on the right, white elsewhere.
OwnedPage SplitBlackRed(const PageImage& page);
// The colour test of the split on blue, green, red bytes.
bool IsRed(std::uint8_t blue, std::uint8_t green, std::uint8_t red);

} // namespace tq::gfx
