#pragma once
// The engine services a driver calls: bitmap surfaces, association with a device, locking,
// erasing, palettes, the thread's last error, and the spooler calls on a printer handle.
// Every object lives behind its handle, so a driver library and its host may each carry
// their own copy of these functions and still share surfaces.
#include "Ddi.h"

#include <string>

namespace tq::engine {

// The largest surface the engine agrees to allocate; bigger requests fail cleanly.
constexpr std::uint64_t kMaxSurfaceBytes = std::uint64_t(1) << 31;

// The engine's side of a device: the host makes the handle it passes to DrvEnablePDEV and
// records the driver's device there, so surfaces associated with it know their device.
HDEV EngCreateDeviceHandle();
void EngSetDevicePdev(HDEV hdev, DHPDEV dhpdev);
void EngDeleteDeviceHandle(HDEV hdev);

// Row stride of a bitmap of the given width and format, 0 for an unknown format.
LONG bitmapStride(LONG width, ULONG format);
// Bits per pixel of a bitmap format, 0 for an unknown format.
ULONG bitsOfFormat(ULONG format);

// A zeroed bitmap of sizl; lWidth is the stride (0 lets the engine choose it). fl may
// hold BMF_TOPDOWN. Null when the size is invalid, too large or memory runs out.
HBITMAP EngCreateBitmap(SIZEL sizl, LONG lWidth, ULONG iFormat, FLONG fl, void* pvBits);
BOOL EngAssociateSurface(HSURF hsurf, HDEV hdev, FLONG flHooks);
BOOL EngDeleteSurface(HSURF hsurf);
SURFOBJ* EngLockSurface(HSURF hsurf);
void EngUnlockSurface(SURFOBJ* pso);
// Fills prcl (clipped to the surface) with the colour iColor (0xRRGGBB).
BOOL EngEraseSurface(SURFOBJ* pso, const RECTL* prcl, ULONG iColor);

HPALETTE EngCreatePalette(ULONG iMode, ULONG cColors, const ULONG* pulColors, FLONG flRed, FLONG flGreen, FLONG flBlue);
BOOL EngDeletePalette(HPALETTE hpal);

void EngSetLastError(DWORD error);
DWORD EngGetLastError();

// Spooler calls on a printer handle (a PrinterChannel*).
BOOL EngWritePrinter(HANDLE hPrinter, const void* pBuf, DWORD cbBuf, DWORD* pcWritten);
// Level-1 form query: with a null or too small buffer sets *pcbNeeded, last error 122 and
// returns FALSE; otherwise writes width and height (thousandths of a millimetre).
struct FORM_INFO_1 {
    DWORD Flags;
    const char* pName;
    SIZEL Size;
    RECTL ImageableArea;
};
BOOL EngGetForm(HANDLE hPrinter, const std::string& formName, DWORD level, void* pForm, DWORD cbBuf, DWORD* pcbNeeded);
// Level-2 driver information: the configuration module's path, "" when none.
BOOL EngGetPrinterDriverConfigFile(HANDLE hPrinter, std::string& configFile);

// Wide strings of the interface to UTF-8 and back.
std::string narrow(const WCHAR* text, std::size_t maxChars);
void widen(const std::string& text, WCHAR* out, std::size_t maxChars);

} // namespace tq::engine
