// One game day of the demo world's size through the world's tick: 60 towns run their town days
// from their daily events, their 60 local traders and the player run their trader days, and the
// four nations add up their towns.
//
// TownAndTraderDay times that daily work (target under 100 microseconds) while the world's tick
// runs the whole day as the game runs it: the world's step trace marks where each of its steps
// begins, and the time from the day change's trader step to the end of the event step, and
// that of every tick's event step, is counted; the convoys' and storms' ticks run on but are
// counted apart (the "convoys" counter). WorldDay times the 256 whole ticks of the day.
#include "Simulation/CWelt.h"

#include "support/TownDayWorld.h"

#include <benchmark/benchmark.h>

#include <chrono>

namespace {

using Clock = std::chrono::steady_clock;

// The time of the daily steps (traders, date, nations, tavern captains, letters, events) and
// of the map objects' ticks (convoys, storms), split where the tick passes from one to the
// other; a clock is read only at those switches.
struct SDaySplit {
    bool inDaily = false;
    bool running = false;
    Clock::time_point mark;
    Clock::duration daily{};
    Clock::duration mapObjects{};
};
SDaySplit g_split;

bool IsDailyStep(CWelt::EStep step)
{
    return step != CWelt::EStep::CONVOY && step != CWelt::EStep::STORM;
}

void SplitAt(CWelt::EStep step, std::uint32_t)
{
    const bool daily = IsDailyStep(step);
    if (g_split.running && daily == g_split.inDaily)
        return;
    const Clock::time_point now = Clock::now();
    if (g_split.running)
        (g_split.inDaily ? g_split.daily : g_split.mapObjects) += now - g_split.mark;
    g_split.mark = now;
    g_split.inDaily = daily;
    g_split.running = true;
}

// Ends the open stretch after the day's last tick.
void CloseSplit()
{
    if (g_split.running)
        (g_split.inDaily ? g_split.daily : g_split.mapObjects) += Clock::now() - g_split.mark;
    g_split.running = false;
}

void RunDay()
{
    for (int tick = 0; tick < 256; ++tick)
        g_Welt.TimeStep();
}

void TownAndTraderDay(benchmark::State& state)
{
    NSimFixtures::BuildTownDayWorld(60);
    RunDay();  // every town's daily event has run once
    g_Welt.SetStepTrace(SplitAt);
    double mapObjectSeconds = 0;
    for (auto _ : state) {
        g_split = SDaySplit{};
        RunDay();
        CloseSplit();
        benchmark::ClobberMemory();
        state.SetIterationTime(std::chrono::duration<double>(g_split.daily).count());
        mapObjectSeconds += std::chrono::duration<double>(g_split.mapObjects).count();
    }
    g_Welt.SetStepTrace(nullptr);
    state.counters["convoys_us"] = benchmark::Counter(mapObjectSeconds * 1e6 / double(state.iterations()));
    state.SetLabel("60 towns, 61 traders, 4 nations; convoys counted apart");
    NSimFixtures::Reset();
}

void WorldDay(benchmark::State& state)
{
    NSimFixtures::BuildTownDayWorld(60);
    RunDay();
    for (auto _ : state) {
        RunDay();
        benchmark::ClobberMemory();
    }
    state.SetLabel("256 world ticks: the daily steps and the convoys' ticks");
    NSimFixtures::Reset();
}

}  // namespace

BENCHMARK(TownAndTraderDay)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(WorldDay)->Unit(benchmark::kMicrosecond);
