// Speed of the simulation core: the world's tick with 1,000 standing events (one due every tick),
// and the save stream's write and read.
#include "support/SimulationFixtures.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace {

void TimeStepWith1000Events(benchmark::State& state)
{
    NSimFixtures::RegisterClasses();
    NSimFixtures::Reset();
    g_Welt.Init();
    // Each event runs again 1,000 ticks after its start, so one falls due on every tick.
    CEventHandle h;
    for (std::uint32_t i = 1; i <= 1000; ++i)
        (new NSimFixtures::CTickEvent(1000))->Start(h, i);
    for (auto _ : state)
        g_Welt.TimeStep();
    state.counters["events"] = g_EventSystem.GetCount();
    NSimFixtures::Reset();
}
BENCHMARK(TimeStepWith1000Events);

// Writes a mix of field widths as the object blocks do, then reads it back.
void StreamWriteRead(benchmark::State& state)
{
    constexpr std::uint32_t RECORDS = 1 << 16;
    auto writer = [](CMemStream& s) {
        for (std::uint32_t i = 0; i < RECORDS; ++i) {
            s.WriteU32(i);
            s.WriteU16(std::uint16_t(i));
            s.WriteU8(std::uint8_t(i));
            s.WriteS64(-std::int64_t(i));
            s.WriteU8('Q');
        }
    };
    CMemStream measure;
    writer(measure);
    std::vector<std::uint8_t> buffer(measure.GetPosition());
    std::uint64_t sum = 0;
    for (auto _ : state) {
        CMemStream out(buffer.data(), std::uint32_t(buffer.size()));
        writer(out);
        CMemStream in(buffer.data(), std::uint32_t(buffer.size()));
        for (std::uint32_t i = 0; i < RECORDS; ++i) {
            sum += in.ReadU32();
            sum += in.ReadU16();
            sum += in.ReadU8();
            sum += std::uint64_t(in.ReadS64());
            in.ReadMarker('Q', "bench", 1);
        }
        benchmark::DoNotOptimize(sum);
    }
    // Every byte is written once and read once.
    state.SetBytesProcessed(std::int64_t(state.iterations()) * std::int64_t(buffer.size()) * 2);
}
BENCHMARK(StreamWriteRead);

// A whole world with events saved in two passes and read back.
void WorldSaveLoad(benchmark::State& state)
{
    NSimFixtures::BuildSmallWorld();
    std::size_t size = 0;
    for (auto _ : state) {
        const auto bytes = NSimFixtures::SaveWorldAndEvents();
        CMemStream in(bytes.data(), std::uint32_t(bytes.size()));
        NSimFixtures::ReadWorldAndEvents(in);
        size = bytes.size();
    }
    state.SetBytesProcessed(std::int64_t(state.iterations()) * std::int64_t(size));
    NSimFixtures::Reset();
}
BENCHMARK(WorldSaveLoad);

}  // namespace
