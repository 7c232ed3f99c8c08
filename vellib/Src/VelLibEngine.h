// The binding to the 3D engine module and the media plug-in: counted engine starts, the seven
// engine interface pointers, and the sound interface of the plug-in.
#pragma once

#include "KPX.h"
#include "Vantorra.h"

#include <cstdint>

namespace NVelLib {

// Filled by the engine's start export; cleared when the last reference is released (the
// interfaces end with the module).
extern NVantorra::IErrorFactory* g_pEngineErrorFactory;
extern NVantorra::IDevice* g_pEngineDevice;
extern NVantorra::IRenderer2D* g_pRenderer2D;
extern NVantorra::IRenderer3D* g_pRenderer3D;
extern NVantorra::IResourceManager* g_pEngineResMgr;
extern NVantorra::IObjectFactory* g_pEngineObjectFactory;
extern NVantorra::IEngineSpare* g_pEngineSpare;

// The plug-in's sound interface, null while the plug-in is not started.
extern NKPX::ISound* g_pKPXSound;
// The plug-in's two other slots, passed on unused.
extern void* g_pKPXFirst;
extern void* g_pKPXThird;

// The engine module as the loader names it; it is taken from the program's own folder only.
inline constexpr const char* kEngineModule = "Vantorra.dll";
inline constexpr const char* kMediaModule = "KPX.dll";

// The engine's reference count (for tests and diagnostics).
int EngineReferenceCount();
bool IsEngineLoaded();
// An export of the loaded engine module by name; null while the engine is not loaded or when the
// module has no such export.
void* EngineExport(const char* name);
bool IsKPXLoaded();
// The same for the media plug-in the library loaded.
void* KPXExport(const char* name);

}  // namespace NVelLib

// Takes one engine reference; the first user loads the module and runs its start export with
// the arguments unchanged. Non-zero on success; a failed start gives its reference back.
int EnterVantorraEngine(std::uint32_t start1, std::uint32_t start2, int flag1, int flag2,
                        NVantorra::IErrorFactory** errorFactory, NVantorra::IDevice** device,
                        NVantorra::IRenderer2D** renderer2D, NVantorra::IRenderer3D** renderer3D,
                        NVantorra::IResourceManager** resMgr, NVantorra::IObjectFactory** objectFactory,
                        NVantorra::IEngineSpare** spare, int flag3);
// Drops one reference; the last runs the stop export and frees the module.
int ReleaseVantorraEngine();

// The plug-in has no count: the first unload whose stop export succeeds frees it. A module
// without the start or the stop export is no player: the load is refused and the module let go.
bool LoadKPXPlayer(void** first, NKPX::ISound** sound, void** third);
bool UnloadKPXPlayer(void** first, NKPX::ISound** sound, void** third);
