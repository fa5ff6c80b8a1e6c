/*
 * Keeps surfaces, palettes and devices as heap objects whose addresses are their handles, so a
 * call reaches its object with a cast and a handle must come from the matching create call and not
 * yet be deleted. A surface's life runs from EngCreateBitmap through EngAssociateSurface, which
 * copies the device's data into it, and drawing through the locked SURFOBJ, to EngDeleteSurface.
 * Printer handles are PrinterChannel pointers, and the spooler calls go straight to that object.
 * Failure shows in the return value; several calls also leave a code in the thread's last error.
 */
#include "EngServices.h"

#include "PrinterChannel.h"
#include "Trace.h"
#include "system/System.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>
#include <vector>

namespace tq::engine {
namespace {

// The pixels come from calloc, so they must go back through free and not through delete.
struct FreeMemory {
    void operator()(std::uint8_t* memory) const { std::free(memory); }
};

// The driver sees only the SURFOBJ inside. The memory member is set only when EngCreateBitmap
// allocated the pixels itself; for a buffer the caller passed in it stays empty, and deleting the
// surface leaves that buffer alone.
struct SurfaceObject {
    SURFOBJ so{};
    std::unique_ptr<std::uint8_t, FreeMemory> memory;
};

struct PaletteObject {
    ULONG mode = 0;
    std::vector<ULONG> colors;
};

struct DeviceObject {
    DHPDEV dhpdev = nullptr;
};

// Written only on failure, so a successful call leaves an older code standing. The variable is
// local to this file: a library with its own copy of these functions has its own value, to be read
// through that same copy.
thread_local DWORD t_lastError = 0;

SurfaceObject* surfaceOf(HSURF hsurf)
{
    return reinterpret_cast<SurfaceObject*>(hsurf);
}

} // namespace

ULONG bitsOfFormat(ULONG format)
{
    switch (format) {
    case BMF_1BPP:
        return 1;
    case BMF_4BPP:
        return 4;
    case BMF_8BPP:
        return 8;
    case BMF_16BPP:
        return 16;
    case BMF_24BPP:
        return 24;
    case BMF_32BPP:
        return 32;
    default:
        return 0;
    }
}

// Rounds the row up to whole 32-bit words: 5 pixels at 24 bits are 120 bits, which take 4 words or
// 16 bytes. The sum is done in 64 bits, and a stride too large for a LONG gives 0, which
// EngCreateBitmap rejects.
LONG bitmapStride(LONG width, ULONG format)
{
    const ULONG bits = bitsOfFormat(format);
    if (bits == 0 || width <= 0)
        return 0;
    const std::int64_t rowBits = std::int64_t(width) * bits;
    const std::int64_t stride = ((rowBits + 31) / 32) * 4;
    return stride > 0x7FFFFFFF ? 0 : LONG(stride);
}

HBITMAP EngCreateBitmap(SIZEL sizl, LONG lWidth, ULONG iFormat, FLONG fl, void* pvBits)
{
    const ULONG bits = bitsOfFormat(iFormat);
    if (bits == 0 || sizl.cx <= 0 || sizl.cy <= 0) {
        EngSetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    const LONG stride = lWidth > 0 ? lWidth : bitmapStride(sizl.cx, iFormat);
    // A caller's own stride need not be a multiple of four, it only has to hold the pixels: 15
    // bytes are enough for 5 pixels at 24 bits.
    const std::uint64_t minStride = (std::uint64_t(sizl.cx) * bits + 7) / 8;
    if (stride <= 0 || std::uint64_t(stride) < minStride) {
        EngSetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    // Both factors are positive 31-bit values, so the 64-bit product cannot overflow; the limit
    // below also makes the later cast to ULONG for cjBits lossless.
    const std::uint64_t total = std::uint64_t(stride) * std::uint64_t(sizl.cy);
    if (total > kMaxSurfaceBytes) {
        EngSetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return nullptr;
    }
    auto* object = new (std::nothrow) SurfaceObject;
    if (!object) {
        EngSetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return nullptr;
    }
    std::uint8_t* memory = static_cast<std::uint8_t*>(pvBits);
    if (!memory) {
        // calloc: a page-sized block comes zeroed from the system, without a pass over it.
        object->memory.reset(static_cast<std::uint8_t*>(std::calloc(std::size_t(total), 1)));
        if (!object->memory) {
            // The object is not yet known to the caller, so it has to be released here.
            delete object;
            EngSetLastError(ERROR_NOT_ENOUGH_MEMORY);
            return nullptr;
        }
        memory = object->memory.get();
        sys::adviseLargePages(memory, std::size_t(total)); // the first drawing of every job
    }
    SURFOBJ& so = object->so;
    so.hsurf = reinterpret_cast<HSURF>(object);
    so.sizlBitmap = sizl;
    so.cjBits = ULONG(total);
    so.pvBits = memory;
    so.iBitmapFormat = iFormat;
    so.iType = STYPE_BITMAP;
    so.fjBitmap = WORD(fl & BMF_TOPDOWN);
    if (fl & BMF_TOPDOWN) {
        so.pvScan0 = memory;
        so.lDelta = stride;
    } else {
        // Bottom-up bitmaps keep the last row first in memory. With 3 rows of 16 bytes, pvScan0 is
        // memory + 32 and lDelta is -16, so row 2 lies at memory itself; pvScan0 + y * lDelta
        // finds row y in either layout.
        so.pvScan0 = memory + (std::uint64_t(sizl.cy) - 1) * std::uint64_t(stride);
        so.lDelta = -stride;
    }
    return so.hsurf;
}

HDEV EngCreateDeviceHandle()
{
    return reinterpret_cast<HDEV>(new DeviceObject);
}

void EngSetDevicePdev(HDEV hdev, DHPDEV dhpdev)
{
    if (hdev)
        reinterpret_cast<DeviceObject*>(hdev)->dhpdev = dhpdev;
}

void EngDeleteDeviceHandle(HDEV hdev)
{
    delete reinterpret_cast<DeviceObject*>(hdev);
}

// Copies the device pointer as it is now, so EngSetDevicePdev has to run first; a later change
// there does not reach surfaces already associated. The surface does not own the device handle.
BOOL EngAssociateSurface(HSURF hsurf, HDEV hdev, FLONG /*flHooks*/)
{
    if (!hsurf || !hdev) {
        EngSetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    surfaceOf(hsurf)->so.hdev = hdev;
    surfaceOf(hsurf)->so.dhpdev = reinterpret_cast<DeviceObject*>(hdev)->dhpdev;
    return TRUE;
}

BOOL EngDeleteSurface(HSURF hsurf)
{
    if (!hsurf)
        return FALSE;
    delete surfaceOf(hsurf);
    return TRUE;
}

// Takes no lock and counts nothing: the pointer leads into the surface object and holds until
// EngDeleteSurface, which is why unlocking has nothing to do.
SURFOBJ* EngLockSurface(HSURF hsurf)
{
    return hsurf ? &surfaceOf(hsurf)->so : nullptr;
}

void EngUnlockSurface(SURFOBJ*)
{
}

BOOL EngEraseSurface(SURFOBJ* pso, const RECTL* prcl, ULONG iColor)
{
    if (!pso || !prcl || !pso->pvScan0)
        return FALSE;
    const LONG left = std::max<LONG>(prcl->left, 0);
    const LONG top = std::max<LONG>(prcl->top, 0);
    const LONG right = std::min<LONG>(prcl->right, pso->sizlBitmap.cx);
    const LONG bottom = std::min<LONG>(prcl->bottom, pso->sizlBitmap.cy);
    // A rectangle wholly outside the surface, or an empty one, counts as success with nothing
    // drawn.
    if (left >= right || top >= bottom)
        return TRUE;
    const ULONG bits = bitsOfFormat(pso->iBitmapFormat);
    auto* scan0 = static_cast<std::uint8_t*>(pso->pvScan0);
    const std::uint8_t blue = iColor & 0xFF, green = (iColor >> 8) & 0xFF, red = (iColor >> 16) & 0xFF;
    for (LONG y = top; y < bottom; ++y) {
        std::uint8_t* row = scan0 + std::int64_t(y) * pso->lDelta;
        if (bits == 24 || bits == 32) {
            const int step = bits / 8;
            std::uint8_t* p = row + std::int64_t(left) * step;
            // Greys have equal bytes throughout, so one memset fills the span; this covers the
            // white of an empty page, 0xFFFFFF.
            if (blue == green && green == red) {
                std::memset(p, blue, std::size_t(right - left) * step);
                continue;
            }
            for (LONG x = left; x < right; ++x, p += step) {
                p[0] = blue;
                p[1] = green;
                p[2] = red;
            }
        } else if (bits == 8) {
            std::memset(row + left, int(iColor & 0xFF), std::size_t(right - left));
        } else {
            // Sub-byte and 16-bit formats: whole rows only, by the low byte of the colour.
            std::memset(row, int(iColor & 0xFF), std::size_t(std::abs(pso->lDelta)));
        }
    }
    return TRUE;
}

// The colours are copied, so the caller's array may go away afterwards. A null array gives a
// palette without colours, whatever cColors says; the three masks are ignored.
HPALETTE EngCreatePalette(ULONG iMode, ULONG cColors, const ULONG* pulColors, FLONG, FLONG, FLONG)
{
    auto* palette = new (std::nothrow) PaletteObject;
    if (!palette)
        return nullptr;
    palette->mode = iMode;
    if (pulColors)
        palette->colors.assign(pulColors, pulColors + cColors);
    return reinterpret_cast<HPALETTE>(palette);
}

BOOL EngDeletePalette(HPALETTE hpal)
{
    if (!hpal)
        return FALSE;
    delete reinterpret_cast<PaletteObject*>(hpal);
    return TRUE;
}

void EngSetLastError(DWORD error)
{
    t_lastError = error;
}
DWORD EngGetLastError()
{
    return t_lastError;
}

// Returns TRUE only when the channel took every byte. After a short write *pcWritten tells how
// many went through, so the caller can tell it from a rejected call, which leaves 0 there. A null
// buffer is accepted when cbBuf is 0.
BOOL EngWritePrinter(HANDLE hPrinter, const void* pBuf, DWORD cbBuf, DWORD* pcWritten)
{
    if (pcWritten)
        *pcWritten = 0;
    if (!hPrinter || (!pBuf && cbBuf > 0)) {
        EngSetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    // The handle is an untyped pointer, so it must have been made from a PrinterChannel* and not
    // from a pointer to a derived class, whose address could differ.
    const std::uint32_t written = static_cast<PrinterChannel*>(hPrinter)->write(pBuf, cbBuf);
    if (pcWritten)
        *pcWritten = written;
    return written == cbBuf ? TRUE : FALSE;
}

BOOL EngGetForm(HANDLE hPrinter, const std::string& formName, DWORD level, void* pForm, DWORD cbBuf, DWORD* pcbNeeded)
{
    if (!hPrinter || level != 1) {
        EngSetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    const auto size = static_cast<PrinterChannel*>(hPrinter)->form(formName);
    if (!size) {
        EngSetLastError(1902); // unknown form
        return FALSE;
    }
    // Set before the buffer is checked, so a first call with a null buffer learns the size to
    // allocate. An unknown form returns earlier and leaves the value untouched.
    if (pcbNeeded)
        *pcbNeeded = sizeof(FORM_INFO_1);
    if (!pForm || cbBuf < sizeof(FORM_INFO_1)) {
        EngSetLastError(ERROR_INSUFFICIENT_BUFFER);
        return FALSE;
    }
    // Flags and pName stay zero, and the imageable area is the whole form: A4 gives 210000 by
    // 297000 with no margins taken off.
    FORM_INFO_1 info{};
    info.Size = {LONG(size->width), LONG(size->height)};
    info.ImageableArea = {0, 0, LONG(size->width), LONG(size->height)};
    std::memcpy(pForm, &info, sizeof info);
    return TRUE;
}

BOOL EngGetPrinterDriverConfigFile(HANDLE hPrinter, std::string& configFile)
{
    if (!hPrinter) {
        EngSetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    // An empty path is still a success; the caller has to test the string.
    configFile = static_cast<PrinterChannel*>(hPrinter)->configurationModule();
    return TRUE;
}

// Reads at most maxChars units and stops at a zero, so a fixed-size field filled to its end needs
// no terminator. Null text gives an empty string.
std::string narrow(const WCHAR* text, std::size_t maxChars)
{
    std::string out;
    if (!text)
        return out;
    for (std::size_t i = 0; i < maxChars && text[i]; ++i) {
        std::uint32_t c = text[i];
        if (c >= 0xD800 && c < 0xDC00 && i + 1 < maxChars && text[i + 1] >= 0xDC00 && text[i + 1] < 0xE000) {
            // Joins a surrogate pair into one code point: D83D DE00 becomes 0x1F600, written below
            // as the four bytes F0 9F 98 80. The second unit is skipped by the extra step of i.
            c = 0x10000 + ((c - 0xD800) << 10) + (std::uint32_t(text[i + 1]) - 0xDC00);
            ++i;
        }
        if (c < 0x80) {
            out += char(c);
        } else if (c < 0x800) {
            out += char(0xC0 | (c >> 6));
            out += char(0x80 | (c & 0x3F));
        } else if (c < 0x10000) {
            out += char(0xE0 | (c >> 12));
            out += char(0x80 | ((c >> 6) & 0x3F));
            out += char(0x80 | (c & 0x3F));
        } else {
            out += char(0xF0 | (c >> 18));
            out += char(0x80 | ((c >> 12) & 0x3F));
            out += char(0x80 | ((c >> 6) & 0x3F));
            out += char(0x80 | (c & 0x3F));
        }
    }
    return out;
}

// Cuts the text to fit, and the result ends in a zero whenever there is room for at least one
// unit. The loop condition keeps that last place free.
void widen(const std::string& text, WCHAR* out, std::size_t maxChars)
{
    if (!out || maxChars == 0)
        return;
    std::size_t n = 0;
    for (std::size_t i = 0; i < text.size() && n + 1 < maxChars;) {
        const auto b = static_cast<unsigned char>(text[i]);
        std::uint32_t c = b;
        int extra = 0;
        if (b >= 0xF0) {
            c = b & 0x07;
            extra = 3;
        } else if (b >= 0xE0) {
            c = b & 0x0F;
            extra = 2;
        } else if (b >= 0xC0) {
            c = b & 0x1F;
            extra = 1;
        }
        ++i;
        // The lead byte says how many bytes follow, each giving six bits; the size check keeps a
        // sequence cut off at the end of the text from being read past it.
        for (int k = 0; k < extra && i < text.size(); ++k, ++i)
            c = (c << 6) | (static_cast<unsigned char>(text[i]) & 0x3F);
        if (c >= 0x10000) {
            // A pair needs two units plus the terminator. With maxChars 32 it still fits at n =
            // 29; from n = 30 the text ends before it, so a pair is not split.
            if (n + 2 >= maxChars)
                break;
            c -= 0x10000;
            out[n++] = WCHAR(0xD800 + (c >> 10));
            out[n++] = WCHAR(0xDC00 + (c & 0x3FF));
        } else {
            out[n++] = WCHAR(c);
        }
    }
    out[n] = 0;
}

} // namespace tq::engine
