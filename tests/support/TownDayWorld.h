// A world whose towns live their days: n towns over the four nations, each with a local trader
// whose office holds houses for its people and workshops of two of the town's goods, the town's
// daily event queued, and the player with an info record, an active account and an office in
// the first town. Consumption is one unit per inhabitant and day for goods 0-18.
#pragma once

#include "Simulation/CHaendler.h"
#include "Simulation/CWelt.h"
#include "Simulation/Events/CEventTownDaily.h"
#include "Simulation/Kontor/CKontor.h"
#include "Simulation/Towns/CStadt.h"
#include "Simulation/Towns/ProductionData.h"
#include "support/SimulationFixtures.h"

namespace NSimFixtures {

// A town's office for a trader: houses x 120 places, finished workshops of two kinds.
inline CKontor& AddHousingOffice(CStadt& town, CHaendler& trader, std::uint16_t houses, std::uint8_t kindA,
                                 std::uint8_t kindB)
{
    CKontor& office = *g_Kontors.Get(CreateKontor(trader.GetHandle(), town.GetHandle()));
    office.GetLink().houses = houses;
    std::uint8_t finished[16] = {};
    const std::uint8_t unfinished[16] = {};
    finished[kindA % 16] = 2;
    finished[kindB % 16] = 1;
    office.RebuildEnterprises(finished, unfinished);
    office.GetLink().workshops = 3;
    return office;
}

// The offices' houses take the people in (the counts stand in for buildings of the town's
// house list, which this world does not lay out).
inline void HouseThePeople(CStadt& town, std::int32_t people)
{
    std::int32_t room = 0;
    for (CKontor* o = g_Kontors.Get(town.GetFirstKontorHandle()); o != nullptr;
         o = g_Kontors.Get(o->GetNextKontorInTown())) {
        o->GetLink().tenants = 0;
        room += o->GetLink().GetFreeRoom();
    }
    town.SetHousing(std::uint16_t(room), std::uint16_t(room));
    town.SetPopulationTarget(people);
}

inline void BuildTownDayWorld(int towns, bool dailyEvents = true)
{
    Reset();
    g_Welt.Init();
    SetFASS(1000);
    for (unsigned g = 0; g < 19; ++g)
        NProduction::Tables().consumptionRate[g] = 65536;
    NProduction::Tables().consumptionRate[19] = 0;

    const CHaendlerHandle playerHandle = g_Traders.Alloc();
    CHaendler& player = *g_Traders.Get(playerHandle);
    player.SetKind(CHaendler::KIND_PLAYER);
    player.EnsureInfo();
    player.GetAccount().Init(50000, 1);
    player.SetNation(0);
    for (unsigned n = 0; n < 4; ++n)
        player.SetReputationRaw(n, 60 << 16);
    SetPlayerHandle(playerHandle);

    for (int i = 0; i < towns; ++i) {
        const CStadtHandle h = g_Towns.Alloc();
        g_Welt.SetTownAtIndex(h, std::uint32_t(i));
        CStadt& town = *g_Towns.Get(h);
        const std::uint8_t nation = std::uint8_t(i % 4);
        town.AddToNation(nation);
        if (i < 4)
            town.SetWarningFlags(WARN_GOVERNOR_SEAT);
        town.InitRegion(std::uint32_t(i % 4), std::uint32_t(i % 8), std::uint16_t(0x3u << (i % 14)));
        const std::uint16_t people = std::uint16_t(900 + 97 * i);
        town.SetPopulation(people);
        town.SetUpStartStock();

        CHaendler& local = *g_Traders.Get(g_Traders.Alloc());
        local.SetKind(CHaendler::KIND_LOCAL_TRADER);
        local.GetAccount().Init(400000, 0);
        local.SetNation(nation);
        local.SetHomeTown(h);
        AddHousingOffice(town, local, std::uint16_t(people / 120 + 2), std::uint8_t(i % 14), std::uint8_t(i % 14 + 1));
        if (i == 0)
            AddHousingOffice(town, player, 3, 0, 9);
        town.SetUnemployed(people);
        HouseThePeople(town, people);
        town.AlterSailors(50);
        if (dailyEvents)
            CreateTownDailyEvent(h);
    }
}

}  // namespace NSimFixtures
