#pragma once
// Plays the graphics engine for a printer driver: loads the driver library, runs a job through
// its entry points, draws each page into the driver's surface and can reset the device between
// two pages of a document, as the engine does when an application changes the page setup.
#include "Ddi.h"
#include "PrinterChannel.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace tq::engine {

// 24-bit rows (blue, green, red), top row first.
struct HostImage {
    const std::uint8_t* bits = nullptr;
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    std::int32_t pitch = 0;
};

// The page's rows for a host that fills them itself: row y at bits + y * pitch, width pixels of
// blue, green, red, already white.
struct HostRows {
    std::uint8_t* bits = nullptr;
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    std::int64_t pitch = 0;
};

// Fills row y of the page (width pixels, blue, green, red) already white; false stops drawing.
using RowSource = std::function<bool(std::uint32_t y, std::uint8_t* row, std::uint32_t width)>;

// A DEVMODE buffer: the public part and the driver's private part behind it.
std::vector<std::uint8_t> makeDevmode(const DEVMODEW& pub, const std::vector<std::uint8_t>& extra);

class DriverHost {
public:
    DriverHost();
    ~DriverHost();
    DriverHost(const DriverHost&) = delete;
    DriverHost& operator=(const DriverHost&) = delete;

    // dlopen of the library and DrvEnableDriver; false with Error() set on failure.
    bool Load(const std::string& libraryPath);
    // A driver already in the process.
    bool LoadEnable(PFN_DrvEnableDriver enable);

    // DrvEnablePDEV, DrvCompletePDEV and DrvEnableSurface for this DEVMODE and channel.
    bool Open(const std::vector<std::uint8_t>& devmode, PrinterChannel& channel);
    bool StartDoc(const std::string& docName, DWORD jobId);
    bool StartPage();
    // Copies the image to the page's top-left corner, cut at the page's edges.
    bool DrawImage(const HostImage& image);
    bool DrawRows(const RowSource& rows);
    // The surface's rows, to be drawn on several threads at once; bits null with Error() set when
    // there is no 24-bit surface.
    HostRows PageRows();
    bool SendPage();
    // Disables surface and device and enables them again with a new DEVMODE (same channel).
    bool Reset(const std::vector<std::uint8_t>& devmode);
    bool EndDoc();
    // DrvDisableSurface and DrvDisablePDEV; safe to call twice.
    void Close();

    SIZEL PageSize() const;
    SURFOBJ* Surface() const { return m_surface; }
    const GDIINFO& GdiInfo() const { return m_gdiInfo; }
    const DEVINFO& DevInfo() const { return m_devInfo; }
    const std::string& Error() const { return m_error; }

private:
    bool fail(const std::string& message);
    bool enable(const std::vector<std::uint8_t>& devmode);
    void disable();

    void* m_library = nullptr;
    PFN_DrvEnablePDEV m_enablePDEV = nullptr;
    PFN_DrvCompletePDEV m_completePDEV = nullptr;
    PFN_DrvDisablePDEV m_disablePDEV = nullptr;
    PFN_DrvEnableSurface m_enableSurface = nullptr;
    PFN_DrvDisableSurface m_disableSurface = nullptr;
    PFN_DrvStartDoc m_startDoc = nullptr;
    PFN_DrvStartPage m_startPage = nullptr;
    PFN_DrvSendPage m_sendPage = nullptr;
    PFN_DrvEndDoc m_endDoc = nullptr;

    PrinterChannel* m_channel = nullptr;
    std::vector<std::uint8_t> m_devmode;
    HDEV m_hdev = nullptr;
    DHPDEV m_pdev = nullptr;
    HSURF m_hsurf = nullptr;
    SURFOBJ* m_surface = nullptr;
    GDIINFO m_gdiInfo{};
    DEVINFO m_devInfo{};
    std::string m_error;
};

} // namespace tq::engine
