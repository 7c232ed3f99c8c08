// The town view of the demo's home town in the software framebuffer, as the game loads it: the
// demo data mounted, the engine started with a 1024 x 768 display, a new demo game, the view set
// up with the demo's object files on the player's home town, a fire burning in its middle. For
// the benchmarks and tests of the town frame.
#pragma once

#include "Simulation/CHaendler.h"
#include "Src/VelLibEngine.h"
#include "Support/CArchiveManager.h"
#include "Synchronisation/CGameFlow.h"
#include "services/CTM2ExtLoader.h"
#include "townview/CLightningView.h"
#include "townview/CTownEffects.h"
#include "townview/CTownSceneHooks.h"

namespace NTestSupport {

// Runs `run` with the view; afterwards the game and the engine are gone again. The error, when
// there is no view to run with, else null.
template <class F>
const char* WithDemoTownView(const char* dataDir, F&& run)
{
    static NVelLib::CArchiveManager archives;
    static const bool mounted = archives.AddArchive(dataDir);
    NVelLib::g_pArchiveMgr = &archives;
    if (!mounted)
        return "no demo data set";
    EnterVantorraEngine(NVantorra::VANTORRA_INTERFACE_VERSION, NVantorra::VANTORRA_BACKEND_FRAMEBUFFER, 1, 0,
                        &NVelLib::g_pEngineErrorFactory, &NVelLib::g_pEngineDevice, &NVelLib::g_pRenderer2D,
                        &NVelLib::g_pRenderer3D, &NVelLib::g_pEngineResMgr, &NVelLib::g_pEngineObjectFactory,
                        &NVelLib::g_pEngineSpare, 1);
    NVelLib::g_pEngineResMgr->SetContainer(NVelLib::ArchiveContainer());
    const std::uint32_t params[14] = {1024, 768, 0, 0, 0, 0, 0, 1};
    NVelLib::g_pEngineDevice->SetPresentationParameters(params);
    g_GameFlow.StartNewGame();
    CHaendler* player = GetPlayerHandle().Resolve();
    GetExtLoader();
    const char* error = nullptr;
    {
        CLightningView view;
        CTownSceneHooks hooks(&view);
        view.SetHooks(&hooks);
        view.SetSize(1024, 768);
        view.Init(CStadtHandle(), true);
        if (player == nullptr) {
            error = "no player";
        } else {
            view.SetTown(player->GetHomeTown());
            view.Show(true);
            view.m_frameTime = 0.02f;
            // A fire burns in the middle of the view.
            for (int k = 0; k < 3; ++k)
                view.Effects().AddFire(k, view.m_centreX - 12.0f + 12.0f * static_cast<float>(k), view.m_centreY, 0.0f,
                                       view.m_centreY + 30.0f);
            run(view);
            view.ReleaseTown();
        }
        view.SetHooks(nullptr);
    }
    // The game's state goes before the program ends, as after every new game.
    g_GameFlow.Reset();
    ReleaseVantorraEngine();
    return error;
}

}  // namespace NTestSupport
