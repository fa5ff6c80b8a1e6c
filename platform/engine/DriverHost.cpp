#include "DriverHost.h"

#include "EngServices.h"

#include <dlfcn.h>

#include <algorithm>
#include <cstring>

namespace tq::engine {

std::vector<std::uint8_t> makeDevmode(const DEVMODEW& pub, const std::vector<std::uint8_t>& extra) {
    std::vector<std::uint8_t> buffer(sizeof(DEVMODEW) + extra.size());
    DEVMODEW copy = pub;
    copy.dmSize = sizeof(DEVMODEW);
    copy.dmDriverExtra = WORD(extra.size());
    std::memcpy(buffer.data(), &copy, sizeof copy);
    std::copy(extra.begin(), extra.end(), buffer.begin() + sizeof(DEVMODEW));
    return buffer;
}

DriverHost::DriverHost() = default;

DriverHost::~DriverHost() {
    Close();
    // The library stays loaded: threads of the driver may still hold thread-exit handlers.
}

bool DriverHost::fail(const std::string& message) {
    error_ = message;
    return false;
}

bool DriverHost::Load(const std::string& libraryPath) {
    library_ = dlopen(libraryPath.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!library_) return fail(std::string("cannot load the driver: ") + dlerror());
    auto enable = reinterpret_cast<PFN_DrvEnableDriver>(dlsym(library_, "DrvEnableDriver"));
    if (!enable) return fail("the driver exports no DrvEnableDriver");
    return LoadEnable(enable);
}

bool DriverHost::LoadEnable(PFN_DrvEnableDriver enable) {
    DRVENABLEDATA data{};
    if (!enable || !enable(DDI_DRIVER_VERSION_NT5, sizeof data, &data))
        return fail("DrvEnableDriver failed");
    for (ULONG i = 0; i < data.c && data.pdrvfn; ++i) {
        const DRVFN& fn = data.pdrvfn[i];
        switch (fn.iFunc) {
        case INDEX_DrvEnablePDEV: enablePDEV_ = reinterpret_cast<PFN_DrvEnablePDEV>(fn.pfn); break;
        case INDEX_DrvCompletePDEV: completePDEV_ = reinterpret_cast<PFN_DrvCompletePDEV>(fn.pfn); break;
        case INDEX_DrvDisablePDEV: disablePDEV_ = reinterpret_cast<PFN_DrvDisablePDEV>(fn.pfn); break;
        case INDEX_DrvEnableSurface: enableSurface_ = reinterpret_cast<PFN_DrvEnableSurface>(fn.pfn); break;
        case INDEX_DrvDisableSurface: disableSurface_ = reinterpret_cast<PFN_DrvDisableSurface>(fn.pfn); break;
        case INDEX_DrvStartDoc: startDoc_ = reinterpret_cast<PFN_DrvStartDoc>(fn.pfn); break;
        case INDEX_DrvStartPage: startPage_ = reinterpret_cast<PFN_DrvStartPage>(fn.pfn); break;
        case INDEX_DrvSendPage: sendPage_ = reinterpret_cast<PFN_DrvSendPage>(fn.pfn); break;
        case INDEX_DrvEndDoc: endDoc_ = reinterpret_cast<PFN_DrvEndDoc>(fn.pfn); break;
        default: break;
        }
    }
    if (!enablePDEV_ || !completePDEV_ || !disablePDEV_ || !enableSurface_ || !disableSurface_ || !startDoc_ ||
        !startPage_ || !sendPage_ || !endDoc_)
        return fail("the driver's function table lacks an entry point");
    return true;
}

bool DriverHost::Open(const std::vector<std::uint8_t>& devmode, PrinterChannel& channel) {
    if (!enablePDEV_) return fail("no driver loaded");
    channel_ = &channel;
    return enable(devmode);
}

bool DriverHost::enable(const std::vector<std::uint8_t>& devmode) {
    if (devmode.size() < sizeof(DEVMODEW)) return fail("DEVMODE too short");
    devmode_ = devmode;
    auto* dm = reinterpret_cast<DEVMODEW*>(devmode_.data());
    WCHAR logAddress[] = u"";
    WCHAR deviceName[CCHDEVICENAME];
    std::memcpy(deviceName, dm->dmDeviceName, sizeof deviceName);
    deviceName[CCHDEVICENAME - 1] = 0;
    gdiInfo_ = {};
    devInfo_ = {};
    HDEV hdev = EngCreateDeviceHandle();
    pdev_ = enablePDEV_(dm, logAddress, 0, nullptr, sizeof gdiInfo_, reinterpret_cast<ULONG*>(&gdiInfo_),
                        sizeof devInfo_, &devInfo_, hdev, deviceName, channel_);
    if (!pdev_) {
        EngDeleteDeviceHandle(hdev);
        return fail("DrvEnablePDEV failed");
    }
    hdev_ = hdev;
    EngSetDevicePdev(hdev, pdev_);
    completePDEV_(pdev_, hdev);
    hsurf_ = enableSurface_(pdev_);
    if (!hsurf_) {
        disable();
        return fail("DrvEnableSurface failed");
    }
    surface_ = EngLockSurface(hsurf_);
    return true;
}

void DriverHost::disable() {
    if (surface_) EngUnlockSurface(surface_);
    surface_ = nullptr;
    if (pdev_) {
        if (hsurf_) disableSurface_(pdev_);
        disablePDEV_(pdev_);
    }
    hsurf_ = nullptr;
    pdev_ = nullptr;
    if (hdev_) EngDeleteDeviceHandle(hdev_);
    hdev_ = nullptr;
}

bool DriverHost::StartDoc(const std::string& docName, DWORD jobId) {
    if (!surface_) return fail("no device");
    WCHAR name[256];
    widen(docName, name, 256);
    return startDoc_(surface_, name, jobId) == TRUE;
}

bool DriverHost::StartPage() {
    if (!surface_) return fail("no device");
    return startPage_(surface_) == TRUE;
}

SIZEL DriverHost::PageSize() const { return surface_ ? surface_->sizlBitmap : SIZEL{0, 0}; }

bool DriverHost::DrawImage(const HostImage& image) {
    if (!surface_ || surface_->iBitmapFormat != BMF_24BPP) return fail("no 24-bit surface");
    if (!image.bits) return true;
    const std::uint32_t rows = std::min<std::uint32_t>(image.height, std::uint32_t(surface_->sizlBitmap.cy));
    const std::uint32_t columns = std::min<std::uint32_t>(image.width, std::uint32_t(surface_->sizlBitmap.cx));
    auto* scan0 = static_cast<std::uint8_t*>(surface_->pvScan0);
    for (std::uint32_t y = 0; y < rows; ++y)
        std::memcpy(scan0 + std::int64_t(y) * surface_->lDelta, image.bits + std::int64_t(y) * image.pitch,
                    std::size_t(columns) * 3);
    return true;
}

bool DriverHost::DrawRows(const RowSource& rows) {
    if (!surface_ || surface_->iBitmapFormat != BMF_24BPP) return fail("no 24-bit surface");
    auto* scan0 = static_cast<std::uint8_t*>(surface_->pvScan0);
    const auto width = std::uint32_t(surface_->sizlBitmap.cx);
    for (std::uint32_t y = 0; y < std::uint32_t(surface_->sizlBitmap.cy); ++y)
        if (!rows(y, scan0 + std::int64_t(y) * surface_->lDelta, width)) break;
    return true;
}

bool DriverHost::SendPage() {
    if (!surface_) return fail("no device");
    return sendPage_(surface_) == TRUE;
}

bool DriverHost::Reset(const std::vector<std::uint8_t>& devmode) {
    if (!channel_) return fail("no device");
    disable();
    return enable(devmode);
}

bool DriverHost::EndDoc() {
    if (!surface_) return fail("no device");
    return endDoc_(surface_, 0) == TRUE;
}

void DriverHost::Close() { disable(); }

} // namespace tq::engine
