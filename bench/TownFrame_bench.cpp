// A town frame of the town view on the demo data as the game loads it: a new demo game, the
// view set up with the demo's object files, the player's home town laid out with its ground
// layers and surface objects, then each iteration is a frame of the 1024 x 768 display in the
// software framebuffer: the view's update and draw (the five ground layers as two-stage ground
// quads, shadows, objects as depth sprites with their animations, the walkers, birds and roaming
// animals the citizens manager and the view keep, bars) with the town's 3D scene (the sea bed,
// the moving water with the towers' mirror image, the coast, the trees and towers as models) and
// its fire and smoke. Goal: under 8 ms a frame for the view held still; the frame of a view that
// scrolls a pixel a frame is measured beside it. The number of placed objects, of creatures, of
// renderer calls per frame, of the renderer's threads and of the ground calls per frame laid from
// the layers kept from the frames before are reported.
#include "Simulation/CArchiveFile.h"
#include "Simulation/CHaendler.h"
#include "Src/VelLibEngine.h"
#include "Support/CArchiveManager.h"
#include "Synchronisation/CGameFlow.h"
#include "services/CTM2ExtLoader.h"
#include "support/ProgramHome.h"
#include "townview/CLightningView.h"
#include "townview/CTownEffects.h"
#include "townview/CTownSceneHooks.h"

#include <benchmark/benchmark.h>

namespace {

const NTestSupport::CProgramHome g_home(TM2_BENCH_HOME);

// Runs `run` with the view of the demo's home town.
template <class F>
void WithTown(benchmark::State& state, F&& run)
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
    const std::uint32_t params[14] = {1024, 768, 0, 0, 0, 0, 0, 1};
    NVelLib::g_pEngineDevice->SetPresentationParameters(params);
    g_GameFlow.StartNewGame();
    CHaendler* player = GetPlayerHandle().Resolve();
    GetExtLoader();
    {
        CLightningView view;
        CTownSceneHooks hooks(&view);
        view.SetHooks(&hooks);
        view.SetSize(1024, 768);
        view.Init(CStadtHandle(), true);
        if (player == nullptr) {
            state.SkipWithError("no player");
        } else {
            view.SetTown(player->GetHomeTown());
            view.Show(true);
            view.m_frameTime = 0.02f;
            // A fire burns in the middle of the view.
            for (int k = 0; k < 3; ++k)
                g_TownEffects.AddFire(k, view.m_centreX - 12.0f + 12.0f * static_cast<float>(k), view.m_centreY, 0.0f,
                                      view.m_centreY + 30.0f);
            run(view);
            view.ReleaseTown();
        }
        view.SetHooks(nullptr);
    }
    // The game's state goes before the program ends, as after every new game.
    g_GameFlow.Reset();
    ReleaseVantorraEngine();
}

// Frames of the view; with `scrolling` the view moves one pixel sideways before each frame (to
// and fro), so that no frame's ground is that of the frame before.
void TownFrames(benchmark::State& state, bool scrolling)
{
    WithTown(state, [&](CLightningView& view) {
        const std::uint64_t before = NVelLib::g_pEngineSpare->CallCount();
        const std::uint64_t laidBefore = NVelLib::g_pEngineSpare->KeptGroundLays();
        std::uint64_t frames = 0;
        for (auto _ : state) {
            if (scrolling)
                view.Scroll(frames / 64 % 2 == 0 ? 1.0f : -1.0f, 0.0f);
            NVelLib::g_pEngineDevice->Clear(NVantorra::CLEAR_TARGET | NVantorra::CLEAR_ZBUFFER, 0xFF000000u, 1.0f, 0);
            view.Update();
            view.Draw(nullptr);
            ++frames;
        }
        state.counters["placed"] = static_cast<double>(view.Nodes().size());
        state.counters["creatures"] = static_cast<double>(view.CreatureCount());
        state.counters["calls_per_frame"] =
            static_cast<double>(NVelLib::g_pEngineSpare->CallCount() - before) / static_cast<double>(frames);
        state.counters["raster_threads"] = NVelLib::g_pEngineSpare->RasterThreads();
        state.counters["kept_ground_per_frame"] =
            static_cast<double>(NVelLib::g_pEngineSpare->KeptGroundLays() - laidBefore) / static_cast<double>(frames);
    });
}

// The view held still (the goal: under 8 ms a frame).
void BM_TownFrame(benchmark::State& state)
{
    TownFrames(state, false);
}
BENCHMARK(BM_TownFrame)->Unit(benchmark::kMillisecond);

// The view scrolling by a pixel a frame.
void BM_TownFrameScrolling(benchmark::State& state)
{
    TownFrames(state, true);
}
BENCHMARK(BM_TownFrameScrolling)->Unit(benchmark::kMillisecond);

// Picking the house under the mouse at points across the display (hover, as every frame does).
// Goal: under 50 us.
void BM_TownPick(benchmark::State& state)
{
    WithTown(state, [&](CLightningView& view) {
        view.Draw(nullptr);
        int i = 0;
        for (auto _ : state) {
            const float x = static_cast<float>((i * 97) % 1024), y = static_cast<float>((i * 61) % 768);
            benchmark::DoNotOptimize(view.PickAt(x, y, 1));
            ++i;
        }
    });
}
BENCHMARK(BM_TownPick)->Unit(benchmark::kMicrosecond);

}  // namespace
