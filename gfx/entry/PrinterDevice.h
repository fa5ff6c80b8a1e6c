#pragma once
// The device object: one per DrvEnablePDEV, built from the job's DEVMODE. It owns the option
// text, the drawing surface and the document processor.
#include "entry/ProcessorKind.h"
#include "processors/DocumentProcess.h"

#include <Ddi.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace tq::gfx {

class PrinterDevice {
public:
    // Null when the DEVMODE is unusable (null, or too short for its header) or memory runs out.
    static std::unique_ptr<PrinterDevice> Create(const engine::DEVMODEW* pdm, const engine::WCHAR* logAddress,
                                                 engine::HDEV hdev, const engine::WCHAR* deviceName,
                                                 engine::HANDLE hPrinter);
    virtual ~PrinterDevice();

    // Capabilities, copied into the caller's buffers up to their sizes.
    void FillCaps(engine::ULONG cjCaps, engine::ULONG* pdevcaps, engine::ULONG cjDevInfo, engine::DEVINFO* pdi) const;
    engine::GDIINFO MakeGdiInfo() const;
    engine::DEVINFO MakeDevInfo() const;

    engine::HSURF EnableSurface();
    void DisableSurface();
    engine::BOOL StartDoc(const engine::WCHAR* docName, engine::DWORD jobId);
    engine::BOOL StartPage(engine::SURFOBJ* pso);
    engine::BOOL SendPage(engine::SURFOBJ* pso);
    engine::BOOL EndDoc();

    // The processor the device's kind and option text select.
    static std::unique_ptr<DocumentProcess> CreateProcessor(std::uint16_t kind, const JobParams& params);
    JobParams MakeJobParams() const;

    // Public DEVMODE as normalised, and the device values.
    const engine::DEVMODEW& Devmode() const { return *reinterpret_cast<const engine::DEVMODEW*>(devmode.data()); }
    bool Portrait() const;

    std::vector<std::uint8_t> devmode; // public part (220 bytes) then the private part
    std::string logAddress;
    engine::HDEV hdev = nullptr;
    std::string deviceName;
    engine::HANDLE hPrinter = nullptr;
    engine::HSURF hsurf = nullptr;
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    engine::HPALETTE palette = nullptr;
    std::uint16_t xdpi = 0;
    std::uint16_t ydpi = 0;
    std::uint16_t deviceXRes = 1200;
    std::uint16_t deviceYRes = 1200;
    std::uint16_t pins = 416;
    std::uint16_t passMode = 0;
    std::uint8_t bitsPerPixel = 24;
    std::unique_ptr<DocumentProcess> processor;
    std::string options;
    std::uint16_t kind = kinds::kHeadPass;
    bool noPageLength = false;

private:
    PrinterDevice() = default;
    engine::DEVMODEW& PublicPart() { return *reinterpret_cast<engine::DEVMODEW*>(devmode.data()); }
    void Normalise();
    void TraceDevmode() const;
    void ReadResolution();
    void ReadPrivatePart();
    void ReadPaperSize();
    void ComputePixelSize();
    void CreatePalette();
    int Scale() const;
    engine::ULONG Stride() const;
};

} // namespace tq::gfx
