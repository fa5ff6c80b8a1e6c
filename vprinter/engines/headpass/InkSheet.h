#pragma once
// The printed sheet at head resolution. Every dot remembers, per ink, whether it was fired once
// or more than once, so a reader of the sheet can tell interlaced passes that overlap.
#include <cstdint>
#include <vector>

namespace tq::vprinter::headpass {

enum class Ink : uint8_t { Black = 0, Red = 1 };
constexpr int kInkCount = 2;

class InkSheet {
public:
    // width: nominal paper width in head columns; maxWidth/maxHeight bound what the stream
    // can make the sheet allocate.
    InkSheet(uint32_t width, uint32_t maxWidth, uint32_t maxHeight);

    // Fires ink over w x h head dots at (x, y). Dots outside the bounds are counted as clipped.
    void fire(Ink ink, uint32_t x, uint32_t y, uint32_t w, uint32_t h);

    // 0 = no ink, 1 = fired once, 2 = fired more than once.
    int hits(Ink ink, uint32_t x, uint32_t y) const;

    uint32_t width() const { return m_width; }
    // Rows that carry ink (the printed extent); the page length may be longer.
    uint32_t inkedHeight() const { return m_inkedHeight; }
    bool used(Ink ink) const { return m_used[int(ink)]; }
    uint64_t clippedDots() const { return m_clipped; }
    uint64_t dots(Ink ink) const { return m_dots[int(ink)]; }
    uint64_t overprintedDots(Ink ink) const { return m_overprinted[int(ink)]; }

private:
    // Two bit planes per ink and row: fired, and fired again. Rows are made on first ink.
    struct Row {
        std::vector<uint8_t> once;
        std::vector<uint8_t> again;
    };
    Row& rowFor(Ink ink, uint32_t y);
    void widen(uint32_t needed);

    uint32_t m_width;
    uint32_t m_maxWidth;
    uint32_t m_maxHeight;
    uint32_t m_inkedHeight = 0;
    std::vector<Row> m_rows[kInkCount];
    bool m_used[kInkCount] = {false, false};
    uint64_t m_dots[kInkCount] = {0, 0};
    uint64_t m_overprinted[kInkCount] = {0, 0};
    uint64_t m_clipped = 0;
};

} // namespace tq::vprinter::headpass
