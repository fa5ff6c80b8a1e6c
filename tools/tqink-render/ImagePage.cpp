#include "ImagePage.h"

#include "ImageLog.h"
#include "PnmReader.h"

#include <FreeImage.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <new>
#include <stdexcept>
#include <vector>

namespace tq::render {
namespace {

// The whole file in memory, read by FreeImage through the reader below. FreeImage's own file
// reading goes through stdio one pixel component at a time for some formats (PNM), which
// costs seconds on a page at 600 dpi; from memory it is a copy of a byte.
struct FileBytes {
    std::vector<std::uint8_t> bytes;
    std::size_t position = 0;
};

// Why a file gives no bytes to decode: missing, a folder, empty or not readable; empty when it
// can be read.
std::string unreadableReason(const std::string& path)
{
    std::error_code ec;
    const auto status = std::filesystem::status(path, ec);
    if (status.type() == std::filesystem::file_type::not_found)
        return "no such file";
    if (status.type() == std::filesystem::file_type::directory)
        return "is a folder, not an image file";
    if (ec)
        return "cannot be read (" + ec.message() + ")";
    if (status.type() == std::filesystem::file_type::regular && std::filesystem::file_size(path, ec) == 0 && !ec)
        return "is empty";
    return {};
}

bool readWholeFile(const std::string& path, std::vector<std::uint8_t>& bytes, std::string& reason)
{
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (!file) {
        reason = std::string("cannot be read (") + std::strerror(errno) + ")";
        return false;
    }
    bool ok = true;
    try {
        std::error_code ec;
        const auto size = std::filesystem::file_size(path, ec);
        if (!ec)
            bytes.reserve(size);
        std::uint8_t chunk[1 << 16];
        std::size_t n = 0;
        while ((n = std::fread(chunk, 1, sizeof chunk, file)) > 0)
            bytes.insert(bytes.end(), chunk, chunk + n);
        ok = !std::ferror(file);
    } catch (const std::bad_alloc&) {
        ok = false; // a file larger than memory
    } catch (const std::length_error&) {
        ok = false;
    }
    std::fclose(file);
    if (!ok)
        reason = "cannot be read";
    else if (bytes.empty())
        ok = false, reason = "is empty"; // a pipe or device that gave nothing
    return ok;
}

unsigned DLL_CALLCONV readBytes(void* buffer, unsigned size, unsigned count, fi_handle handle)
{
    auto* file = static_cast<FileBytes*>(handle);
    const std::size_t left = file->bytes.size() - file->position;
    if (size == 1 && count == 1 && left > 0) {
        *static_cast<std::uint8_t*>(buffer) = file->bytes[file->position++];
        return 1;
    }
    const std::size_t items = size == 0 ? 0 : std::min<std::size_t>(count, left / size);
    if (items == 0)
        return 0; // nothing left: the buffer may be empty and have no storage
    std::memcpy(buffer, file->bytes.data() + file->position, items * size);
    file->position += items * size;
    return unsigned(items);
}

unsigned DLL_CALLCONV writeNothing(void*, unsigned, unsigned, fi_handle)
{
    return 0;
}

int DLL_CALLCONV seekBytes(fi_handle handle, long offset, int origin)
{
    auto* file = static_cast<FileBytes*>(handle);
    const long base = origin == SEEK_SET ? 0 : origin == SEEK_CUR ? long(file->position) : long(file->bytes.size());
    const long target = base + offset;
    if (target < 0 || std::size_t(target) > file->bytes.size())
        return -1;
    file->position = std::size_t(target);
    return 0;
}

long DLL_CALLCONV tellBytes(fi_handle handle)
{
    return long(static_cast<FileBytes*>(handle)->position);
}

FreeImageIO memoryReader()
{
    return FreeImageIO{readBytes, writeNothing, seekBytes, tellBytes};
}

// PNG chunks: length (4 bytes, big-endian, at most 2^31 - 1), type (4), data, CRC (4).
constexpr long kPngSignatureBytes = 8;
constexpr std::uint32_t kPngChunkFrameBytes = 12;
constexpr std::uint32_t kPngMaxChunkLength = 0x7FFFFFFF;

// Whether every chunk of a PNG file lies within the file. The decoder allocates what a chunk's
// length says before it reads the chunk, so a file of a few bytes could otherwise have it ask
// for gigabytes.
bool pngChunksWithinFile(const std::string& path)
{
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (!file)
        return false;
    std::error_code ec;
    const std::uint64_t size = std::filesystem::file_size(path, ec);
    bool ok = !ec && std::fseek(file, kPngSignatureBytes, SEEK_SET) == 0;
    std::uint64_t at = kPngSignatureBytes;
    while (ok && at < size) {
        std::uint8_t frame[8];
        if (std::fread(frame, 1, sizeof frame, file) != sizeof frame)
            break; // the decoder tells a cut file
        const std::uint32_t length =
            std::uint32_t(frame[0]) << 24 | std::uint32_t(frame[1]) << 16 | std::uint32_t(frame[2]) << 8 | frame[3];
        ok = length <= kPngMaxChunkLength && at + kPngChunkFrameBytes + length <= size;
        if (std::memcmp(frame + 4, "IEND", 4) == 0)
            break;
        at += kPngChunkFrameBytes + length;
        ok = ok && std::fseek(file, long(at), SEEK_SET) == 0;
    }
    std::fclose(file);
    return ok;
}

} // namespace

bool ImagePage::Probe(const std::string& path, ImageHeader& header, std::string& error)
{
    std::string reason = unreadableReason(path);
    // The file is opened again when its page comes: what a pipe gave once would be gone.
    std::error_code ec;
    if (reason.empty() && std::filesystem::status(path, ec).type() != std::filesystem::file_type::regular)
        reason = "is not a regular file; save the image to a file first";
    std::uint8_t head[16] = {};
    std::size_t got = 0;
    if (reason.empty()) {
        std::FILE* file = std::fopen(path.c_str(), "rb");
        if (!file) {
            reason = std::string("cannot be read (") + std::strerror(errno) + ")";
        } else {
            got = std::fread(head, 1, sizeof head, file);
            std::fclose(file);
            if (got == 0)
                reason = "is empty";
        }
    }
    if (!reason.empty()) {
        error = path + ": " + reason;
        return false;
    }
    if (LooksLikePnm(head, got)) {
        PnmReader reader;
        if (!reader.Open(path, error))
            return false;
        header = {reader.Header().width, reader.Header().height, true};
        return true;
    }
    // FreeImage is loaded from here on, not for PNM pages.
    RouteImageMessages();
    FREE_IMAGE_FORMAT format = FreeImage_GetFileType(path.c_str(), 0);
    const bool knownByContent = format != FIF_UNKNOWN;
    if (!knownByContent)
        format = FreeImage_GetFIFFromFilename(path.c_str());
    if (format == FIF_UNKNOWN || !FreeImage_FIFSupportsReading(format)) {
        error = path + ": not an image FreeImage can read";
        return false;
    }
    const char* name = FreeImage_GetFormatFromFIF(format);
    const std::string damaged =
        path + ": cannot be decoded as " + (name ? name : "an image") + " (damaged or cut short)";
    if (format == FIF_GIF) {
        // The logical screen: bytes 6 to 9 after "GIF87a" or "GIF89a".
        if (got < 10)
            return error = damaged, false;
        header = {std::uint32_t(head[6] | head[7] << 8), std::uint32_t(head[8] | head[9] << 8), false};
        return true;
    }
    if (format == FIF_PNG && knownByContent && !pngChunksWithinFile(path))
        return error = damaged, false;
    if (!FreeImage_FIFSupportsNoPixels(format)) {
        error = path + ": " + (name ? name : "this") +
                " images cannot be sized before they are decoded; convert it to PNG or PNM";
        return false;
    }
    FIBITMAP* bitmap = FreeImage_Load(format, path.c_str(), FIF_LOAD_NOPIXELS);
    if (!bitmap) {
        error = knownByContent ? damaged : path + ": not an image FreeImage can read";
        return false;
    }
    header = {FreeImage_GetWidth(bitmap), FreeImage_GetHeight(bitmap), false};
    FreeImage_Unload(bitmap);
    return true;
}

void ImagePage::Unload::operator()(FIBITMAP* bitmap) const
{
    FreeImage_Unload(bitmap);
}

bool ImagePage::Load(const std::string& path, std::string& error)
{
    FileBytes file;
    std::string reason = unreadableReason(path);
    if (!reason.empty() || !readWholeFile(path, file.bytes, reason)) {
        error = path + ": " + reason;
        return false;
    }
    RouteImageMessages();
    FreeImageIO io = memoryReader();
    FREE_IMAGE_FORMAT format = FreeImage_GetFileTypeFromHandle(&io, &file, int(file.bytes.size()));
    file.position = 0;
    const bool knownByContent = format != FIF_UNKNOWN;
    if (!knownByContent)
        format = FreeImage_GetFIFFromFilename(path.c_str());
    if (format == FIF_UNKNOWN || !FreeImage_FIFSupportsReading(format)) {
        error = path + ": not an image FreeImage can read";
        return false;
    }
    std::unique_ptr<FIBITMAP, Unload> loaded(FreeImage_LoadFromHandle(format, &io, &file, 0));
    if (!loaded) {
        // Content of a known format that does not decode is a damaged file; content of no known
        // format (tried by the file's name) is no image at all.
        const char* name = FreeImage_GetFormatFromFIF(format);
        error = knownByContent
                    ? path + ": cannot be decoded as " + (name ? name : "an image") + " (damaged or cut short)"
                    : path + ": not an image FreeImage can read";
        return false;
    }
    file.bytes = {}; // the decoded image alone from here on
    loaded.reset(ToStandardBitmap(loaded.release()));
    if (!loaded) {
        error = path + ": pixel type not supported";
        return false;
    }
    // An ordinary 24-bit image is used as it is; a conversion would only copy it.
    if (FreeImage_GetBPP(loaded.get()) == 24) {
        m_bitmap = std::move(loaded);
        return true;
    }
    m_bitmap.reset(FlattenOnPaper(loaded.get()));
    if (!m_bitmap) {
        error = path + ": cannot be converted to 24 bits";
        return false;
    }
    return true;
}

FIBITMAP* ImagePage::ToStandardBitmap(FIBITMAP* image)
{
    if (!image)
        return nullptr;
    FIBITMAP* converted = nullptr;
    switch (FreeImage_GetImageType(image)) {
    case FIT_BITMAP:
        return image;
    // 16-bit grey and colour keep their high bytes; alpha stays for the flattening.
    case FIT_UINT16:
        converted = FreeImage_ConvertTo8Bits(image);
        break;
    case FIT_RGB16:
        converted = FreeImage_ConvertTo24Bits(image);
        break;
    case FIT_RGBA16:
        converted = FreeImage_ConvertTo32Bits(image);
        break;
    // High dynamic range colour: tone-mapped to ordinary pixels.
    case FIT_RGBF:
    case FIT_RGBAF:
        converted = FreeImage_ToneMapping(image, FITMO_DRAGO03, 0, 0);
        break;
    // Other single-channel types: scaled linearly to 8 bits.
    default:
        converted = FreeImage_ConvertToStandardType(image, TRUE);
        break;
    }
    FreeImage_Unload(image);
    return converted;
}

namespace {

// A 32-bit image whose alpha bytes are all zero has no alpha channel, only padding.
bool allAlphaZero(FIBITMAP* image)
{
    const unsigned width = FreeImage_GetWidth(image), height = FreeImage_GetHeight(image);
    for (unsigned y = 0; y < height; ++y) {
        const BYTE* row = FreeImage_GetScanLine(image, int(y));
        for (unsigned x = 0; x < width; ++x)
            if (row[x * 4 + FI_RGBA_ALPHA] != 0)
                return false;
    }
    return true;
}

} // namespace

FIBITMAP* ImagePage::FlattenOnPaper(FIBITMAP* image)
{
    // Transparent parts are paper: an image with alpha is laid on white, not on black.
    const bool padded = FreeImage_GetBPP(image) == 32 && allAlphaZero(image);
    if (FreeImage_IsTransparent(image) && !padded) {
        RGBQUAD white{255, 255, 255, 0};
        FIBITMAP* rgba = FreeImage_GetBPP(image) == 32 ? nullptr : FreeImage_ConvertTo32Bits(image);
        FIBITMAP* flat = FreeImage_Composite(rgba ? rgba : image, FALSE, &white, nullptr);
        if (rgba)
            FreeImage_Unload(rgba);
        if (flat)
            return flat;
    }
    return FreeImage_ConvertTo24Bits(image);
}

bool ImagePage::FitTo(std::uint32_t width, std::uint32_t height)
{
    if (!m_bitmap || width == 0 || height == 0)
        return false;
    const double sx = double(width) / FreeImage_GetWidth(m_bitmap.get());
    const double sy = double(height) / FreeImage_GetHeight(m_bitmap.get());
    const double s = std::min(sx, sy);
    const int w = std::max(1, int(std::lround(FreeImage_GetWidth(m_bitmap.get()) * s)));
    const int h = std::max(1, int(std::lround(FreeImage_GetHeight(m_bitmap.get()) * s)));
    FIBITMAP* scaled =
        FreeImage_Rescale(m_bitmap.get(), std::min(w, int(width)), std::min(h, int(height)), FILTER_BILINEAR);
    if (!scaled)
        return false;
    m_bitmap.reset(scaled);
    return true;
}

engine::HostImage ImagePage::Rows() const
{
    engine::HostImage image;
    if (!m_bitmap)
        return image;
    image.width = FreeImage_GetWidth(m_bitmap.get());
    image.height = FreeImage_GetHeight(m_bitmap.get());
    // FreeImage keeps the bottom row first; walk its rows backwards.
    image.bits = FreeImage_GetScanLine(m_bitmap.get(), int(image.height) - 1);
    image.pitch = -std::int32_t(FreeImage_GetPitch(m_bitmap.get()));
    return image;
}

} // namespace tq::render
