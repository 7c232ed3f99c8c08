// Sea routes on the demo map (1216 x 960 cells), loaded through the archive manager as the game
// loads it.
// - BM_FindPathRandomWaterPairs: the game's FindPath for 10,000 random pairs of water points,
//   each route timed on its own (median and 99th percentile).
// - BM_GridAStarRandomWaterPairs: a plain 8-neighbour A* with a binary heap over the same water
//   grid, for the first 1,000 of the same pairs. Target: FindPath's median at most a tenth of
//   this one's.
// - BM_TownRoutes: the route between every ordered pair of the 60 towns as the town-route cache
//   makes it, against the shortest 8-neighbour water path between them: the median and worst
//   ratio of the lengths and the routes that touch land by the game's own line test. Targets:
//   worst ratio at most 1.25, no route over land.
#include "Simulation/CRandom.h"
#include "Simulation/Map/CNavData.h"
#include "Support/CArchiveManager.h"
#include "Support/CIniFile.h"
#include "datagen/CSeaRouteCheck.h"
#include "datagen/CWaterGrid.h"

#include "support/BenchOnce.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <memory>
#include <vector>

namespace {

constexpr int PAIRS = 10000;
constexpr int GRID_PAIRS = 1000;

struct SDemoNav {
    NVelLib::CArchiveManager archives;
    std::vector<MapPos> from, to;
    std::vector<NDemoData::SSeaTown> towns;
    std::unique_ptr<CWaterGrid> grid;
    bool ok = false;
    SDemoNav()
    {
        NVelLib::g_pArchiveMgr = &archives;
        if (!archives.AddArchive(TM2_GAMEDATA_DIR) || !CNavData::Init())
            return;
        grid = std::make_unique<CWaterGrid>(*CNavData::Get());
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
        // The towns stand at their approach points.
        NVelLib::CIniFile ini;
        if (!ini.LoadRes("./Data/verstecke.ini", nullptr))
            return;
        for (std::uint32_t i = 0; i < 60; ++i) {
            char key[16], text[32];
            std::snprintf(key, sizeof key, "Pos%u", i);
            ini.GetPrivateProfileStringA("AnfahrPos", key, "", text, sizeof text);
            int x, y;
            if (std::sscanf(text, "%d,%d", &x, &y) != 2)
                return;
            towns.push_back({MapPos(x, y), "town " + std::to_string(i)});
        }
        ok = true;
    }
};

SDemoNav& Demo()
{
    static SDemoNav demo;
    return demo;
}

double Percentile(std::vector<double> values, double share)
{
    std::sort(values.begin(), values.end());
    return values[std::min(values.size() - 1, std::size_t(double(values.size()) * share))];
}

void BM_FindPathRandomWaterPairs(benchmark::State& state)
{
    SDemoNav& demo = Demo();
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
    state.counters["median_us"] = Percentile(micros, 0.5);
    state.counters["p99_us"] = Percentile(micros, 0.99);
    state.counters["max_us"] = Percentile(micros, 1.0);
    state.counters["points_per_route"] = double(points) / (double(PAIRS) * double(state.iterations()));
    state.SetItemsProcessed(std::int64_t(state.iterations()) * PAIRS);
}

void BM_GridAStarRandomWaterPairs(benchmark::State& state)
{
    SDemoNav& demo = Demo();
    if (!demo.ok) {
        state.SkipWithError(("no demo navigation data: " + CNavData::LastError()).c_str());
        return;
    }
    std::vector<double> micros(GRID_PAIRS);
    for (auto _ : state) {
        for (int i = 0; i < GRID_PAIRS; ++i) {
            const auto t0 = std::chrono::steady_clock::now();
            benchmark::DoNotOptimize(
                demo.grid->ShortestPath(demo.from[std::size_t(i)].ToGrid(), demo.to[std::size_t(i)].ToGrid()));
            const auto t1 = std::chrono::steady_clock::now();
            micros[std::size_t(i)] = std::chrono::duration<double, std::micro>(t1 - t0).count();
        }
    }
    state.counters["median_us"] = Percentile(micros, 0.5);
    state.counters["p99_us"] = Percentile(micros, 0.99);
    state.SetItemsProcessed(std::int64_t(state.iterations()) * GRID_PAIRS);
}

void BM_TownRoutes(benchmark::State& state)
{
    SDemoNav& demo = Demo();
    if (!demo.ok) {
        state.SkipWithError(("no demo navigation data: " + CNavData::LastError()).c_str());
        return;
    }
    std::vector<NDemoData::CSeaRouteCheck::SRoute> routes;
    for (auto _ : state) {
        const NDemoData::CSeaRouteCheck check(*CNavData::Get(), demo.towns);
        routes = check.Routes();
    }
    std::vector<double> ratios;
    double overLand = 0, tooLong = 0;
    for (const auto& r : routes) {
        ratios.push_back(r.Ratio());
        overLand += r.landFrom.IsInvalid() ? 0 : 1;
        tooLong += r.Ratio() > NDemoData::CSeaRouteCheck::MAX_RATIO ? 1 : 0;
    }
    state.counters["pairs"] = double(routes.size());
    state.counters["median_ratio"] = Percentile(ratios, 0.5);
    state.counters["worst_ratio"] = Percentile(ratios, 1.0);
    state.counters["over_1.25"] = tooLong;
    state.counters["over_land"] = overLand;
}

}  // namespace

BENCHMARK(BM_FindPathRandomWaterPairs)->Unit(benchmark::kMillisecond)->Iterations(NTestSupport::BenchIterations(3));
BENCHMARK(BM_GridAStarRandomWaterPairs)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_TownRoutes)->Unit(benchmark::kMillisecond)->Iterations(1);
