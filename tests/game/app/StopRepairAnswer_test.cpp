// Question 35: the player sends a convoy away that is being repaired in town. "Yes" stops the
// repair and carries out the order; "No" leaves the convoy in repair.
#include "app/CQuestionPopups.h"

#include "Simulation/CBattleConst.h"
#include "Simulation/CHaendler.h"
#include "Simulation/CWelt.h"
#include "Simulation/Convoys/CConvoyCreate.h"
#include "Simulation/Convoys/CKonvoi.h"
#include "Simulation/Convoys/CSchiff.h"
#include "Simulation/Map/CMapObjectList.h"
#include "Simulation/Towns/CStadt.h"
#include "Synchronisation/CGameFlow.h"
#include "support/NavFixture.h"
#include "support/SimulationFixtures.h"
#include "support/TestArchive.h"

#include <gtest/gtest.h>

using namespace NNavTest;

namespace {

// Gives each test a small sea with two towns and a player's convoy already under repair in the
// first, then lets Ask put the question and press a button. The simulation lives in globals, so
// both SetUp and TearDown clear it.
struct StopRepair : ::testing::Test {
    NTestSupport::CTestArchive archive{"stoprepair"};
    CStadtHandle home, goal;
    CHaendlerHandle player;
    CKonvoi* convoy = nullptr;
    CQuestionPopups popups;

    void SetUp() override
    {
        NSimFixtures::Reset();
        CBattleConst::Reset();
        g_Welt.Init();
        // The clock stands still at 1000, so the game flow sees no time pass during a test.
        g_GameFlow.SetTimeSource([] { return 1000u; });
        g_GameFlow.Reset();
        CMapObjectList::Get().Clear();
        CMapObjectList::Get().Reset();
        Towns().clear();
        // The sea's files must be in the folder before it is mounted, and the navigation data is
        // initialised after both.
        IslandSea().WriteFiles(archive.Folder().Path());
        ASSERT_TRUE(archive.Mount());
        ASSERT_TRUE(CNavData::Init());
        home = g_Towns.Alloc();
        goal = g_Towns.Alloc();
        AddTown(home.GetSlotIndex(), MapPos(20, 20));
        AddTown(goal.GetSlotIndex(), MapPos(100, 100));
        player = g_Traders.Alloc();
        g_Traders.Get(player)->SetKind(CHaendler::KIND_PLAYER);
        SetPlayerHandle(player);
        convoy = CConvoyCreate::NewKonvoiFromShip(CreateSchiff(home, player, 2), CCaptainHandle());
        ASSERT_NE(convoy, nullptr);
        convoy->SetTownHandle(home);
        convoy->Crew = 40;
        convoy->StartRepair(300);
        // Without this check the "Yes" test could pass on a convoy that was never in repair.
        ASSERT_EQ(convoy->State, std::uint32_t(SHIPSTATE_TOWNREP));
        popups.Install(GetQuestionStore());
    }
    void TearDown() override
    {
        // The question store outlives the fixture, so the functions are taken out before popups is
        // destroyed.
        GetQuestionStore().SetPopupFunction({});
        GetQuestionStore().SetAnswerFunction({});
        GetQuestionStore().Clear();
        SetPlayerHandle(CHaendlerHandle());
        NSimFixtures::Reset();
        CMapObjectList::Get().Clear();
        CNavData::Destroy();
        Towns().clear();
        InstallTownLookups();
        g_GameFlow.Reset();
        g_GameFlow.SetTimeSource({});
    }
    // Button 0 answers "Yes", any other value "No". Either way the answered question must leave
    // the store empty.
    void Ask(int button)
    {
        CQuestionStore& store = GetQuestionStore();
        store.Add(35, convoy->GetHandle().GetValue(), goal.GetValue(), 0);
        store.Open();
        ASSERT_NE(popups.Recorder().Last(), nullptr);
        EXPECT_EQ(popups.Recorder().Last()->text, "ID_QST_CONVOY_STOP_REPAIR");
        if (button == 0)
            store.OnJa();
        else
            store.OnNein();
        EXPECT_EQ(store.Count(), 0u);
    }
};

TEST_F(StopRepair, YesStopsTheRepairAndSailsToTheTown)
{
    Ask(0);
    EXPECT_NE(convoy->State, std::uint32_t(SHIPSTATE_TOWNREP));
    // The destination shows that the order was carried out, not merely that the repair ended.
    EXPECT_EQ(convoy->GetDestTown(), goal);
}

TEST_F(StopRepair, NoKeepsTheConvoyInRepair)
{
    Ask(1);
    EXPECT_EQ(convoy->State, std::uint32_t(SHIPSTATE_TOWNREP));
    // The full 300 ticks from SetUp remain, so asking and declining neither shortens nor restarts
    // the repair.
    EXPECT_EQ(convoy->GetRepairTicksLeft(), 300u);
}

}  // namespace
