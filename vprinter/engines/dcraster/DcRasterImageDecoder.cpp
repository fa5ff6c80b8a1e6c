#include "DcRasterImageDecoder.h"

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
    while (pos < s.size() && s[pos] >= '0' && s[pos] <= '9' && pos - start < 10)
        value = value * 10 + static_cast<std::uint64_t>(s[pos++] - '0');
    return pos > start;
}

ImageFormat FormatByName(const std::string& name)
{
    if (name == "K") return ImageFormat::K;
    if (name == "K+O") return ImageFormat::KO;
    if (name == "pRGB") return ImageFormat::PlanarRgb;
    if (name == "iRGB") return ImageFormat::InterleavedRgb;
    if (name == "pRGB+O") return ImageFormat::PlanarRgbO;
    if (name == "iRGB+O") return ImageFormat::InterleavedRgbO;
    if (name == "pCMYK") return ImageFormat::PlanarCmyk;
    return ImageFormat::Unknown;
}

std::uint8_t Clamp(int v)
{
    return static_cast<std::uint8_t>(std::clamp(v, 0, 255));
}

} // namespace

DcRasterImageDecoder::DcRasterImageDecoder() : zlib_(new z_stream{}) {}

DcRasterImageDecoder::~DcRasterImageDecoder()
{
    if (zlibOpen_)
        inflateEnd(zlib_);
    delete zlib_;
}

bool DcRasterImageDecoder::fail(std::string why)
{
    if (state_ != State::Failed) {
        state_ = State::Failed;
        error_ = std::move(why);
    }
    return false;
}

bool DcRasterImageDecoder::feed(const std::uint8_t* data, std::size_t size)
{
    while (size > 0 && state_ != State::Failed) {
        std::size_t used = 0;
        switch (state_) {
        case State::Header: used = headerBytes(data, size); break;
        case State::Data: used = dataBytes(data, size); break;
        case State::Trailer: used = trailerBytes(data, size); break;
        case State::Done: return fail("bytes after ImageEnd");
        case State::Failed: break;
        }
        data += used;
        size -= used;
    }
    return state_ != State::Failed;
}

std::size_t DcRasterImageDecoder::headerBytes(const std::uint8_t* data, std::size_t size)
{
    std::size_t i = 0;
    while (i < size) {
        const char c = static_cast<char>(data[i++]);
        if (c != '\n') {
            if (line_.size() >= kMaxLine) {
                fail("header line too long");
                return i;
            }
            line_ += c;
            continue;
        }
        const std::string line = std::move(line_);
        line_.clear();
        if (lineSink_)
            lineSink_(line);
        if (!headerLine(line) || state_ != State::Header)
            return i;
    }
    return i;
}

bool DcRasterImageDecoder::headerLine(const std::string& line)
{
    if (!magic_) {
        if (!StartsWith(line, kMagicPrefix))
            return fail("stream does not start with a DCRASTER line");
        magic_ = true;
        return true;
    }
    if (StartsWith(line, kSizePrefix)) {
        std::size_t pos = std::strlen(kSizePrefix);
        std::uint64_t w = 0, h = 0;
        if (!ReadNumber(line, pos, w) || pos >= line.size() || line[pos++] != ' ' || !ReadNumber(line, pos, h) ||
            pos != line.size())
            return fail("unreadable ImageSize line");
        if (w == 0 || h == 0 || w % 4 != 0 || w > kMaxWidth || h > kMaxHeight)
            return fail("image size " + std::to_string(w) + "x" + std::to_string(h) + " refused");
        image_.width = static_cast<std::uint32_t>(w);
        image_.height = static_cast<std::uint32_t>(h);
        return true;
    }
    if (StartsWith(line, kFormatPrefix)) {
        image_.format = FormatByName(line.substr(std::strlen(kFormatPrefix)));
        if (image_.format == ImageFormat::Unknown)
            return fail("unknown image format");
        return true;
    }
    if (line == kWhiteIsZero) {
        image_.whiteIsZero = true;
        return true;
    }
    if (line == kDeflate) {
        image_.deflate = true;
        return true;
    }
    if (line != kImageBegin)
        return true; // lines the printer does not know are passed over

    if (image_.width == 0 || image_.format == ImageFormat::Unknown)
        return fail("ImageBegin without ImageSize and ImageFormat");
    if (!image_.deflate)
        return fail("only Deflate images are read");
    switch (image_.format) {
    case ImageFormat::K: planes_ = 1; colourPlanes_ = 1; break;
    case ImageFormat::KO: planes_ = 2; colourPlanes_ = 1; break;
    case ImageFormat::PlanarRgb: case ImageFormat::InterleavedRgb: planes_ = 3; colourPlanes_ = 3; break;
    case ImageFormat::PlanarRgbO: case ImageFormat::InterleavedRgbO: planes_ = 4; colourPlanes_ = 3; break;
    default: planes_ = 4; colourPlanes_ = 4; break;
    }
    objectPlane_ = planes_ > colourPlanes_;
    planar_ = image_.format != ImageFormat::InterleavedRgb && image_.format != ImageFormat::InterleavedRgbO;
    image_.channels = colourPlanes_ == 1 ? 1 : 3;
    const std::uint64_t bytes = std::uint64_t(image_.width) * image_.height * (image_.channels + (objectPlane_ ? 1 : 0));
    if (bytes > kMaxImageBytes)
        return fail("image too large");
    if (inflateInit(zlib_) != Z_OK)
        return fail("zlib cannot start");
    zlibOpen_ = true;
    inflated_.resize(65536);
    state_ = State::Data;
    return true;
}

std::size_t DcRasterImageDecoder::dataBytes(const std::uint8_t* data, std::size_t size)
{
    z_stream& z = *zlib_;
    z.next_in = const_cast<Bytef*>(data);
    z.avail_in = static_cast<uInt>(std::min<std::size_t>(size, 1u << 30));
    const std::size_t offered = z.avail_in;
    int rc = Z_OK;
    do {
        z.next_out = inflated_.data();
        z.avail_out = static_cast<uInt>(inflated_.size());
        rc = inflate(&z, Z_NO_FLUSH);
        if (rc != Z_OK && rc != Z_STREAM_END && rc != Z_BUF_ERROR) {
            fail(std::string("zlib stream broken: ") + (z.msg ? z.msg : "error " + std::to_string(rc)));
            return size;
        }
        const std::size_t have = inflated_.size() - z.avail_out;
        if (have > 0 && !packetBytes(inflated_.data(), have))
            return size;
    } while (rc == Z_OK && (z.avail_in > 0 || z.avail_out == 0));
    const std::size_t used = offered - z.avail_in;
    if (rc == Z_STREAM_END) {
        inflateEnd(zlib_);
        zlibOpen_ = false;
        if (!partial_.empty() || image_.rows != image_.height || x_ != 0) {
            fail("zlib stream ended after " + std::to_string(image_.rows) + " of " + std::to_string(image_.height) +
                 " rows");
            return size;
        }
        state_ = State::Trailer;
    }
    return used;
}

std::size_t DcRasterImageDecoder::trailerBytes(const std::uint8_t* data, std::size_t size)
{
    const std::size_t take = std::min(size, kImageEndLength - trailer_.size());
    trailer_.append(reinterpret_cast<const char*>(data), take);
    if (trailer_.compare(0, trailer_.size(), kImageEnd, trailer_.size()) != 0) {
        fail("no ImageEnd after the zlib stream");
        return size;
    }
    if (trailer_.size() == kImageEndLength) {
        if (lineSink_)
            lineSink_(trailer_.substr(0, kImageEndLength - 1));
        state_ = State::Done;
    }
    return take;
}

bool DcRasterImageDecoder::packetBytes(const std::uint8_t* data, std::size_t size)
{
    partial_.insert(partial_.end(), data, data + size);
    std::size_t pos = 0;
    while (partial_.size() - pos >= kPacketHeader) {
        const std::uint8_t* p = partial_.data() + pos;
        const std::uint32_t count = p[0] | (p[1] << 8);
        const std::uint16_t code = static_cast<std::uint16_t>(p[2] | (p[3] << 8));
        std::size_t length = kPacketHeader;
        if (code == kLiteralPacket)
            length += std::size_t(count) * planes_;
        else if (code == kColourPacket)
            length += kColourValues;
        if (partial_.size() - pos < length)
            break;
        if (!packet(p + kPacketHeader, count, code))
            return false;
        pos += length;
    }
    partial_.erase(partial_.begin(), partial_.begin() + static_cast<std::ptrdiff_t>(pos));
    return true;
}

bool DcRasterImageDecoder::packet(const std::uint8_t* p, std::uint32_t count, std::uint16_t code)
{
    const std::string where = " in row " + std::to_string(image_.rows) + " at pixel " + std::to_string(x_);
    if (code > kColourPacket)
        return fail("unknown packet code " + std::to_string(code) + where);
    if (count == 0 || count % 4 != 0)
        return fail("packet of " + std::to_string(count) + " pixels" + where);
    if (image_.rows >= image_.height)
        return fail("more rows than ImageSize names");
    if (x_ + count > image_.width)
        return fail("packet runs past the row end" + where);
    if (packetSink_)
        packetSink_(image_.rows, x_, count, code, code == kColourPacket ? p : nullptr);
    if (x_ == 0) {
        image_.pixels.resize(image_.pixels.size() + std::size_t(image_.width) * image_.channels);
        if (objectPlane_)
            image_.objectPlane.resize(image_.objectPlane.size() + image_.width);
    }

    std::uint8_t values[4] = {};
    if (code == kBackgroundPacket) {
        ++image_.backgroundPackets;
        // Stored background: no ink in every plane; the object background is not known here.
        // White light (K, RGB) and no ink (CMYK) are both stored as 0 when white is zero.
        const std::uint8_t paper = image_.whiteIsZero ? 0 : 0xFF;
        for (std::uint32_t c = 0; c < colourPlanes_; ++c)
            values[c] = paper;
        for (std::uint32_t i = 0; i < count; ++i)
            setPixel(x_ + i, values);
    } else if (code == kColourPacket) {
        ++image_.colourPackets;
        for (std::uint32_t i = 0; i < count; ++i)
            setPixel(x_ + i, p);
    } else {
        ++image_.literalPackets;
        for (std::uint32_t i = 0; i < count; ++i) {
            for (std::uint32_t c = 0; c < planes_; ++c) {
                const bool interleavedColour = !planar_ && c < colourPlanes_;
                values[c] = interleavedColour ? p[i * colourPlanes_ + c] : p[c * count + i];
            }
            setPixel(x_ + i, values);
        }
    }
    x_ += count;
    if (x_ == image_.width) {
        x_ = 0;
        ++image_.rows;
    }
    return true;
}

void DcRasterImageDecoder::setPixel(std::uint32_t x, const std::uint8_t* values)
{
    const std::size_t index = std::size_t(image_.rows) * image_.width + x;
    std::uint8_t* out = image_.pixels.data() + index * image_.channels;
    if (image_.format == ImageFormat::PlanarCmyk) {
        // CMYK holds ink amounts (inverted when white is not zero); shown as RGB.
        const std::uint8_t flip = image_.whiteIsZero ? 0 : 0xFF;
        const int k = values[3] ^ flip;
        for (int c = 0; c < 3; ++c)
            out[c] = Clamp(255 - (values[c] ^ flip) - k);
        return;
    }
    // K and RGB hold ink as inverted light when white is zero.
    const std::uint8_t flip = image_.whiteIsZero ? 0xFF : 0;
    if (colourPlanes_ == 1) {
        out[0] = values[0] ^ flip;
    } else {
        for (int c = 0; c < 3; ++c)
            out[c] = values[c] ^ flip;
    }
    if (objectPlane_)
        image_.objectPlane[index] = values[colourPlanes_];
}

} // namespace tq::vprinter::dcraster
