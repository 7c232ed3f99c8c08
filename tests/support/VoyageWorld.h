// A world for convoy voyages and player orders: four nations, the player and a computer trader
// (both in good standing with nation 1), towns of nation 1 placed on a sea map, and that map's
// navigation data: the small island sea of the navigation tests or the demo world's map.
#pragma once

#include "Simulation/CBattleConst.h"
#include "Simulation/CHaendler.h"
#include "Simulation/CWelt.h"
#include "Simulation/Convoys/CConvoyCreate.h"
#include "Simulation/Convoys/CKonvoi.h"
#include "Simulation/Convoys/CPlaceLists.h"
#include "Simulation/Convoys/CSchiff.h"
#include "Simulation/Map/CMapObjectList.h"
#include "Simulation/Map/CNavData.h"
#include "Simulation/Towns/CStadt.h"
#include "services/CQuestionStore.h"
#include "support/NavFixture.h"
#include "support/SimulationFixtures.h"
#include "support/TestArchive.h"

#include <gtest/gtest.h>

namespace NVoyageTest {

struct CVoyageWorld : ::testing::Test {
    NTestSupport::CTestArchive archive{"voyages"};
    NVelLib::CArchiveManager demo;
    CHaendlerHandle player, trader;

    void SetUp() override
    {
        NSimFixtures::Reset();
        CBattleConst::Reset();
        GetQuestionStore().Clear();
        g_Welt.Init();
        CMapObjectList::Get().Clear();
        CMapObjectList::Get().Reset();
        InstallTownLookups();
        player = g_Traders.Alloc();
        g_Traders.Get(player)->SetKind(CHaendler::KIND_PLAYER);
        g_Traders.Get(player)->SetReputationRaw(1, 50 << 16);
        SetPlayerHandle(player);
        trader = g_Traders.Alloc();
        g_Traders.Get(trader)->SetKind(CHaendler::KIND_LOCAL_TRADER);
        g_Traders.Get(trader)->SetNation(1);
        g_Traders.Get(trader)->SetReputationRaw(1, 50 << 16);
    }
    void TearDown() override
    {
        CEventSource::SetDelivery(nullptr);
        GetQuestionStore().Clear();
        SetPlayerHandle(CHaendlerHandle());
        NSimFixtures::Reset();
        CMapObjectList::Get().Clear();
        CNavData::Destroy();
        if (NVelLib::g_pArchiveMgr == &demo)
            NVelLib::g_pArchiveMgr = nullptr;
    }

    // The 128 x 128 cell sea (512 x 512 map units) with land on map units 160-351 both ways.
    void UseIslandSea()
    {
        NNavTest::IslandSea().WriteFiles(archive.Folder().Path());
        ASSERT_TRUE(archive.Mount());
        ASSERT_TRUE(CNavData::Init()) << CNavData::LastError();
        CNavData::Get()->SetRouteCacheSize(8);
    }
    // The demo world's sea map as generated into the game data folder.
    void UseDemoSea()
    {
        ASSERT_TRUE(demo.AddArchive(TM2_GAMEDATA_DIR));
        NVelLib::g_pArchiveMgr = &demo;
        ASSERT_TRUE(CNavData::Init()) << CNavData::LastError();
        CNavData::Get()->SetRouteCacheSize(59);
    }

    CStadtHandle AddTown(MapPos pos)
    {
        const CStadtHandle town = g_Towns.Alloc();
        g_Towns.Get(town)->AddToNation(1);
        g_Towns.Get(town)->PlaceAt(std::int16_t(pos.x), std::int16_t(pos.y));
        return town;
    }
    // A convoy of one ship of the type lying in the town (docked, state 2, for the player).
    CKonvoi* DockedConvoy(CStadtHandle town, CHaendlerHandle owner, std::uint8_t shipType = 2)
    {
        return CConvoyCreate::NewKonvoiFromShip(CreateSchiff(town, owner, shipType), CCaptainHandle());
    }
};

}  // namespace NVoyageTest
