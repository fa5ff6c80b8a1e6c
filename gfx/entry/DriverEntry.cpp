/*
 * Connects the print engine's C-style calls to PrinterDevice objects. EnableDriver hands out the
 * function table, DrvEnablePDEV creates a device and returns its address as the handle, and the
 * later calls turn that handle, or the one stored in a surface, back into the object until
 * DrvDisablePDEV deletes it. Calls that reach a device run inside guarded, which turns exceptions
 * into a trace line and a failure value. ModuleLoad and ModuleUnload attach and detach the log
 * that receives those traces.
 */
#include "entry/DriverEntry.h"

#include "common/GfxLog.h"
#include "entry/PrinterDevice.h"

#include <EngServices.h>
#include <Trace.h>

#include <ctime>
#include <exception>

namespace tq::gfx {
using namespace tq::engine;

namespace {

// Valid only for handles that DrvEnablePDEV returned, since the handle is the object's address and
// nothing checks it.
PrinterDevice* deviceOf(DHPDEV dhpdev)
{
    return reinterpret_cast<PrinterDevice*>(dhpdev);
}
// A null surface gives a null device, which the document and page calls skip.
PrinterDevice* deviceOf(SURFOBJ* pso)
{
    return pso ? deviceOf(pso->dhpdev) : nullptr;
}

template <typename T> PFN entry(T function)
{
    return reinterpret_cast<PFN>(function);
}

// EnableDriver gives the engine a pointer to this table, not a copy, so it has static lifetime. An
// entry point missing here is not announced to the engine, even if it is declared in the header.
DRVFN g_functions[] = {
    {INDEX_DrvEnablePDEV, entry(&DrvEnablePDEV)},
    {INDEX_DrvCompletePDEV, entry(&DrvCompletePDEV)},
    {INDEX_DrvDisablePDEV, entry(&DrvDisablePDEV)},
    {INDEX_DrvEnableSurface, entry(&DrvEnableSurface)},
    {INDEX_DrvDisableSurface, entry(&DrvDisableSurface)},
    {INDEX_DrvStartDoc, entry(&DrvStartDoc)},
    {INDEX_DrvStartPage, entry(&DrvStartPage)},
    {INDEX_DrvSendPage, entry(&DrvSendPage)},
    {INDEX_DrvEndDoc, entry(&DrvEndDoc)},
};

// No failure may escape an entry point into the engine.
template <typename R, typename F> R guarded(const char* name, R failure, F&& body)
{
    try {
        return body();
    } catch (const std::exception& e) {
        TQ_TRACE_ERROR("%s: %s", name, e.what());
    } catch (...) {
        TQ_TRACE_ERROR("%s: unexpected failure", name);
    }
    return failure;
}

// Trace events share the module log; the host's standard error stays untouched.
void TraceToLog(trace::Level level, const char* text)
{
    log::Write("trace %s: %s\n", trace::levelName(level), text);
}

} // namespace

// Refuses a table shorter than DRVENABLEDATA before writing to it, so a caller's smaller buffer is
// never overrun.
BOOL EnableDriver(ULONG iEngineVersion, ULONG cj, DRVENABLEDATA* pded)
{
    TQ_TRACE_VERBOSE("DrvEnableDriver(iEngineVersion=0x%X, cj=%u, pded=%p)", iEngineVersion, cj,
                     static_cast<void*>(pded));
    if (cj < sizeof(DRVENABLEDATA) || !pded) {
        TQ_TRACE_WARNING("DrvEnableDriver: table of %u bytes is too small", cj);
        EngSetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    pded->iDriverVersion = DDI_DRIVER_VERSION_NT5;
    pded->c = sizeof g_functions / sizeof g_functions[0];
    pded->pdrvfn = g_functions;
    return TRUE;
}

// Answers only DRVQUERY_USERMODE, with the value 1. A null or short buffer is left untouched and
// the call still returns TRUE; pcbNeeded, when given, receives the 4 bytes required.
BOOL QueryDriverInfo(DWORD dwMode, void* pBuffer, DWORD cbBuf, DWORD* pcbNeeded)
{
    TQ_TRACE_VERBOSE("DrvQueryDriverInfo(dwMode=%u, pBuffer=%p, cbBuf=%u)", dwMode, pBuffer, cbBuf);
    if (dwMode != DRVQUERY_USERMODE)
        return FALSE;
    if (pBuffer && cbBuf >= sizeof(DWORD))
        *static_cast<DWORD*>(pBuffer) = 1;
    if (pcbNeeded)
        *pcbNeeded = sizeof(DWORD);
    return TRUE;
}

DHPDEV DrvEnablePDEV(DEVMODEW* pdm, WCHAR* pwszLogAddress, ULONG cPat, HSURF* phsurfPatterns, ULONG cjCaps,
                     ULONG* pdevcaps, ULONG cjDevInfo, DEVINFO* pdi, HDEV hdev, WCHAR* pwszDeviceName, HANDLE hDriver)
{
    TQ_TRACE_VERBOSE("DrvEnablePDEV(pdm=%p, pwszLogAddress=%p, cPat=%u, phsurfPatterns=%p, cjCaps=%u, pdevcaps=%p, "
                     "cjDevInfo=%u, pdi=%p, hdev=%p, pwszDeviceName=%p, hDriver=%p)",
                     static_cast<void*>(pdm), static_cast<void*>(pwszLogAddress), cPat,
                     static_cast<void*>(phsurfPatterns), cjCaps, static_cast<void*>(pdevcaps), cjDevInfo,
                     static_cast<void*>(pdi), static_cast<void*>(hdev), static_cast<void*>(pwszDeviceName), hDriver);
    return guarded("DrvEnablePDEV", DHPDEV(nullptr), [&]() -> DHPDEV {
        // The unique_ptr owns the device until the release below, so an exception in FillCaps
        // destroys it instead of leaving it without an owner.
        auto device = PrinterDevice::Create(pdm, pwszLogAddress, hdev, pwszDeviceName, hDriver);
        if (!device)
            return nullptr;
        device->FillCaps(cjCaps, pdevcaps, cjDevInfo, pdi);
        // No pattern surfaces are supplied; each slot is cleared so that the engine finds no stale
        // handles.
        if (phsurfPatterns)
            for (ULONG i = 0; i < cPat; ++i)
                phsurfPatterns[i] = nullptr;
        return reinterpret_cast<DHPDEV>(device.release());
    });
}

void DrvCompletePDEV(DHPDEV dhpdev, HDEV hdev)
{
    TQ_TRACE_VERBOSE("DrvCompletePDEV(dhpdev=%p, hdev=%p)", static_cast<void*>(dhpdev), static_cast<void*>(hdev));
}

// Ends the ownership that DrvEnablePDEV passed to the engine. Deleting a null handle does nothing.
void DrvDisablePDEV(DHPDEV dhpdev)
{
    TQ_TRACE_VERBOSE("DrvDisablePDEV(dhpdev=%p)", static_cast<void*>(dhpdev));
    guarded("DrvDisablePDEV", 0, [&] {
        delete deviceOf(dhpdev);
        return 0;
    });
}

HSURF DrvEnableSurface(DHPDEV dhpdev)
{
    TQ_TRACE_VERBOSE("DrvEnableSurface(dhpdev=%p)", static_cast<void*>(dhpdev));
    return guarded("DrvEnableSurface", HSURF(nullptr),
                   [&]() -> HSURF { return dhpdev ? deviceOf(dhpdev)->EnableSurface() : nullptr; });
}

void DrvDisableSurface(DHPDEV dhpdev)
{
    TQ_TRACE_VERBOSE("DrvDisableSurface(dhpdev=%p)", static_cast<void*>(dhpdev));
    guarded("DrvDisableSurface", 0, [&] {
        if (dhpdev)
            deviceOf(dhpdev)->DisableSurface();
        return 0;
    });
}

// The result of guarded is dropped here and in the three calls below: the engine gets TRUE even
// when the body threw, and the failure appears only in the trace.
BOOL DrvStartDoc(SURFOBJ* pso, WCHAR* pwszDocName, DWORD dwJobId)
{
    TQ_TRACE_VERBOSE("DrvStartDoc(pso=%p, pwszDocName=%p, dwJobId=%u)", static_cast<void*>(pso),
                     static_cast<void*>(pwszDocName), dwJobId);
    guarded("DrvStartDoc", FALSE, [&] {
        if (auto* device = deviceOf(pso))
            device->StartDoc(pwszDocName, dwJobId);
        return TRUE;
    });
    return TRUE;
}

BOOL DrvStartPage(SURFOBJ* pso)
{
    TQ_TRACE_VERBOSE("DrvStartPage(pso=%p)", static_cast<void*>(pso));
    guarded("DrvStartPage", FALSE, [&] {
        if (auto* device = deviceOf(pso))
            device->StartPage(pso);
        return TRUE;
    });
    return TRUE;
}

BOOL DrvSendPage(SURFOBJ* pso)
{
    TQ_TRACE_VERBOSE("DrvSendPage(pso=%p)", static_cast<void*>(pso));
    guarded("DrvSendPage", FALSE, [&] {
        if (auto* device = deviceOf(pso))
            device->SendPage(pso);
        return TRUE;
    });
    return TRUE;
}

BOOL DrvEndDoc(SURFOBJ* pso, FLONG fl)
{
    TQ_TRACE_VERBOSE("DrvEndDoc(pso=%p, fl=0x%X)", static_cast<void*>(pso), fl);
    guarded("DrvEndDoc", FALSE, [&] {
        if (auto* device = deviceOf(pso))
            device->EndDoc();
        return TRUE;
    });
    return TRUE;
}

// The sink is set before the environment is read and the log opened, so events from then on have a
// route to the log.
void ModuleLoad()
{
    trace::setSink(&TraceToLog);
    trace::configureFromEnvironment();
    const std::string path = log::DefaultPath();
    // Traced once the log is open, so that the event reaches it; without a log, events are lost.
    if (path.size() <= 260 && log::Open(path))
        TQ_TRACE_VERBOSE("module log %s", path.c_str());
    else
        TQ_TRACE_ERROR("module log %s cannot be opened", path.c_str());
    tzset();
}

void ModuleUnload()
{
    // Detached before the log closes, so that no later event is written to a closed log.
    trace::setSink(nullptr);
    log::Close();
}

} // namespace tq::gfx
