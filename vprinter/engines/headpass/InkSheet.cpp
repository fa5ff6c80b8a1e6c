#include "InkSheet.h"

#include <algorithm>

namespace tq::vprinter::headpass {

InkSheet::InkSheet(uint32_t width, uint32_t maxWidth, uint32_t maxHeight)
    : width_(std::min(width, maxWidth)), maxWidth_(maxWidth), maxHeight_(maxHeight) {}

void InkSheet::widen(uint32_t needed) {
    if (needed <= width_)
        return;
    width_ = std::min(needed, maxWidth_);
    const size_t bytes = (width_ + 7) / 8;
    for (auto& plane : rows_)
        for (auto& row : plane)
            if (!row.once.empty()) {
                row.once.resize(bytes, 0);
                row.again.resize(bytes, 0);
            }
}

InkSheet::Row& InkSheet::rowFor(Ink ink, uint32_t y) {
    auto& plane = rows_[int(ink)];
    if (plane.size() <= y)
        plane.resize(y + 1);
    Row& row = plane[y];
    if (row.once.empty()) {
        row.once.assign((width_ + 7) / 8, 0);
        row.again.assign((width_ + 7) / 8, 0);
    }
    return row;
}

void InkSheet::fire(Ink ink, uint32_t x, uint32_t y, uint32_t w, uint32_t h) {
    if (w == 0 || h == 0)
        return;
    const uint64_t right = uint64_t(x) + w;
    const uint64_t bottom = uint64_t(y) + h;
    if (right > width_)
        widen(uint32_t(std::min<uint64_t>(right, maxWidth_)));
    const uint32_t x1 = uint32_t(std::min<uint64_t>(right, width_));
    const uint32_t y1 = uint32_t(std::min<uint64_t>(bottom, maxHeight_));
    const uint64_t inside = (x1 > x && y1 > y) ? uint64_t(x1 - x) * (y1 - y) : 0;
    clipped_ += uint64_t(w) * h - inside;
    if (inside == 0)
        return;
    used_[int(ink)] = true;
    inkedHeight_ = std::max(inkedHeight_, y1);
    for (uint32_t row = y; row < y1; ++row) {
        Row& r = rowFor(ink, row);
        for (uint32_t col = x; col < x1; ++col) {
            const uint8_t bit = uint8_t(0x80 >> (col & 7));
            uint8_t& once = r.once[col >> 3];
            if (once & bit) {
                if (!(r.again[col >> 3] & bit))
                    ++overprinted_[int(ink)];
                r.again[col >> 3] |= bit;
            } else {
                once |= bit;
                ++dots_[int(ink)];
            }
        }
    }
}

int InkSheet::hits(Ink ink, uint32_t x, uint32_t y) const {
    const auto& plane = rows_[int(ink)];
    if (x >= width_ || y >= plane.size() || plane[y].once.empty())
        return 0;
    const uint8_t bit = uint8_t(0x80 >> (x & 7));
    if (plane[y].again[x >> 3] & bit)
        return 2;
    return (plane[y].once[x >> 3] & bit) ? 1 : 0;
}

} // namespace tq::vprinter::headpass
