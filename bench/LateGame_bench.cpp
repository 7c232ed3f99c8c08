// The demo game late on and as it grows, each against a reference of the same run.
//
// A demo year at full speed: a new demo game as the new-game screen starts it, its first year run
// headless (93440 ticks; a day in a test run). "x_fast_forward" is how many times faster than the
// game's fast-forward (8 ms a tick) that year ran, by the thread's processor time (the machine may
// be shared). Target: 2,000 or more.
//
// The year is also counted in units of a fixed reference loop timed on the same thread beside
// each year ("year_in_reference_loops"): a walk through 4 MB of records in a scattered order with a
// branch on the data, the kind of work the world's tick is made of. Its time moves with the
// machine's load and clock as the year's does, so that a loaded machine that slows both does not
// hide a regression of the year. Target: at most 4.7 reference loops (the year at 2,000x measured
// 4.2 loops at 2,240x).
//
// Growth: the same year with the demo world's own convoys and with three times as many more
// computer convoys added at the start (four times the convoys), by the thread's processor time.
// "x_plain_year" is the grown year's cost over the plain year's of the same run, over three pairs
// of years (each pair a plain year then a grown one), and "x_plain_year_worst" the highest ratio
// of one pair. Target: at most 4.4 (linear in the convoys within 10 %).
//
// Save and load after five demo years: the game's own SaveGame (capture, pack, synced replacing
// write of the slot) and LoadGame (read, unpack, read the game), and the parts: the packing alone
// and the load from the packed bytes in memory. "x_copy" is each one's time over that of one copy
// of the unpacked game's bytes (the reference of the same run), both by the thread's processor
// time (the machine may be shared). Target: save and load each under 10 ms. The stretches of
// both are measured alone as well: the write of the blocks, the packer (shared among its threads,
// and on one thread) and the unpacker over the game's bytes, and the read of the blocks. Each
// also reports its time on the wall (wall_ms) and the processor time of all the process's
// threads (process_cpu_ms); the save's goal holds for its time on the wall.
#include "Simulation/Templates/CMemStream.h"
#include "Synchronisation/CGameFlow.h"
#include "Synchronisation/SavegamePacking.h"
#include "support/BenchOnce.h"
#include "support/DemoGameBench.h"
#include "support/ProgramHome.h"

#include <benchmark/benchmark.h>

#include <cstring>
#include <ctime>
#include <vector>

namespace {

const std::uint32_t TICKS_PER_YEAR = NTestSupport::BenchOnce() ? 256 : 365 * 256;
const std::uint32_t LATE_YEARS = NTestSupport::BenchOnce() ? 1 : 5;
constexpr double FAST_FORWARD_TICK_SECONDS = CGameFlow::FAST_FORWARD_PERIOD / 1000.0;
constexpr const char* SLOT = "late";

// Set before the game first asks for its user folders.
const NTestSupport::CProgramHome g_home(TM2_BENCH_HOME);

void RunYear()
{
    for (std::uint32_t t = 0; t < TICKS_PER_YEAR; ++t)
        g_GameFlow.Tick(t % 8 == 7);
}

// The thread's processor time of the reference loop (see the head of this file). The records
// form one cycle through all of them (a full-period congruential step modulo their power-of-two
// count), so every step waits on a load the one before chose.
double ReferenceLoopSeconds()
{
    constexpr std::uint32_t RECORDS = 1U << 20;
    constexpr std::uint32_t STEPS = 1U << 22;
    static const std::vector<std::uint32_t> next = [] {
        std::vector<std::uint32_t> n(RECORDS);
        for (std::uint32_t i = 0; i < RECORDS; ++i)
            n[i] = (i * 1664525U + 1013904223U) & (RECORDS - 1);
        return n;
    }();
    const double begin = NTestSupport::ThreadSeconds();
    std::uint32_t at = 0, sum = 0;
    for (std::uint32_t k = 0; k < STEPS; ++k) {
        at = next[at];
        sum = (at & 7U) != 0 ? sum ^ (at + k) : sum >> 1;
    }
    benchmark::DoNotOptimize(sum);
    return NTestSupport::ThreadSeconds() - begin;
}

// The processor time of one demo year from a new game with extra computer convoys (times the
// game's own); negative (and the benchmark skipped) when it cannot be played.
double YearSeconds(benchmark::State& state, std::uint64_t timesOwnConvoys)
{
    if (!NTestSupport::StartDemoGame(state))
        return -1;
    if (!NTestSupport::AddComputerConvoys(NTestSupport::ConvoyCount() * timesOwnConvoys)) {
        state.SkipWithError("the added convoys could not be made");
        return -1;
    }
    const double begin = NTestSupport::ThreadSeconds();
    RunYear();
    return NTestSupport::ThreadSeconds() - begin;
}

void BM_DemoYear(benchmark::State& state)
{
    double seconds = 0, reference = 0;
    for (auto _ : state) {
        state.PauseTiming();
        if (!NTestSupport::StartDemoGame(state))
            return;
        reference += ReferenceLoopSeconds();
        state.ResumeTiming();
        const double begin = NTestSupport::ThreadSeconds();
        RunYear();
        seconds += NTestSupport::ThreadSeconds() - begin;
        state.PauseTiming();
        reference += ReferenceLoopSeconds();
        state.ResumeTiming();
    }
    const double perYear = seconds / double(state.iterations());
    state.counters["x_fast_forward"] = perYear > 0 ? TICKS_PER_YEAR * FAST_FORWARD_TICK_SECONDS / perYear : 0;
    // Half the reference time per year: it was timed once before and once after each year.
    const double referencePerYear = reference / (2.0 * double(state.iterations()));
    state.counters["year_in_reference_loops"] = referencePerYear > 0 ? perYear / referencePerYear : 0;
    g_GameFlow.Reset();
}
BENCHMARK(BM_DemoYear)->Unit(benchmark::kMillisecond)->Iterations(NTestSupport::BenchIterations(3));

void BM_YearAtFourTimesTheConvoys(benchmark::State& state)
{
    double plain = 0, grown = 0, worst = 0;
    std::uint64_t convoys = 0;
    for (auto _ : state) {
        const double p = YearSeconds(state, 0);
        const double g = YearSeconds(state, 3);
        if (p < 0 || g < 0)
            break;
        convoys = NTestSupport::ConvoyCount();
        plain += p;
        grown += g;
        if (p > 0 && g / p > worst)
            worst = g / p;
    }
    state.counters["plain_year_s"] = plain / double(state.iterations());
    state.counters["grown_year_s"] = grown / double(state.iterations());
    state.counters["x_plain_year"] = plain > 0 ? grown / plain : 0;
    state.counters["x_plain_year_worst"] = worst;
    state.counters["convoys_at_end"] = double(convoys);
    g_GameFlow.Reset();
}
BENCHMARK(BM_YearAtFourTimesTheConvoys)->Unit(benchmark::kSecond)->Iterations(NTestSupport::BenchIterations(3));

// The packed savegame of the game after five years, made once; false (and the benchmark
// skipped) when the game cannot be played. The game stands at that point afterwards.
bool LateGame(benchmark::State& state, std::vector<std::uint8_t>& packed)
{
    static std::vector<std::uint8_t> bytes;
    if (bytes.empty()) {
        if (!NTestSupport::StartDemoGame(state))
            return false;
        for (std::uint32_t y = 0; y < LATE_YEARS; ++y)
            RunYear();
        g_GameFlow.PackGame(bytes);
    }
    if (!g_GameFlow.LoadGameFromBytes(bytes.data(), bytes.size())) {
        state.SkipWithError("the late game did not load");
        return false;
    }
    packed = bytes;
    return true;
}

// The time of one copy of the unpacked game's bytes (size), in seconds: the reference of the run.
double CopySeconds(std::size_t size)
{
    std::vector<std::uint8_t> game(size, 0x5a), copy(size);
    constexpr int COPIES = 200;
    const double begin = NTestSupport::ThreadSeconds();
    for (int i = 0; i < COPIES; ++i) {
        std::memcpy(copy.data(), game.data(), size);
        benchmark::DoNotOptimize(copy.data());
        benchmark::ClobberMemory();
    }
    return (NTestSupport::ThreadSeconds() - begin) / COPIES;
}

double Seconds(clockid_t clock)
{
    timespec t{};
    clock_gettime(clock, &t);
    return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

// Runs body once an iteration, with the figures of the run. Beside the thread's processor time
// (x_copy), the time on the wall and the processor time of the whole process (all its threads)
// for one run of body, in milliseconds: the packer shares large inputs among threads of its own.
template <class Body>
void Timed(benchmark::State& state, const std::vector<std::uint8_t>& packed, Body body)
{
    const double copy = CopySeconds(SavegameUnpackedSize(packed.data(), packed.size()));
    double seconds = 0, wall = 0, process = 0;
    for (auto _ : state) {
        const double begin = NTestSupport::ThreadSeconds();
        const double wallBegin = Seconds(CLOCK_MONOTONIC), processBegin = Seconds(CLOCK_PROCESS_CPUTIME_ID);
        if (!body()) {
            state.SkipWithError("the step failed");
            break;
        }
        seconds += NTestSupport::ThreadSeconds() - begin;
        wall += Seconds(CLOCK_MONOTONIC) - wallBegin;
        process += Seconds(CLOCK_PROCESS_CPUTIME_ID) - processBegin;
    }
    const double runs = double(state.iterations());
    state.counters["bytes"] = double(packed.size());
    state.counters["x_copy"] = copy > 0 ? seconds / runs / copy : 0;
    state.counters["wall_ms"] = wall / runs * 1e3;
    state.counters["process_cpu_ms"] = process / runs * 1e3;
}

void BM_SaveAfterFiveYears(benchmark::State& state)
{
    std::vector<std::uint8_t> packed;
    if (!LateGame(state, packed))
        return;
    Timed(state, packed, [] { return g_GameFlow.SaveGame(SLOT); });
}
BENCHMARK(BM_SaveAfterFiveYears)->Unit(benchmark::kMillisecond);

void BM_PackAfterFiveYears(benchmark::State& state)
{
    std::vector<std::uint8_t> packed;
    if (!LateGame(state, packed))
        return;
    std::vector<std::uint8_t> out;
    Timed(state, packed, [&] { return g_GameFlow.PackGame(out); });
    // The savegame's bytes in one figure, which a change to the save or the packer must keep.
    std::uint32_t hash = 2166136261u;
    for (const std::uint8_t b : out)
        hash = (hash ^ b) * 16777619u;
    state.counters["fnv1a"] = double(hash);
}
BENCHMARK(BM_PackAfterFiveYears)->Unit(benchmark::kMillisecond);

void BM_LoadAfterFiveYears(benchmark::State& state)
{
    std::vector<std::uint8_t> packed;
    if (!LateGame(state, packed) || !g_GameFlow.SaveGame(SLOT))
        return;
    Timed(state, packed, [] { return g_GameFlow.LoadGame(SLOT); });
}
BENCHMARK(BM_LoadAfterFiveYears)->Unit(benchmark::kMillisecond);

void BM_LoadFromBytesAfterFiveYears(benchmark::State& state)
{
    std::vector<std::uint8_t> packed;
    if (!LateGame(state, packed))
        return;
    Timed(state, packed, [&] { return g_GameFlow.LoadGameFromBytes(packed.data(), packed.size()); });
}
BENCHMARK(BM_LoadFromBytesAfterFiveYears)->Unit(benchmark::kMillisecond);

// The unpacked bytes of the late game, as a save writes them.
std::vector<std::uint8_t> GameBytes()
{
    CMemStream measure;
    g_GameFlow.WriteGame(measure);
    std::vector<std::uint8_t> bytes(measure.GetPosition());
    CMemStream real(bytes.data(), std::uint32_t(bytes.size()));
    g_GameFlow.WriteGame(real);
    return bytes;
}

void BM_WriteBlocksAfterFiveYears(benchmark::State& state)
{
    std::vector<std::uint8_t> packed;
    if (!LateGame(state, packed))
        return;
    std::vector<std::uint8_t> bytes = GameBytes();
    Timed(state, packed, [&] {
        CMemStream s(bytes.data(), std::uint32_t(bytes.size()));
        g_GameFlow.WriteGame(s);
        return s.GetPosition() == bytes.size();
    });
}
BENCHMARK(BM_WriteBlocksAfterFiveYears)->Unit(benchmark::kMillisecond);

// The packer over the game's bytes, as the game packs them (pieces 0: shared among the packer's
// threads) or in the given number of pieces (1: on the calling thread alone).
void PackBytes(benchmark::State& state, unsigned pieces)
{
    std::vector<std::uint8_t> packed;
    if (!LateGame(state, packed))
        return;
    const std::vector<std::uint8_t> bytes = GameBytes();
    std::vector<std::uint8_t> out(bytes.size() + 4);
    const auto n = std::uint32_t(bytes.size());
    Timed(state, packed, [&] {
        const std::uint32_t size = pieces == 0 ? CompressSavegame(bytes.data(), out.data(), n)
                                               : CompressSavegameInPieces(bytes.data(), out.data(), n, pieces);
        return size == packed.size();
    });
}

void BM_PackBytesAfterFiveYears(benchmark::State& state)
{
    PackBytes(state, 0);
}
BENCHMARK(BM_PackBytesAfterFiveYears)->Unit(benchmark::kMillisecond);

void BM_PackBytesOnOneThreadAfterFiveYears(benchmark::State& state)
{
    PackBytes(state, 1);
}
BENCHMARK(BM_PackBytesOnOneThreadAfterFiveYears)->Unit(benchmark::kMillisecond);

void BM_UnpackAfterFiveYears(benchmark::State& state)
{
    std::vector<std::uint8_t> packed;
    if (!LateGame(state, packed))
        return;
    std::vector<std::uint8_t> out(SavegameUnpackedSize(packed.data(), packed.size()));
    Timed(state, packed,
          [&] { return DecompressSavegame(packed.data(), packed.size(), out.data(), out.size()) == out.size(); });
}
BENCHMARK(BM_UnpackAfterFiveYears)->Unit(benchmark::kMillisecond);

void BM_ReadBlocksAfterFiveYears(benchmark::State& state)
{
    std::vector<std::uint8_t> packed;
    if (!LateGame(state, packed))
        return;
    const std::vector<std::uint8_t> bytes = GameBytes();
    Timed(state, packed, [&] {
        CMemStream s(bytes.data(), std::uint32_t(bytes.size()));
        g_GameFlow.ReadGame(s);
        return s.GetPosition() == bytes.size();
    });
}
BENCHMARK(BM_ReadBlocksAfterFiveYears)->Unit(benchmark::kMillisecond);

}  // namespace
