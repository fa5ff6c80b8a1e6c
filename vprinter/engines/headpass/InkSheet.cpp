#include "headpass/InkSheet.h"

#include <algorithm>

namespace tq::vprinter::headpass {

InkSheet::InkSheet(uint32_t width, uint32_t maxWidth, uint32_t maxHeight)
    : m_width(std::min(width, maxWidth))
    , m_maxWidth(maxWidth)
    , m_maxHeight(maxHeight)
{
}

void InkSheet::widen(uint32_t needed)
{
    if (needed <= m_width)
        return;
    m_width = std::min(needed, m_maxWidth);
    const size_t bytes = (m_width + 7) / 8;
    for (auto& plane : m_rows)
        for (auto& row : plane)
            if (!row.once.empty()) {
                row.once.resize(bytes, 0);
                row.again.resize(bytes, 0);
            }
}

InkSheet::Row& InkSheet::rowFor(Ink ink, uint32_t y)
{
    auto& plane = m_rows[int(ink)];
    if (plane.size() <= y)
        plane.resize(y + 1);
    Row& row = plane[y];
    if (row.once.empty()) {
        row.once.assign((m_width + 7) / 8, 0);
        row.again.assign((m_width + 7) / 8, 0);
    }
    return row;
}

void InkSheet::fire(Ink ink, uint32_t x, uint32_t y, uint32_t w, uint32_t h)
{
    if (w == 0 || h == 0)
        return;
    const uint64_t right = uint64_t(x) + w;
    const uint64_t bottom = uint64_t(y) + h;
    if (right > m_width)
        widen(uint32_t(std::min<uint64_t>(right, m_maxWidth)));
    const uint32_t x1 = uint32_t(std::min<uint64_t>(right, m_width));
    const uint32_t y1 = uint32_t(std::min<uint64_t>(bottom, m_maxHeight));
    const uint64_t inside = (x1 > x && y1 > y) ? uint64_t(x1 - x) * (y1 - y) : 0;
    m_clipped += uint64_t(w) * h - inside;
    if (inside == 0)
        return;
    m_used[int(ink)] = true;
    m_inkedHeight = std::max(m_inkedHeight, y1);
    for (uint32_t row = y; row < y1; ++row) {
        Row& r = rowFor(ink, row);
        for (uint32_t col = x; col < x1; ++col) {
            const uint8_t bit = uint8_t(0x80 >> (col & 7));
            uint8_t& once = r.once[col >> 3];
            if (once & bit) {
                if (!(r.again[col >> 3] & bit))
                    ++m_overprinted[int(ink)];
                r.again[col >> 3] |= bit;
            } else {
                once |= bit;
                ++m_dots[int(ink)];
            }
        }
    }
}

int InkSheet::hits(Ink ink, uint32_t x, uint32_t y) const
{
    const auto& plane = m_rows[int(ink)];
    if (x >= m_width || y >= plane.size() || plane[y].once.empty())
        return 0;
    const uint8_t bit = uint8_t(0x80 >> (x & 7));
    if (plane[y].again[x >> 3] & bit)
        return 2;
    return (plane[y].once[x >> 3] & bit) ? 1 : 0;
}

} // namespace tq::vprinter::headpass
