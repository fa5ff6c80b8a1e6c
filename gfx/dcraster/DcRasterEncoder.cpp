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
    if (width <= 0 || height <= 0 || width % 4 != 0)
        return nullptr;
    if (type < 0 || type > kTypeCMYK || reserved > 0 || withObjectPlane < 0 || withObjectPlane > 1)
        return nullptr;
    if (!output || (type == kTypeCMYK && withObjectPlane == 1))
        return nullptr;

    std::unique_ptr<DcRasterEncoder> e(new DcRasterEncoder());
    e->width_ = width;
    e->height_ = height;
    e->type_ = type;
    e->withObjectPlane_ = withObjectPlane == 1;
    e->objectBackground_ = objectBackground;
    e->colourPlanes_ = type == kTypeK ? 1 : type == kTypeRGB ? 3 : 4;
    e->planeCount_ = e->colourPlanes_ + (e->withObjectPlane_ ? 1 : 0);
    e->output_ = std::move(output);
    e->sinkFactory_ = sinkFactory ? std::move(sinkFactory) : SinkFactory(&ZlibDeflateSink::Create);
    e->SetWhiteIsZero(true);
    try {
        e->sink_ = e->sinkFactory_(e->deflateLevel_, e->output_);
        if (!e->sink_)
            return nullptr;
        e->pixels_.resize(static_cast<std::size_t>(width));
        // Literals cost 4 header bytes and every run saves more than it costs, so a row never
        // needs more than width x planes + 8 bytes; rows wider than one packet add a header each.
        const std::size_t splits = static_cast<std::size_t>(width / kMaxPacketPixels) + 1;
        e->packet_.resize(static_cast<std::size_t>(width) * e->planeCount_ + 8 + 8 * splits);
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
    return e;
}

DcRasterEncoder::~DcRasterEncoder() = default;

bool DcRasterEncoder::SetPlanar(bool planar)
{
    if (headerWritten_)
        return false;
    planar_ = type_ == kTypeCMYK ? true : planar;
    return true;
}

bool DcRasterEncoder::SetWhiteIsZero(bool whiteIsZero)
{
    if (headerWritten_)
        return false;
    whiteIsZero_ = whiteIsZero;
    // K and RGB are inverted when white is zero, CMYK when it is not; the object plane never.
    const bool invertColour = type_ == kTypeCMYK ? !whiteIsZero : whiteIsZero;
    invertMask_ = 0;
    background_ = 0;
    for (int p = 0; p < colourPlanes_; ++p) {
        if (invertColour)
            invertMask_ |= 0xFFu << (8 * p);
        if (type_ != kTypeCMYK)
            background_ |= 0xFFu << (8 * p);
    }
    if (withObjectPlane_)
        background_ |= static_cast<std::uint32_t>(objectBackground_) << (8 * colourPlanes_);
    return true;
}

bool DcRasterEncoder::SetDeflateLevel(int level)
{
    if (headerWritten_)
        return false;
    std::unique_ptr<CompressionSink> sink;
    try {
        sink = sinkFactory_(level, output_);
    } catch (const std::bad_alloc&) {
        return false;
    }
    if (!sink)
        return false;
    sink_ = std::move(sink);
    deflateLevel_ = level;
    return true;
}

int DcRasterEncoder::WriteGreyRow(const std::uint8_t* row, const std::uint8_t* objectRow)
{
    if (type_ != kTypeK || !row)
        return 1;
    const std::uint8_t* planes[kMaxPlanes] = {row, objectRow};
    return WriteRow(planes, planeCount_);
}

int DcRasterEncoder::WriteColorRows(const std::uint8_t* red, const std::uint8_t* green,
                                    const std::uint8_t* blue, const std::uint8_t* objectRow)
{
    if (type_ != kTypeRGB || !red || !green || !blue)
        return 1;
    const std::uint8_t* planes[kMaxPlanes] = {red, green, blue, objectRow};
    return WriteRow(planes, planeCount_);
}

int DcRasterEncoder::WriteCmykRows(const std::uint8_t* cyan, const std::uint8_t* magenta,
                                   const std::uint8_t* yellow, const std::uint8_t* black)
{
    if (type_ != kTypeCMYK || !cyan || !magenta || !yellow || !black)
        return 1;
    const std::uint8_t* planes[kMaxPlanes] = {cyan, magenta, yellow, black};
    return WriteRow(planes, planeCount_);
}

int DcRasterEncoder::WriteRow(const std::uint8_t* const* planes, int planeCount)
{
    if (finished_ || rowsWritten_ >= height_)
        return 1;
    if (withObjectPlane_ && !planes[planeCount - 1])
        return 1;
    EnsureHeader();
    PackPixels(planes);
    EncodeRow();
    return 0;
}

void DcRasterEncoder::EnsureHeader()
{
    if (headerWritten_)
        return;
    headerWritten_ = true;
    std::string header = kMagicLine;
    header += "ImageSize " + std::to_string(width_) + " " + std::to_string(height_) + "\n";
    header += std::string("ImageFormat ") + FormatName(type_, withObjectPlane_, planar_) + "\n";
    if (whiteIsZero_)
        header += kWhiteIsZeroLine;
    header += kDeflateLine;
    header += kImageBeginLine;
    output_(header.size(), reinterpret_cast<const std::uint8_t*>(header.data()));
}

void DcRasterEncoder::PackPixels(const std::uint8_t* const* planes)
{
    for (int x = 0; x < width_; ++x) {
        std::uint32_t pixel = 0;
        for (int p = 0; p < planeCount_; ++p)
            pixel |= static_cast<std::uint32_t>(planes[p][x]) << (8 * p);
        pixels_[static_cast<std::size_t>(x)] = pixel;
    }
}

int DcRasterEncoder::RunAt(int pos, int limit) const
{
    const int end = std::min(width_, pos + limit);
    const std::uint32_t first = pixels_[static_cast<std::size_t>(pos)];
    int x = pos + 1;
    while (x < end && pixels_[static_cast<std::size_t>(x)] == first)
        ++x;
    return x - pos;
}

std::uint32_t DcRasterEncoder::Stored(std::uint32_t pixel) const
{
    return pixel ^ invertMask_;
}

void DcRasterEncoder::PutPacketHeader(int count, std::uint16_t code)
{
    std::uint8_t* at = packet_.data() + packetLength_;
    PutLE16(at, count);
    PutLE16(at + 2, code);
    packetLength_ += 4;
}

void DcRasterEncoder::PutRun(int count, std::uint32_t pixel)
{
    if (pixel == background_) {
        PutPacketHeader(count, kCodeBackground);
        return;
    }
    PutPacketHeader(count, kCodeColour);
    // One value byte per plane in plane order; planes the type lacks stay 0.
    const std::uint32_t stored = Stored(pixel);
    std::uint8_t* at = packet_.data() + packetLength_;
    for (int p = 0; p < kMaxPlanes; ++p)
        at[p] = PlaneByte(stored, p);
    packetLength_ += 4;
}

void DcRasterEncoder::PutLiteral(int pos, int count)
{
    PutPacketHeader(count, kCodeLiteral);
    std::uint8_t* at = packet_.data() + packetLength_;
    const std::uint32_t* px = pixels_.data() + pos;
    if (planar_ || colourPlanes_ == 1) {
        for (int p = 0; p < planeCount_; ++p)
            for (int i = 0; i < count; ++i)
                *at++ = PlaneByte(Stored(px[i]), p);
    } else {
        // Interleaved: the colour values pixel by pixel, then the object values.
        for (int i = 0; i < count; ++i)
            for (int p = 0; p < colourPlanes_; ++p)
                *at++ = PlaneByte(Stored(px[i]), p);
        for (int p = colourPlanes_; p < planeCount_; ++p)
            for (int i = 0; i < count; ++i)
                *at++ = PlaneByte(Stored(px[i]), p);
    }
    packetLength_ = static_cast<std::size_t>(at - packet_.data());
}

int DcRasterEncoder::LiteralEnd(int pos) const
{
    // A literal takes at least 32 pixels and swallows every following run of 32 or fewer;
    // only a longer run ends it.
    int end = std::min(pos + kMinRun, width_);
    while (end < width_ && end - pos < kMaxPacketPixels && RunAt(end, kMinRun + 1) <= kMinRun)
        end += 4;
    return std::min(end, pos + kMaxPacketPixels);
}

void DcRasterEncoder::EncodeRow()
{
    packetLength_ = 0;
    int pos = 0;
    while (pos < width_) {
        const int run = RunAt(pos, kMaxPacketPixels);
        int n = run & ~3;
        if (n >= kMinRun) {
            PutRun(n, pixels_[static_cast<std::size_t>(pos)]);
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
    packetLength_ = 0;
    for (int pos = 0; pos < width_; pos += kMaxPacketPixels)
        PutPacketHeader(std::min(kMaxPacketPixels, width_ - pos), kCodeBackground);
    CompressRow();
}

void DcRasterEncoder::CompressRow()
{
    const bool last = rowsWritten_ == height_ - 1;
    if (!sink_->Write(packet_.data(), packetLength_, last))
        ok_ = false;
    ++rowsWritten_;
}

void DcRasterEncoder::Finish()
{
    if (finished_)
        return;
    EnsureHeader();
    while (rowsWritten_ < height_)
        EncodeBlankRow();
    sink_.reset();
    output_(std::char_traits<char>::length(kImageEndLine), reinterpret_cast<const std::uint8_t*>(kImageEndLine));
    finished_ = true;
    pixels_ = {};
    packet_ = {};
}

} // namespace tq::gfx
