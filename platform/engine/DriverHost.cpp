#include "DriverHost.h"

#include "EngServices.h"

#include <dlfcn.h>

#include <algorithm>
#include <cstring>

namespace tq::engine {

std::vector<std::uint8_t> makeDevmode(const DEVMODEW& pub, const std::vector<std::uint8_t>& extra)
{
    std::vector<std::uint8_t> buffer(sizeof(DEVMODEW) + extra.size());
    DEVMODEW copy = pub;
    copy.dmSize = sizeof(DEVMODEW);
    copy.dmDriverExtra = WORD(extra.size());
    std::memcpy(buffer.data(), &copy, sizeof copy);
    std::copy(extra.begin(), extra.end(), buffer.begin() + sizeof(DEVMODEW));
    return buffer;
}

DriverHost::DriverHost() = default;

DriverHost::~DriverHost()
{
    Close();
    // The library stays loaded: threads of the driver may still hold thread-exit handlers.
}

bool DriverHost::fail(const std::string& message)
{
    m_error = message;
    return false;
}

bool DriverHost::Load(const std::string& libraryPath)
{
    m_library = dlopen(libraryPath.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!m_library)
        return fail(std::string("cannot load the driver: ") + dlerror());
    auto enable = reinterpret_cast<PFN_DrvEnableDriver>(dlsym(m_library, "DrvEnableDriver"));
    if (!enable)
        return fail("the driver exports no DrvEnableDriver");
    return LoadEnable(enable);
}

bool DriverHost::LoadEnable(PFN_DrvEnableDriver enable)
{
    DRVENABLEDATA data{};
    if (!enable || !enable(DDI_DRIVER_VERSION_NT5, sizeof data, &data))
        return fail("DrvEnableDriver failed");
    for (ULONG i = 0; i < data.c && data.pdrvfn; ++i) {
        const DRVFN& fn = data.pdrvfn[i];
        switch (fn.iFunc) {
        case INDEX_DrvEnablePDEV:
            m_enablePDEV = reinterpret_cast<PFN_DrvEnablePDEV>(fn.pfn);
            break;
        case INDEX_DrvCompletePDEV:
            m_completePDEV = reinterpret_cast<PFN_DrvCompletePDEV>(fn.pfn);
            break;
        case INDEX_DrvDisablePDEV:
            m_disablePDEV = reinterpret_cast<PFN_DrvDisablePDEV>(fn.pfn);
            break;
        case INDEX_DrvEnableSurface:
            m_enableSurface = reinterpret_cast<PFN_DrvEnableSurface>(fn.pfn);
            break;
        case INDEX_DrvDisableSurface:
            m_disableSurface = reinterpret_cast<PFN_DrvDisableSurface>(fn.pfn);
            break;
        case INDEX_DrvStartDoc:
            m_startDoc = reinterpret_cast<PFN_DrvStartDoc>(fn.pfn);
            break;
        case INDEX_DrvStartPage:
            m_startPage = reinterpret_cast<PFN_DrvStartPage>(fn.pfn);
            break;
        case INDEX_DrvSendPage:
            m_sendPage = reinterpret_cast<PFN_DrvSendPage>(fn.pfn);
            break;
        case INDEX_DrvEndDoc:
            m_endDoc = reinterpret_cast<PFN_DrvEndDoc>(fn.pfn);
            break;
        default:
            break;
        }
    }
    if (!m_enablePDEV || !m_completePDEV || !m_disablePDEV || !m_enableSurface || !m_disableSurface || !m_startDoc ||
        !m_startPage || !m_sendPage || !m_endDoc)
        return fail("the driver's function table lacks an entry point");
    return true;
}

bool DriverHost::Open(const std::vector<std::uint8_t>& devmode, PrinterChannel& channel)
{
    if (!m_enablePDEV)
        return fail("no driver loaded");
    m_channel = &channel;
    return enable(devmode);
}

bool DriverHost::enable(const std::vector<std::uint8_t>& devmode)
{
    if (devmode.size() < sizeof(DEVMODEW))
        return fail("DEVMODE too short");
    m_devmode = devmode;
    auto* dm = reinterpret_cast<DEVMODEW*>(m_devmode.data());
    WCHAR logAddress[] = u"";
    WCHAR deviceName[CCHDEVICENAME];
    std::memcpy(deviceName, dm->dmDeviceName, sizeof deviceName);
    deviceName[CCHDEVICENAME - 1] = 0;
    m_gdiInfo = {};
    m_devInfo = {};
    HDEV hdev = EngCreateDeviceHandle();
    m_pdev = m_enablePDEV(dm, logAddress, 0, nullptr, sizeof m_gdiInfo, reinterpret_cast<ULONG*>(&m_gdiInfo),
                          sizeof m_devInfo, &m_devInfo, hdev, deviceName, m_channel);
    if (!m_pdev) {
        EngDeleteDeviceHandle(hdev);
        return fail("DrvEnablePDEV failed");
    }
    m_hdev = hdev;
    EngSetDevicePdev(hdev, m_pdev);
    m_completePDEV(m_pdev, hdev);
    m_hsurf = m_enableSurface(m_pdev);
    if (!m_hsurf) {
        disable();
        return fail("DrvEnableSurface failed");
    }
    m_surface = EngLockSurface(m_hsurf);
    return true;
}

void DriverHost::disable()
{
    if (m_surface)
        EngUnlockSurface(m_surface);
    m_surface = nullptr;
    if (m_pdev) {
        if (m_hsurf)
            m_disableSurface(m_pdev);
        m_disablePDEV(m_pdev);
    }
    m_hsurf = nullptr;
    m_pdev = nullptr;
    if (m_hdev)
        EngDeleteDeviceHandle(m_hdev);
    m_hdev = nullptr;
}

bool DriverHost::StartDoc(const std::string& docName, DWORD jobId)
{
    if (!m_surface)
        return fail("no device");
    WCHAR name[256];
    widen(docName, name, 256);
    return m_startDoc(m_surface, name, jobId) == TRUE;
}

bool DriverHost::StartPage()
{
    if (!m_surface)
        return fail("no device");
    return m_startPage(m_surface) == TRUE;
}

SIZEL DriverHost::PageSize() const
{
    return m_surface ? m_surface->sizlBitmap : SIZEL{0, 0};
}

bool DriverHost::DrawImage(const HostImage& image)
{
    if (!m_surface || m_surface->iBitmapFormat != BMF_24BPP)
        return fail("no 24-bit surface");
    if (!image.bits)
        return true;
    const std::uint32_t rows = std::min<std::uint32_t>(image.height, std::uint32_t(m_surface->sizlBitmap.cy));
    const std::uint32_t columns = std::min<std::uint32_t>(image.width, std::uint32_t(m_surface->sizlBitmap.cx));
    auto* scan0 = static_cast<std::uint8_t*>(m_surface->pvScan0);
    for (std::uint32_t y = 0; y < rows; ++y)
        std::memcpy(scan0 + std::int64_t(y) * m_surface->lDelta, image.bits + std::int64_t(y) * image.pitch,
                    std::size_t(columns) * 3);
    return true;
}

bool DriverHost::DrawRows(const RowSource& rows)
{
    const HostRows page = PageRows();
    if (!page.bits)
        return false;
    for (std::uint32_t y = 0; y < page.height; ++y)
        if (!rows(y, page.bits + std::int64_t(y) * page.pitch, page.width))
            break;
    return true;
}

HostRows DriverHost::PageRows()
{
    if (!m_surface || m_surface->iBitmapFormat != BMF_24BPP) {
        fail("no 24-bit surface");
        return {};
    }
    return {static_cast<std::uint8_t*>(m_surface->pvScan0), std::uint32_t(m_surface->sizlBitmap.cx),
            std::uint32_t(m_surface->sizlBitmap.cy), m_surface->lDelta};
}

bool DriverHost::SendPage()
{
    if (!m_surface)
        return fail("no device");
    return m_sendPage(m_surface) == TRUE;
}

bool DriverHost::Reset(const std::vector<std::uint8_t>& devmode)
{
    if (!m_channel)
        return fail("no device");
    disable();
    return enable(devmode);
}

bool DriverHost::EndDoc()
{
    if (!m_surface)
        return fail("no device");
    return m_endDoc(m_surface, 0) == TRUE;
}

void DriverHost::Close()
{
    disable();
}

} // namespace tq::engine
