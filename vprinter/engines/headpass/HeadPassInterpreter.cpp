#include "headpass/HeadPassInterpreter.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace tq::vprinter::headpass {

namespace {

// Command bytes the head understands.
constexpr uint8_t kEsc = 0x1B;
constexpr uint8_t kCarriageReturn = 0x0D; // head back to the left margin
constexpr uint8_t kFormFeed = 0x0C;       // eject the sheet
constexpr uint8_t kReset = 0x40;          // ESC @: initialise
constexpr uint8_t kParen = 0x28;          // ESC ( c len16 data
constexpr uint8_t kPageLength = 0x43;     // ESC ( C len16 rows16
constexpr uint8_t kAmpersand = 0x26;      // ESC & group
constexpr uint8_t kGroupL = 0x6C;         // ESC & l
constexpr uint8_t kGroupA = 0x61;         // ESC & a
constexpr uint8_t kPageMark = 0x4C;       // ESC & l L n: 0 last page, 1 more pages follow
constexpr uint8_t kDuplex = 0x53;         // ESC & l S n
constexpr uint8_t kLeftMargin = 0x4C;     // ESC & a L cols16
constexpr uint8_t kBitImage = 0x2A;       // ESC * mode cols16 data
constexpr uint8_t kPosition = 0x24;       // ESC $ cols16: from the left margin
constexpr uint8_t kFeed = 0x4A;           // ESC J rows
constexpr uint8_t kColour = 0x72;         // ESC r n: 0 black, 1 red
constexpr uint8_t kDirection = 0x55;      // ESC U n: 1 one direction only
constexpr uint8_t kFrameOpen[] = {0x1B, 0x1D, 0x1E};
constexpr uint8_t kFrameClose[] = {0x1B, 0x1D, 0x1F};
constexpr uint8_t kTimeStamp[] = {0x10, 0x1D}; // frame: time stamp, 32-bit seconds
constexpr uint8_t kBandHint[] = {0x13, 0x01};  // frame: next band height, 16-bit head rows
constexpr size_t kMaxFrame = 4096;             // longest frame looked for

uint16_t le16(const uint8_t* p)
{
    return uint16_t(p[0] | (p[1] << 8));
}
uint32_t le32(const uint8_t* p)
{
    return uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16) | (uint32_t(p[3]) << 24);
}

std::string format(const char* fmt, auto... args)
{
    char buf[160];
    std::snprintf(buf, sizeof buf, fmt, args...);
    return buf;
}

} // namespace

HeadPassInterpreter::HeadPassInterpreter(HeadGeometry head, SheetBound bound)
    : m_head(head)
    , m_bound{std::min(bound.columns, head.paperColumns()), std::min(bound.rows, kMaxSheetRows)}
{
}
HeadPassInterpreter::~HeadPassInterpreter() = default;

bool HeadPassInterpreter::recognises(const uint8_t* d, size_t n)
{
    if (n < 2 || d[0] != kEsc)
        return false;
    switch (d[1]) {
    case kReset:
        return true;
    case kParen:
        return n >= 3 && d[2] == kPageLength;
    case kAmpersand:
        return n >= 4 && ((d[2] == kGroupL && (d[3] == kPageMark || d[3] == kDuplex)) ||
                          (d[2] == kGroupA && d[3] == kLeftMargin));
    case 0x1D:
        return n >= 3 && d[2] == 0x1E;
    default:
        return false;
    }
}

void HeadPassInterpreter::record(std::string text, bool error)
{
    if (error)
        ++m_errors;
    if (m_commandSink)
        m_commandSink(CommandRecord{m_commandOffset, std::move(text), error});
}

HeadPassPage& HeadPassInterpreter::page()
{
    if (!m_page) {
        m_page = std::make_unique<HeadPassPage>(m_head, m_bound.columns, m_bound.rows);
        m_page->number = m_pageCount + 1;
        m_page->leftMargin = m_margin;
        m_page->duplex = m_duplex;
        m_page->timeStamp = m_pendingTimeStamp;
        m_pendingTimeStamp.reset();
    }
    return *m_page;
}

void HeadPassInterpreter::closePage(bool ejected)
{
    if (!m_page)
        return;
    m_page->ejected = ejected;
    ++m_pageCount;
    if (m_pageSink)
        m_pageSink(*m_page);
    m_page.reset();
    m_x = m_margin;
}

void HeadPassInterpreter::feedRows(uint32_t rows)
{
    HeadPassPage& p = page();
    if (rows > m_bound.rows - p.fedRows) {
        markOverlong(p);
        rows = m_bound.rows - p.fedRows;
    }
    p.fedRows += rows;
    // A sheet of fixed length is done once the paper has moved by its length.
    if (p.pageLength > 0 && p.fedRows >= p.pageLength)
        closePage(false);
}

void HeadPassInterpreter::markOverlong(HeadPassPage& p)
{
    if (!p.overlong)
        record(format(m_bound.rows == kMaxSheetRows
                          ? "sheet longer than %u head rows, the longest the printer carries: the rest is not printed"
                          : "sheet longer than %u head rows, the most this reader keeps: the rest is not printed",
                      m_bound.rows),
               true);
    p.overlong = true;
}

void HeadPassInterpreter::feed(const uint8_t* data, size_t size)
{
    m_pending.insert(m_pending.end(), data, data + size);
    size_t pos = 0;
    while (pos < m_pending.size()) {
        m_commandOffset = m_consumed + pos;
        const size_t taken = step(m_pending.data() + pos, m_pending.size() - pos, false);
        if (taken == 0)
            break;
        pos += taken;
    }
    m_pending.erase(m_pending.begin(), m_pending.begin() + long(pos));
    m_consumed += pos;
}

void HeadPassInterpreter::finish()
{
    size_t pos = 0;
    while (pos < m_pending.size()) {
        m_commandOffset = m_consumed + pos;
        const size_t left = m_pending.size() - pos;
        const size_t taken = step(m_pending.data() + pos, left, true);
        pos += taken ? taken : left;
    }
    m_consumed += m_pending.size();
    m_pending.clear();
    m_frameScanned = 0;
    if (m_page)
        closePage(false);
}

size_t HeadPassInterpreter::step(const uint8_t* p, size_t n, bool atEnd)
{
    switch (p[0]) {
    case kCarriageReturn:
        m_x = m_margin;
        record("CR");
        return 1;
    case kFormFeed:
        record("FF eject");
        page();
        closePage(true);
        return 1;
    case kEsc:
        return escape(p, n, atEnd);
    default:
        record(format("unknown byte 0x%02X", p[0]), true);
        return 1;
    }
}

size_t HeadPassInterpreter::escape(const uint8_t* p, size_t n, bool atEnd)
{
    // Bytes a command needs before it can be read; at the end of the stream a short command
    // is reported and its bytes are dropped.
    auto need = [&](size_t count) -> bool {
        if (n >= count)
            return true;
        if (atEnd)
            record(format("truncated command (%zu of %zu bytes)", n, count), true);
        return false;
    };
    auto truncated = [&]() -> size_t { return atEnd ? n : 0; };

    if (!need(2))
        return truncated();
    switch (p[1]) {
    case kReset:
        record("ESC @ initialise");
        m_margin = 0;
        m_x = 0;
        m_ink = Ink::Black;
        m_duplex.reset();
        return 2;
    case kParen: {
        if (!need(5))
            return truncated();
        const size_t len = le16(p + 3);
        if (!need(5 + len))
            return truncated();
        if (p[2] == kPageLength && len == 2) {
            const uint16_t rows = le16(p + 5);
            // A new page length starts a new sheet.
            if (m_page && (m_page->fedRows > 0 || m_page->sheet.inkedHeight() > 0))
                closePage(false);
            HeadPassPage& pg = page();
            record(format("ESC ( C %u page length", rows));
            pg.pageLength = std::min<uint32_t>(rows, m_bound.rows);
            if (rows > m_bound.rows)
                markOverlong(pg);
        } else {
            record(format("ESC ( %c with %zu bytes, not known", p[2], len), true);
        }
        return 5 + len;
    }
    case kAmpersand: {
        if (!need(4))
            return truncated();
        if (p[2] == kGroupL && (p[3] == kPageMark || p[3] == kDuplex)) {
            if (!need(5))
                return truncated();
            if (p[3] == kPageMark) {
                if (m_page && (m_page->fedRows > 0 || m_page->sheet.inkedHeight() > 0))
                    closePage(false);
                page().lastPage = (p[4] == 0);
                record(format("ESC & l L %u %s", p[4], p[4] == 0 ? "last page" : "more pages"));
            } else {
                m_duplex = p[4];
                if (m_page)
                    m_page->duplex = p[4];
                record(format("ESC & l S %u duplex", p[4]));
            }
            return 5;
        }
        if (p[2] == kGroupA && p[3] == kLeftMargin) {
            if (!need(6))
                return truncated();
            m_margin = le16(p + 4);
            m_x = m_margin;
            page().leftMargin = m_margin;
            record(format("ESC & a L %u left margin", m_margin));
            return 6;
        }
        record(format("ESC & %c %c not known", p[2], p[3]), true);
        return 4;
    }
    case kBitImage:
        if (!need(5))
            return truncated();
        if (const size_t taken = bitImage(p, n))
            return taken;
        if (atEnd)
            record(format("truncated bit image (%zu bytes)", n), true);
        return truncated();
    case kPosition:
        if (!need(4))
            return truncated();
        m_x = uint32_t(m_margin) + le16(p + 2);
        page();
        record(format("ESC $ %u position", le16(p + 2)));
        return 4;
    case kFeed:
        if (!need(3))
            return truncated();
        record(format("ESC J %u feed", p[2]));
        feedRows(p[2]);
        return 3;
    case kColour:
        if (!need(3))
            return truncated();
        if (p[2] > 1) {
            record(format("ESC r %u colour not known", p[2]), true);
        } else {
            m_ink = p[2] == 0 ? Ink::Black : Ink::Red;
            record(format("ESC r %u %s", p[2], p[2] == 0 ? "black" : "red"));
        }
        return 3;
    case kDirection:
        if (!need(3))
            return truncated();
        record(format("ESC U %u %s", p[2], p[2] ? "one direction" : "both directions"));
        return 3;
    case 0x1D:
        return frame(p, n, atEnd);
    default:
        record(format("ESC 0x%02X not known", p[1]), true);
        return 2;
    }
}

size_t HeadPassInterpreter::frame(const uint8_t* p, size_t n, bool atEnd)
{
    const size_t open = sizeof kFrameOpen;
    const size_t close = sizeof kFrameClose;
    if (n < open) {
        if (!atEnd)
            return 0;
        record("truncated frame", true);
        return n;
    }
    if (std::memcmp(p, kFrameOpen, open) != 0) {
        record("ESC GS without frame", true);
        return 2;
    }
    // The two frames the head acts on have fixed sizes; anything else runs to the close bytes.
    auto fixed = [&](const uint8_t* tag, size_t payload) {
        return n >= open + payload + close && std::memcmp(p + open, tag, 2) == 0 &&
               std::memcmp(p + open + payload, kFrameClose, close) == 0;
    };
    if (fixed(kTimeStamp, 6)) {
        const uint32_t v = le32(p + open + 2);
        if (m_page)
            m_page->timeStamp = v;
        else
            m_pendingTimeStamp = v;
        record(format("time stamp %08X", v));
        return open + 6 + close;
    }
    if (fixed(kBandHint, 4)) {
        const uint16_t rows = le16(p + open + 2);
        page().bandHints.push_back(rows);
        record(format("band hint %u rows", rows));
        return open + 4 + close;
    }
    // A frame that may still be one of those waits for all its bytes: its payload may hold the
    // close bytes, which must not end it early when the stream happens to be cut there.
    auto mayBeFixed = [&](const uint8_t* tag, size_t payload) {
        return n < open + payload + close && std::memcmp(p + open, tag, std::min<size_t>(n - open, 2)) == 0;
    };
    if (!atEnd && (mayBeFixed(kTimeStamp, 6) || mayBeFixed(kBandHint, 4)))
        return 0;
    // The close bytes are looked for from where the last look at this frame stopped, so a frame
    // that comes a byte at a time is not read over and over.
    const size_t limit = std::min(n, kMaxFrame);
    size_t i = std::max(open, m_frameScanned);
    for (; i + close <= limit; ++i)
        if (std::memcmp(p + i, kFrameClose, close) == 0) {
            const bool known = (p[open] == kTimeStamp[0] || p[open] == kBandHint[0]);
            record(format("frame %02X with %zu bytes%s", i > open ? p[open] : 0, i - open,
                          known ? ", malformed" : ", not known"),
                   known);
            m_frameScanned = 0;
            return i + close;
        }
    if (n < kMaxFrame && !atEnd) {
        m_frameScanned = i;
        return 0;
    }
    m_frameScanned = 0;
    record("frame without end", true);
    // A frame cut by the end of the stream takes the rest; a runaway one only its opening.
    return n < kMaxFrame ? n : open;
}

size_t HeadPassInterpreter::bitImage(const uint8_t* p, size_t n)
{
    const uint8_t mode = p[2];
    const uint32_t columns = le16(p + 3);
    const auto density = densityOfMode(mode);
    if (!density) {
        // Without the density the data length is unknown; only the header can be skipped.
        record(format("ESC * %u %u mode not known", mode, columns), true);
        return 5;
    }
    const uint32_t perColumn = bytesPerColumn(m_head, *density);
    const uint32_t rows = bandRows(m_head, *density);
    const size_t total = 5 + size_t(columns) * perColumn;
    if (n < total)
        return 0;
    record(format("ESC * %u %u columns of %u bytes at x=%u", mode, columns, perColumn, m_x));
    HeadPassPage& pg = page();
    const uint8_t* data = p + 5;
    for (uint32_t c = 0; c < columns; ++c, data += perColumn) {
        const uint32_t x = m_x + c * density->columnStep;
        for (uint32_t r = 0; r < rows; ++r)
            if (data[r >> 3] & (0x80 >> (r & 7)))
                pg.sheet.fire(m_ink, x, pg.fedRows + r * density->rowStep, density->columnStep, density->rowStep);
    }
    m_x += columns * density->columnStep;
    return total;
}

uint32_t HeadPassPage::height() const
{
    const uint32_t extent = std::max(fedRows, sheet.inkedHeight());
    return std::max<uint32_t>(std::max(pageLength, extent), 1);
}

} // namespace tq::vprinter::headpass
