/*
 * Holds one printer device from its DEVMODE to its printed pages. Create copies and normalises the
 * DEVMODE, then derives resolution, options, paper and pixel size in an order where later steps
 * use earlier results. EnableSurface makes the bitmap the engine draws into and attaches a
 * document processor; StartPage whitens the bitmap and SendPage passes its pixels to the
 * processor, turned first when the page is landscape. A processor whose document is still open
 * when the surface goes is parked, and the next EnableSurface picks it up.
 */
#include "entry/PrinterDevice.h"
#include "entry/ProcessorKind.h"

#include "processors/DocumentProcessInk1.h"
#include "processors/DocumentProcessInk2.h"
#include "processors/DocumentProcessInk3.h"
#include "common/GfxLog.h"
#include "system/System.h"
#include "entry/OptionText.h"
#include "entry/PrivateDevmode.h"
#include "entry/Resolution.h"
#include "entry/ThreadProcessorTable.h"

#include <EngServices.h>
#include <Trace.h>

#include <FreeImage.h>
#include <dlfcn.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <new>
#include <vector>

namespace tq::gfx {
using namespace tq::engine;

namespace {

// In the device's own buffer the private part starts at this offset, whatever dmSize the caller
// used.
constexpr std::size_t kPublicSize = sizeof(DEVMODEW);
// A DEVMODE must at least reach past dmFields to say what it holds.
constexpr std::size_t kMinimumDevmodeSize = offsetof(DEVMODEW, dmFields) + sizeof(DWORD);
constexpr DWORD kPrinterAllAccess = 0xF000C;
constexpr DWORD kConvertDevmode = 1; // DrvConvertDevMode mode: convert in place

using PFN_DrvConvertDevMode = BOOL (*)(const WCHAR* printerName, DEVMODEW* in, DEVMODEW* out, LONG* size, DWORD mode);

// A job's first erase faults the surface's memory in, which the system does at the pace of the
// CPU that touches it: a page-sized surface is erased in bands of rows, a thread each, on the
// CPUs the process may use. Memory fresh from the system costs some 100 ms an A4 surface on one
// CPU and keeps shrinking up to 15 threads (15 ms); memory freed moments ago costs a few ms on
// any number, so the threads cost next to nothing when they do not pay.
constexpr unsigned kMaxEraseThreads = 16;
constexpr std::uint64_t kBandedEraseBytes = std::uint64_t(8) << 20; // smaller: one thread

// Fills the surface with white, in parallel bands when it is at least 8 MiB. The absolute value of
// lDelta is taken because a bottom-up bitmap has a negative one.
void eraseWhite(SURFOBJ* pso)
{
    const LONG height = pso->sizlBitmap.cy;
    const std::uint64_t bytes = std::uint64_t(std::abs(pso->lDelta)) * std::uint64_t(std::max<LONG>(height, 0));
    // Limiting the count by the height keeps every band at least one row tall.
    const unsigned bands =
        bytes < kBandedEraseBytes
            ? 1
            : unsigned(std::min<std::uint64_t>({sys::usableCpus(), kMaxEraseThreads, std::uint64_t(height)}));
    auto erase = [pso, height, bands](unsigned band) {
        // Each band ends where the next begins, so no row is missed or erased twice. With 7016
        // rows and 16 bands, band 0 covers rows 0 to 437 and band 1 starts at 438. The 64-bit
        // product keeps height times band from overflowing.
        const RECTL rows{0, LONG(std::int64_t(height) * band / bands), pso->sizlBitmap.cx,
                         LONG(std::int64_t(height) * (band + 1) / bands)};
        EngEraseSurface(pso, &rows, 0xFFFFFF);
    };
    sys::runBands(bands, erase);
}

// Computes a * b / c through a 64-bit product, rounded to nearest for a positive c, with halves
// away from zero; a zero c gives -1. For example 600 * 2100 / 254 is 4960.6 and becomes 4961.
LONG mulDiv(LONG a, LONG b, LONG c)
{
    if (c == 0)
        return -1;
    const std::int64_t product = std::int64_t(a) * b;
    const std::int64_t half = (c < 0 ? -c : c) / 2;
    const std::int64_t result = ((product < 0) != (c < 0)) ? (product - half) / c : (product + half) / c;
    return LONG(result);
}

std::string toText(const WCHAR* text, std::size_t maxChars)
{
    return narrow(text, maxChars);
}

// Counts characters up to the terminator; null counts as empty, so absent strings from the engine
// become empty text.
std::size_t wideLength(const WCHAR* text)
{
    std::size_t n = 0;
    if (text)
        while (text[n])
            ++n;
    return n;
}

// Any depth not listed falls back to 24 bits, as it does in halftoneFormatOfBits; the two must
// agree, since MakeDevInfo and MakeGdiInfo report them for the same surface.
ULONG formatOfBits(unsigned bits)
{
    switch (bits) {
    case 1:
        return BMF_1BPP;
    case 4:
        return BMF_4BPP;
    case 8:
        return BMF_8BPP;
    case 16:
        return BMF_16BPP;
    case 32:
        return BMF_32BPP;
    default:
        return BMF_24BPP;
    }
}

ULONG halftoneFormatOfBits(unsigned bits)
{
    switch (bits) {
    case 1:
        return HT_FORMAT_1BPP;
    case 4:
        return HT_FORMAT_4BPP;
    case 8:
        return HT_FORMAT_8BPP;
    case 16:
        return HT_FORMAT_16BPP;
    case 32:
        return HT_FORMAT_32BPP;
    default:
        return HT_FORMAT_24BPP;
    }
}

} // namespace

// Builds a ready device or returns null when the DEVMODE is missing or too short or memory runs
// out. Trouble in normalising, or in reading the private part or the form, is only traced, and the
// device goes on with what it has.
std::unique_ptr<PrinterDevice> PrinterDevice::Create(const DEVMODEW* pdm, const WCHAR* logAddress, HDEV hdev,
                                                     const WCHAR* deviceName, HANDLE hPrinter)
{
    if (!pdm || pdm->dmSize < kMinimumDevmodeSize) {
        TQ_TRACE_ERROR("DrvEnablePDEV: DEVMODE missing or of size %u", pdm ? unsigned(pdm->dmSize) : 0u);
        return nullptr;
    }
    std::unique_ptr<PrinterDevice> device(new (std::nothrow) PrinterDevice);
    if (!device)
        return nullptr;
    // Public part: as much of it as the caller has, the rest zero; the private part follows
    // the caller's public part wherever that ends.
    const std::size_t callerPublic = pdm->dmSize;
    const std::size_t extra = pdm->dmDriverExtra;
    try {
        device->devmode.assign(kPublicSize + extra, 0);
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
    std::memcpy(device->devmode.data(), pdm, std::min(callerPublic, kPublicSize));
    // The source offset is the caller's dmSize, the target offset is kPublicSize. A caller with a
    // shorter public part therefore has its private bytes moved up, and the gap between stays
    // zero.
    std::memcpy(device->devmode.data() + kPublicSize, reinterpret_cast<const std::uint8_t*>(pdm) + callerPublic, extra);
    device->PublicPart().dmSize = WORD(kPublicSize);
    device->logAddress = toText(logAddress, wideLength(logAddress));
    device->hdev = hdev;
    device->deviceName = toText(deviceName, wideLength(deviceName));
    device->hPrinter = hPrinter;

    // The order matters from here on. Normalising may change any field read later; the private
    // part may replace the pass mode and adjust the resolution; the pixel size needs the final
    // resolution and paper size; the palette needs the bit depth that ComputePixelSize sets.
    device->Normalise();
    device->TraceDevmode();
    device->options = DevmodeOptionText(device->Devmode());
    device->ReadResolution();
    device->ReadPrivatePart();
    device->ReadPaperSize();
    device->ComputePixelSize();
    device->options += kTimeStampOption;
    device->CreatePalette();
    TQ_TRACE_VERBOSE("device: %ux%u pixels at %ux%u dpi, head %ux%u, pins %u, pass mode %u, kind %u, options %s",
                     device->width, device->height, device->xdpi, device->ydpi, device->deviceXRes, device->deviceYRes,
                     device->pins, device->passMode, device->kind, device->options.c_str());
    return device;
}

PrinterDevice::~PrinterDevice()
{
    // A processor still attached here never saw DrvDisableSurface; it goes with the device.
    processor.reset();
    // Comes after the processor is gone, because SendPage may have lent it this surface's pixels.
    if (hsurf)
        EngDeleteSurface(hsurf);
    if (palette)
        EngDeletePalette(palette);
}

bool PrinterDevice::Portrait() const
{
    return Devmode().dmOrientation == DMORIENT_PORTRAIT;
}

int PrinterDevice::Scale() const
{
    // A zero or negative scale would divide by zero; it counts as 100 %.
    return Devmode().dmScale > 0 ? Devmode().dmScale : 100;
}

// Lets the printer's configuration module convert the DEVMODE in place. Each early return leaves
// the DEVMODE as the caller supplied it, and Create continues with that.
void PrinterDevice::Normalise()
{
    std::string configFile;
    if (!EngGetPrinterDriverConfigFile(hPrinter, configFile)) {
        TQ_TRACE_ERROR("DEVMODE normalisation: no driver information (error %u)", EngGetLastError());
        return;
    }
    TQ_TRACE_VERBOSE("DEVMODE normalisation: printer %s opened with access 0x%X", deviceName.c_str(),
                     kPrinterAllAccess);
    if (configFile.empty()) {
        TQ_TRACE_ERROR("DEVMODE normalisation: the driver names no configuration module");
        return;
    }
    void* module = dlopen(configFile.c_str(), RTLD_NOW | RTLD_LOCAL); // stays loaded
    if (!module) {
        TQ_TRACE_ERROR("DEVMODE normalisation: cannot load %s: %s", configFile.c_str(), dlerror());
        return;
    }
    auto convert = reinterpret_cast<PFN_DrvConvertDevMode>(dlsym(module, "DrvConvertDevMode"));
    if (!convert) {
        TQ_TRACE_ERROR("DEVMODE normalisation: %s has no DrvConvertDevMode", configFile.c_str());
        return;
    }
    // The converter writes to the buffer that holds the device name, so it gets a separate copy,
    // with a terminator forced in case the field is full.
    WCHAR name[CCHDEVICENAME];
    std::memcpy(name, Devmode().dmDeviceName, sizeof name);
    name[CCHDEVICENAME - 1] = 0;
    LONG size = LONG(devmode.size());
    auto* dm = reinterpret_cast<DEVMODEW*>(devmode.data());
    if (!convert(name, dm, dm, &size, kConvertDevmode))
        TQ_TRACE_ERROR("DEVMODE normalisation: DrvConvertDevMode failed");
    // The converter must not change what the buffer holds.
    dm->dmSize = WORD(kPublicSize);
    dm->dmDriverExtra = WORD(devmode.size() - kPublicSize);
}

void PrinterDevice::TraceDevmode() const
{
    // Returns early so that the strings below are not converted when nobody would see them.
    if (!trace::enabled(trace::Level::Verbose))
        return;
    const DEVMODEW& dm = Devmode();
    TQ_TRACE_VERBOSE("dmDeviceName=%s", toText(dm.dmDeviceName, CCHDEVICENAME).c_str());
    TQ_TRACE_VERBOSE("dmSpecVersion=0x%X", dm.dmSpecVersion);
    TQ_TRACE_VERBOSE("dmDriverVersion=0x%X", dm.dmDriverVersion);
    TQ_TRACE_VERBOSE("dmSize=%u", dm.dmSize);
    TQ_TRACE_VERBOSE("dmDriverExtra=%u", dm.dmDriverExtra);
    TQ_TRACE_VERBOSE("dmFields=0x%X", dm.dmFields);
    TQ_TRACE_VERBOSE("dmOrientation=%d", dm.dmOrientation);
    TQ_TRACE_VERBOSE("dmPaperSize=%d", dm.dmPaperSize);
    TQ_TRACE_VERBOSE("dmPaperLength=%d", dm.dmPaperLength);
    TQ_TRACE_VERBOSE("dmPaperWidth=%d", dm.dmPaperWidth);
    TQ_TRACE_VERBOSE("dmScale=%d", dm.dmScale);
    TQ_TRACE_VERBOSE("dmCopies=%d", dm.dmCopies);
    TQ_TRACE_VERBOSE("dmDefaultSource=%d", dm.dmDefaultSource);
    TQ_TRACE_VERBOSE("dmPrintQuality=%d", dm.dmPrintQuality);
    TQ_TRACE_VERBOSE("dmColor=%d", dm.dmColor);
    TQ_TRACE_VERBOSE("dmDuplex=%d", dm.dmDuplex);
    TQ_TRACE_VERBOSE("dmYResolution=%d", dm.dmYResolution);
    TQ_TRACE_VERBOSE("dmTTOption=%d", dm.dmTTOption);
    TQ_TRACE_VERBOSE("dmCollate=%d", dm.dmCollate);
    TQ_TRACE_VERBOSE("dmFormName=%s", toText(dm.dmFormName, CCHFORMNAME).c_str());
    TQ_TRACE_VERBOSE("dmLogPixels=%u", dm.dmLogPixels);
    TQ_TRACE_VERBOSE("dmBitsPerPel=%u", dm.dmBitsPerPel);
    TQ_TRACE_VERBOSE("dmPelsWidth=%u", dm.dmPelsWidth);
    TQ_TRACE_VERBOSE("dmPelsHeight=%u", dm.dmPelsHeight);
    TQ_TRACE_VERBOSE("dmNup=%u", dm.dmNup);
    TQ_TRACE_VERBOSE("dmDisplayFrequency=%u", dm.dmDisplayFrequency);
    TQ_TRACE_VERBOSE("dmICMMethod=%u", dm.dmICMMethod);
    TQ_TRACE_VERBOSE("dmICMIntent=%u", dm.dmICMIntent);
    TQ_TRACE_VERBOSE("dmMediaType=%u", dm.dmMediaType);
    TQ_TRACE_VERBOSE("dmDitherType=%u", dm.dmDitherType);
    TQ_TRACE_VERBOSE("dmReserved1=%u", dm.dmReserved1);
    TQ_TRACE_VERBOSE("dmReserved2=%u", dm.dmReserved2);
    TQ_TRACE_VERBOSE("dmPanningWidth=%u", dm.dmPanningWidth);
    TQ_TRACE_VERBOSE("dmPanningHeight=%u", dm.dmPanningHeight);
}

// Sets the resolution from the public fields alone; ReadPrivatePart may still replace the pass
// mode and fit both values to the head.
void PrinterDevice::ReadResolution()
{
    const PageResolution r = ResolvePageResolution(Devmode().dmPrintQuality, Devmode().dmYResolution);
    xdpi = r.xdpi;
    ydpi = r.ydpi;
    passMode = r.passMode;
}

// Takes head geometry, kind and pass mode from the private part when it can be read, and appends
// its option text after the public options. Without it only the head resolution and pins get fixed
// values, and the other members stay as they were.
void PrinterDevice::ReadPrivatePart()
{
    const std::size_t extra = devmode.size() - kPublicSize;
    const auto part = ReadPrivateDevmode(devmode.data() + kPublicSize, extra);
    if (extra == 0) {
        TQ_TRACE_VERBOSE("no private DEVMODE part");
    } else if (!part) {
        TQ_TRACE_WARNING("private DEVMODE part of %zu bytes ignored (expected %zu)", extra, kPrivateDevmodeSize);
    }
    if (part) {
        kind = part->kind;
        deviceXRes = part->deviceXRes;
        deviceYRes = part->deviceYRes;
        pins = part->pins;
        passMode = part->passMode;
        noPageLength = part->noPageLength;
        options += ":" + part->optionText;
    } else {
        deviceXRes = deviceYRes = 1200;
        pins = 416;
    }
    // Every kind but the page images prints through the head-pass writer, whose bit-image
    // command can name no resolution but the head's divided by 1, 2, 4 or 8.
    if (kind != kinds::kPageImage) {
        bool changed = false;
        xdpi = FitToHead(xdpi, deviceXRes, changed);
        if (changed)
            TQ_TRACE_WARNING("x resolution forced to %u", xdpi);
        ydpi = FitToHead(ydpi, deviceYRes, changed);
        if (changed)
            TQ_TRACE_WARNING("y resolution forced to %u", ydpi);
    }
}

// Keeps the DEVMODE's paper size when both dimensions are flagged and non-zero, and otherwise
// looks up the named form. If the lookup fails, the fields keep their values and ComputePixelSize
// works with those.
void PrinterDevice::ReadPaperSize()
{
    DEVMODEW& dm = PublicPart();
    const bool sized = (dm.dmFields & DM_PAPERWIDTH) && (dm.dmFields & DM_PAPERLENGTH) && dm.dmPaperWidth != 0 &&
                       dm.dmPaperLength != 0;
    if (sized)
        return;
    const std::string form = toText(dm.dmFormName, CCHFORMNAME);
    DWORD needed = 0;
    // The first call passes no buffer and only asks for the size, so ERROR_INSUFFICIENT_BUFFER is
    // the expected answer and any other error means the form is unavailable.
    if (!EngGetForm(hPrinter, form, 1, nullptr, 0, &needed) && EngGetLastError() != ERROR_INSUFFICIENT_BUFFER) {
        TQ_TRACE_ERROR("form %s not found (error %u)", form.c_str(), EngGetLastError());
        return;
    }
    FORM_INFO_1 info{};
    if (needed > sizeof info || !EngGetForm(hPrinter, form, 1, &info, sizeof info, &needed)) {
        TQ_TRACE_ERROR("form %s not read (error %u)", form.c_str(), EngGetLastError());
        return;
    }
    // Forms are measured in thousandths of a millimetre, the DEVMODE in tenths: a width of 210000
    // becomes 2100.
    dm.dmPaperWidth = short(info.Size.cx / 100);
    dm.dmPaperLength = short(info.Size.cy / 100);
    TQ_TRACE_VERBOSE("paper %s: %d x %d", form.c_str(), dm.dmPaperWidth, dm.dmPaperLength);
}

// Turns tenths of a millimetre into pixels, 254 of them to the inch. Landscape swaps the axes and
// their resolutions together: A4 at 1200x600 dpi gives a surface 7016 wide (600 * 2970 / 254) and
// 9921 high (1200 * 2100 / 254). When SendPage turns it, xdpi again runs across the paper's width.
void PrinterDevice::ComputePixelSize()
{
    const DEVMODEW& dm = Devmode();
    const LONG across = Portrait() ? mulDiv(xdpi, dm.dmPaperWidth, 254) : mulDiv(ydpi, dm.dmPaperLength, 254);
    const LONG down = Portrait() ? mulDiv(ydpi, dm.dmPaperLength, 254) : mulDiv(xdpi, dm.dmPaperWidth, 254);
    // Negative paper sizes give an empty page, whose surface then cannot be made.
    width = across > 0 ? std::uint32_t(across) : 0;
    height = down > 0 ? std::uint32_t(down) : 0;
    bitsPerPixel = 24;
}

void PrinterDevice::CreatePalette()
{
    if (bitsPerPixel > 8) {
        palette = EngCreatePalette(PAL_BGR, 0, nullptr, 0, 0, 0);
        return;
    }
    const ULONG n = 1u << bitsPerPixel;
    std::vector<ULONG> ramp(n);
    for (ULONG i = 0; i < n; ++i) {
        // Entry i is i * 256 / n, at most 255, repeated in all three channels, which makes a grey
        // ramp. With 16 entries the steps are 0, 16, 32 and so on up to 240.
        const ULONG v = ULONG(std::min<LONG>(mulDiv(256, LONG(i), LONG(n)), 255));
        ramp[i] = v | v << 8 | v << 16;
    }
    palette = EngCreatePalette(PAL_INDEXED, n, ramp.data(), 0, 0, 0);
}

// Describes the device to the engine. Scaling is done by reporting a different paper size and
// resolution while the pixel counts stay fixed: at 50 % an A4 page at 600 dpi is reported as 420
// mm wide at 300 dpi, still 4961 pixels across. Drawing laid out for that larger sheet then lands
// at half size.
GDIINFO PrinterDevice::MakeGdiInfo() const
{
    const DEVMODEW& dm = Devmode();
    GDIINFO info{};
    const int scale = Scale();
    const LONG paperAcross = Portrait() ? dm.dmPaperWidth : dm.dmPaperLength;
    const LONG paperDown = Portrait() ? dm.dmPaperLength : dm.dmPaperWidth;
    info.ulVersion = 0x500;
    info.ulTechnology = DT_RASPRINTER;
    info.ulHorzSize = ULONG(paperAcross * 10 / scale);
    info.ulVertSize = ULONG(paperDown * 10 / scale);
    info.ulHorzRes = width;
    info.ulVertRes = height;
    info.cBitsPixel = bitsPerPixel;
    info.cPlanes = 1;
    info.ulNumColors = bitsPerPixel == 1 ? 1 : bitsPerPixel == 4 ? 16 : bitsPerPixel == 8 ? 256 : ULONG(-1);
    info.flRaster = 0;
    const unsigned logX = Portrait() ? xdpi : ydpi;
    const unsigned logY = Portrait() ? ydpi : xdpi;
    info.ulLogPixelsX = ULONG(scale * logX / 100);
    info.ulLogPixelsY = ULONG(scale * logY / 100);
    info.ulAspectX = info.ulAspectY = 100;
    info.ulAspectXY = 142;
    info.xStyleStep = info.yStyleStep = 1;
    info.denStyleStep = 10;
    info.ptlPhysOffset = {0, 0};
    info.szlPhysSize = {LONG(width), LONG(height)};
    info.ulDevicePelsDPI = info.ulLogPixelsX;
    info.ulPrimaryOrder = PRIMARY_ORDER_CBA;
    info.ulHTPatternSize = HT_PATSIZE_DEFAULT;
    info.ulHTOutputFormat = halftoneFormatOfBits(bitsPerPixel);
    info.cxHTPat = info.cyHTPat = 4;
    return info;
}

DEVINFO PrinterDevice::MakeDevInfo() const
{
    DEVINFO info{};
    info.flGraphicsCaps = GCAPS_HALFTONE;
    info.iDitherFormat = formatOfBits(bitsPerPixel);
    info.hpalDefault = palette;
    return info;
}

// Copies no more than the caller's buffers hold, so a caller with shorter structures gets their
// leading fields. A null pointer or zero size skips that structure.
void PrinterDevice::FillCaps(ULONG cjCaps, ULONG* pdevcaps, ULONG cjDevInfo, DEVINFO* pdi) const
{
    if (pdevcaps && cjCaps > 0) {
        const GDIINFO gdi = MakeGdiInfo();
        std::memcpy(pdevcaps, &gdi, std::min<std::size_t>(cjCaps, sizeof gdi));
    }
    if (pdi && cjDevInfo > 0) {
        const DEVINFO dev = MakeDevInfo();
        std::memcpy(pdi, &dev, std::min<std::size_t>(cjDevInfo, sizeof dev));
    }
}

// Bytes per row of the surface. At 24 bits rows are padded to a multiple of 4: 4961 pixels take
// 14883 bytes and get 14884.
ULONG PrinterDevice::Stride() const
{
    switch (bitsPerPixel) {
    case 1:
        return (width + 7) / 8;
    case 32:
        return width * 4;
    default:
        return (width * 3 + 3) & ~3u;
    }
}

JobParams PrinterDevice::MakeJobParams() const
{
    JobParams params;
    params.passMode = passMode;
    params.deviceXRes = deviceXRes;
    params.deviceYRes = deviceYRes;
    params.pins = pins;
    params.write = &WriteToPrinter;
    params.writeContext = hPrinter;
    // Page length in rows of the head's resolution. A landscape page is turned before printing, so
    // its length is the surface width. At 600 dpi on a 1200 dpi head, 7016 pixels give 14032 rows.
    // The result is 0 when the private part asks for no page length or the value cannot be
    // computed.
    const LONG rows = mulDiv(LONG(Portrait() ? height : width), deviceYRes, ydpi);
    params.pageLengthRows = noPageLength || ydpi == 0 || rows < 0 ? 0 : std::uint32_t(rows);
    params.options = options.c_str();
    return params;
}

// Chooses the processor by printer kind. The mono flag is looked up in the full option text,
// public and private, and sends a kBlackRed printer to the same processor as the default kinds.
std::unique_ptr<DocumentProcess> PrinterDevice::CreateProcessor(std::uint16_t kind, const JobParams& params)
{
    switch (kind) {
    case kinds::kPageImage:
        return std::make_unique<DocumentProcessInk2>(params);
    case kinds::kBlackRed:
        if (OptionMap::Parse(params.options).Flag("mono"))
            return std::make_unique<DocumentProcessInk1>(params);
        return std::make_unique<DocumentProcessInk3>(params);
    default:
        return std::make_unique<DocumentProcessInk1>(params);
    }
}

// Creates the surface and its processor together, or neither: each failure after the bitmap exists
// deletes it again. A repeated call returns the existing surface.
HSURF PrinterDevice::EnableSurface()
{
    if (hsurf) {
        TQ_TRACE_VERBOSE("DrvEnableSurface: surface exists");
        return hsurf;
    }
    const ULONG stride = Stride();
    // Limiting the width to a quarter of the signed 32-bit range keeps a row of up to 4 bytes per
    // pixel within a LONG stride.
    if (width == 0 || height == 0 || width > 0x7FFFFFFF / 4 || height > 0x7FFFFFFF) {
        TQ_TRACE_ERROR("DrvEnableSurface: no surface for %ux%u pixels (error %u)", width, height,
                       ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    HSURF surface =
        EngCreateBitmap({LONG(width), LONG(height)}, LONG(stride), formatOfBits(bitsPerPixel), BMF_TOPDOWN, nullptr);
    if (!surface) {
        TQ_TRACE_ERROR("DrvEnableSurface: surface of %ux%u not created (error %u)", width, height, EngGetLastError());
        return nullptr;
    }
    if (!EngAssociateSurface(surface, hdev, 0)) {
        TQ_TRACE_ERROR("DrvEnableSurface: association failed (error %u)", EngGetLastError());
        EngDeleteSurface(surface);
        return nullptr;
    }
    hsurf = surface;
    const JobParams params = MakeJobParams();
    try {
        // A parked processor carries a document that DisableSurface found still open. It is used
        // even if this device's kind would choose another class, and Init gives it this device's
        // parameters.
        if (auto parked = ThreadProcessorTable::Take()) {
            TQ_TRACE_VERBOSE("DrvEnableSurface: continuing the parked document");
            parked->Init(params, true);
            processor = std::move(parked);
        } else {
            processor = CreateProcessor(kind, params);
        }
    } catch (const std::exception& e) {
        TQ_TRACE_ERROR("DrvEnableSurface: no processor: %s", e.what());
        EngDeleteSurface(hsurf);
        // Cleared so that a later call does not mistake the deleted surface for an existing one,
        // and the destructor does not delete it twice.
        hsurf = nullptr;
        return nullptr;
    }
    return hsurf;
}

// Takes the processor off the surface before deleting it, since SendPage may have lent out its
// pixels. An open document moves to the table for the next EnableSurface; otherwise the processor
// is destroyed and the table emptied, so nothing old is continued.
void PrinterDevice::DisableSurface()
{
    if (processor)
        processor->ReturnSurface(false);
    if (processor && processor->IsDocumentOpen()) {
        TQ_TRACE_VERBOSE("DrvDisableSurface: document open, processor parked");
        ThreadProcessorTable::Park(std::move(processor));
    } else {
        processor.reset();
        ThreadProcessorTable::Clear();
    }
    if (hsurf)
        EngDeleteSurface(hsurf);
    hsurf = nullptr;
}

BOOL PrinterDevice::StartDoc(const WCHAR* docName, DWORD jobId)
{
    // The processor hears of the document only with both a name and a non-zero job id; other calls
    // still report success.
    if (docName && jobId != 0 && processor)
        processor->StartDoc();
    return TRUE;
}

BOOL PrinterDevice::StartPage(SURFOBJ* pso)
{
    if (!pso)
        return TRUE;
    // Must precede the erase: the processor may still be using the previous page in this same
    // memory, and whitening it first would destroy that page.
    if (processor)
        processor->ReturnSurface(true);
    eraseWhite(pso);
    return TRUE;
}

// Hands the drawn page to the processor. Portrait pages are passed without a copy, landscape ones
// as a turned copy. Without a surface, pixels or processor nothing is sent, and the result is TRUE
// in every case.
BOOL PrinterDevice::SendPage(SURFOBJ* pso)
{
    if (!pso || !processor || !pso->pvScan0)
        return TRUE;
    if (Portrait()) {
        PageImage page;
        page.bits = static_cast<std::uint8_t*>(pso->pvScan0);
        page.width = width;
        page.height = height;
        page.pitch = pso->lDelta;
        page.xdpi = xdpi;
        page.ydpi = ydpi;
        page.bitsPerPixel = bitsPerPixel;
        // The page stays in the surface until the next page is drawn.
        processor->LendSurface(pso->pvScan0);
        processor->ProcessPage(page);
        return TRUE;
    }
    // Wraps the surface's memory without copying it (the last argument is FALSE), so unloading the
    // wrapper below leaves the pixels in place.
    FIBITMAP* wrapper = FreeImage_ConvertFromRawBitsEx(FALSE, static_cast<BYTE*>(pso->pvScan0), FIT_BITMAP, int(width),
                                                       int(height), pso->lDelta, bitsPerPixel, 0, 0, 0, FALSE);
    if (!wrapper) {
        TQ_TRACE_WARNING("DrvSendPage: landscape page not wrapped, page dropped");
        return TRUE;
    }
    FIBITMAP* turned = FreeImage_Rotate(wrapper, 90, nullptr);
    FreeImage_Unload(wrapper);
    if (!turned) {
        TQ_TRACE_WARNING("DrvSendPage: landscape page not turned, page dropped");
        return TRUE;
    }
    // Size, pitch and depth are taken from the turned bitmap, since turning swaps width and height
    // and may change the row padding. Its bits are freed right after ProcessPage and are not the
    // surface's, so LendSurface is not called on this path.
    PageImage page;
    page.bits = FreeImage_GetBits(turned);
    page.width = FreeImage_GetWidth(turned);
    page.height = FreeImage_GetHeight(turned);
    page.pitch = std::int32_t(FreeImage_GetPitch(turned));
    page.xdpi = xdpi;
    page.ydpi = ydpi;
    page.bitsPerPixel = std::uint8_t(FreeImage_GetBPP(turned));
    processor->ProcessPage(page);
    FreeImage_Unload(turned);
    return TRUE;
}

// Closes the document in the processor but keeps the processor attached; DisableSurface decides
// later whether to park or destroy it.
BOOL PrinterDevice::EndDoc()
{
    if (processor)
        processor->EndDoc();
    return TRUE;
}

} // namespace tq::gfx
