// The small world the savegame targets load from: a storm on its way, the saved position tables
// with entries in use, pirate islands (one grown, with its site map), a chest and a trigger on the
// sea, the player's name and logo, two questions waiting and the scripts' shared table.
#pragma once

#include "Missions/Script/CScriptContext.h"
#include "Simulation/CStorm.h"
#include "Simulation/Convoys/CPiratesIsland.h"
#include "Simulation/Map/CSchatzPosTable.h"
#include "Simulation/Map/CSeaMarker.h"
#include "Synchronisation/CGameFlow.h"
#include "Synchronisation/CGameInfo.h"
#include "services/CQuestionStore.h"
#include "support/MissionDataArchive.h"
#include "support/SimulationFixtures.h"

#include <cstdint>
#include <cstdlib>

namespace NFuzzSaveWorld {

inline void Build()
{
    // A load reads the mission data file (the small world runs no mission); it lives until the
    // process ends.
    static auto* missionData = new NTestSupport::CMissionDataArchive;
    if (!missionData->Mount())
        std::abort();
    g_GameFlow.SetTimeSource([] { return 1000u; });
    NSimFixtures::BuildSmallWorld();
    g_Storms.Alloc();
    // A storm on its way and the saved position tables with entries in use.
    CStorm::Create(MapPos(800, 900), MapPos(2800, 1900));
    for (std::uint32_t type : {0u, 1u}) {
        CSchatzPosTable& table = CSchatzPosTable::Of(type);
        table.Add(MapPos(400, 440), 2);
        table.Add(MapPos(1200, 1600), 0);
        table.AddUse(1);
    }
    // Three pirate islands, one grown, at positions of their own.
    for (std::int16_t i = 0; i < 4; ++i) {
        CSchatzPosTable::Of(CSchatzPosTable::PIRATE_APPROACH).Add(MapPos(600 + 400 * i, 700), 1);
        CSchatzPosTable::Of(CSchatzPosTable::PIRATE_HIDEOUT).Add(MapPos(610 + 400 * i, 700), 1);
    }
    EnsurePirateIslandCount(5);
    if (CPiratesIsland* island = g_Islands.GetFirst()) {
        island->AddStrength(260);
        island->AccessBauplatz();  // with its site map
    }
    // A chest at a treasure point and a trigger at a sea position.
    if (CSeaMarker::Create(3, 0, g_Welt.GetTime() + 2560) == nullptr ||
        CSeaMarker::CreateHideout(2, 900, 1000, g_Welt.GetTime() + 2560) == nullptr)
        std::abort();
    g_GameInfo.firstName = u"Fuzz";
    g_GameInfo.logo = {'B', 'M', 0, 1, 2, 3};
    GetQuestionStore().Add(20, 0x20001, 1, 2);
    GetQuestionStore().Add(0, 0xd0000, 1, 0);
    // The scripts' shared table, as the mission runtime keeps it.
    MissionScriptContext().RunText("GLOBALS = {n = 1, t = {'two', {x = 3.5}}}", "fuzz");
}

}  // namespace NFuzzSaveWorld
