// Save and load of a late-game sized world: 60 towns with their traders and 200 convoys at sea.
// Targets: each under 50 ms. The file size is reported as a counter.
#include "Simulation/CStorm.h"
#include "Synchronisation/CGameFlow.h"
#include "Synchronisation/CGameInfo.h"
#include "app/CUserFiles.h"
#include "support/SimulationFixtures.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <vector>

namespace {

void BuildWorld()
{
    NSimFixtures::RegisterClasses();
    g_GameFlow.Reset();
    g_Welt.Init();
    for (std::uint32_t i = 0; i < 60; ++i) {
        g_Welt.SetTownAtIndex(g_Towns.Alloc(), i);
        g_Traders.Alloc();
    }
    for (int i = 0; i < 200; ++i) {
        g_Convoys.Alloc();
        g_Ships.Alloc();
    }
    CEventHandle h;
    for (std::uint32_t i = 0; i < 300; ++i)
        (new NSimFixtures::CTickEvent(256))->Start(h, 10 + i);
    for (int i = 0; i < 1000; ++i)
        g_Welt.TimeStep();
}

void BM_SaveGame(benchmark::State& state)
{
    BuildWorld();
    for (auto _ : state)
        benchmark::DoNotOptimize(g_GameFlow.SaveGame("bench"));
    const std::string path = GetUserFiles().FilePath(CUserFiles::SAVE) + "bench.tm2";
    state.counters["file_bytes"] = static_cast<double>(std::filesystem::file_size(path));
}
BENCHMARK(BM_SaveGame)->Unit(benchmark::kMillisecond);

void BM_LoadGame(benchmark::State& state)
{
    BuildWorld();
    g_GameFlow.SaveGame("bench");
    for (auto _ : state)
        benchmark::DoNotOptimize(g_GameFlow.LoadGame("bench"));
    std::vector<std::uint8_t> packed;
    g_GameFlow.PackGame(packed);
    state.counters["file_bytes"] = static_cast<double>(packed.size());
}
BENCHMARK(BM_LoadGame)->Unit(benchmark::kMillisecond);

void BM_PackOnly(benchmark::State& state)
{
    BuildWorld();
    std::vector<std::uint8_t> packed;
    for (auto _ : state)
        benchmark::DoNotOptimize(g_GameFlow.PackGame(packed));
    state.counters["packed_bytes"] = static_cast<double>(packed.size());
}
BENCHMARK(BM_PackOnly)->Unit(benchmark::kMillisecond);

}  // namespace
