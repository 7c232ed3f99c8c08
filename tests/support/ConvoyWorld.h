// A world for convoys at work on the demo map: towns at the demo towns' places (slot = town
// number, so the demo distance table fits), two nations, stocks that give each town goods to
// offer and goods it lacks, and computer traders with money and good standing.
#pragma once

#include "Simulation/CGoods.h"
#include "Simulation/CNation.h"
#include "Simulation/CTradePrice.h"
#include "Simulation/Convoys/CAutoTradeRoute.h"
#include "Simulation/Convoys/CCaptain.h"
#include "Simulation/Convoys/CConvoyCreate.h"
#include "Simulation/Events/Messages/CMessageSystem.h"
#include "Simulation/Map/CDistanceMap.h"
#include "Simulation/Towns/ProductionData.h"
#include "support/VoyageWorld.h"

#include <fstream>
#include <string>
#include <vector>

namespace NConvoyWorld {

// The towns' places as the generator wrote them into "./Data/verstecke.ini".
inline std::vector<MapPos> DemoTownPlaces()
{
    std::ifstream in(std::string(TM2_GAMEDATA_DIR) + "/Data/verstecke.ini");
    std::vector<MapPos> places;
    std::string line;
    bool section = false;
    while (std::getline(in, line)) {
        if (!line.empty() && line[0] == '[') {
            section = line.rfind("[AnfahrPos]", 0) == 0;
            continue;
        }
        unsigned i = 0, x = 0, y = 0, k = 0;
        if (section && std::sscanf(line.c_str(), "Pos%u=%u,%u,%u", &i, &x, &y, &k) == 4 && i == places.size())
            places.push_back(MapPos(std::int32_t(x), std::int32_t(y)));
    }
    return places;
}

struct CConvoyWorld : NVoyageTest::CVoyageWorld {
    std::vector<CStadtHandle> towns;
    std::vector<CHaendlerHandle> traders;

    void SetUp() override
    {
        CVoyageWorld::SetUp();
        UseDemoSea();
        SetFASS(1000);
        auto& tables = NProduction::Tables();
        for (unsigned g = 0; g < 19; ++g)
            tables.consumptionRate[g] = 65536;
        tables.consumptionRate[19] = 0;
        for (std::uint8_t g = 0; g < 20; ++g)
            CTradePrice::SetBasePrice(g, std::uint16_t(20 + 5 * g));
        g_DistanceMap.Load();
        g_Traders.Get(player)->SetReputationRaw(0, 50 << 16);
        g_Traders.Get(player)->GetAccount().Init(100000, 0);
    }
    void TearDown() override
    {
        CVoyageWorld::TearDown();
        SetFASS(BUILTIN_FASS);
    }

    // The first n demo towns, alternating between nations 0 and 1; town i offers the goods
    // g with (g + i) % 4 == 0 and lacks the others.
    void AddDemoTowns(unsigned n)
    {
        const std::vector<MapPos> places = DemoTownPlaces();
        ASSERT_GE(places.size(), n);
        for (unsigned i = 0; i < n; ++i) {
            const CStadtHandle h = g_Towns.Alloc();
            ASSERT_EQ(h.GetSlotIndex(), i) << "the slot is the town number";
            CStadt& town = *g_Towns.Get(h);
            town.AddToNation(std::uint8_t(i % 2));
            town.PlaceAt(std::int16_t(places[i].x), std::int16_t(places[i].y));
            town.SetFlags(TOWN_KNOWN);
            town.SetPopulation(2000);
            for (std::uint8_t g = 0; g < 20; ++g)
                town.GetGoods().SetBarrels(g, std::int16_t((g + i) % 4 == 0 ? 600 : 15));
            town.AlterSailors(500);
            town.ConsumeDaily();
            town.UpdateThresholds();
            for (std::uint8_t g = 0; g < 20; ++g)
                town.GetGoods().SetBarrels(g, std::int16_t((g + i) % 4 == 0 ? 600 : 15));
            g_Welt.SetTownAtIndex(h, i);
            towns.push_back(h);
        }
    }

    // A computer trader of the town's nation living there, with money and a convoy of one ship.
    CKonvoi* AddComputerTrader(CStadtHandle home, std::uint8_t shipType = 3)
    {
        const CHaendlerHandle h = g_Traders.Alloc();
        CHaendler& t = *g_Traders.Get(h);
        t.SetKind(CHaendler::KIND_LOCAL_TRADER);
        t.SetNation(g_Towns.Get(home)->GetNation());
        t.SetReputationRaw(0, 50 << 16);
        t.SetReputationRaw(1, 50 << 16);
        t.SetHomeTown(home);
        t.GetAccount().Init(200000, 0);
        traders.push_back(h);
        return CConvoyCreate::NewKonvoiFromShip(CreateSchiff(home, h, shipType), CCaptainHandle());
    }

    // The player's convoy of one ship lying in the town, under a captain who can sail it on an
    // automatic trade route (navigation 2, barter and combat 1); null when either cannot be made.
    CKonvoi* RouteConvoy(CStadtHandle town, std::uint8_t shipType = 3)
    {
        CKonvoi* convoy = DockedConvoy(town, player, shipType);
        CCaptain* captain = convoy != nullptr ? CreateConvoyCaptain(convoy->GetHandle()) : nullptr;
        if (captain == nullptr)
            return nullptr;
        captain->Navigation = 2;
        captain->Barter = 1;
        captain->Combat = 1;
        convoy->SetCaptain(captain->GetHandle());
        return convoy;
    }

    // A nation's convoy of one ship lying in the town.
    CKonvoi* AddNationConvoy(CStadtHandle town, std::uint32_t type, std::uint8_t shipType = 3)
    {
        return CConvoyCreate::NewKonvoiInTown(CreateSchiff(town, CHaendlerHandle(), shipType), type);
    }

    static void RunDays(unsigned days)
    {
        for (unsigned i = 0; i < days * 256; ++i)
            g_Welt.TimeStep();
    }
};

// Demo towns (six unless a test asks more) and the player's route convoy in the first; the
// messages are cleared before and after each test.
struct CRouteWorld : CConvoyWorld {
    CKonvoi* convoy = nullptr;
    unsigned townCount = 6;
    void SetUp() override
    {
        CConvoyWorld::SetUp();
        AddDemoTowns(townCount);
        convoy = RouteConvoy(towns[0]);
        ASSERT_NE(convoy, nullptr);
        GetMessageSystem().Reset();
    }
    void TearDown() override
    {
        GetMessageSystem().Reset();
        CConvoyWorld::TearDown();
    }
    CAutoTradeRoute& Route() { return *convoy->GetAutoTradeRoute(); }
};

}  // namespace NConvoyWorld
