/*
 * Turns the bytes of one image into grey or RGB rows. feed() hands each piece to the reader of the
 * current state, which says how many bytes it used; the states go from Header through Data and
 * Trailer to Done, and an error in any of them leads to Failed for good. Header lines fix the size
 * and plane layout before the first packet is read. Inflated bytes then pass through
 * packetBytes(), which cuts out whole packets, packet(), which checks and unpacks them, and
 * setPixel(), which converts the stored values. m_x and m_image.rows mark the place of the next
 * pixel throughout.
 */
#include "dcraster/DcRasterImageDecoder.h"

#include <zlib.h>

#include <algorithm>
#include <cstring>

namespace tq::vprinter::dcraster {
namespace {

// Header lines as the printer knows them, and the trailer after the zlib stream.
constexpr const char* kMagicPrefix = "DCRASTER ";
constexpr const char* kSizePrefix = "ImageSize ";
constexpr const char* kFormatPrefix = "ImageFormat ";
constexpr const char* kWhiteIsZero = "WhiteIs000";
constexpr const char* kDeflate = "Deflate";
constexpr const char* kImageBegin = "ImageBegin";
constexpr const char* kImageEnd = "ImageEnd\n";
constexpr std::size_t kImageEndLength = 9;

// A packet starts with its pixel count and its code, 16 bits each, low byte first. A colour packet
// carries four values whatever the number of planes.
constexpr std::size_t kPacketHeader = 4;
constexpr std::size_t kColourValues = 4;

// Whatever its header says, an image is refused above this many rebuilt bytes.
constexpr std::uint64_t kMaxImageBytes = 1ull << 30;

bool StartsWith(const std::string& s, const char* prefix)
{
    return s.compare(0, std::strlen(prefix), prefix) == 0;
}

// Reads a decimal number at s[pos], moving pos past it; false when there is none.
bool ReadNumber(const std::string& s, std::size_t& pos, std::uint64_t& value)
{
    const std::size_t start = pos;
    value = 0;
    // At most ten digits are taken, so the value stays far inside 64 bits. An eleventh digit is
    // left unread, and the ImageSize check then refuses the line because neither a space nor the
    // line end follows.
    while (pos < s.size() && s[pos] >= '0' && s[pos] <= '9' && pos - start < 10)
        value = value * 10 + static_cast<std::uint64_t>(s[pos++] - '0');
    return pos > start;
}

ImageFormat FormatByName(const std::string& name)
{
    if (name == "K")
        return ImageFormat::K;
    if (name == "K+O")
        return ImageFormat::KO;
    if (name == "pRGB")
        return ImageFormat::PlanarRgb;
    if (name == "iRGB")
        return ImageFormat::InterleavedRgb;
    if (name == "pRGB+O")
        return ImageFormat::PlanarRgbO;
    if (name == "iRGB+O")
        return ImageFormat::InterleavedRgbO;
    if (name == "pCMYK")
        return ImageFormat::PlanarCmyk;
    return ImageFormat::Unknown;
}

std::uint8_t Clamp(int v)
{
    return static_cast<std::uint8_t>(std::clamp(v, 0, 255));
}

} // namespace

// The braces zero the z_stream, which inflateInit needs: null allocator fields choose zlib's own,
// and there is no input yet.
DcRasterImageDecoder::DcRasterImageDecoder()
    : m_zlib(new z_stream{})
{
}

// m_zlibOpen is true only between a good inflateInit and the end of the stream, so inflateEnd runs
// once for each start.
DcRasterImageDecoder::~DcRasterImageDecoder()
{
    if (m_zlibOpen)
        inflateEnd(m_zlib);
    delete m_zlib;
}

// The first reason is kept and later ones are dropped. The result is false every time, so callers
// can return it directly.
bool DcRasterImageDecoder::fail(std::string why)
{
    if (m_state != State::Failed) {
        m_state = State::Failed;
        m_error = std::move(why);
    }
    return false;
}

// One call may cross several states, for example when the last header line, the whole zlib stream
// and the trailer arrive in one piece. An image that was complete becomes a failed one if even one
// byte follows it.
bool DcRasterImageDecoder::feed(const std::uint8_t* data, std::size_t size)
{
    while (size > 0 && m_state != State::Failed) {
        std::size_t used = 0;
        switch (m_state) {
        case State::Header:
            used = headerBytes(data, size);
            break;
        case State::Data:
            used = dataBytes(data, size);
            break;
        case State::Trailer:
            used = trailerBytes(data, size);
            break;
        case State::Done:
            return fail("bytes after ImageEnd");
        case State::Failed:
            break;
        }
        data += used;
        size -= used;
    }
    return m_state != State::Failed;
}

std::size_t DcRasterImageDecoder::headerBytes(const std::uint8_t* data, std::size_t size)
{
    std::size_t i = 0;
    while (i < size) {
        // Bytes are taken one at a time so that reading stops right behind the line feed of
        // ImageBegin: the next byte already belongs to the zlib stream. An unfinished line waits
        // in m_line for the next piece.
        const char c = static_cast<char>(data[i++]);
        if (c != '\n') {
            if (m_line.size() >= kMaxLine) {
                fail("header line too long");
                return i;
            }
            m_line += c;
            continue;
        }
        const std::string line = std::move(m_line);
        // A moved-from string has no promised content, so it is cleared before the next line is
        // collected.
        m_line.clear();
        if (m_lineSink)
            m_lineSink(line);
        if (!headerLine(line) || m_state != State::Header)
            return i;
    }
    return i;
}

bool DcRasterImageDecoder::headerLine(const std::string& line)
{
    // The first line must begin with the prefix; the rest of that line is not looked at.
    if (!m_magic) {
        if (!StartsWith(line, kMagicPrefix))
            return fail("stream does not start with a DCRASTER line");
        m_magic = true;
        return true;
    }
    if (StartsWith(line, kSizePrefix)) {
        std::size_t pos = std::strlen(kSizePrefix);
        std::uint64_t w = 0, h = 0;
        // The line must be exactly two numbers with one space between them: "ImageSize 64 32" is
        // read as 64 by 32, while a further space at the end makes it unreadable.
        if (!ReadNumber(line, pos, w) || pos >= line.size() || line[pos++] != ' ' || !ReadNumber(line, pos, h) ||
            pos != line.size())
            return fail("unreadable ImageSize line");
        // Packets come in multiples of four pixels and may not cross a row end, so only a width
        // divisible by four can be filled. The limits are checked in 64 bits, before the values
        // are narrowed.
        if (w == 0 || h == 0 || w % 4 != 0 || w > kMaxWidth || h > kMaxHeight)
            return fail("image size " + std::to_string(w) + "x" + std::to_string(h) + " refused");
        m_image.width = static_cast<std::uint32_t>(w);
        m_image.height = static_cast<std::uint32_t>(h);
        return true;
    }
    if (StartsWith(line, kFormatPrefix)) {
        m_image.format = FormatByName(line.substr(std::strlen(kFormatPrefix)));
        if (m_image.format == ImageFormat::Unknown)
            return fail("unknown image format");
        return true;
    }
    if (line == kWhiteIsZero) {
        m_image.whiteIsZero = true;
        return true;
    }
    if (line == kDeflate) {
        m_image.deflate = true;
        return true;
    }
    if (line != kImageBegin)
        return true; // lines the printer does not know are passed over

    // Size, format and the flags may come in any order before ImageBegin, and a repeated line
    // replaces the earlier value. Only here must they be complete.
    if (m_image.width == 0 || m_image.format == ImageFormat::Unknown)
        return fail("ImageBegin without ImageSize and ImageFormat");
    if (!m_image.deflate)
        return fail("only Deflate images are read");
    // m_planes counts the values stored for a pixel, m_colourPlanes those that are colour; a plane
    // beyond the colours is the object plane. The default case is CMYK, as Unknown was refused
    // above.
    switch (m_image.format) {
    case ImageFormat::K:
        m_planes = 1;
        m_colourPlanes = 1;
        break;
    case ImageFormat::KO:
        m_planes = 2;
        m_colourPlanes = 1;
        break;
    case ImageFormat::PlanarRgb:
    case ImageFormat::InterleavedRgb:
        m_planes = 3;
        m_colourPlanes = 3;
        break;
    case ImageFormat::PlanarRgbO:
    case ImageFormat::InterleavedRgbO:
        m_planes = 4;
        m_colourPlanes = 3;
        break;
    default:
        m_planes = 4;
        m_colourPlanes = 4;
        break;
    }
    m_objectPlane = m_planes > m_colourPlanes;
    m_planar = m_image.format != ImageFormat::InterleavedRgb && m_image.format != ImageFormat::InterleavedRgbO;
    // CMYK is stored in four planes but rebuilt as RGB, so it has three channels here.
    m_image.channels = m_colourPlanes == 1 ? 1 : 3;
    const std::uint64_t bytes =
        std::uint64_t(m_image.width) * m_image.height * (m_image.channels + (m_objectPlane ? 1 : 0));
    // Both sides can be within their limits and the image still too large: 32768 by 65536 is 2^31
    // bytes in grey alone, while 32768 by 32768 in grey is exactly 2^30 and passes.
    if (bytes > kMaxImageBytes)
        return fail("image too large");
    if (inflateInit(m_zlib) != Z_OK)
        return fail("zlib cannot start");
    m_zlibOpen = true;
    m_inflated.resize(65536);
    m_state = State::Data;
    return true;
}

std::size_t DcRasterImageDecoder::dataBytes(const std::uint8_t* data, std::size_t size)
{
    z_stream& z = *m_zlib;
    z.next_in = const_cast<Bytef*>(data);
    // avail_in is narrower than size_t may be, so one call offers at most 2^30 bytes; feed() comes
    // back with the rest.
    z.avail_in = static_cast<uInt>(std::min<std::size_t>(size, 1u << 30));
    const std::size_t offered = z.avail_in;
    int rc = Z_OK;
    do {
        z.next_out = m_inflated.data();
        z.avail_out = static_cast<uInt>(m_inflated.size());
        rc = inflate(&z, Z_NO_FLUSH);
        // Z_BUF_ERROR only means that no progress was possible, as when the last round filled the
        // output exactly and nothing was left over. Other codes end the image, also the positive
        // Z_NEED_DICT.
        if (rc != Z_OK && rc != Z_STREAM_END && rc != Z_BUF_ERROR) {
            fail(std::string("zlib stream broken: ") + (z.msg ? z.msg : "error " + std::to_string(rc)));
            return size;
        }
        const std::size_t have = m_inflated.size() - z.avail_out;
        if (have > 0 && !packetBytes(m_inflated.data(), have))
            return size;
    } while (rc == Z_OK && (z.avail_in > 0 || z.avail_out == 0));
    // Input behind the end of the zlib stream is not counted as used, so feed() passes it on to
    // the trailer.
    const std::size_t used = offered - z.avail_in;
    if (rc == Z_STREAM_END) {
        inflateEnd(m_zlib);
        m_zlibOpen = false;
        // The stream must end on a packet boundary and at the end of the last row; half a packet,
        // half a row or a missing row fails the image.
        if (!m_partial.empty() || m_image.rows != m_image.height || m_x != 0) {
            fail("zlib stream ended after " + std::to_string(m_image.rows) + " of " + std::to_string(m_image.height) +
                 " rows");
            return size;
        }
        m_state = State::Trailer;
    }
    return used;
}

std::size_t DcRasterImageDecoder::trailerBytes(const std::uint8_t* data, std::size_t size)
{
    const std::size_t take = std::min(size, kImageEndLength - m_trailer.size());
    m_trailer.append(reinterpret_cast<const char*>(data), take);
    // What has arrived so far is compared with the same length of the trailer, so a wrong byte is
    // refused at once and a trailer cut as "Image" and "End\n" is still accepted.
    if (m_trailer.compare(0, m_trailer.size(), kImageEnd, m_trailer.size()) != 0) {
        fail("no ImageEnd after the zlib stream");
        return size;
    }
    if (m_trailer.size() == kImageEndLength) {
        if (m_lineSink)
            m_lineSink(m_trailer.substr(0, kImageEndLength - 1));
        m_state = State::Done;
    }
    return take;
}

bool DcRasterImageDecoder::packetBytes(const std::uint8_t* data, std::size_t size)
{
    // New bytes go behind the packet left unfinished last time. The longest packet, 65535 pixels
    // in four planes, takes 65535 * 4 + 4 = 262144 bytes, which bounds what is held between calls.
    m_partial.insert(m_partial.end(), data, data + size);
    std::size_t pos = 0;
    while (m_partial.size() - pos >= kPacketHeader) {
        const std::uint8_t* p = m_partial.data() + pos;
        const std::uint32_t count = p[0] | (p[1] << 8);
        const std::uint16_t code = static_cast<std::uint16_t>(p[2] | (p[3] << 8));
        // Eight literal pixels in three planes take 4 + 8 * 3 = 28 bytes, a colour run 8 and a
        // background run 4. An unknown code counts as a bare header and is refused in packet().
        std::size_t length = kPacketHeader;
        if (code == kLiteralPacket)
            length += std::size_t(count) * m_planes;
        else if (code == kColourPacket)
            length += kColourValues;
        if (m_partial.size() - pos < length)
            break;
        if (!packet(p + kPacketHeader, count, code))
            return false;
        pos += length;
    }
    // Used packets are removed together after the loop: p points into m_partial, so the buffer
    // must not change while packets are read.
    m_partial.erase(m_partial.begin(), m_partial.begin() + static_cast<std::ptrdiff_t>(pos));
    return true;
}

// Checks one whole packet before it touches the image, so setPixel() can write without bounds
// checks of its own. False means the image has failed.
bool DcRasterImageDecoder::packet(const std::uint8_t* p, std::uint32_t count, std::uint16_t code)
{
    const std::string where = " in row " + std::to_string(m_image.rows) + " at pixel " + std::to_string(m_x);
    if (code > kColourPacket)
        return fail("unknown packet code " + std::to_string(code) + where);
    if (count == 0 || count % 4 != 0)
        return fail("packet of " + std::to_string(count) + " pixels" + where);
    if (m_image.rows >= m_image.height)
        return fail("more rows than ImageSize names");
    if (m_x + count > m_image.width)
        return fail("packet runs past the row end" + where);
    if (m_packetSink)
        m_packetSink(m_image.rows, m_x, count, code, code == kColourPacket ? p : nullptr);
    // Room is made one row at a time, when the row's first packet arrives, so a header naming a
    // huge image takes no memory for rows that never come.
    if (m_x == 0) {
        m_image.pixels.resize(m_image.pixels.size() + std::size_t(m_image.width) * m_image.channels);
        if (m_objectPlane)
            m_image.objectPlane.resize(m_image.objectPlane.size() + m_image.width);
    }

    std::uint8_t values[4] = {};
    if (code == kBackgroundPacket) {
        ++m_image.backgroundPackets;
        // Stored background: no ink in every plane; the object background is not known here.
        // White light (K, RGB) and no ink (CMYK) are both stored as 0 when white is zero.
        const std::uint8_t paper = m_image.whiteIsZero ? 0 : 0xFF;
        // Entries beyond the colour planes stay 0, so a background pixel gets 0 in the object
        // plane.
        for (std::uint32_t c = 0; c < m_colourPlanes; ++c)
            values[c] = paper;
        for (std::uint32_t i = 0; i < count; ++i)
            setPixel(m_x + i, values);
    } else if (code == kColourPacket) {
        ++m_image.colourPackets;
        for (std::uint32_t i = 0; i < count; ++i)
            setPixel(m_x + i, p);
    } else {
        ++m_image.literalPackets;
        for (std::uint32_t i = 0; i < count; ++i) {
            for (std::uint32_t c = 0; c < m_planes; ++c) {
                // In the interleaved formats only the colours are interleaved; the object plane
                // follows them in one piece. With four pixels of iRGB+O, pixel 1 has its colours
                // at bytes 3, 4 and 5 and its object value at 3 * 4 + 1 = 13.
                const bool interleavedColour = !m_planar && c < m_colourPlanes;
                values[c] = interleavedColour ? p[i * m_colourPlanes + c] : p[c * count + i];
            }
            setPixel(m_x + i, values);
        }
    }
    // The row count moves on only after the pixels are set, since setPixel() uses it to find the
    // row.
    m_x += count;
    if (m_x == m_image.width) {
        m_x = 0;
        ++m_image.rows;
    }
    return true;
}

// Writes one pixel of the current row from stored values in plane order. The object value, where
// there is one, follows the colours and is kept as stored, without inversion.
void DcRasterImageDecoder::setPixel(std::uint32_t x, const std::uint8_t* values)
{
    const std::size_t index = std::size_t(m_image.rows) * m_image.width + x;
    std::uint8_t* out = m_image.pixels.data() + index * m_image.channels;
    if (m_image.format == ImageFormat::PlanarCmyk) {
        // CMYK holds ink amounts (inverted when white is not zero); shown as RGB.
        const std::uint8_t flip = m_image.whiteIsZero ? 0 : 0xFF;
        // Black is taken off each colour along with its own ink: with white as zero, 30 magenta
        // and 200 black give green 255 - 30 - 200 = 25, and 100 cyan gives red -45, clamped to 0.
        const int k = values[3] ^ flip;
        for (int c = 0; c < 3; ++c)
            out[c] = Clamp(255 - (values[c] ^ flip) - k);
        return;
    }
    // K and RGB hold ink as inverted light when white is zero.
    const std::uint8_t flip = m_image.whiteIsZero ? 0xFF : 0;
    if (m_colourPlanes == 1) {
        out[0] = values[0] ^ flip;
    } else {
        for (int c = 0; c < 3; ++c)
            out[c] = values[c] ^ flip;
    }
    if (m_objectPlane)
        m_image.objectPlane[index] = values[m_colourPlanes];
}

} // namespace tq::vprinter::dcraster
