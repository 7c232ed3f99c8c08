// One game day of the demo world's size through the world's tick: 60 towns run their town days
// from their daily events, their 60 local traders and the player run their trader days, and the
// four nations add up their towns.
#include "Simulation/CWelt.h"

#include "support/TownDayWorld.h"

#include <benchmark/benchmark.h>

namespace {

void TownAndTraderDay(benchmark::State& state)
{
    NSimFixtures::BuildTownDayWorld(60);
    for (int tick = 0; tick < 256; ++tick)
        g_Welt.TimeStep();  // every town's daily event has run once
    for (auto _ : state) {
        for (int tick = 0; tick < 256; ++tick)
            g_Welt.TimeStep();
        benchmark::ClobberMemory();
    }
    state.SetLabel("60 towns, 61 traders, 4 nations");
    NSimFixtures::Reset();
}

}  // namespace

BENCHMARK(TownAndTraderDay)->Unit(benchmark::kMicrosecond);
