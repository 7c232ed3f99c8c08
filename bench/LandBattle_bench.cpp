// One fight step of a land battle on a demo town with the largest armies there are, ten units a
// side (the landing party of 3000 men against a garrison of 3000), the party sent through the
// gates into the town so that paths are searched all the while. A step must stay far inside
// the battle's 50 ms clock (a twentieth of it is the goal). Every 20th step holds the combat and
// strategy passes.
#include "support/DemoGameBench.h"
#include "support/LandBattleWorld.h"

#include <benchmark/benchmark.h>

namespace {

bool StartFight(NTestSupport::SLandBattleWorld& world)
{
    if (!world.Start({3000, 1500, 1500, 3000, 1500}))
        return false;
    for (int i = 0; i < 10 && world.Battle() != nullptr && world.Battle()->GetState() < 3; ++i)
        world.Step();
    if (world.Battle() == nullptr || world.Battle()->GetState() != 3)
        return false;
    world.OrderAll(world.Battle()->GetField()->reference);
    return true;
}

void LandBattleStep(benchmark::State& state)
{
    if (!NTestSupport::StartDemoGame(state))
        return;
    NTestSupport::SLandBattleWorld world;
    if (!StartFight(world)) {
        state.SkipWithError("no land battle on the demo town");
        return;
    }
    std::uint32_t units = 0;
    for (int side = 0; side < 2; ++side)
        for (const CLandUnit& u : world.Battle()->GetArmy(side)->units)
            units += u.IsAlive();
    for (auto _ : state) {
        world.Step();
        const CLandBattle* b = world.Battle();
        if (b == nullptr || (b->GetState() != 3 && b->GetState() != 4)) {
            state.PauseTiming();
            while (world.Step()) {
            }
            // The same convoy lands again on the same town, armed and manned anew.
            if (!StartFight(world)) {
                state.SkipWithError("the land battle did not start again");
                return;
            }
            state.ResumeTiming();
        }
    }
    state.counters["units"] = double(units);
    state.counters["goal_ms"] = 50.0 / 20;
}

}  // namespace

BENCHMARK(LandBattleStep)->Unit(benchmark::kMicrosecond);
