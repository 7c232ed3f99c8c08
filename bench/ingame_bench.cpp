// One frame of the running game on the sea map: the demo data loaded as the game loads it, the
// demo world started and run for two days, the in-game screen with its sea map around the
// player's convoy; a frame is the game flow's step at the frame's time (speed 4, or fast
// forward) plus the in-game screen's tick (scrolling, markers, routes, counts, waves) and the
// frame drawn into the software framebuffer. Median and 99th percentile in milliseconds and the
// allocations per frame are counted. Goal: under 4 ms a frame.
#include "screens/ingame/CConvoyShipSelection.h"
#include "screens/ingame/CGameScreen.h"
#include "screens/townmenu/CGameMenu.h"
#include "support/VelHarness.h"

#include "Frontend2D/Drawables/GameDrawableTypes.h"
#include "Frontend2D/TextFormat.h"
#include "Simulation/CHaendler.h"
#include "Simulation/Convoys/CKonvoi.h"
#include "Synchronisation/CGameFlow.h"

#include "Src/CDrawableFactory.h"
#include "Src/CStringManager.h"
#include "Src/VelLibEngine.h"
#include "Src/VelLibGlobals.h"
#include "Support/CArchiveManager.h"
#include "Support/CPartMapper.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <vector>

// Every allocation of the program passes malloc (the game's operator new too): counted here,
// outside the sanitizers, which bring their own.
namespace {
std::atomic<std::size_t> g_allocations{0};
constexpr bool kCounted =
#if defined(__SANITIZE_ADDRESS__)
    false;
#else
    true;
#endif
}  // namespace

#if !defined(__SANITIZE_ADDRESS__)
extern "C" void* __libc_malloc(std::size_t size);
extern "C" void* malloc(std::size_t size)
{
    g_allocations.fetch_add(1, std::memory_order_relaxed);
    return __libc_malloc(size);
}
#endif

using namespace NVelLib;
using namespace NTestSupport;

namespace {

void BM_InGameFrame(benchmark::State& state)
{
    const bool fastForward = state.range(0) != 0;
    NVantorra::IErrorFactory* errors = nullptr;
    EnterVantorraEngine(NVantorra::VANTORRA_INTERFACE_VERSION, NVantorra::VANTORRA_BACKEND_FRAMEBUFFER, 1, 0, &errors,
                        &g_pEngineDevice, &g_pRenderer2D, &g_pRenderer3D, &g_pEngineResMgr, &g_pEngineObjectFactory,
                        &g_pEngineSpare, 1);
    {
        CVelHarness h;
        if (!g_pArchiveMgr->AddArchive(TM2_GAMEDATA_DIR) || !g_pPartMapper->LoadMap("")) {
            state.SkipWithError("no demo data");
            return;
        }
        NGameDrawableTypes::RegisterStartMenuTypes(*g_pDrawableFab);
        NGameDrawableTypes::RegisterMainGameTypes(*g_pDrawableFab);
        if (g_pStringMgr)
            g_pStringMgr->AddScriptDir("scripts", true);
        LoadFormatTexts();
        std::uint32_t now = 100000;
        g_GameFlow.SetTimeSource([&now] { return now; });
        g_GameFlow.newGameSeed = 7;
        g_GameFlow.StartNewGame();
        g_GameFlow.autoSavePeriod = 0;
        for (int t = 0; t < 2 * 256; ++t)
            g_GameFlow.Tick(t % 8 == 7);
        CGameMenu menu;
        {
            CGameScreen screen;
            screen.clock = [&now] { return now; };
            screen.edgeScrollOption = [] { return false; };
            screen.Init(&menu);
            SetGameScreen(&screen);
            screen.SetViewMode(CGameScreen::SEA_MAP);
            for (CKonvoi* k = g_Convoys.GetFirst(); k; k = g_Convoys.GetNext(k->GetHandle()))
                if (k->Owner == GetPlayerHandle().GetValue()) {
                    screen.GetSeaMap()->CenterOnConvoy(k->GetHandle());
                    screen.GetSelection()->SelectConvoy(k->GetHandle());
                    break;
                }
            g_GameFlow.SetSpeed(4);
            g_GameFlow.SetFastForward(fastForward);
            g_GameFlow.Start();
            auto frame = [&] {
                now += 16;
                g_GameFlow.Frame();
                screen.Tick();
                h.Frame(16);
            };
            for (int i = 0; i < 60; ++i)  // the first waves and every tile of the view read
                frame();
            std::vector<double> times;
            std::size_t allocations = 0;
            for (auto _ : state) {
                const std::size_t before = g_allocations.load();
                const auto t0 = std::chrono::steady_clock::now();
                frame();
                times.push_back(
                    std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count());
                allocations += g_allocations.load() - before;
            }
            std::sort(times.begin(), times.end());
            if (!times.empty()) {
                state.counters["median_ms"] = times[times.size() / 2];
                state.counters["p99_ms"] = times[std::min(times.size() - 1, times.size() * 99 / 100)];
                if (kCounted)
                    state.counters["allocs_per_frame"] = double(allocations) / double(times.size());
            }
            state.counters["convoy_markers"] = double(screen.GetSeaMap()->LayerList(CSeekarteScreen::CONVOYS).Count());
            g_GameFlow.Stop();
            screen.Shutdown();
            SetGameScreen(nullptr);
        }
        h.Frame();
        g_GameFlow.Reset();
        g_GameFlow.SetTimeSource({});
    }
    ReleaseVantorraEngine();
}
BENCHMARK(BM_InGameFrame)->Arg(0)->Arg(1)->ArgNames({"fast_forward"})->Unit(benchmark::kMillisecond);

}  // namespace
