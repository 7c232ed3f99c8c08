// One game day of the demo world's size through the world's tick: 60 towns run their town days
// from their daily events, their 60 local traders and the player run their trader days, and the
// four nations add up their towns.
//
// TownAndTraderDay times that daily work (target under 100 microseconds) while the world's tick
// runs the whole day as the game runs it: the world's step trace marks where each of its steps
// begins, and the time from the day change's trader step to the end of the event step, and
// that of every tick's event step, is counted; the convoys' and storms' ticks (from the start of
// the convoys' step, where their handles are gathered) run on but are counted apart (the
// "convoys_us" counter; the daily steps' own counters split the day's time by step). The
// figure is not corrected for the clock reads at the stretches' ends: "clock_us" says what
// they cost a day (one read per counted stretch, timed apart). WorldDay times the 256 whole
// ticks of the day.
#include "Simulation/CWelt.h"

#include "support/TownDayWorld.h"

#include <benchmark/benchmark.h>

#include <array>
#include <chrono>
#include <initializer_list>

namespace {

using Clock = std::chrono::steady_clock;

// The time of each kind of step of the world's tick, summed over the day; a clock is read only
// where the tick passes from one kind of step to another (the 61 trader steps, the four nation
// steps, the convoys' steps of a tick each count as one stretch).
constexpr std::size_t STEP_KINDS = std::size_t(CWelt::EStep::STORM) + 1;
struct SDaySplit {
    bool running = false;
    CWelt::EStep step = CWelt::EStep::TRADER;
    Clock::time_point mark;
    std::array<Clock::duration, STEP_KINDS> spent{};
    std::uint32_t dailyStretches = 0;

    Clock::duration Of(std::initializer_list<CWelt::EStep> steps) const
    {
        Clock::duration sum{};
        for (const CWelt::EStep step : steps)
            sum += spent[std::size_t(step)];
        return sum;
    }
    Clock::duration Daily() const
    {
        using S = CWelt::EStep;
        return Of({S::TRADER, S::DATE, S::NATION, S::TOWN_CAPTAINS, S::LETTERS, S::EVENTS});
    }
};
SDaySplit g_split;

void SplitAt(CWelt::EStep step, std::uint32_t)
{
    if (g_split.running && step == g_split.step)
        return;
    const Clock::time_point now = Clock::now();
    if (g_split.running)
        g_split.spent[std::size_t(g_split.step)] += now - g_split.mark;
    if (step <= CWelt::EStep::EVENTS)
        ++g_split.dailyStretches;
    g_split.mark = now;
    g_split.step = step;
    g_split.running = true;
}

// Ends the open stretch after the day's last tick.
void CloseSplit()
{
    if (g_split.running)
        g_split.spent[std::size_t(g_split.step)] += Clock::now() - g_split.mark;
    g_split.running = false;
}

double Micros(Clock::duration d)
{
    return std::chrono::duration<double, std::micro>(d).count();
}

// The cost of one clock read, timed over many.
double ClockReadMicros()
{
    constexpr int READS = 100000;
    const Clock::time_point start = Clock::now();
    Clock::time_point last = start;
    for (int i = 0; i < READS; ++i)
        last = Clock::now();
    return Micros(last - start) / READS;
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
    using S = CWelt::EStep;
    double traders = 0, nations = 0, rest = 0, events = 0, convoys = 0, stretches = 0;
    const double clockRead = ClockReadMicros();
    for (auto _ : state) {
        g_split = SDaySplit{};
        RunDay();
        CloseSplit();
        benchmark::ClobberMemory();
        state.SetIterationTime(std::chrono::duration<double>(g_split.Daily()).count());
        traders += Micros(g_split.Of({S::TRADER}));
        nations += Micros(g_split.Of({S::NATION}));
        rest += Micros(g_split.Of({S::DATE, S::TOWN_CAPTAINS, S::LETTERS}));
        events += Micros(g_split.Of({S::EVENTS}));
        convoys += Micros(g_split.Of({S::CONVOYS, S::CONVOY, S::STORM}));
        stretches += g_split.dailyStretches;
    }
    g_Welt.SetStepTrace(nullptr);
    const double days = double(state.iterations());
    state.counters["traders_us"] = traders / days;
    state.counters["nations_us"] = nations / days;
    state.counters["date_letters_us"] = rest / days;
    state.counters["town_events_us"] = events / days;
    state.counters["convoys_us"] = convoys / days;
    state.counters["clock_us"] = clockRead * stretches / days;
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
