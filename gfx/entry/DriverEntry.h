#pragma once
// The module's entry points. The shared module exports DrvEnableDriver and
// DrvQueryDriverInfo; the others reach the engine through the function table.
#include <Ddi.h>

namespace tq::gfx {

engine::BOOL EnableDriver(engine::ULONG iEngineVersion, engine::ULONG cj, engine::DRVENABLEDATA* pded);
engine::BOOL QueryDriverInfo(engine::DWORD dwMode, void* pBuffer, engine::DWORD cbBuf, engine::DWORD* pcbNeeded);

engine::DHPDEV DrvEnablePDEV(engine::DEVMODEW* pdm, engine::WCHAR* pwszLogAddress, engine::ULONG cPat,
                             engine::HSURF* phsurfPatterns, engine::ULONG cjCaps, engine::ULONG* pdevcaps,
                             engine::ULONG cjDevInfo, engine::DEVINFO* pdi, engine::HDEV hdev,
                             engine::WCHAR* pwszDeviceName, engine::HANDLE hDriver);
void DrvCompletePDEV(engine::DHPDEV dhpdev, engine::HDEV hdev);
void DrvDisablePDEV(engine::DHPDEV dhpdev);
engine::HSURF DrvEnableSurface(engine::DHPDEV dhpdev);
void DrvDisableSurface(engine::DHPDEV dhpdev);
engine::BOOL DrvStartDoc(engine::SURFOBJ* pso, engine::WCHAR* pwszDocName, engine::DWORD dwJobId);
engine::BOOL DrvStartPage(engine::SURFOBJ* pso);
engine::BOOL DrvSendPage(engine::SURFOBJ* pso);
engine::BOOL DrvEndDoc(engine::SURFOBJ* pso, engine::FLONG fl);

// Module load and unload: tracing, the log in the TMP folder, time-zone data.
void ModuleLoad();
void ModuleUnload();

} // namespace tq::gfx
