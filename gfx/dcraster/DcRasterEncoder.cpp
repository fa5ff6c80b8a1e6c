/*
 * Turns rows of 8-bit samples into a DCRASTER stream: a text header, one zlib stream of packets
 * and a closing line. Plane rows are gathered in m_pixels, one 32-bit word per pixel with plane p
 * in bits 8p to 8p+7, or the caller fills these words itself through PixelRow. EncodeRow cuts the
 * row into run and literal packets in m_packet, and CompressRow passes them to the sink and counts
 * the row. Settings can change only until the first row sends the header. Finish fills up missing
 * rows and sends the closing line.
 */
#include "dcraster/DcRasterEncoder.h"

#include <algorithm>
#include <new>
#include <string>

namespace tq::gfx {
namespace {

// Header lines, each ended by a line feed, and the trailer after the zlib stream.
constexpr const char* kMagicLine = "DCRASTER v1.0\n";
constexpr const char* kWhiteIsZeroLine = "WhiteIs000\n";
constexpr const char* kDeflateLine = "Deflate\n";
constexpr const char* kImageBeginLine = "ImageBegin\n";
constexpr const char* kImageEndLine = "ImageEnd\n";

constexpr int kMaxPlanes = 4;

const char* FormatName(int type, bool objectPlane, bool planar)
{
    switch (type) {
    case DcRasterEncoder::kTypeK:
        return objectPlane ? "K+O" : "K";
    case DcRasterEncoder::kTypeRGB:
        if (planar)
            return objectPlane ? "pRGB+O" : "pRGB";
        return objectPlane ? "iRGB+O" : "iRGB";
    default:
        return "pCMYK";
    }
}

void PutLE16(std::uint8_t* at, int value)
{
    at[0] = static_cast<std::uint8_t>(value & 0xFF);
    at[1] = static_cast<std::uint8_t>((value >> 8) & 0xFF);
}

std::uint8_t PlaneByte(std::uint32_t pixel, int plane)
{
    return static_cast<std::uint8_t>(pixel >> (8 * plane));
}

} // namespace

std::unique_ptr<DcRasterEncoder> DcRasterEncoder::Create(int width, int height, int type, int reserved,
                                                         int withObjectPlane, std::uint8_t objectBackground,
                                                         ByteOutput output, SinkFactory sinkFactory)
{
    // A width divisible by 4 lets EncodeRow cut every packet to a multiple of 4 pixels and still
    // end exactly at the row's end.
    if (width <= 0 || height <= 0 || width % 4 != 0)
        return nullptr;
    if (type < 0 || type > kTypeCMYK || reserved > 0 || withObjectPlane < 0 || withObjectPlane > 1)
        return nullptr;
    // CMYK with an object plane would need five planes, one more than a pixel word holds.
    if (!output || (type == kTypeCMYK && withObjectPlane == 1))
        return nullptr;

    std::unique_ptr<DcRasterEncoder> e(new DcRasterEncoder());
    e->m_width = width;
    e->m_height = height;
    e->m_type = type;
    e->m_withObjectPlane = withObjectPlane == 1;
    e->m_objectBackground = objectBackground;
    e->m_colourPlanes = type == kTypeK ? 1 : type == kTypeRGB ? 3 : 4;
    e->m_planeCount = e->m_colourPlanes + (e->m_withObjectPlane ? 1 : 0);
    e->m_output = std::move(output);
    e->m_sinkFactory = sinkFactory ? std::move(sinkFactory) : SinkFactory(&ZlibDeflateSink::Create);
    // Has to follow the type and plane fields, from which it derives the invert mask and the
    // background word.
    e->SetWhiteIsZero(true);
    try {
        // The sink gets a copy of the output, because the header and the closing line go to
        // m_output directly, past the compressor.
        e->m_sink = e->m_sinkFactory(e->m_deflateLevel, e->m_output);
        if (!e->m_sink)
            return nullptr;
        e->m_pixels.resize(static_cast<std::size_t>(width));
        // Literals cost 4 header bytes and every run saves more than it costs, so a row never
        // needs more than width x planes + 8 bytes; rows wider than one packet add a header each.
        const std::size_t splits = static_cast<std::size_t>(width / kMaxPacketPixels) + 1;
        e->m_packet.resize(static_cast<std::size_t>(width) * e->m_planeCount + 8 + 8 * splits);
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
    return e;
}

DcRasterEncoder::~DcRasterEncoder() = default;

bool DcRasterEncoder::SetPlanar(bool planar)
{
    if (m_headerWritten)
        return false;
    // CMYK stays planar whatever is asked, as FormatName has only a planar name for it.
    m_planar = m_type == kTypeCMYK ? true : planar;
    return true;
}

bool DcRasterEncoder::SetWhiteIsZero(bool whiteIsZero)
{
    if (m_headerWritten)
        return false;
    m_whiteIsZero = whiteIsZero;
    // K and RGB are inverted when white is zero, CMYK when it is not; the object plane never.
    const bool invertColour = m_type == kTypeCMYK ? !whiteIsZero : whiteIsZero;
    // The background is kept as input values, before inversion: 0xFF in each K or RGB plane, 0 for
    // CMYK. RGB with white as zero and an object background of 0x05 gives the mask 0x00FFFFFF and
    // the background 0x05FFFFFF.
    m_invertMask = 0;
    m_background = 0;
    for (int p = 0; p < m_colourPlanes; ++p) {
        if (invertColour)
            m_invertMask |= 0xFFu << (8 * p);
        if (m_type != kTypeCMYK)
            m_background |= 0xFFu << (8 * p);
    }
    if (m_withObjectPlane)
        m_background |= static_cast<std::uint32_t>(m_objectBackground) << (8 * m_colourPlanes);
    return true;
}

bool DcRasterEncoder::SetDeflateLevel(int level)
{
    if (m_headerWritten)
        return false;
    // The new sink is complete before the old one is let go, so a failure leaves the old sink and
    // level in use. Swapping loses nothing, since no row is compressed before the header is out.
    std::unique_ptr<CompressionSink> sink;
    try {
        sink = m_sinkFactory(level, m_output);
    } catch (const std::bad_alloc&) {
        return false;
    }
    if (!sink)
        return false;
    m_sink = std::move(sink);
    m_deflateLevel = level;
    return true;
}

int DcRasterEncoder::WriteGreyRow(const std::uint8_t* row, const std::uint8_t* objectRow)
{
    if (m_type != kTypeK || !row)
        return 1;
    // The object row sits right behind the last colour plane; without an object plane m_planeCount
    // keeps it from being read.
    const std::uint8_t* planes[kMaxPlanes] = {row, objectRow};
    return WriteRow(planes, m_planeCount);
}

int DcRasterEncoder::WriteColorRows(const std::uint8_t* red, const std::uint8_t* green, const std::uint8_t* blue,
                                    const std::uint8_t* objectRow)
{
    if (m_type != kTypeRGB || !red || !green || !blue)
        return 1;
    const std::uint8_t* planes[kMaxPlanes] = {red, green, blue, objectRow};
    return WriteRow(planes, m_planeCount);
}

int DcRasterEncoder::WriteCmykRows(const std::uint8_t* cyan, const std::uint8_t* magenta, const std::uint8_t* yellow,
                                   const std::uint8_t* black)
{
    if (m_type != kTypeCMYK || !cyan || !magenta || !yellow || !black)
        return 1;
    const std::uint8_t* planes[kMaxPlanes] = {cyan, magenta, yellow, black};
    return WriteRow(planes, m_planeCount);
}

int DcRasterEncoder::WriteRow(const std::uint8_t* const* planes, int planeCount)
{
    if (m_finished || m_rowsWritten >= m_height)
        return 1;
    // Refused before EnsureHeader, so a rejected row sends nothing and leaves the settings open.
    if (m_withObjectPlane && !planes[planeCount - 1])
        return 1;
    EnsureHeader();
    PackPixels(planes);
    EncodeRow();
    return 0;
}

void DcRasterEncoder::EnsureHeader()
{
    if (m_headerWritten)
        return;
    m_headerWritten = true;
    std::string header = kMagicLine;
    header += "ImageSize " + std::to_string(m_width) + " " + std::to_string(m_height) + "\n";
    header += std::string("ImageFormat ") + FormatName(m_type, m_withObjectPlane, m_planar) + "\n";
    if (m_whiteIsZero)
        header += kWhiteIsZeroLine;
    header += kDeflateLine;
    header += kImageBeginLine;
    m_output(header.size(), reinterpret_cast<const std::uint8_t*>(header.data()));
}

std::uint32_t* DcRasterEncoder::PixelRow()
{
    if (m_finished || m_withObjectPlane || m_type == kTypeCMYK)
        return nullptr;
    // The words keep the last row's pixels, as encoding only reads them, and the pointer holds
    // until Finish. Bits above the colour planes must be 0: RGB white has to equal 0x00FFFFFF to
    // count as background.
    return m_pixels.data();
}

int DcRasterEncoder::WritePixelRow()
{
    // PixelRow returns null in the very cases where this call is not allowed, so it doubles as the
    // check.
    if (!PixelRow() || m_rowsWritten >= m_height)
        return 1;
    EnsureHeader();
    EncodeRow();
    return 0;
}

int DcRasterEncoder::RepeatRow()
{
    // The packet buffer still holds the last row's packets: only Finish encodes other rows.
    if (m_finished || m_rowsWritten == 0 || m_rowsWritten >= m_height)
        return 1;
    CompressRow();
    return 0;
}

void DcRasterEncoder::PackPixels(const std::uint8_t* const* planes)
{
    for (int x = 0; x < m_width; ++x) {
        // Red 0x10, green 0x20 and blue 0x30 become 0x00302010.
        std::uint32_t pixel = 0;
        for (int p = 0; p < m_planeCount; ++p)
            pixel |= static_cast<std::uint32_t>(planes[p][x]) << (8 * p);
        m_pixels[static_cast<std::size_t>(x)] = pixel;
    }
}

int DcRasterEncoder::RunAt(int pos, int limit) const
{
    // The limit caps both the count and the scan, so a caller that only needs to know whether a
    // run is long does not walk the whole row.
    const int end = std::min(m_width, pos + limit);
    const std::uint32_t first = m_pixels[static_cast<std::size_t>(pos)];
    int x = pos + 1;
    while (x < end && m_pixels[static_cast<std::size_t>(x)] == first)
        ++x;
    return x - pos;
}

std::uint32_t DcRasterEncoder::Stored(std::uint32_t pixel) const
{
    // Only colour bytes are flipped: with the mask 0x00FFFFFF, 0x05FFFFFF is stored as 0x05000000.
    return pixel ^ m_invertMask;
}

void DcRasterEncoder::PutPacketHeader(int count, std::uint16_t code)
{
    std::uint8_t* at = m_packet.data() + m_packetLength;
    PutLE16(at, count);
    PutLE16(at + 2, code);
    m_packetLength += 4;
}

void DcRasterEncoder::PutRun(int count, std::uint32_t pixel)
{
    // Compared before inversion, as m_background is. A background run costs 4 bytes, any other run
    // 8.
    if (pixel == m_background) {
        PutPacketHeader(count, kCodeBackground);
        return;
    }
    PutPacketHeader(count, kCodeColour);
    // One value byte per plane in plane order; planes the type lacks stay 0.
    const std::uint32_t stored = Stored(pixel);
    std::uint8_t* at = m_packet.data() + m_packetLength;
    for (int p = 0; p < kMaxPlanes; ++p)
        at[p] = PlaneByte(stored, p);
    m_packetLength += 4;
}

void DcRasterEncoder::PutLiteral(int pos, int count)
{
    PutPacketHeader(count, kCodeLiteral);
    std::uint8_t* at = m_packet.data() + m_packetLength;
    const std::uint32_t* px = m_pixels.data() + pos;
    // Two RGB pixels go out as R1 R2 G1 G2 B1 B2 when planar and as R1 G1 B1 R2 G2 B2 when
    // interleaved. With one colour plane both orders are the same, so K takes this branch.
    if (m_planar || m_colourPlanes == 1) {
        for (int p = 0; p < m_planeCount; ++p)
            for (int i = 0; i < count; ++i)
                *at++ = PlaneByte(Stored(px[i]), p);
    } else {
        // Interleaved: the colour values pixel by pixel, then the object values.
        for (int i = 0; i < count; ++i)
            for (int p = 0; p < m_colourPlanes; ++p)
                *at++ = PlaneByte(Stored(px[i]), p);
        for (int p = m_colourPlanes; p < m_planeCount; ++p)
            for (int i = 0; i < count; ++i)
                *at++ = PlaneByte(Stored(px[i]), p);
    }
    m_packetLength = static_cast<std::size_t>(at - m_packet.data());
}

int DcRasterEncoder::LiteralEnd(int pos) const
{
    // A literal takes at least 32 pixels and swallows every following run of 32 or fewer;
    // only a longer run ends it.
    int end = std::min(pos + kMinRun, m_width);
    // A limit one above kMinRun is enough to tell a longer run. Steps of 4 keep the end aligned:
    // from pos 0, with differing pixels up to 40 and equal ones from 41 to 99, the checks at 32,
    // 36 and 40 go on and the one at 44 stops, so the literal has 44 pixels.
    while (end < m_width && end - pos < kMaxPacketPixels && RunAt(end, kMinRun + 1) <= kMinRun)
        end += 4;
    return std::min(end, pos + kMaxPacketPixels);
}

void DcRasterEncoder::EncodeRow()
{
    m_packetLength = 0;
    int pos = 0;
    while (pos < m_width) {
        const int run = RunAt(pos, kMaxPacketPixels);
        // Rounding down keeps pos a multiple of 4: a run of 35 gives a packet of 32, and its last
        // 3 pixels open the next one. Shorter runs go into a literal, even when they are
        // background.
        int n = run & ~3;
        if (n >= kMinRun) {
            PutRun(n, m_pixels[static_cast<std::size_t>(pos)]);
        } else {
            n = (LiteralEnd(pos) - pos) & ~3;
            PutLiteral(pos, n);
        }
        pos += n;
    }
    CompressRow();
}

void DcRasterEncoder::EncodeBlankRow()
{
    m_packetLength = 0;
    // Background headers need no pixel values, so m_pixels is not read and even a very narrow row
    // needs no literal.
    for (int pos = 0; pos < m_width; pos += kMaxPacketPixels)
        PutPacketHeader(std::min(kMaxPacketPixels, m_width - pos), kCodeBackground);
    CompressRow();
}

void DcRasterEncoder::CompressRow()
{
    // The final row ends the zlib stream, so every row, blank or repeated, has to pass through
    // here exactly once.
    const bool last = m_rowsWritten == m_height - 1;
    // A compressor failure is only noted in m_ok. The row still counts, so the last flag falls on
    // the right row, and the row methods still return 0.
    if (!m_sink->Write(m_packet.data(), m_packetLength, last))
        m_ok = false;
    ++m_rowsWritten;
}

void DcRasterEncoder::Finish()
{
    if (m_finished)
        return;
    // With no row written at all, the header still goes out and the whole image becomes
    // background.
    EnsureHeader();
    while (m_rowsWritten < m_height)
        EncodeBlankRow();
    // The sink is destroyed first, so nothing it holds can reach the output behind the closing
    // line.
    m_sink.reset();
    m_output(std::char_traits<char>::length(kImageEndLine), reinterpret_cast<const std::uint8_t*>(kImageEndLine));
    m_finished = true;
    m_pixels = {};
    m_packet = {};
}

} // namespace tq::gfx
