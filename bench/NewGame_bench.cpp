// A new demo game as the new-game screen starts it (the data read from the demo data set through
// the archive manager, the 90-day pre-run and the player), then: its first game year run headless
// at full speed (93440 ticks, a day in a test run; target under 0.75 s, a thousand times the
// fast-forward rate), and the save and load of the game after that year (each under 20 ms). The
// savegame size is reported.
//
// Save and load are the game's own: SaveGame captures the game info, packs the game and writes
// the savegame slot with the synced replacing write; LoadGame reads the slot, unpacks it, keeps
// the running game for a refused load, reads the game and writes the loaded logo. The slot lies
// in user folders of the benchmark's own below the build tree (as the tests' program home).
// Beside them, the parts: packing alone, the synced write of the packed bytes alone, and the
// load from the packed bytes in memory (no file read, no logo). On the development machine the
// synced write is about 1-2 ms of a save of about 15 ms (packing about 9 ms); the demo game has no
// player logo, so the load writes none.
#include "Simulation/CWelt.h"
#include "Synchronisation/CGameFlow.h"
#include "Synchronisation/SavegameFile.h"
#include "support/DemoGameBench.h"
#include "support/ProgramHome.h"

#include "support/BenchOnce.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace {

// A test run only shows that the benchmarks work: its "year" is a day.
const std::uint32_t TICKS_PER_YEAR = NTestSupport::BenchOnce() ? 256 : 365 * 256;
constexpr const char* SLOT = "bench";

// Set before the game first asks for its user folders.
const NTestSupport::CProgramHome g_home(TM2_BENCH_HOME);

void RunYear()
{
    for (std::uint32_t t = 0; t < TICKS_PER_YEAR; ++t)
        g_GameFlow.Tick(t % 8 == 7);
}

// The game after its first year; false (and the benchmark skipped) when it cannot be started.
bool PlayFirstYear(benchmark::State& state)
{
    if (!NTestSupport::StartDemoGame(state))
        return false;
    RunYear();
    return true;
}

// The savegame's bytes of the game after its first year; false as PlayFirstYear.
bool PackFirstYear(benchmark::State& state, std::vector<std::uint8_t>& packed)
{
    if (!PlayFirstYear(state))
        return false;
    g_GameFlow.PackGame(packed);
    return true;
}

void BM_FirstGameYear(benchmark::State& state)
{
    for (auto _ : state) {
        state.PauseTiming();
        if (!NTestSupport::StartDemoGame(state))
            return;
        state.ResumeTiming();
        RunYear();
    }
    state.counters["ticks"] = TICKS_PER_YEAR;
    g_GameFlow.Reset();
}
BENCHMARK(BM_FirstGameYear)->Unit(benchmark::kMillisecond)->Iterations(NTestSupport::BenchIterations(3));

void BM_SaveAfterFirstYear(benchmark::State& state)
{
    if (!PlayFirstYear(state))
        return;
    for (auto _ : state)
        if (!g_GameFlow.SaveGame(SLOT))
            state.SkipWithError("the game was not saved");
    std::vector<std::uint8_t> file;
    NSavegameFile::ReadWhole(NSavegameFile::SavePath(SLOT), file);
    state.counters["bytes"] = double(file.size());
    g_GameFlow.Reset();
}
BENCHMARK(BM_SaveAfterFirstYear)->Unit(benchmark::kMillisecond);

void BM_PackAfterFirstYear(benchmark::State& state)
{
    if (!PlayFirstYear(state))
        return;
    std::vector<std::uint8_t> packed;
    for (auto _ : state)
        benchmark::DoNotOptimize(g_GameFlow.PackGame(packed));
    state.counters["bytes"] = double(packed.size());
    g_GameFlow.Reset();
}
BENCHMARK(BM_PackAfterFirstYear)->Unit(benchmark::kMillisecond);

void BM_WriteSavegameAfterFirstYear(benchmark::State& state)
{
    std::vector<std::uint8_t> packed;
    if (!PackFirstYear(state, packed))
        return;
    g_GameFlow.Reset();
    const std::string path = NSavegameFile::SavePath(SLOT);
    for (auto _ : state)
        if (!NSavegameFile::WriteReplacing(path, packed.data(), packed.size()))
            state.SkipWithError("the savegame was not written");
    state.counters["bytes"] = double(packed.size());
}
BENCHMARK(BM_WriteSavegameAfterFirstYear)->Unit(benchmark::kMillisecond);

void BM_LoadAfterFirstYear(benchmark::State& state)
{
    if (!PlayFirstYear(state))
        return;
    if (!g_GameFlow.SaveGame(SLOT)) {
        state.SkipWithError("the game was not saved");
        return;
    }
    for (auto _ : state)
        if (!g_GameFlow.LoadGame(SLOT))
            state.SkipWithError("the savegame did not load");
    g_GameFlow.Reset();
}
BENCHMARK(BM_LoadAfterFirstYear)->Unit(benchmark::kMillisecond);

void BM_LoadFromBytesAfterFirstYear(benchmark::State& state)
{
    std::vector<std::uint8_t> packed;
    if (!PackFirstYear(state, packed))
        return;
    for (auto _ : state)
        if (!g_GameFlow.LoadGameFromBytes(packed.data(), packed.size()))
            state.SkipWithError("the savegame did not load");
    state.counters["bytes"] = double(packed.size());
    g_GameFlow.Reset();
}
BENCHMARK(BM_LoadFromBytesAfterFirstYear)->Unit(benchmark::kMillisecond);

}  // namespace
