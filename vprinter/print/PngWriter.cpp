#include "print/PngWriter.h"

#include <profile/Profile.h>

#include <zlib.h>

#include <cmath>
#include <fstream>

namespace tq::vprinter {

namespace {

constexpr std::uint8_t kSignature[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
constexpr std::uint8_t kColourGrey = 0;
constexpr std::uint8_t kColourRgb = 2;
constexpr std::uint8_t kFilterNone = 0;
constexpr std::uint8_t kUnitMetre = 1;
constexpr double kInchesPerMetre = 39.3700787;

void appendBe32(std::vector<std::uint8_t>& out, std::uint32_t v)
{
    for (int shift = 24; shift >= 0; shift -= 8)
        out.push_back(std::uint8_t(v >> shift));
}

void appendChunk(std::vector<std::uint8_t>& out, const char type[4], const std::vector<std::uint8_t>& data)
{
    appendBe32(out, std::uint32_t(data.size()));
    std::size_t typeAt = out.size();
    out.insert(out.end(), type, type + 4);
    out.insert(out.end(), data.begin(), data.end());
    uLong crc = crc32(0L, Z_NULL, 0);
    crc = crc32(crc, out.data() + typeAt, uInt(4 + data.size()));
    appendBe32(out, std::uint32_t(crc));
}

} // namespace

std::vector<std::uint8_t> encodePng(const PageImage& page)
{
    if (!page.valid())
        return {};
    std::size_t stride = page.stride();
    std::vector<std::uint8_t> raw;
    raw.reserve((stride + 1) * page.height);
    for (std::uint32_t y = 0; y < page.height; ++y) {
        raw.push_back(kFilterNone);
        auto row = page.pixels.begin() + std::ptrdiff_t(y * stride);
        raw.insert(raw.end(), row, row + std::ptrdiff_t(stride));
    }
    uLongf packedSize = compressBound(uLong(raw.size()));
    std::vector<std::uint8_t> packed(packedSize);
    if (compress2(packed.data(), &packedSize, raw.data(), uLong(raw.size()), Z_BEST_SPEED) != Z_OK)
        return {};
    packed.resize(packedSize);

    std::vector<std::uint8_t> out(std::begin(kSignature), std::end(kSignature));
    std::vector<std::uint8_t> header;
    appendBe32(header, page.width);
    appendBe32(header, page.height);
    header.push_back(8); // bit depth
    header.push_back(page.format == PixelFormat::Rgb24 ? kColourRgb : kColourGrey);
    header.push_back(0); // deflate
    header.push_back(0); // adaptive filtering
    header.push_back(0); // no interlace
    appendChunk(out, "IHDR", header);
    if (page.xdpi > 0 && page.ydpi > 0) {
        std::vector<std::uint8_t> phys;
        appendBe32(phys, std::uint32_t(std::lround(page.xdpi * kInchesPerMetre)));
        appendBe32(phys, std::uint32_t(std::lround(page.ydpi * kInchesPerMetre)));
        phys.push_back(kUnitMetre);
        appendChunk(out, "pHYs", phys);
    }
    appendChunk(out, "IDAT", packed);
    appendChunk(out, "IEND", {});
    return out;
}

bool writePng(const std::string& path, const PageImage& page)
{
    std::vector<std::uint8_t> png = encodePng(page);
    if (png.empty())
        return false;
    // Under a temporary name, renamed once whole: a reader never sees half a page, and a link
    // planted under the page's name is replaced, not written through.
    return profile::writeFileAtomically(path, std::string_view(reinterpret_cast<const char*>(png.data()), png.size()));
}

} // namespace tq::vprinter
