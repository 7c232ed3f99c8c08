#include "Src/VelLibEngine.h"
#include "Src/VelLibWorlds.h"

#include "Win32System.h"

#include <cstdlib>

namespace NVelLib {

NVantorra::IErrorFactory* g_pEngineErrorFactory = nullptr;
NVantorra::IDevice* g_pEngineDevice = nullptr;
NVantorra::IRenderer2D* g_pRenderer2D = nullptr;
NVantorra::IRenderer3D* g_pRenderer3D = nullptr;
NVantorra::IResourceManager* g_pEngineResMgr = nullptr;
NVantorra::IObjectFactory* g_pEngineObjectFactory = nullptr;
NVantorra::IEngineSpare* g_pEngineSpare = nullptr;
NVantorra::IWorldManager* g_pEngineWorldManager = nullptr;
NKPX::ISound* g_pKPXSound = nullptr;
void* g_pKPXFirst = nullptr;
void* g_pKPXThird = nullptr;

namespace {
HMODULE g_engineModule = nullptr;
int g_engineRefs = 0;
HMODULE g_kpxModule = nullptr;

// The library's pointers into the engine, cleared when the module goes. A program that ends by
// exit() (a lost display does) ends the module's own objects before the program's static ones,
// which were made before the module was loaded; run at exit ahead of the module's end, this leaves
// those static objects no engine to reach, so they only forget what they held.
void ForgetEngineInterfaces()
{
    g_pEngineErrorFactory = nullptr;
    g_pEngineDevice = nullptr;
    g_pRenderer2D = nullptr;
    g_pRenderer3D = nullptr;
    g_pEngineResMgr = nullptr;
    g_pEngineObjectFactory = nullptr;
    g_pEngineSpare = nullptr;
    g_pEngineWorldManager = nullptr;
}
}  // namespace

int EngineReferenceCount()
{
    return g_engineRefs;
}

bool IsEngineLoaded()
{
    return g_engineModule != nullptr;
}

void* EngineExport(const char* name)
{
    return g_engineModule && name ? reinterpret_cast<void*>(GetProcAddress(g_engineModule, name)) : nullptr;
}

bool IsKPXLoaded()
{
    return g_kpxModule != nullptr;
}

void* KPXExport(const char* name)
{
    return g_kpxModule && name ? reinterpret_cast<void*>(GetProcAddress(g_kpxModule, name)) : nullptr;
}

}  // namespace NVelLib

using namespace NVelLib;

int EnterVantorraEngine(std::uint32_t start1, std::uint32_t start2, int flag1, int flag2,
                        NVantorra::IErrorFactory** errorFactory, NVantorra::IDevice** device,
                        NVantorra::IRenderer2D** renderer2D, NVantorra::IRenderer3D** renderer3D,
                        NVantorra::IResourceManager** resMgr, NVantorra::IObjectFactory** objectFactory,
                        NVantorra::IEngineSpare** spare, int flag3)
{
    ++g_engineRefs;
    if (g_engineModule)
        return 1;
    int result = 0;
    g_engineModule = LoadLibraryA(kEngineModule);
    if (g_engineModule) {
        // At exit, handlers run in the reverse order of their making: this one before the module's.
        std::atexit(ForgetEngineInterfaces);
        const auto enter = reinterpret_cast<EnterVantorraFn>(GetProcAddress(g_engineModule, "EnterVantorra"));
        if (enter) {
            try {
                result = enter(start1, start2, flag1, flag2, errorFactory, device, renderer2D, renderer3D, resMgr,
                               objectFactory, spare, flag3);
            } catch (NVantorra::IBaseException* e) {
                if (e)
                    e->Release();
                result = 0;
            }
        }
    }
    if (result == 0) {
        ReleaseVantorraEngine();
        return result;
    }
    const auto worlds =
        reinterpret_cast<VantorraWorldManagerFn>(GetProcAddress(g_engineModule, "VantorraWorldManager"));
    g_pEngineWorldManager = worlds != nullptr ? worlds() : nullptr;
    return result;
}

int ReleaseVantorraEngine()
{
    const int old = g_engineRefs;
    g_engineRefs = old - 1;
    if (old != 1 && g_engineRefs >= 0)
        return g_engineRefs;
    if (g_engineModule) {
        const auto exitFn = reinterpret_cast<ExitVantorraFn>(GetProcAddress(g_engineModule, "ExitVantorra"));
        if (exitFn) {
            try {
                exitFn();
            } catch (NVantorra::IBaseException* e) {
                if (e)
                    e->Release();
            }
        }
        FreeLibrary(g_engineModule);
    }
    g_engineRefs = 0;
    g_engineModule = nullptr;
    // The interfaces went with the module: none of the library's pointers may reach them now.
    ForgetEngineInterfaces();
    return 0;
}

bool LoadKPXPlayer(void** first, NKPX::ISound** sound, void** third)
{
    if (!g_kpxModule) {
        // Found loaded already or loaded now: either way a reference of our own, so that the
        // unload below never frees a module another user holds.
        g_kpxModule = LoadLibraryA(kMediaModule);
        if (!g_kpxModule)
            return false;
    }
    const auto init = reinterpret_cast<InitKPXPlayerFn>(GetProcAddress(g_kpxModule, "InitKPXPlayer"));
    if (init && init(first, sound, third))
        return true;
    UnloadKPXPlayer(first, sound, third);
    return false;
}

bool UnloadKPXPlayer(void** first, NKPX::ISound** sound, void** third)
{
    if (!g_kpxModule)
        return false;
    const auto exitFn = reinterpret_cast<ExitKPXPlayerFn>(GetProcAddress(g_kpxModule, "ExitKPXPlayer"));
    if (exitFn && !exitFn(first, sound, third))
        return false;
    // A module without the player's end holds no player to end: it is let go all the same, so
    // that a later start loads the module anew, and the end is refused.
    const bool freed = FreeLibrary(g_kpxModule) != 0;
    g_kpxModule = nullptr;
    return exitFn && freed;
}
