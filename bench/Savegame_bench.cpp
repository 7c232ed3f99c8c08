// Save and load of a late-game world on the demo data, loaded through the archive manager as the
// game loads it: the navigation data of the demo sea map, the 60 towns at their approach points
// ("./Data/verstecke.ini"), a computer trader at home in each, and 200 or 1,000 of their convoys
// under way between towns (each sent off by StarteFahrtZu, so its way is a cached town route). The
// convoys belong to the computer traders: the player's own are bounded by his rank. A load resets the game,
// reads the navigation data again and rebuilds every convoy's town route. Targets: save and load
// each under 20 ms with 1,000 convoys. The file size is reported as a counter.
#include "Simulation/CBattleConst.h"
#include "Simulation/CHaendler.h"
#include "Simulation/CWelt.h"
#include "Simulation/Convoys/CConvoyCreate.h"
#include "Simulation/Convoys/CKonvoi.h"
#include "Simulation/Convoys/CSchiff.h"
#include "Simulation/Map/CMapObjectList.h"
#include "Simulation/Map/CNavData.h"
#include "Simulation/Towns/CStadt.h"
#include "Support/CArchiveManager.h"
#include "Support/CIniFile.h"
#include "Synchronisation/CGameFlow.h"
#include "services/CUserFiles.h"
#include "support/SimulationFixtures.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <vector>

namespace {

NVelLib::CArchiveManager& Archives()
{
    static NVelLib::CArchiveManager archives;
    static const bool mounted = archives.AddArchive(TM2_GAMEDATA_DIR);
    (void)mounted;
    return archives;
}

// Builds the world; false (with the reason) when the demo data cannot be read.
bool BuildWorld(int convoys, std::string& error)
{
    NVelLib::g_pArchiveMgr = &Archives();
    NSimFixtures::RegisterClasses();
    g_GameFlow.Reset();
    CBattleConst::Reset();
    g_Welt.Init();
    CMapObjectList::Get().Clear();
    CMapObjectList::Get().Reset();
    InstallTownLookups();
    if (!CNavData::Init()) {
        error = "no demo navigation data: " + CNavData::LastError();
        return false;
    }
    NVelLib::CIniFile ini;
    if (!ini.LoadRes("./Data/verstecke.ini", nullptr)) {
        error = "no ./Data/verstecke.ini";
        return false;
    }
    const CHaendlerHandle player = g_Traders.Alloc();
    g_Traders.Get(player)->SetKind(CHaendler::KIND_PLAYER);
    SetPlayerHandle(player);
    std::vector<CStadtHandle> towns;
    std::vector<CHaendlerHandle> traders;
    for (std::uint32_t i = 0; i < 60; ++i) {
        char key[16], text[32];
        std::snprintf(key, sizeof key, "Pos%u", i);
        ini.GetPrivateProfileStringA("AnfahrPos", key, "", text, sizeof text);
        int x, y;
        if (std::sscanf(text, "%d,%d", &x, &y) != 2) {
            error = "no approach point for town " + std::to_string(i);
            return false;
        }
        const CStadtHandle town = g_Towns.Alloc();
        g_Welt.SetTownAtIndex(town, i);
        g_Towns.Get(town)->AddToNation(std::uint8_t(i % 4));
        g_Towns.Get(town)->PlaceAt(std::int16_t(x), std::int16_t(y));
        g_Traders.Get(player)->SetReputationRaw(std::uint8_t(i % 4), 50 << 16);
        const CHaendlerHandle trader = g_Traders.Alloc();
        g_Traders.Get(trader)->SetKind(CHaendler::KIND_LOCAL_TRADER);
        g_Traders.Get(trader)->SetNation(std::uint8_t(i % 4));
        g_Traders.Get(trader)->SetHomeTown(town);
        towns.push_back(town);
        traders.push_back(trader);
    }
    CNavData::Get()->SetRouteCacheSize(59);
    // Convoys between pairs of towns spread over the map.
    for (int k = 0; k < convoys; ++k) {
        const std::size_t from = std::size_t(k) % 60,
                          to = (from + 1 + (std::size_t(k) / 60 * 7 + std::size_t(k) % 13) % 59) % 60;
        CKonvoi* convoy =
            CConvoyCreate::NewKonvoiFromShip(CreateSchiff(towns[from], traders[from], 2), CCaptainHandle());
        if (convoy == nullptr || to == from || !convoy->StarteFahrtZu(towns[to])) {
            error = "convoy " + std::to_string(k) + " did not set sail";
            return false;
        }
    }
    return true;
}

void BM_SaveGame(benchmark::State& state)
{
    std::string error;
    if (!BuildWorld(int(state.range(0)), error)) {
        state.SkipWithError(error.c_str());
        return;
    }
    for (auto _ : state)
        benchmark::DoNotOptimize(g_GameFlow.SaveGame("bench"));
    const std::string path = GetUserFiles().FilePath(CUserFiles::SAVE) + "bench.tm2";
    state.counters["file_bytes"] = static_cast<double>(std::filesystem::file_size(path));
}
BENCHMARK(BM_SaveGame)->Arg(200)->Arg(1000)->Unit(benchmark::kMillisecond);

void BM_LoadGame(benchmark::State& state)
{
    std::string error;
    if (!BuildWorld(int(state.range(0)), error)) {
        state.SkipWithError(error.c_str());
        return;
    }
    g_GameFlow.SaveGame("bench");
    bool ok = true;
    for (auto _ : state)
        ok = g_GameFlow.LoadGame("bench") && ok;
    if (!ok)
        state.SkipWithError("the savegame did not load");
    std::size_t underWay = 0;
    for (const CKonvoi* c = g_Convoys.GetFirst(); c != nullptr; c = g_Convoys.GetNext(c->GetHandle()))
        underWay += c->GetWay() != nullptr ? 1 : 0;
    state.counters["under_way"] = double(underWay);
}
BENCHMARK(BM_LoadGame)->Arg(200)->Arg(1000)->Unit(benchmark::kMillisecond);

void BM_PackOnly(benchmark::State& state)
{
    std::string error;
    if (!BuildWorld(int(state.range(0)), error)) {
        state.SkipWithError(error.c_str());
        return;
    }
    std::vector<std::uint8_t> packed;
    for (auto _ : state)
        benchmark::DoNotOptimize(g_GameFlow.PackGame(packed));
    state.counters["packed_bytes"] = static_cast<double>(packed.size());
}
BENCHMARK(BM_PackOnly)->Arg(200)->Arg(1000)->Unit(benchmark::kMillisecond);

}  // namespace
