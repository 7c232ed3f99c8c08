// The trade window as a player sees it in town: the demo data loaded as the game loads it, a new
// game, the window open in the player's home town with the player's convoy (the page of
// "veldemo --scene trade"). Each iteration refreshes the window from the simulation (19 goods
// priced on both sides through the town's price model) and draws a frame, as after every click.
// Goal: under 2 ms, well inside one 20 ms game step.
#include "screens/trade/CTradeWindow.h"
#include "support/FramebufferEngine.h"
#include "support/VelHarness.h"
#include "veldemo/TradeScene.h"

#include <benchmark/benchmark.h>

#include <string>

using namespace NVelLib;
using namespace NTestSupport;

namespace {

void BM_TradeWindowRefresh(benchmark::State& state)
{
    CFramebufferEngine engine;
    {
        CVelHarness h;
        if (!DemoDataLoaded(TM2_GAMEDATA_DIR)) {
            state.SkipWithError("no demo data");
            return;
        }
        std::string error;
        CDrawable* page = BuildTradeScene(error);
        if (!page) {
            state.SkipWithError(error.c_str());
            return;
        }
        page->Create();
        StartTradeScene();
        h.Frame();
        CTradeWindow* window = TradeSceneWindow();
        for (auto _ : state) {
            window->Update();
            h.Frame(16);
        }
        page->Destroy();
        h.Frame();
        EndTradeScene();
    }
}
BENCHMARK(BM_TradeWindowRefresh)->Unit(benchmark::kMillisecond);

}  // namespace
