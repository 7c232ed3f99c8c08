// The scene the tests of the sea battle and its tactics share.
#pragma once

#include "SeaBattle/CParticleEffects.h"
#include "SeaBattle/CPlacementGrid.h"
#include "SeaBattle/CSeaBattle.h"
#include "SeaBattle/CShipCollider.h"
#include "SeaBattle/CShipCourse.h"
#include "SeaBattle/CTacticsPlanner.h"
#include "Simulation/Battles/COceanBattle.h"
#include "Simulation/CBattleConst.h"
#include "Simulation/Convoys/CConvoyGoods.h"
#include "Simulation/Convoys/CPiratesIsland.h"
#include "Support/CArchiveManager.h"
#include "Synchronisation/CGameInfo.h"
#include "Synchronisation/SavegamePacking.h"
#include "services/CSfxManager.h"
#include "services/CTM2ExtLoader.h"
#include "services/CTM2Extension.h"
#include "support/BattleWorld.h"
#include "support/DataFolder.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <initializer_list>
#include <limits>
#include <set>
#include <string>
#include <vector>

using namespace NBattleWorld;

// A meeting at sea with the demo's battle constants: the player's convoy of two corvettes and a
// fluyt against a pirate's two pirate barques.
struct SeaBattleRun : ::testing::Test, CWorld {
    CConvoyHandle own, pirate;
    std::unique_ptr<NTestSupport::CDataFolder> data;
    std::uint8_t level = 0, property = 0;

    void SetUp() override
    {
        CWorld::SetUp();
        data = std::make_unique<NTestSupport::CDataFolder>();
        CBattleConst::Load();
        CSeaBattle::SetFactory(nullptr);  // the real model
        // Easy difficulty, no gunnery attribute, whatever tests before set.
        level = g_GameInfo.level;
        property = g_GameInfo.property;
        g_GameInfo.level = 0;
        g_GameInfo.property = 0;
        own = Fleet(player, CONVOY_PLAYER, {7, 7, 5}, 3)->GetHandle();
        pirate = Fleet(CHaendlerHandle(), CONVOY_PIRATE, {4, 4}, 2)->GetHandle();
        // The battle's seeds, once the fleets (and the draws their captains took) are made.
        g_Welt.GetRandom().Seed(77);
        g_GameFlow.GetRandom().Seed(78);
    }
    void TearDown() override
    {
        g_GameInfo.level = level;
        g_GameInfo.property = property;
        CWorld::TearDown();
        CBattleConst::Reset();
        data.reset();
    }

    CKonvoi* Fleet(CHaendlerHandle owner, std::uint32_t type, std::initializer_list<std::uint8_t> types, int armed)
    {
        CKonvoi* k = AtSea(owner, type, 1, armed, MapPos(500, 500), *types.begin());
        for (auto t = types.begin() + 1; t != types.end(); ++t)
            k->AddShip(CreateSchiff(CStadtHandle(), owner, *t));
        Arm(*k, armed);
        for (const CSchiffHandle h : k->Ships)
            if (CSchiff* s = h.Resolve())
                s->SetCrewDeal(std::uint8_t(CBattleConst::Type(s->GetShipType()).guns / 2),
                               std::uint8_t(CBattleConst::Type(s->GetShipType()).crew / 2), 10);
        k->RecountCrewFromShips();
        CConvoyGoods goods(*k);
        goods.AddEquipment(2, 400);
        goods.AddEquipment(3, 100);
        k->UpdateDerived();
        return k;
    }
    // The sea battle of the two fleets' meeting, once the game's first tick has set it up.
    CSeaBattle* StartSeaBattle()
    {
        const CBattleHandle battle = NewShipBattle(own, pirate, CBattleHandle());
        g_GameFlow.Tick(true);
        return g_Battles.GetSeaBattle(battle);
    }
    // Ticks the game as a running game would, answering every question with its first button.
    int RunToEnd(CBattleHandle battle, int limit)
    {
        int n = 0;
        for (; g_Battles.GetBattle(battle) != nullptr && n < limit; ++n) {
            g_GameFlow.Tick(true);
            if (GetQuestionStore().Head() != nullptr)
                GetQuestionStore().OnNein();
        }
        return n;
    }
};
