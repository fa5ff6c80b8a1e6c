#pragma once
// Ink per row of a mono page (bit 1 = ink) and the rows that carry any.
#include "common/PageImage.h"

#include <array>
#include <cstdint>
#include <vector>

namespace tq::gfx {

// Set bits of every byte value.
extern const std::array<std::uint8_t, 256> kBitCount;

// Ink pixels of columns [from, to) of a mono row.
std::uint32_t CountInk(const std::uint8_t* row, std::uint32_t from, std::uint32_t to);

struct InkCounts {
    std::vector<std::uint32_t> rows; // ink pixels of every row
    std::uint64_t left = 0;          // total over the left half (the whole row for one colour)
    std::uint64_t right = 0;         // total over the right half of a split page
};

// One colour: every row over its width.
InkCounts CountRows(const PageImage& mono);
// Split page: black half [0, width/2) and red half [width/2, width) counted apart.
InkCounts CountRowHalves(const PageImage& mono);

// [first, last): first row with ink up to one past the last. A page without ink gives 1-1,
// whatever its height.
struct ContentRange {
    std::uint32_t first = 0;
    std::uint32_t last = 0;
};
ContentRange FindContentRange(const std::vector<std::uint32_t>& rows);

} // namespace tq::gfx
