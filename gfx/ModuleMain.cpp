// The shared module's exports and its load and unload.
#include "entry/DriverEntry.h"

using namespace tq::engine;

extern "C" {

// Default visibility and C linkage keep the plain name in the module's symbol table, where a host
// can look it up.
__attribute__((visibility("default"))) BOOL DrvEnableDriver(ULONG iEngineVersion, ULONG cj, DRVENABLEDATA* pded)
{
    return tq::gfx::EnableDriver(iEngineVersion, cj, pded);
}

__attribute__((visibility("default"))) BOOL DrvQueryDriverInfo(DWORD dwMode, void* pBuffer, DWORD cbBuf,
                                                               DWORD* pcbNeeded)
{
    return tq::gfx::QueryDriverInfo(dwMode, pBuffer, cbBuf, pcbNeeded);
}

} // extern "C"

namespace {

// Runs while the module is being loaded, before a host that loads it can call an export.
__attribute__((constructor)) void onLoad()
{
    tq::gfx::ModuleLoad();
}
// Runs when the module is unloaded or the process exits normally.
__attribute__((destructor)) void onUnload()
{
    tq::gfx::ModuleUnload();
}

} // namespace
