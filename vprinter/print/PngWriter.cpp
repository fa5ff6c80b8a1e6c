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

// The rows, each behind its filter byte, as one zlib stream. Row by row, so that no copy of
// the whole image is made: a page may be as large as the longest sheet.
bool packRows(const PageImage& page, std::vector<std::uint8_t>& packed)
{
    z_stream z{};
    if (deflateInit(&z, Z_BEST_SPEED) != Z_OK)
        return false;
    const std::size_t stride = page.stride();
    std::uint8_t filter = kFilterNone;
    std::uint8_t chunk[1 << 16];
    int rc = Z_OK;
    auto pump = [&](const std::uint8_t* data, std::size_t size, int flush) {
        z.next_in = const_cast<Bytef*>(data);
        z.avail_in = uInt(size);
        do {
            z.next_out = chunk;
            z.avail_out = sizeof chunk;
            rc = deflate(&z, flush);
            packed.insert(packed.end(), chunk, chunk + (sizeof chunk - z.avail_out));
        } while (rc == Z_OK && (z.avail_in > 0 || z.avail_out == 0));
        return rc == Z_OK || rc == Z_BUF_ERROR || rc == Z_STREAM_END;
    };
    bool ok = true;
    for (std::uint32_t y = 0; ok && y < page.height; ++y)
        ok = pump(&filter, 1, Z_NO_FLUSH) && pump(page.pixels.data() + std::size_t(y) * stride, stride, Z_NO_FLUSH);
    ok = ok && pump(nullptr, 0, Z_FINISH) && rc == Z_STREAM_END;
    deflateEnd(&z);
    return ok;
}

} // namespace

std::vector<std::uint8_t> encodePng(const PageImage& page)
{
    if (!page.valid())
        return {};
    std::vector<std::uint8_t> packed;
    if (!packRows(page, packed))
        return {};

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
