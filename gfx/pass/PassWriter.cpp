#include "pass/PassWriter.h"

#include "common/GfxLog.h"

#include <algorithm>
#include <cstring>

namespace tq::gfx {

namespace {

// Commands of the head-pass language (ESC = 0x1B, numbers little-endian).
constexpr std::uint8_t kPageLength[] = {0x1B, 0x28, 0x43, 0x02, 0x00}; // ESC ( C 2 0, rows16
constexpr std::uint8_t kPageMark[] = {0x1B, 0x26, 0x6C, 0x4C};         // ESC & l L n: 0 last page
constexpr std::uint8_t kLeftMargin[] = {0x1B, 0x26, 0x61, 0x4C};       // ESC & a L, head columns16
constexpr std::uint8_t kBitImage[] = {0x1B, 0x2A};                     // ESC * m, columns16, data
constexpr std::uint8_t kPosition[] = {0x1B, 0x24};                     // ESC $, head columns16
constexpr std::uint8_t kFeed[] = {0x1B, 0x4A};                         // ESC J n, head rows
constexpr std::uint8_t kDirection[] = {0x1B, 0x55};                    // ESC U n: 1 one direction
constexpr std::uint8_t kCarriageReturn = 0x0D;
constexpr std::uint8_t kFormFeed = 0x0C;
// Sheet the image is centred on: 8.5 inches.
constexpr std::int32_t kSheetTenthsOfInch = 85;
// Blank columns up to this many are bridged rather than skipped with ESC $.
constexpr std::uint32_t kBridgeColumns = 10;

std::uint64_t Word(const std::uint8_t* p)
{
    std::uint64_t w;
    std::memcpy(&w, p, sizeof w);
    return w;
}

bool AnyInk(const std::uint8_t* p, std::size_t n)
{
    std::size_t i = 0;
    for (; i + 8 <= n; i += 8)
        if (Word(p + i) != 0)
            return true;
    for (; i < n; ++i)
        if (p[i] != 0)
            return true;
    return false;
}

// Row bytes [from, to) between the first and the last byte with ink; paper rows are mostly zero
// words.
void InkBytes(const std::uint8_t* row, std::uint32_t& from, std::uint32_t& to)
{
    while (from + 8 <= to && Word(row + from) == 0)
        from += 8;
    while (from < to && row[from] == 0)
        ++from;
    while (to >= from + 8 && Word(row + to - 8) == 0)
        to -= 8;
    while (to > from && row[to - 1] == 0)
        --to;
}

} // namespace

void PassWriter::Span::Join(std::uint32_t a, std::uint32_t b)
{
    if (Empty()) {
        from = a;
        to = b;
    } else {
        from = std::min(from, a);
        to = std::max(to, b);
    }
}

PassWriter::PassWriter(std::uint16_t deviceXRes, std::uint16_t deviceYRes, std::uint16_t xdpi, std::uint16_t ydpi,
                       WriteFunction write, void* context, std::uint32_t width, std::uint32_t pageLengthRows,
                       std::uint16_t pins)
    : CommandWriter(deviceXRes, deviceYRes, xdpi, ydpi, write, context)
    , m_width(width)
    , m_pageLengthRows(pageLengthRows)
    , m_pins(pins)
    , m_bandHeight(deviceYRes ? std::uint16_t(std::uint32_t(pins) * ydpi / deviceYRes) : 0)
    , m_bytesPerColumn(std::uint16_t((m_bandHeight + 7) / 8))
    , m_band(std::size_t(m_bytesPerColumn) * width, 0)
    , m_rowBytes((width + 7) / 8)
    , m_rowStride((std::size_t(m_rowBytes) + 15) / 16 * 16)
    , m_rows(m_rowStride * 8 * m_bytesPerColumn, 0)
    , m_groupInk(m_bytesPerColumn)
    , m_transpose(BestTranspose())
{
}

PassWriter::~PassWriter() = default;

std::int32_t PassWriter::LeftMargin(std::uint32_t pixels) const
{
    if (m_xdpi == 0)
        return 0;
    const std::int64_t full = std::int64_t(m_deviceXRes) * kSheetTenthsOfInch / 10;
    const std::int64_t image = std::int64_t(pixels) * m_deviceXRes / m_xdpi;
    return std::int32_t(std::clamp<std::int64_t>((full - image) / 2, 0, 0xFFFF));
}

std::size_t PassWriter::PageMarkOffset() const
{
    constexpr std::size_t kPageLengthBytes = sizeof kPageLength + 2;
    return (HasPageLength() ? kPageLengthBytes : 0) + sizeof kPageMark;
}

void PassWriter::StartPage()
{
    if (HasPageLength()) {
        Send(kPageLength, sizeof kPageLength);
        Send16(std::uint16_t(m_pageLengthRows));
    }
    log::Write(lastPage ? "last page\n" : "middle page\n");
    Send(kPageMark, sizeof kPageMark);
    Send({PageMarkValue(lastPage)});
    m_fedRows = 0;
    const std::int32_t margin = LeftMargin(PrintedWidth());
    log::Write("left margin: %d\n", margin);
    Send(kLeftMargin, sizeof kLeftMargin);
    Send16(std::uint16_t(margin));
}

void PassWriter::StoreRow(const std::uint8_t* row, std::uint8_t mask, std::uint32_t r)
{
    std::uint32_t from = 0, to = m_rowBytes;
    InkBytes(row, from, to);
    if (from >= to)
        return;
    std::uint8_t* stored = m_rows.data() + std::size_t(r) * m_rowStride;
    // Bits past the page's last column stay: no column is made of them.
    if (mask == 0xFF) {
        std::memcpy(stored + from, row + from, to - from);
    } else {
        for (std::uint32_t b = from; b < to; ++b)
            stored[b] = row[b] & mask;
    }
    m_groupInk[r / 8].Join(from, to);
    m_bandInk.Join(from, to);
    m_columnsMade = false;
}

void PassWriter::AddRow(const std::uint8_t* row, bool feedAfter)
{
    AddMaskedRow(row, 0xFF, feedAfter);
}

void PassWriter::AddMaskedRow(const std::uint8_t* row, std::uint8_t mask, bool feedAfter)
{
    if (m_bytesPerColumn > 0)
        StoreRow(row, mask, m_rowsInBand);
    RowAdded(feedAfter);
}

void PassWriter::RowAdded(bool feedAfter)
{
    ++m_rowsInBand;
    if (m_rowsInBand >= m_bandHeight) {
        OutputBand(feedAfter);
        Clear();
    }
}

void PassWriter::Flush(bool feedAfter)
{
    if (m_rowsInBand > 0)
        OutputBand(feedAfter);
    Clear();
}

void PassWriter::Clear()
{
    for (std::size_t g = 0; g < m_groupInk.size(); ++g) {
        const Span& ink = m_groupInk[g];
        if (ink.Empty())
            continue;
        for (std::size_t r = 8 * g; r < 8 * g + 8; ++r)
            std::memset(m_rows.data() + r * m_rowStride + ink.from, 0, ink.to - ink.from);
        m_groupInk[g] = {};
    }
    if (!m_bandInk.Empty()) {
        // The columns of the inked row bytes lie together.
        const std::size_t first = std::size_t(8) * m_bandInk.from * m_bytesPerColumn;
        const std::size_t end = std::min<std::size_t>(std::size_t(8) * m_bandInk.to * m_bytesPerColumn, m_band.size());
        std::memset(m_band.data() + first, 0, end - first);
        m_bandInk = {};
    }
    m_columnsMade = true;
    m_rowsInBand = 0;
}

void PassWriter::MakeColumns()
{
    if (m_columnsMade)
        return;
    for (std::size_t g = 0; g < m_groupInk.size(); ++g) {
        const Span& ink = m_groupInk[g];
        if (!ink.Empty())
            m_transpose({m_rows.data() + 8 * g * m_rowStride, m_rowStride, m_width}, ink.from, ink.to,
                        {m_band.data(), m_bytesPerColumn, std::uint16_t(g)});
    }
    m_columnsMade = true;
}

std::uint32_t PassWriter::RowsInBand() const
{
    return m_rowsInBand;
}

std::uint8_t PassWriter::ModeByte() const
{
    const unsigned c = m_ydpi ? m_deviceYRes / m_ydpi : 0;
    const unsigned e = m_xdpi ? m_deviceXRes / m_xdpi : 0;
    switch (c) {
    case 1:
        return e == 2 ? 3 : 2;
    case 4:
        return e == 2 ? 7 : e == 8 ? 5 : 0;
    case 8:
        return 6;
    default:
        return e == 4 ? 4 : e == 8 ? 8 : 1;
    }
}

void PassWriter::SendRun(std::uint8_t mode, std::uint32_t from, std::uint32_t count, bool positioned,
                         std::uint32_t position)
{
    if (positioned) {
        Send(kPosition, sizeof kPosition);
        Send16(std::uint16_t(position));
    }
    Send(kBitImage, sizeof kBitImage);
    Send({mode});
    Send16(std::uint16_t(count));
    Send(m_band.data() + std::size_t(from) * m_bytesPerColumn, std::size_t(count) * m_bytesPerColumn);
}

void PassWriter::OutputBand(bool feedAfter)
{
    OutputColumns(0, m_width, feedAfter);
}

void PassWriter::OutputColumns(std::uint32_t from, std::uint32_t count, bool feedAfter)
{
    MakeColumns();
    auto inked = [&](std::uint32_t x) {
        return AnyInk(m_band.data() + std::size_t(from + x) * m_bytesPerColumn, m_bytesPerColumn);
    };
    // No column right of the band's inked row bytes has ink.
    const std::uint32_t inkEnd = m_bandInk.Empty() ? 0 : std::min(m_width, 8 * m_bandInk.to);
    std::uint32_t n = inkEnd > from ? std::min(count, inkEnd - from) : 0;
    while (n > 0 && !inked(n - 1))
        --n;
    if (n > 0) {
        const std::uint8_t mode = ModeByte();
        if (!useLocPos) {
            SendRun(mode, from, n, false, 0);
        } else {
            // Columns with ink, short blank gaps bridged so they print as blank data instead
            // of costing a positioning command. A column counts as inked or blank, whatever
            // its bits: cutting between two inked columns would cost a positioning command
            // and print the same dots.
            std::vector<std::uint8_t>& ink = m_inkedColumns;
            ink.resize(n);
            for (std::uint32_t x = 0; x < n; ++x)
                ink[x] = inked(x) ? 1 : 0;
            for (std::uint32_t x = 0; x + 1 < n;) {
                if (ink[x] && !ink[x + 1]) {
                    const std::uint32_t end = std::min(x + kBridgeColumns, n - 1);
                    std::uint32_t j = x + 1;
                    while (j <= end && !ink[j])
                        ++j;
                    if (j <= end) {
                        std::fill(ink.begin() + x + 1, ink.begin() + j, 1);
                        x = j;
                    } else {
                        x += kBridgeColumns + 1;
                    }
                } else {
                    ++x;
                }
            }
            for (std::uint32_t start = 0; start < n;) {
                std::uint32_t end = start + 1;
                while (end < n && ink[end] == ink[start])
                    ++end;
                if (ink[start])
                    SendRun(mode, from + start, end - start, true,
                            m_xdpi ? std::uint32_t(std::uint64_t(start) * m_deviceXRes / m_xdpi) : 0);
                start = end;
            }
        }
        Send({kCarriageReturn});
    }
    if (feedAfter)
        FeedRows(RowsInBand());
}

void PassWriter::FeedRows(std::uint32_t pageRows)
{
    FeedDevice(HeadRows(pageRows));
}

void PassWriter::FeedDevice(std::uint32_t headRows)
{
    log::Write("feed %u\n", headRows);
    m_fedRows += headRows;
    for (std::uint32_t left = headRows; left > 0;) {
        const std::uint8_t k = std::uint8_t(std::min<std::uint32_t>(left, 255));
        Send(kFeed, sizeof kFeed);
        Send({k});
        left -= k;
    }
}

void PassWriter::SetUnidirectional(bool on)
{
    Send(kDirection, sizeof kDirection);
    Send({std::uint8_t(on ? 1 : 0)});
}

void PassWriter::EndPage()
{
    Flush(true);
    log::Write("page content height=%u/%u[%u|%u]\n", m_fedRows, m_pageLengthRows, unsigned(m_ydpi),
               unsigned(m_deviceYRes));
    if (m_pageLengthRows > 0 && m_fedRows < m_pageLengthRows) {
        if (noEject) {
            log::Write("feed to bottom\n");
            FeedDevice(m_pageLengthRows - m_fedRows);
        } else {
            log::Write("eject page\n");
            Send({kFormFeed});
        }
    }
}

} // namespace tq::gfx
