// One frame of the sea map as a player sees it: the demo data loaded as the game loads it, the
// demo world started and run for two days, the map's tiles at 1024 x 768 in the software
// framebuffer with a marker for every town and every convoy at sea, a route and a storm (the
// page of "veldemo --scene seamap" with every marker). Goal: a frame costs at most 4 full-screen
// blits of the same machine (the blit is measured beside it in the same run, "blits per frame" is
// the frame's cost in those blits).
#include "support/FramebufferEngine.h"
#include "support/VelHarness.h"
#include "veldemo/SeaMapScene.h"

#include "FullScreenBlit.h"

#include <benchmark/benchmark.h>

using namespace NVelLib;
using namespace NTestSupport;

namespace {

void BM_SeaMapFrame(benchmark::State& state)
{
    CFramebufferEngine engine;
    {
        CVelHarness h;
        if (!DemoDataLoaded(TM2_GAMEDATA_DIR)) {
            state.SkipWithError("no demo data");
            return;
        }
        CDrawable* map = BuildSeaMapScene(true);
        if (!map) {
            state.SkipWithError("the demo world does not start");
            return;
        }
        map->Create();
        StartSeaMapToolTips();
        h.Frame();
        h.Frame(16);  // every tile of the view read
        NBenchBlit::CFullScreenBlit blit;
        std::uint64_t frames = 0;
        NBenchBlit::STimes frameTimes;
        for (auto _ : state) {
            frameTimes.Add([&] { h.Frame(16); });
            blit.Sample(state);
            ++frames;
        }
        blit.Report(state, frameTimes, frames);
        int markers = 0;
        for (CObject* child : map->Children())
            markers += child->IsDrawableObject() ? 1 : 0;
        state.counters["markers"] = markers;
        map->Destroy();
        h.Frame();
        EndSeaMapScene();
    }
}
BENCHMARK(BM_SeaMapFrame)->Unit(benchmark::kMillisecond);

}  // namespace
