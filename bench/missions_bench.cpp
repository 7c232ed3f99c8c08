// The missions of a new demo game (its data read from the demo data set through the archive
// manager, its start script run) with many more of its harbour watches beside them: a convoy
// entering a town delivered to every mission that listens on the world, and the mission block of
// the savegame written and read back. The mission count is the argument; the block's
// size is reported.
#include "Missions/CEventConvoyEnterTown.h"
#include "Missions/CMissionHandler.h"
#include "Simulation/CHaendler.h"
#include "Simulation/CWelt.h"
#include "Simulation/Convoys/CKonvoi.h"
#include "Synchronisation/CGameFlow.h"
#include "support/DemoGameBench.h"
#include "support/ProgramHome.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace {

const NTestSupport::CProgramHome g_home(TM2_BENCH_HOME);

// The demo game with `count` more harbour watches (the demo type that hears convoys entering
// towns); false (and the benchmark skipped) when it cannot start.
bool StartWithListeners(benchmark::State& state, int count)
{
    if (!NTestSupport::StartDemoGame(state))
        return false;
    SMissionCreate record;
    record.trader = GetPlayerHandle();
    record.script = "DemoHarbourWatch";
    for (int i = 0; i < count; ++i)
        if (GetMissionHandler().Create(record).IsEmpty()) {
            state.SkipWithError("a listener was not created");
            return false;
        }
    return true;
}

void DeliverConvoyEnterTown(benchmark::State& state)
{
    if (!StartWithListeners(state, int(state.range(0))))
        return;
    const CKonvoi* convoy = g_Convoys.GetFirst();
    if (convoy == nullptr) {
        state.SkipWithError("no convoy");
        return;
    }
    const CEventConvoyEnterTown event(CWelt::GetTownByIndex(0), convoy->GetHandle());
    for (auto _ : state)
        CEventSource::TriggerEvent(g_Welt.GetEventSource(), event);
    state.counters["missions"] = double(GetMissionHandler().GetLiveCount());
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

void SaveMissionBlock(benchmark::State& state)
{
    if (!StartWithListeners(state, int(state.range(0))))
        return;
    std::vector<std::uint8_t> bytes;
    for (auto _ : state) {
        bytes = WriteTwoPass([](CMemStream& s) { GetMissionHandler().MemoryWrite(s); });
        benchmark::DoNotOptimize(bytes.data());
    }
    state.counters["bytes"] = double(bytes.size());
}

void LoadMissionBlock(benchmark::State& state)
{
    if (!StartWithListeners(state, int(state.range(0))))
        return;
    const std::vector<std::uint8_t> bytes = WriteTwoPass([](CMemStream& s) { GetMissionHandler().MemoryWrite(s); });
    const std::uint16_t live = GetMissionHandler().GetLiveCount();
    for (auto _ : state) {
        CMemStream in(bytes.data(), std::uint32_t(bytes.size()));
        GetMissionHandler().MemoryRead(in, CGameFlow::SAVE_VERSION);
    }
    if (GetMissionHandler().GetLiveCount() != live)
        state.SkipWithError("the block read back another number of missions");
    state.counters["bytes"] = double(bytes.size());
}

}  // namespace

BENCHMARK(DeliverConvoyEnterTown)->Arg(10)->Arg(200);
BENCHMARK(SaveMissionBlock)->Arg(10)->Arg(200);
BENCHMARK(LoadMissionBlock)->Arg(10)->Arg(200);
