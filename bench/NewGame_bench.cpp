// A new demo game as the new-game screen starts it (the data read from the demo data set through
// the archive manager, the 90-day pre-run and the player), then: its first game year run headless
// at full speed (93440 ticks; target under 0.75 s, a thousand times the fast-forward rate), and
// the save and load of the game after that year (each under 20 ms). The savegame size is reported.
#include "Simulation/CWelt.h"
#include "Support/CArchiveManager.h"
#include "Synchronisation/CGameFlow.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace {

constexpr std::uint32_t TICKS_PER_YEAR = 365 * 256;

bool StartDemoGame(benchmark::State& state)
{
    static NVelLib::CArchiveManager archives;
    static const bool mounted = archives.AddArchive(TM2_GAMEDATA_DIR);
    NVelLib::g_pArchiveMgr = &archives;
    if (!mounted) {
        state.SkipWithError("no demo data set");
        return false;
    }
    g_GameFlow.StartNewGame();
    g_GameFlow.autoSavePeriod = 0;
    return true;
}

void RunYear()
{
    for (std::uint32_t t = 0; t < TICKS_PER_YEAR; ++t)
        g_GameFlow.Tick(t % 8 == 7);
}

void BM_FirstGameYear(benchmark::State& state)
{
    for (auto _ : state) {
        state.PauseTiming();
        if (!StartDemoGame(state))
            return;
        state.ResumeTiming();
        RunYear();
    }
    state.counters["ticks"] = TICKS_PER_YEAR;
    g_GameFlow.Reset();
}
BENCHMARK(BM_FirstGameYear)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_SaveAfterFirstYear(benchmark::State& state)
{
    if (!StartDemoGame(state))
        return;
    RunYear();
    std::vector<std::uint8_t> packed;
    for (auto _ : state)
        benchmark::DoNotOptimize(g_GameFlow.PackGame(packed));
    state.counters["bytes"] = double(packed.size());
    g_GameFlow.Reset();
}
BENCHMARK(BM_SaveAfterFirstYear)->Unit(benchmark::kMillisecond);

void BM_LoadAfterFirstYear(benchmark::State& state)
{
    if (!StartDemoGame(state))
        return;
    RunYear();
    std::vector<std::uint8_t> packed;
    g_GameFlow.PackGame(packed);
    for (auto _ : state)
        if (!g_GameFlow.LoadGameFromBytes(packed.data(), packed.size()))
            state.SkipWithError("the savegame did not load");
    state.counters["bytes"] = double(packed.size());
    g_GameFlow.Reset();
}
BENCHMARK(BM_LoadAfterFirstYear)->Unit(benchmark::kMillisecond);

}  // namespace
