// The software framebuffer engine entered for a benchmark of a page the demo draws, and left
// when the object goes; DemoDataLoaded serves the demo data with its part map to the library.
#pragma once

#include "Src/VelLibEngine.h"
#include "Support/CArchiveManager.h"
#include "Support/CPartMapper.h"

namespace NTestSupport {

class CFramebufferEngine {
public:
    CFramebufferEngine()
    {
        using namespace NVelLib;
        NVantorra::IErrorFactory* errors = nullptr;
        EnterVantorraEngine(NVantorra::VANTORRA_INTERFACE_VERSION, NVantorra::VANTORRA_BACKEND_FRAMEBUFFER, 1, 0,
                            &errors, &g_pEngineDevice, &g_pRenderer2D, &g_pRenderer3D, &g_pEngineResMgr,
                            &g_pEngineObjectFactory, &g_pEngineSpare, 1);
    }
    ~CFramebufferEngine()
    {
        using namespace NVelLib;
        ReleaseVantorraEngine();
    }
    CFramebufferEngine(const CFramebufferEngine&) = delete;
    CFramebufferEngine& operator=(const CFramebufferEngine&) = delete;
};

// After the library has started (a harness lives).
inline bool DemoDataLoaded(const char* folder)
{
    return NVelLib::g_pArchiveMgr->AddArchive(folder) && NVelLib::g_pPartMapper->LoadMap("");
}

}  // namespace NTestSupport
