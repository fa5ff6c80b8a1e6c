/*
 * Splits a print stream into commands, image records and inline data, and puts pages together from
 * them. feed() adds bytes to m_pending, and readHeld() calls step() on them until a reader returns
 * 0, which means that it needs more bytes. Header commands and records fill the page in m_page,
 * record data goes on to the image decoder, and ESC FF closes the page and hands it to the page
 * sink. Everything read or found wrong is told to the command sink through record(). finish() must
 * follow the last feed(), as only then are a cut command and an open page reported.
 */
#include "dcraster/DcRasterInterpreter.h"

#include <algorithm>
#include <cstring>

namespace tq::vprinter::dcraster {
namespace {

constexpr std::uint8_t ESC = 0x1B;
constexpr std::uint8_t kResetByte = 'E';      // ESC E: printer reset
constexpr std::uint8_t kFormFeed = 0x0C;      // ESC FF: end of page
constexpr char kUniversalExit[] = "%-12345X"; // after ESC: leave to the job language
constexpr std::size_t kUniversalExitLength = 8;

// A record: "RasterObject.Data#" decimal length "=" data ";".
constexpr char kRecordPrefix[] = "RasterObject.Data#";
// The terminating zero of the array is not part of the prefix.
constexpr std::size_t kRecordPrefixLength = sizeof kRecordPrefix - 1;
constexpr std::size_t kMaxLengthDigits = 10;
// A run of stray bytes is listed in lines of at most this many, counted from its first byte,
// so that a long run is neither held whole nor listed by how it arrived.
constexpr std::size_t kMaxStrayRun = 4096;

// Page header commands: ESC, group, letter, command, then little-endian values.
enum class Cmd { LastPage, Duplex, Copies, Grey, Resolution, Width, Height, Compression, Quality, DataLength };
// One row per known command: the three characters after ESC, the number of value bytes behind
// them, and the case of parameterised() that reads them. A new command needs both a row and a
// case.
struct Parameterised {
    char group, letter, command;
    std::size_t valueBytes;
    Cmd cmd;
};
constexpr Parameterised kCommands[] = {
    {'&', 'l', 'L', 1, Cmd::LastPage},    // 0 last page, 1 more pages follow
    {'&', 'l', 'S', 1, Cmd::Duplex},      // 0 one-sided, 1 and 2 two-sided
    {'&', 'l', 'X', 3, Cmd::Copies},      // collate flag, copies (16 bits)
    {'&', 'b', 'M', 1, Cmd::Grey},        // 1 grey, 0 colour
    {'*', 't', 'R', 4, Cmd::Resolution},  // x and y dpi (16 bits each)
    {'*', 'r', 'S', 2, Cmd::Width},       // page width in pixels
    {'*', 'r', 'T', 2, Cmd::Height},      // page height in rows
    {'*', 'b', 'M', 1, Cmd::Compression}, // 2: DCRASTER image in records
    {'*', 't', 'r', 1, Cmd::Quality},     // print quality
    {'*', 'b', 'W', 4, Cmd::DataLength},  // inline bytes that follow
};
constexpr std::size_t kCommandHead = 4;

// Starts at the highest byte and shifts down to the lowest: the bytes 58 02 give 0x0258, which is
// 600. With more than four bytes the first ones shifted in would be lost.
std::uint32_t LE(const std::uint8_t* p, std::size_t bytes)
{
    std::uint32_t v = 0;
    for (std::size_t i = bytes; i-- > 0;)
        v = (v << 8) | p[i];
    return v;
}

std::string FormatName(ImageFormat f)
{
    switch (f) {
    case ImageFormat::K:
        return "K";
    case ImageFormat::KO:
        return "K+O";
    case ImageFormat::PlanarRgb:
        return "pRGB";
    case ImageFormat::InterleavedRgb:
        return "iRGB";
    case ImageFormat::PlanarRgbO:
        return "pRGB+O";
    case ImageFormat::InterleavedRgbO:
        return "iRGB+O";
    case ImageFormat::PlanarCmyk:
        return "pCMYK";
    default:
        return "?";
    }
}

std::string Hex(std::uint8_t b)
{
    static const char digits[] = "0123456789ABCDEF";
    return {digits[b >> 4], digits[b & 15]};
}

} // namespace

// Copies the rebuilt rows and cuts each at the page width, dropping the pixels to its right. An
// RGB image 128 wide on a page of 100 has 384 bytes a row, of which 300 are kept. A page width of
// 0 or one beyond the image gives the image's full width; the height is that of the rebuilt rows.
PageImage DcRasterPage::sheet() const
{
    PageImage out;
    const std::uint32_t w = width > 0 ? std::min<std::uint32_t>(width, image.width) : image.width;
    out.width = w;
    out.height = image.rows;
    out.format = image.channels == 3 ? PixelFormat::Rgb24 : PixelFormat::Grey8;
    out.xdpi = xdpi;
    out.ydpi = ydpi;
    const std::size_t from = std::size_t(image.width) * image.channels;
    const std::size_t to = std::size_t(w) * image.channels;
    out.pixels.resize(to * image.rows);
    for (std::uint32_t y = 0; y < image.rows; ++y)
        std::memcpy(out.pixels.data() + y * to, image.pixels.data() + y * from, to);
    return out;
}

DcRasterInterpreter::DcRasterInterpreter() = default;
DcRasterInterpreter::~DcRasterInterpreter() = default;

// Looks only at the first bytes of the job: no offset is searched, and data shorter than a whole
// prefix does not match it.
bool DcRasterInterpreter::recognises(const std::uint8_t* data, std::size_t size)
{
    // A job starts with the reset and universal exit, a page header, or a record.
    static const std::uint8_t resetExit[] = {ESC, 'E', ESC, '%', '-', '1', '2', '3', '4', '5', 'X'};
    static const std::uint8_t header[] = {ESC, '&', 'l', 'L'};
    auto startsWith = [&](const std::uint8_t* prefix, std::size_t length) {
        return size >= length && std::memcmp(data, prefix, length) == 0;
    };
    return startsWith(resetExit, sizeof resetExit) || startsWith(header, sizeof header) ||
           startsWith(reinterpret_cast<const std::uint8_t*>(kRecordPrefix), kRecordPrefixLength);
}

// Reports one line at m_commandOffset, so whoever reads a new command must have set that first.
// Errors are counted even when there is no sink.
void DcRasterInterpreter::record(std::string text, bool error)
{
    if (error)
        ++m_errors;
    if (m_commandSink)
        m_commandSink(CommandRecord{m_commandOffset, std::move(text), error});
}

void DcRasterInterpreter::recordPacket(std::uint32_t row, std::uint32_t x, std::uint32_t count, std::uint16_t code,
                                       const std::uint8_t* values)
{
    // The deeper indent sets packet lines apart from header lines, which have two spaces. values
    // may be read only for a colour run, as it is null for the other codes.
    std::string text = "    row " + std::to_string(row) + " x " + std::to_string(x) + ": " + std::to_string(count);
    switch (code) {
    case kLiteralPacket:
        text += " literal";
        break;
    case kBackgroundPacket:
        text += " background";
        break;
    default:
        text += " colour";
        for (int i = 0; i < 4; ++i) {
            text += ' ';
            text += Hex(values[i]);
        }
        break;
    }
    record(std::move(text));
}

// Gives the open page, starting one if there is none. A reset or universal exit seen before
// belongs to the page that starts here, so the flags are handed over and cleared.
DcRasterPage& DcRasterInterpreter::page()
{
    if (!m_page) {
        m_page = std::make_unique<DcRasterPage>();
        m_page->resetBefore = m_resetSeen;
        m_page->universalExitBefore = m_exitSeen;
        m_resetSeen = m_exitSeen = false;
    }
    return *m_page;
}

void DcRasterInterpreter::readHeld()
{
    std::size_t pos = 0;
    while (pos < m_pending.size()) {
        // m_consumed counts the bytes already removed from m_pending, so the sum is the command's
        // offset in the whole stream, however it was cut into pieces.
        m_commandOffset = m_consumed + pos;
        const std::size_t used = step(m_pending.data() + pos, m_pending.size() - pos);
        // The command is not whole yet. Its bytes stay held and are read again from their start
        // after the next feed(), so a reader must change nothing that matters before it returns 0.
        if (used == 0)
            break;
        pos += used;
    }
    // Erasing once after the loop, not after each command, keeps a large piece from being shifted
    // again and again.
    m_pending.erase(m_pending.begin(), m_pending.begin() + static_cast<std::ptrdiff_t>(pos));
    m_consumed += pos;
}

void DcRasterInterpreter::feed(const std::uint8_t* data, std::size_t size)
{
    m_pending.insert(m_pending.end(), data, data + size);
    readHeld();
}

void DcRasterInterpreter::finish()
{
    // What is still held is read once more as the end of the stream: stray bytes are whole now.
    m_finishing = true;
    readHeld();
    m_finishing = false;

    m_commandOffset = m_consumed;
    // A record counts as open until its end mark is read, even when its data has all come. At most
    // one of these three is reported, while an unfinished page is reported besides.
    if (m_inRecord)
        record("stream ends inside a record", true);
    else if (m_skipLeft > 0)
        record("stream ends inside inline data", true);
    else if (!m_pending.empty())
        record("stream ends inside a command (" + std::to_string(m_pending.size()) + " bytes)", true);
    if (m_page)
        record("stream ends without ESC FF", true);
    m_pending.clear();
    m_strayScanned = 0;
    m_page.reset();
    m_decoder.reset();
    m_inRecord = false;
    m_recordLeft = m_skipLeft = 0;
}

// Reads one item at p and returns the bytes used, or 0 when more are needed; n must be at least 1.
// Record and inline data are tested first, because their bytes may look like ESC or the start of a
// record.
std::size_t DcRasterInterpreter::step(const std::uint8_t* p, std::size_t n)
{
    if (m_inRecord)
        return recordData(p, n);
    if (m_skipLeft > 0) {
        const std::size_t take = static_cast<std::size_t>(std::min<std::uint64_t>(m_skipLeft, n));
        m_skipLeft -= take;
        return take;
    }
    if (p[0] == ESC)
        return escape(p, n);
    if (p[0] == static_cast<std::uint8_t>(kRecordPrefix[0]))
        return recordStart(p, n);
    return stray(p, n);
}

std::size_t DcRasterInterpreter::escape(const std::uint8_t* p, std::size_t n)
{
    if (n < 2)
        return 0;
    switch (p[1]) {
    case kResetByte:
        m_resetSeen = true;
        record("ESC E  reset");
        return 2;
    case kFormFeed:
        record("ESC FF  end of page");
        endPage();
        return 2;
    case '%':
        // ESC and the eight characters must all be held before they can be compared.
        if (n < 1 + kUniversalExitLength)
            return 0;
        if (std::memcmp(p + 1, kUniversalExit, kUniversalExitLength) == 0) {
            m_exitSeen = true;
            record("ESC %-12345X  universal exit");
            return 1 + kUniversalExitLength;
        }
        break;
    case '&':
    case '*':
        return parameterised(p, n);
    default:
        break;
    }
    // Only ESC and the byte after it are dropped. What follows is read afresh, so one bad command
    // does not swallow a good one behind it.
    record("ESC " + Hex(p[1]) + "  unknown command", true);
    return 2;
}

std::size_t DcRasterInterpreter::parameterised(const std::uint8_t* p, std::size_t n)
{
    if (n < kCommandHead)
        return 0;
    const Parameterised* c = nullptr;
    // Case matters: ESC * t R is the resolution and ESC * t r the quality.
    for (const auto& k : kCommands)
        if (p[1] == k.group && p[2] == k.letter && p[3] == k.command)
            c = &k;
    const std::string name = std::string("ESC ") + char(p[1]) + " " + char(p[2]) + " " + char(p[3]);
    if (!c) {
        record(name + "  unknown command", true);
        // An unknown command's value length is unknown too, so just ESC and the group character
        // are passed over; the other two characters are then listed as stray bytes.
        return 2;
    }
    if (n < kCommandHead + c->valueBytes)
        return 0;
    const std::uint8_t* v = p + kCommandHead;
    // The page is started only now that the command is whole, so a cut command at the end of the
    // stream does not open one.
    DcRasterPage& pg = page();
    switch (c->cmd) {
    case Cmd::LastPage:
        pg.headerSeen = true;
        pg.lastPage = v[0] == 0;
        record(name + " " + std::to_string(v[0]) + (pg.lastPage ? "  last page" : "  middle page"));
        break;
    case Cmd::Duplex:
        pg.duplexMode = v[0];
        record(name + " " + std::to_string(v[0]) + "  two-sided mode");
        break;
    case Cmd::Copies:
        pg.collate = v[0] != 0;
        // The collate flag is the first byte and the count the next two: 01 02 00 means collated,
        // 2 copies.
        pg.copies = static_cast<std::uint16_t>(LE(v + 1, 2));
        record(name + " " + std::to_string(v[0]) + " " + std::to_string(pg.copies) + "  collate, copies");
        break;
    case Cmd::Grey:
        pg.grey = v[0] == 1;
        record(name + " " + std::to_string(v[0]) + (pg.grey ? "  grey" : "  colour"));
        break;
    case Cmd::Resolution:
        pg.xdpi = static_cast<std::uint16_t>(LE(v, 2));
        pg.ydpi = static_cast<std::uint16_t>(LE(v + 2, 2));
        record(name + " " + std::to_string(pg.xdpi) + " " + std::to_string(pg.ydpi) + "  resolution");
        break;
    case Cmd::Width:
        pg.width = static_cast<std::uint16_t>(LE(v, 2));
        record(name + " " + std::to_string(pg.width) + "  width");
        break;
    case Cmd::Height:
        pg.height = static_cast<std::uint16_t>(LE(v, 2));
        record(name + " " + std::to_string(pg.height) + "  height");
        break;
    case Cmd::Compression:
        pg.compression = v[0];
        // Another compression is reported as an error, but reading goes on with the next command.
        record(name + " " + std::to_string(v[0]) + "  compression", v[0] != 2);
        break;
    case Cmd::Quality:
        pg.quality = v[0];
        record(name + " " + std::to_string(v[0]) + "  quality");
        break;
    case Cmd::DataLength:
        pg.inlineLength = LE(v, 4);
        // From here step() passes over this many bytes without looking at them, across as many
        // pieces as they arrive in.
        m_skipLeft = pg.inlineLength;
        record(name + " " + std::to_string(pg.inlineLength) + "  inline data length");
        break;
    }
    return kCommandHead + c->valueBytes;
}

std::size_t DcRasterInterpreter::recordStart(const std::uint8_t* p, std::size_t n)
{
    // Compares as much of the prefix as is held, so a first byte that fits is kept waiting while
    // the first difference makes the bytes stray at once.
    const std::size_t prefix = std::min(n, kRecordPrefixLength);
    if (std::memcmp(p, kRecordPrefix, prefix) != 0)
        return stray(p, n);
    if (n <= kRecordPrefixLength)
        return 0;
    std::size_t i = kRecordPrefixLength;
    std::uint64_t length = 0;
    while (i < n && p[i] >= '0' && p[i] <= '9' && i - kRecordPrefixLength < kMaxLengthDigits)
        length = length * 10 + (p[i++] - '0');
    // The digits may go on in the next bytes, so the length is not trusted until the byte behind
    // it is there.
    if (i == n)
        return 0;
    if (i == kRecordPrefixLength || p[i] != '=') {
        record("RasterObject.Data without a length", true);
        // Only the prefix is dropped; what stood in place of the length is read as the next item.
        return kRecordPrefixLength;
    }
    DcRasterPage& pg = page();
    pg.recordLengths.push_back(static_cast<std::uint32_t>(length));
    record("RasterObject.Data " + std::to_string(length));
    m_recordOffset = m_commandOffset;
    // One decoder serves the records up to the end of the page, so an image may be split over
    // several records at any byte.
    if (!m_decoder) {
        m_decoder = std::make_unique<DcRasterImageDecoder>();
        m_decoder->setLineSink([this](const std::string& line) { record("  " + line); });
        if (m_listPackets)
            m_decoder->setPacketSink([this](std::uint32_t row, std::uint32_t x, std::uint32_t count, std::uint16_t code,
                                            const std::uint8_t* values) { recordPacket(row, x, count, code, values); });
    }
    m_inRecord = true;
    m_recordLeft = length;
    // Passes over the prefix, the digits and the "=": with a length of 12 that is 18 + 2 + 1 = 21
    // bytes.
    return i + 1;
}

std::size_t DcRasterInterpreter::recordData(const std::uint8_t* p, std::size_t n)
{
    if (m_recordLeft > 0) {
        const std::size_t take = static_cast<std::size_t>(std::min<std::uint64_t>(m_recordLeft, n));
        // What the image says is listed at its record: where in the record a line completes
        // depends on how the bytes arrived.
        m_commandOffset = m_recordOffset;
        // A broken image is reported once. The rest of its data is still counted off, so that the
        // end of the record and the commands after it are found.
        if (!m_decoder->failed() && !m_decoder->feed(p, take))
            record("  image broken: " + m_decoder->error(), true);
        m_recordLeft -= take;
        return take;
    }
    // Cleared before the check, so that the step below reads a command rather than record data,
    // and a missing ';' is not reported again if that command has to wait for more bytes. A record
    // of length 0 comes straight here.
    m_inRecord = false;
    if (p[0] != ';') {
        // Whatever follows is read as the next command.
        record("RasterObject.Data not ended by ';'", true);
        return step(p, n);
    }
    return 1;
}

std::size_t DcRasterInterpreter::stray(const std::uint8_t* p, std::size_t n)
{
    // A run cut by the end of the held bytes is looked at again when more arrive: from where
    // the last look stopped, so a stream that comes a byte at a time is not read over and over.
    std::size_t i = std::max<std::size_t>(1, m_strayScanned);
    while (i < n && i < kMaxStrayRun && p[i] != ESC && p[i] != static_cast<std::uint8_t>(kRecordPrefix[0]))
        ++i;
    // A run is listed once something ends it: ESC, an 'R', the size limit or the end of the
    // stream. 10000 stray bytes in a row are listed as 4096, 4096 and 1808.
    if (i == n && i < kMaxStrayRun && !m_finishing) {
        m_strayScanned = i;
        return 0; // the run may go on in the next bytes
    }
    m_strayScanned = 0;
    record(std::to_string(i) + " unexpected byte" + (i == 1 ? "" : "s") + " from " + Hex(p[0]), true);
    return i;
}

void DcRasterInterpreter::endPage()
{
    // Both are moved out first, so the next page starts afresh whichever way this ends.
    std::unique_ptr<DcRasterPage> pg = std::move(m_page);
    std::unique_ptr<DcRasterImageDecoder> decoder = std::move(m_decoder);
    // ESC FF may come with no page open, and pg is null then. Where there is a decoder there is
    // also a page, since recordStart() makes the page first.
    if (!decoder) {
        record("  page without an image");
        return;
    }
    if (!decoder->complete()) {
        record("  image incomplete" + (decoder->failed() ? ": " + decoder->error() : std::string()), true);
        return;
    }
    pg->image = decoder->takeImage();
    const DecodedImage& im = pg->image;
    record("  image " + std::to_string(im.width) + "x" + std::to_string(im.height) + " " + FormatName(im.format) +
           ", packets: " + std::to_string(im.literalPackets) + " literal, " + std::to_string(im.backgroundPackets) +
           " background, " + std::to_string(im.colourPackets) + " colour");
    // A page narrower than its image is fine, as sheet() cuts it, and a height of 0 was never
    // named. For an image 128 wide, 100 fits and 130 does not. The page is still counted and
    // handed on after this error.
    if (pg->width > im.width || (pg->height != 0 && pg->height != im.height))
        record("  page size " + std::to_string(pg->width) + "x" + std::to_string(pg->height) +
                   " does not fit the image",
               true);
    ++m_pageCount;
    if (m_pageSink)
        m_pageSink(*pg);
}

} // namespace tq::vprinter::dcraster
