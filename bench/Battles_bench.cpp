// Ticks of the game flow while computer convoys fight automatic battles at sea: every tick steps
// each battle (one fight round of its ship pairs, or the taking, plunder and result) and then the
// world. The battles are started as a meeting starts them, through NewChooseBattle.
#include "support/BattleWorld.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace {

int CountBattles()
{
    int n = 0;
    for (const CBattle* b = g_Battles.First(); b != nullptr; b = g_Battles.Next(b->GetHandle()))
        ++n;
    return n;
}

void TickWithAutomaticBattles(benchmark::State& state)
{
    const int wanted = int(state.range(0));
    static NBattleWorld::CWorld world;
    world.SetUp();
    CEventSource::SetDelivery(nullptr);
    const auto refill = [&] {
        // The convoys of ended fights sail off the bench: only fighting ones are kept.
        std::vector<CConvoyHandle> idle;
        for (const CKonvoi* k = g_Convoys.GetFirst(); k != nullptr; k = g_Convoys.GetNext(k->GetHandle()))
            if (k->Battle.IsEmpty())
                idle.push_back(k->GetHandle());
        for (const CConvoyHandle h : idle)
            DestroyKonvoi(h);
        for (int i = CountBattles(); i < wanted; ++i) {
            const MapPos at(std::int32_t(200 + 40 * (i % 100)), std::int32_t(300 + 7 * i));
            CKonvoi* pirate = world.AtSea(CHaendlerHandle(), CONVOY_PIRATE, 3, 3, at, 8);
            CKonvoi* merchant = world.AtSea(world.trader, CONVOY_AI_TRADER, 5, 2, at, 5);
            NewChooseBattle(pirate->GetHandle(), merchant->GetHandle(), CBattleHandle());
        }
    };
    refill();
    for (auto _ : state) {
        g_GameFlow.Tick(false);
        state.PauseTiming();
        if (CountBattles() < wanted / 2)
            refill();
        state.ResumeTiming();
    }
    state.counters["battles"] = double(CountBattles());
    world.TearDown();
}

}  // namespace

BENCHMARK(TickWithAutomaticBattles)->Arg(10)->Arg(100);
