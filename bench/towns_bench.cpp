// One day of the economy for the demo world's size: 60 towns consume and recompute their
// thresholds, then the four nations add up their towns.
#include "Simulation/CGoods.h"
#include "Simulation/CNation.h"
#include "Simulation/CWelt.h"
#include "Simulation/Towns/CStadt.h"
#include "Simulation/Towns/ProductionData.h"

#include <benchmark/benchmark.h>

namespace {

void BuildTowns()
{
    g_Welt.Init();
    SetFASS(1000);
    for (unsigned g = 0; g < 19; ++g)
        NProduction::Tables().consumptionRate[g] = 20000 + 1000 * int32_t(g);
    for (int i = 0; i < 60; ++i) {
        const CStadtHandle h = g_Towns.Alloc();
        g_Welt.SetTownAtIndex(h, uint32_t(i));
        CStadt& town = *g_Towns.Get(h);
        town.AddToNation(uint8_t(i % 4));
        // Towns 0, 15, 30 and 45 belong to nations 0, 3, 2 and 1, so each nation gets exactly one
        // seat.
        if (i % 15 == 0)
            town.SetWarningFlags(WARN_GOVERNOR_SEAT);
        // Three neighbouring bits out of 16: the shift ends at 13, which gives 0xE000; at 14 the
        // cast would drop a bit.
        town.InitRegion(uint32_t(i % 4), uint32_t(i % 8), uint16_t(0x7u << (i % 14)));
        town.SetPopulation(uint16_t(1000 + 97 * i));
        town.SetUpStartStock();
    }
}

// The towns are built once, outside the timed loop, so each iteration carries on from the state
// the day before left.
void TownAndNationDay(benchmark::State& state)
{
    BuildTowns();
    for (auto _ : state) {
        for (CStadt* t = g_Towns.GetFirst(); t != nullptr; t = g_Towns.GetNext(t->GetHandle())) {
            t->ConsumeDaily();
            t->UpdateThresholds();
        }
        // Runs after the loop over the towns, so that each nation adds up towns already updated
        // for this day.
        for (unsigned n = 0; n < 4; ++n)
            g_Welt.GetNation(n)->UpdateDaily(g_Towns, 2, 40);
        benchmark::ClobberMemory();
    }
    state.SetLabel("60 towns, 4 nations");
    g_Welt.Clear();
}

}  // namespace

BENCHMARK(TownAndNationDay)->Unit(benchmark::kMicrosecond);
