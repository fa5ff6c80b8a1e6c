#pragma once
// Vertical sections: runs of inked rows, printed as units, and their merge into bands.
#include "pass/InkCount.h"

#include <cstdint>
#include <vector>

namespace tq::gfx {

struct Section {
    std::uint32_t start = 0;
    std::uint32_t end = 0; // one past the last row
    std::uint32_t Height() const { return end - start; }
    bool operator==(const Section&) const = default;
};

// Runs of rows with ink within the content range, each written to the log.
std::vector<Section> FindSections(const std::vector<std::uint32_t>& rows, ContentRange range);
// Joins neighbours that fit one band (the later one ends within bandHeight rows of the
// earlier one's start), then logs what remains.
void MergeSections(std::vector<Section>& sections, std::uint32_t bandHeight);

} // namespace tq::gfx
