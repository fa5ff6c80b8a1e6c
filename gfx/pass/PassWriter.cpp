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

} // namespace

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

void PassWriter::AddRow(const std::uint8_t* row, bool feedAfter)
{
    if (m_bytesPerColumn > 0) {
        const std::uint32_t rowBytes = (m_width + 7) / 8;
        for (std::uint32_t b = 0; b < rowBytes; ++b) {
            std::uint8_t v = row[b];
            if (v == 0)
                continue;
            if (b == rowBytes - 1 && (m_width & 7))
                v &= std::uint8_t(0xFF << (8 - (m_width & 7)));
            for (std::uint32_t x = b * 8; v; ++x, v = std::uint8_t(v << 1))
                if (v & 0x80)
                    m_band[std::size_t(x) * m_bytesPerColumn + m_byteIndex] |= m_bitMask;
        }
    }
    if (m_bitMask == 1) {
        m_bitMask = 128;
        ++m_byteIndex;
    } else {
        m_bitMask >>= 1;
    }
    const bool full = (m_bandHeight % 8 == 0)
                          ? m_byteIndex == m_bytesPerColumn
                          : (m_byteIndex + 1 == m_bytesPerColumn && m_bitMask == (128 >> (m_bandHeight % 8)));
    if (full) {
        OutputBand(feedAfter);
        Clear();
    }
}

void PassWriter::Flush(bool feedAfter)
{
    if (m_byteIndex > 0 || m_bitMask < 128)
        OutputBand(feedAfter);
    Clear();
}

void PassWriter::Clear()
{
    std::fill(m_band.begin(), m_band.end(), 0);
    m_byteIndex = 0;
    m_bitMask = 128;
}

std::uint32_t PassWriter::RowsInBand() const
{
    std::uint32_t partial = 0;
    for (std::uint8_t m = 128; m > m_bitMask; m >>= 1)
        ++partial;
    return std::uint32_t(m_byteIndex) * 8 + partial;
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
    auto column = [&](std::uint32_t x) { return m_band.data() + std::size_t(from + x) * m_bytesPerColumn; };
    auto inked = [&](std::uint32_t x) {
        const std::uint8_t* c = column(x);
        return std::any_of(c, c + m_bytesPerColumn, [](std::uint8_t b) { return b != 0; });
    };
    std::uint32_t n = count;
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
            std::vector<std::uint8_t> ink(n);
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
