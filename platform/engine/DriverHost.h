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
    bool SendPage();
    // Disables surface and device and enables them again with a new DEVMODE (same channel).
    bool Reset(const std::vector<std::uint8_t>& devmode);
    bool EndDoc();
    // DrvDisableSurface and DrvDisablePDEV; safe to call twice.
    void Close();

    SIZEL PageSize() const;
    SURFOBJ* Surface() const { return surface_; }
    const GDIINFO& GdiInfo() const { return gdiInfo_; }
    const DEVINFO& DevInfo() const { return devInfo_; }
    const std::string& Error() const { return error_; }

private:
    bool fail(const std::string& message);
    bool enable(const std::vector<std::uint8_t>& devmode);
    void disable();

    void* library_ = nullptr;
    PFN_DrvEnablePDEV enablePDEV_ = nullptr;
    PFN_DrvCompletePDEV completePDEV_ = nullptr;
    PFN_DrvDisablePDEV disablePDEV_ = nullptr;
    PFN_DrvEnableSurface enableSurface_ = nullptr;
    PFN_DrvDisableSurface disableSurface_ = nullptr;
    PFN_DrvStartDoc startDoc_ = nullptr;
    PFN_DrvStartPage startPage_ = nullptr;
    PFN_DrvSendPage sendPage_ = nullptr;
    PFN_DrvEndDoc endDoc_ = nullptr;

    PrinterChannel* channel_ = nullptr;
    std::vector<std::uint8_t> devmode_;
    HDEV hdev_ = nullptr;
    DHPDEV pdev_ = nullptr;
    HSURF hsurf_ = nullptr;
    SURFOBJ* surface_ = nullptr;
    GDIINFO gdiInfo_{};
    DEVINFO devInfo_{};
    std::string error_;
};

} // namespace tq::engine
