// Binds the engine stand-in (recording backend) for as long as the object lives, as the
// library's start does: one counted engine reference, the seven interface pointers filled.
// Objects holding engine resources must end before it.
#pragma once

#include "Src/VelLibEngine.h"

namespace NTestSupport {

class CTestEngine {
public:
    CTestEngine()
    {
        using namespace NVelLib;
        m_bound = EnterVantorraEngine(NVantorra::VANTORRA_INTERFACE_VERSION, NVantorra::VANTORRA_BACKEND_RECORDING, 1,
                                      0, &g_pEngineErrorFactory, &g_pEngineDevice, &g_pRenderer2D, &g_pRenderer3D,
                                      &g_pEngineResMgr, &g_pEngineObjectFactory, &g_pEngineSpare, 1) != 0;
    }
    ~CTestEngine()
    {
        if (m_bound)
            ReleaseVantorraEngine();
    }
    CTestEngine(const CTestEngine&) = delete;
    CTestEngine& operator=(const CTestEngine&) = delete;

    bool Bound() const { return m_bound; }

private:
    bool m_bound = false;
};

}  // namespace NTestSupport
