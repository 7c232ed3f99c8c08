// FindPath latency on the demo sea map (1216 x 960 cells): 10,000 random pairs of water points,
// each route timed on its own; the median and the 99th percentile are reported as counters.
#include "Simulation/CRandom.h"
#include "Simulation/Map/CNavData.h"
#include "Support/CArchiveManager.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <vector>

namespace {

constexpr int PAIRS = 10000;

struct SDemoNav {
    NVelLib::CArchiveManager archives;
    std::vector<MapPos> from, to;
    bool ok = false;
    SDemoNav()
    {
        NVelLib::g_pArchiveMgr = &archives;
        if (!archives.AddArchive(TM2_GAMEDATA_DIR) || !CNavData::Init())
            return;
        CRandom random(20261221);
        const auto water = [&] {
            for (;;) {
                const MapPos p(std::int32_t(random.Next(4864)), std::int32_t(random.Next(3840)));
                if (CNavData::Get()->IsWater(p))
                    return p;
            }
        };
        for (int i = 0; i < PAIRS; ++i) {
            from.push_back(water());
            to.push_back(water());
        }
        ok = true;
    }
};

void BM_FindPathRandomWaterPairs(benchmark::State& state)
{
    static SDemoNav demo;
    if (!demo.ok) {
        state.SkipWithError(("no demo navigation data: " + CNavData::LastError()).c_str());
        return;
    }
    CNavData& nav = *CNavData::Get();
    std::vector<double> micros(PAIRS);
    std::size_t points = 0;
    for (auto _ : state) {
        for (int i = 0; i < PAIRS; ++i) {
            const MapPos ends[2] = {demo.from[std::size_t(i)], demo.to[std::size_t(i)]};
            const CPosList request(ends, 2);
            const auto t0 = std::chrono::steady_clock::now();
            CPosList* route = nullptr;
            CStadtHandle a, b;
            const bool owned = nav.FindPath(request, route, a, b);
            const auto t1 = std::chrono::steady_clock::now();
            points += route ? route->Length() : 0;
            if (owned)
                delete route;
            micros[std::size_t(i)] = std::chrono::duration<double, std::micro>(t1 - t0).count();
        }
    }
    std::sort(micros.begin(), micros.end());
    state.counters["median_us"] = micros[PAIRS / 2];
    state.counters["p99_us"] = micros[PAIRS * 99 / 100];
    state.counters["max_us"] = micros.back();
    state.counters["points_per_route"] = double(points) / (double(PAIRS) * double(state.iterations()));
    state.SetItemsProcessed(std::int64_t(state.iterations()) * PAIRS);
}

}  // namespace

BENCHMARK(BM_FindPathRandomWaterPairs)->Unit(benchmark::kMillisecond)->Iterations(3);
