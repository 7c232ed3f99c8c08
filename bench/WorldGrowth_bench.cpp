// How the world's cost grows with its convoys: a new demo game as the new-game screen starts it,
// as it stands (its own convoys) and with 1,000 more computer convoys, each a ship of a computer
// trader docked in his home town that the trader's own choice of destination sends out. After
// ten days that let the added convoys set sail, every iteration times ten game days of whole
// ticks (a day each in a test run) by the thread's processor time. The figure is
// "ns_per_convoy_tick": that time over the ticks times the convoys alive at each day's start.
// Target: with 1,000 more convoys at most 1.5 x that of the plain game.
#include "support/BenchOnce.h"
#include "support/DemoGameBench.h"

#include <benchmark/benchmark.h>

namespace {

constexpr std::uint32_t TICKS_PER_DAY = 256;
// A test run only shows that it works: a day each.
const std::uint32_t SETTLE_DAYS = NTestSupport::BenchOnce() ? 1 : 10;
const std::uint32_t TIMED_DAYS = NTestSupport::BenchOnce() ? 1 : 10;

using NTestSupport::AddComputerConvoys;
using NTestSupport::ConvoyCount;
using NTestSupport::ThreadSeconds;

void RunDay()
{
    for (std::uint32_t t = 0; t < TICKS_PER_DAY; ++t)
        g_GameFlow.Tick(t % 8 == 7);
}

void BM_CostPerConvoyTick(benchmark::State& state)
{
    if (!NTestSupport::StartDemoGame(state))
        return;
    if (!AddComputerConvoys(std::uint64_t(state.range(0)))) {
        state.SkipWithError("the added convoys could not be made");
        g_GameFlow.Reset();
        return;
    }
    for (std::uint32_t d = 0; d < SETTLE_DAYS; ++d)
        RunDay();
    double seconds = 0, convoyTicks = 0;
    for (auto _ : state) {
        for (std::uint32_t d = 0; d < TIMED_DAYS; ++d) {
            convoyTicks += double(ConvoyCount()) * TICKS_PER_DAY;
            const double begin = ThreadSeconds();
            RunDay();
            seconds += ThreadSeconds() - begin;
        }
    }
    state.counters["convoys"] = double(ConvoyCount());
    state.counters["ns_per_convoy_tick"] = convoyTicks > 0 ? seconds * 1e9 / convoyTicks : 0;
    g_GameFlow.Reset();
}
BENCHMARK(BM_CostPerConvoyTick)
    ->Arg(0)
    ->Arg(1000)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(NTestSupport::BenchIterations(3));

}  // namespace
