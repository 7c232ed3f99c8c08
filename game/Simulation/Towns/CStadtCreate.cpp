/*
 * Builds the 60 towns of a new game in one run and founds later towns one at a time. Create loads
 * the town records, spreads the start workshops over them and then runs InitTown for the numbers 0
 * to 59. The workshop counts travel inside the CTownDataList: DistributeStartSites writes them and
 * SetUpStartProduction reads them back. InitTown puts up the public buildings first, then the
 * local trader's workshops and houses, from which the first population follows. FoundTown takes a
 * shorter path with a market only and gives the player the licence.
 */
#include "Simulation/Towns/CStadtCreate.h"

#include "Simulation/CHaendler.h"
#include "Simulation/CNation.h"
#include "Simulation/CWelt.h"
#include "Simulation/Events/CEventBase.h"
#include "Simulation/Events/CEventTownDaily.h"
#include "Simulation/Events/Letters/CChronicleNewTown.h"
#include "Simulation/Events/Messages/CMessageSystem.h"
#include "Simulation/Kontor/CKontor.h"
#include "Simulation/Map/CNavData.h"
#include "Simulation/Map/CSchatzPosTable.h"
#include "Simulation/Towns/BuildingGoods.h"
#include "Simulation/Towns/CNPC.h"
#include "Simulation/Towns/CStadt.h"
#include "Simulation/Towns/CTownData.h"

#include "OrvaneException.h"
#include "Simulation/Towns/ProductionData.h"
#include "Support/CIniFile.h"

#include <algorithm>
#include <cstdio>

CStadtCreate::SStartOrder CStadtCreate::ReadStartOrder(const NVelLib::CIniFile& ini)
{
    // Keys missing from the file leave a list length of 60 and a town number of 0.
    SStartOrder order;
    for (unsigned k = 0; k < 3; ++k) {
        char key[8];
        std::snprintf(key, sizeof key, "Liste%u", k + 1);
        // Kept as a byte, then within 1 and 60: longer lists would read past the order list and
        // a length of 0 would never end a pass.
        const auto length = static_cast<uint8_t>(ini.GetPrivateProfileIntA("Listen", key, 60));
        // The cast to a byte comes before the limits: an entry of 300 becomes 44, and 256 becomes
        // 0 and then 1.
        order.lengths[k] = std::clamp<uint8_t>(length, 1, kOrderLength);
    }
    for (unsigned p = 0; p < kOrderLength; ++p) {
        char key[12];
        std::snprintf(key, sizeof key, "Stadt%u", p);
        order.towns[p] = static_cast<uint8_t>(ini.GetPrivateProfileIntA("Staedte", key, 0));
    }
    return order;
}

// Small values count as 6000, so the result is at least 3. kNewGameSize gives (81250 + 1200) /
// 2400 = 34.
unsigned CStadtCreate::StartSitesPerGood(uint32_t sizeValue)
{
    return (std::max<uint32_t>(sizeValue, 6000) + 1200) / 2400;
}

// Each good is handed out on its own, in passes over the first lengths[phase] entries of the one
// order list. The last pass may stop in the middle, as soon as left reaches 0.
void CStadtCreate::DistributeStartSites(CTownDataList& towns, const SStartOrder& order, unsigned n)
{
    for (uint8_t g = 0; g < NProduction::kWorkshopGoods; ++g) {
        unsigned left = n, phase = 0, pos = 0, found = 0;
        while (left > 0) {
            const uint8_t t = order.towns[pos];
            // One visit gives a town at most one workshop of the good, in the first of its five
            // slots that matches.
            for (unsigned i = 0; i < 5; ++i) {
                if (towns.GetWare(t, i) == g) {
                    towns.AddStartSite(t, i);
                    --left;
                    ++found;
                    break;
                }
            }
            ++pos;
            if (pos >= order.lengths[phase]) {
                if (found == 0)
                    break;  // a whole pass placed nothing: no listed town makes the good
                // When another pass like this one would hand out more than is left, the next list
                // length takes over. With n = 34 and 10 makers, left falls to 24, 14 and 4; after
                // the third pass 10 > 4 and phase becomes 1.
                if (found > left && phase < 2)
                    ++phase;
                pos = 0;
                found = 0;
            }
        }
    }
}

// ---------------------------------------------------------------------------------------------
// Creation of the towns

namespace {

// Public buildings of a new town, owned by no trader.
constexpr uint8_t kPublicBuildings[] = {NBuildings::TYPE_MARKET, NBuildings::TYPE_TAVERN, NBuildings::TYPE_SHIPYARD,
                                        NBuildings::TYPE_CHURCH};
constexpr unsigned kTowers = 2, kTowersGovernor = 5;
// People of one house.
constexpr int32_t kHouseRoom = 120;

void CreateCharacter(uint32_t type, uint32_t handle)
{
    // The characters join the town once their kinds are part of the game; until then a type
    // without a registered kind is not created.
    CNPCHandler& npcs = GetNPCHandler();
    if (!npcs.IsRegistered(type))
        return;
    const CNPC::SCreateData data{type, handle};
    npcs.CreateElement(&data);
}

// Bit g stands for good g, so a town with the goods 0 and 3 gets the mask 9. Slot values from 16
// up do not fit the 16 bits and are left out.
uint16_t ProductionMaskOf(const CTownDataList& towns, unsigned k)
{
    uint16_t mask = 0;
    for (unsigned i = 0; i < 5; ++i) {
        const unsigned g = towns.GetWare(k, i);
        if (g < 16)
            mask = uint16_t(mask | (1u << g));
    }
    return mask;
}

void PlaceAtSite(CStadt& town, unsigned k)
{
    // An approach point that is already taken (or missing) answers (-1, -1).
    std::int16_t x = -1, y = -1;
    CSchatzPosTable::Of(CSchatzPosTable::TOWN_APPROACH).ReservePos(std::uint16_t(k), x, y);
    town.PlaceAt(x, y);
}

CStadt* NewTown()
{
    const CStadtHandle handle = g_Towns.Alloc();
    CStadt* town = g_Towns.Get(handle);
    if (town == nullptr)
        throw NOrvane::CException(0, "CStadtCreate: out of memory");
    return town;
}

}  // namespace

void CStadtCreate::Create(uint32_t sizeValue)
{
    CTownDataList towns;
    towns.LoadStaedteIni();
    NTownData::InstallSupply(towns);
    const SStartOrder order = ReadStartOrder(*NProduction::OpenDataIni(kStartIni));
    DistributeStartSites(towns, order, StartSitesPerGood(sizeValue));
    // The step is set before the first Alloc, which runs with 60; the loop lowers it to 4 for the
    // later ones.
    g_Towns.SetGrowStep(60);
    for (unsigned k = 0; k < 60; ++k) {
        CStadt* town = NewTown();
        g_Towns.SetGrowStep(4);
        InitTown(towns, k, *town);
        if (CNavData* nav = CNavData::Get())
            nav->SetRouteCacheSize(64);
    }
}

void CStadtCreate::InitTown(const CTownDataList& towns, unsigned k, CStadt& town)
{
    PlaceAtSite(town, k);
    town.InitLayout(uint8_t(k), false, &towns);
    const uint8_t nation = towns.GetNation(k);
    // The number is tested before GetNation is asked, and a bad record stops the whole creation
    // before the town joins a nation.
    if (nation >= 4 || g_Welt.GetNation(nation) == nullptr)
        throw NOrvane::CException(0, "CStadtCreate: Invalid Nation (town %u \"%s\" in %s)", k,
                                  NTownData::GetTownName(k) != nullptr ? NTownData::GetTownName(k) : "?",
                                  NTownData::kStaedteIni);
    town.AddToNation(nation);
    const uint32_t handle = town.GetHandle().GetValue();
    if (towns.IsGovernorSeat(k)) {
        town.SetWarningFlags(WARN_GOVERNOR_SEAT);
        // Character 1 has to come first, because character 9 is created with the handle of that
        // NPC and not with the town's. While type 1 is not registered, neither appears.
        CreateCharacter(1, handle);
        if (CNPC* governor = town.FindNPCOfType(1))
            CreateCharacter(9, governor->GetHandle().GetValue());
    } else if (towns.IsViceroySeat(k)) {
        town.SetWarningFlags(WARN_VICEROY_SEAT | WARN_GOVERNOR_SEAT);
        CreateCharacter(2, handle);
    }
    CreateCharacter(14, handle);
    town.InitRegion(uint32_t(towns.GetRegion(k)), uint32_t(towns.GetMiniRegion(k)), ProductionMaskOf(towns, k));
    const uint8_t table = towns.GetTableIndex(k);
    // The first town to claim a table index keeps it; a later record with the same index does not
    // replace it.
    if (table < 60 && g_Welt.GetTownHandle(table).IsEmpty())
        g_Welt.SetTownAtIndex(town.GetHandle(), table);
    // An empty owner handle is enough here, since these types belong to no office. The results are
    // not looked at: a town whose layout lacks a site simply goes without that building.
    for (const uint8_t type : kPublicBuildings)
        town.CreateBuilding(CHaendlerHandle(), type, false);
    const unsigned towers = towns.IsGovernorSeat(k) ? kTowersGovernor : kTowers;
    for (unsigned i = 0; i < towers; ++i)
        town.CreateBuilding(CHaendlerHandle(), NBuildings::TYPE_TOWER, false);
    // Market and tavern have marked their ground by now, so the plot search for workshops and
    // houses works around them.
    SetUpStartProduction(towns, k, town);
    town.SetUpStartStock();
    CreateTownDailyEvent(town.GetHandle());
    town.SetFlags(TOWN_START_BUILDINGS);
}

// The steps build on each other: workshops set the number of houses, finished buildings let the
// office hire, and the hired workers set the population. Without a trader the town keeps its
// public buildings and nothing else happens here.
void CStadtCreate::SetUpStartProduction(const CTownDataList& towns, unsigned k, CStadt& town)
{
    CHaendler* trader = CreateLocalTrader(town.GetHandle(), g_Welt.GetRandom().Next());
    if (trader == nullptr)
        return;
    const NProduction::SProductionTables& tables = NProduction::Tables();
    int32_t people = 0;
    for (unsigned i = 0; i < 5; ++i) {
        const uint8_t good = towns.GetWare(k, i);
        if (good >= 16)
            continue;
        for (unsigned n = towns.GetStartSites(k, i); n > 0; --n) {
            town.CreateBuilding(trader->GetHandle(), good, false);
            people += 4 * tables.workersPerWorkshop[good];
        }
    }
    // A quarter is added as reserve, and a started block of 120 people gets a whole house. Two
    // workshops of 30 workers give 240 people, 300 with the reserve, and so three houses (300,
    // 180, 60).
    for (int32_t c = people + people / 4; c > 0; c -= kHouseRoom)
        town.CreateBuilding(trader->GetHandle(), NBuildings::TYPE_HOUSE, false);
    // Finishing comes before Recount and Hire, so that the office counts completed buildings when
    // it takes on workers.
    town.GetHouseList().FinishAll();
    int32_t workers = 0;
    if (CKontor* office = FindKontor(trader->GetHandle(), town.GetHandle())) {
        office->Recount();
        int32_t offered = 10000;
        office->GetEnterprises().Hire(offered, 1, 1);
        workers = office->GetEnterprises().GetWorkers();
    }
    town.UpdateDaily();
    // Each worker stands for four people, as in the house estimate: 50 workers and 20 unemployed
    // make 220. The cap keeps the sum within the 16-bit population.
    town.SetPopulation(uint16_t(std::min<int32_t>(town.GetUnemployed() + 4 * workers, 65535)));
}

CStadtHandle FoundTown(unsigned k, uint8_t nation)
{
    // All refusals come before NewTown, so a refused call leaves no half-made town behind. The
    // nation number is tested before it is used for the lookup.
    CNation* owner = nation < 4 ? g_Welt.GetNation(nation) : nullptr;
    if (owner == nullptr || g_Traders.Get(GetPlayerHandle()) == nullptr || k < 60 || k > 75)
        return CStadtHandle();
    bool isSlot = false;
    for (unsigned s = 0; s < 4; ++s)
        isSlot = isSlot || owner->GetNewTownSlot(s) == k;
    if (!isSlot)
        return CStadtHandle();
    CStadt* town = NewTown();
    CTownDataList towns;
    towns.LoadStaedteIni();
    PlaceAtSite(*town, k);
    // Unlike the towns of a new game, a founded town gets expansion zones with its layout.
    town->InitLayout(uint8_t(k), true, &towns);
    town->AddToNation(nation, true);
    town->MakePlayerTown();
    town->InitRegion(uint32_t(towns.GetRegion(k)), uint32_t(towns.GetMiniRegion(k)), ProductionMaskOf(towns, k));
    town->CreateBuilding(CHaendlerHandle(), NBuildings::TYPE_MARKET, false);
    town->SetUpStartStock();
    CreateTownDailyEvent(town->GetHandle());
    // The size follows the slot number, so slot 63 gives 64, and is capped at 255 to fit the byte.
    if (CNavData* nav = CNavData::Get())
        nav->SetRouteCacheSize(uint8_t(std::min<unsigned>(town->GetHandle().GetSlotIndex() + 1, 255)));
    owner->ClearInvalidSlots();
    town->SetLicence(GetPlayerHandle());
    // With the licence held, even a change of 0 stores the full counter.
    town->AddTradeCounter(0);
    CChronicleNewTown::CreateData chronicle;
    chronicle.town = town->GetHandle();
    chronicle.variant = nation;
    FileLetter(&chronicle);
    GetMessageSystem().PostMessage(47, town->GetHandle().GetValue(), 0, 0);
    CreateCharacter(14, town->GetHandle().GetValue());
    // A handler may touch the world: the handle is kept before it runs.
    const CStadtHandle founded = town->GetHandle();
    TownAddedSignal.emit(founded);
    return founded;
}
