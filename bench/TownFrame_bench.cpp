// A town frame of the town view on the demo data as the game loads it: a new demo game, the
// demo's object files loaded into the view's catalogue, the player's home town laid out, then
// each iteration draws the placed objects of the 800 x 600 display as depth sprites into the
// software framebuffer (the depth buffer cleared first). Goal: well under the 20 ms of a frame.
// The number of placed objects and of renderer calls per frame are reported.
#include "Frontend2D/CArchiveFile.h"
#include "Simulation/CHaendler.h"
#include "Src/VelLibEngine.h"
#include "Support/CArchiveManager.h"
#include "Synchronisation/CGameFlow.h"
#include "support/ProgramHome.h"
#include "townview/CLightningView.h"

#include <benchmark/benchmark.h>

namespace {

const NTestSupport::CProgramHome g_home(TM2_BENCH_HOME);

void BM_TownFrame(benchmark::State& state)
{
    static NVelLib::CArchiveManager archives;
    static const bool mounted = archives.AddArchive(TM2_GAMEDATA_DIR);
    NVelLib::g_pArchiveMgr = &archives;
    if (!mounted) {
        state.SkipWithError("no demo data set");
        return;
    }
    EnterVantorraEngine(NVantorra::VANTORRA_INTERFACE_VERSION, NVantorra::VANTORRA_BACKEND_FRAMEBUFFER, 1, 0,
                        &NVelLib::g_pEngineErrorFactory, &NVelLib::g_pEngineDevice, &NVelLib::g_pRenderer2D,
                        &NVelLib::g_pRenderer3D, &NVelLib::g_pEngineResMgr, &NVelLib::g_pEngineObjectFactory,
                        &NVelLib::g_pEngineSpare, 1);
    NVelLib::g_pEngineResMgr->SetContainer(NVelLib::ArchiveContainer());
    const std::uint32_t params[14] = {800, 600, 0, 0, 0, 0, 0, 1};
    NVelLib::g_pEngineDevice->SetPresentationParameters(params);
    g_GameFlow.StartNewGame();
    CHaendler* player = GetPlayerHandle().Resolve();
    {
        CLightningView view;
        view.SetDisplay(800, 600);
        CFileFinder finder;
        for (bool more = finder.FindFirst("let/*.let"); more; more = finder.FindNext())
            view.LoadObjectFile(finder.GetFilePath().c_str());
        view.FreezeStatic();
        if (player == nullptr) {
            state.SkipWithError("no player");
        } else {
            view.SetTown(player->GetHomeTown());
            const std::uint64_t before = NVelLib::g_pEngineSpare->CallCount();
            std::uint64_t frames = 0;
            for (auto _ : state) {
                NVelLib::g_pEngineDevice->Clear(NVantorra::CLEAR_TARGET | NVantorra::CLEAR_ZBUFFER, 0xFF5E8C3Au, 1.0f,
                                                0);
                view.DrawTownObjects();
                ++frames;
            }
            state.counters["placed"] = static_cast<double>(view.Nodes().size());
            state.counters["calls_per_frame"] =
                static_cast<double>(NVelLib::g_pEngineSpare->CallCount() - before) / static_cast<double>(frames);
        }
    }
    ReleaseVantorraEngine();
}
BENCHMARK(BM_TownFrame)->Unit(benchmark::kMillisecond);

}  // namespace
