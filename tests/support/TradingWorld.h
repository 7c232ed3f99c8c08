// A small trading world for round trips, fuzz seeds and benchmarks: one town, the player with an
// office (enterprises, stock, trade settings), a laden player convoy docked in the town with its
// captain, and a tavern captain's record without a character.
#pragma once

#include "Simulation/CHaendler.h"
#include "Simulation/CWelt.h"
#include "Simulation/Convoys/CCaptain.h"
#include "Simulation/Convoys/CConvoyGoods.h"
#include "Simulation/Convoys/CKonvoi.h"
#include "Simulation/Convoys/CSchiff.h"
#include "Simulation/Kontor/CKontor.h"
#include "Simulation/Towns/CStadt.h"
#include "support/SimulationFixtures.h"

namespace NSimFixtures {

// Starts from Reset, so nothing of an earlier world remains, and builds in order of need: the town
// and the player come first because the offices and the convoy take their handles. No event is
// queued here, unlike in BuildSmallWorld.
inline void BuildTradingWorld()
{
    Reset();
    g_Welt.Init();
    const CStadtHandle townHandle = g_Towns.Alloc();
    g_Welt.SetTownAtIndex(townHandle, 0);
    CStadt& town = *g_Towns.Get(townHandle);
    town.AddToNation(1);
    town.SetPopulation(1500);
    // Goods 0 to 18 get amounts that all differ, 100 up to 118, so two goods swapped in a round
    // trip show up.
    for (std::uint8_t g = 0; g < 19; ++g)
        town.GetGoods().SetBarrels(g, std::int16_t(100 + g));

    const CHaendlerHandle playerHandle = g_Traders.Alloc();
    CHaendler& player = *g_Traders.Get(playerHandle);
    player.SetKind(CHaendler::KIND_PLAYER);
    player.GetAccount().Init(50000, 0);
    // The raw value holds the reputation in its upper 16 bits: 40 << 16 is 2621440. Nation 1 is
    // the town's own.
    player.SetReputationRaw(1, 40 << 16);

    CKontor& office = *g_Kontors.Get(CreateKontor(playerHandle, townHandle));
    // The missing elements are zero: one finished workshop of kind 1, two of kind 4, and one
    // unfinished of kind 2.
    const std::uint8_t finished[16] = {0, 1, 0, 0, 2};
    const std::uint8_t unfinished[16] = {0, 0, 1};
    office.RebuildEnterprises(finished, unfinished);
    office.AddBarrelsWithValue(3, 40, 900);
    office.AddEquipment(1, 12, 2400);
    office.CreateTradeSettings();
    office.SetTradeFlag(1, 5, true);
    office.SetTradeLimits(1, 5, 25, 60);
    // A second owner in the same town, so the town has two offices to keep apart.
    CKontor& rivalOffice = *g_Kontors.Get(CreateKontor(g_Traders.Alloc(), townHandle));
    rivalOffice.GetLink().warehouses = 2;
    rivalOffice.GetLink().fixedStorage = 0;

    const CConvoyHandle convoyHandle = g_Convoys.Alloc();
    CKonvoi& convoy = *g_Convoys.Get(convoyHandle);
    convoy.Type = CONVOY_PLAYER;
    // Owner takes the handle's raw value, while Town takes the handle itself.
    convoy.Owner = playerHandle.GetValue();
    convoy.State = SHIPSTATE_TOWN;
    convoy.Town = townHandle;
    convoy.Capacity = 200;
    convoy.GunPlaces = 8;
    CConvoyGoods cargo(convoy);
    cargo.AddGoodsPriced(2, 30, 510);
    cargo.AddGoodsPriced(11, 7, 301);
    cargo.AddEquipmentPriced(5, 4, 3200);
    cargo.AddEquipmentPriced(0, 20, 700);

    CCaptain& captain = *g_Captains.Get(g_Captains.Alloc());
    captain.Navigation = 2;
    captain.Barter = 1;
    captain.FirstName = 4;
    captain.LastName = 17;
    captain.NavigationExperience = 12345;
    captain.SetToConvoy(convoyHandle);
    // This captain is not set to a convoy, so the world holds both an employed and a free one.
    CCaptain& spare = *g_Captains.Get(g_Captains.Alloc());
    spare.Combat = 3;
    spare.TimeMark = 777;
}

}  // namespace NSimFixtures
