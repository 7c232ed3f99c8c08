/*
 * Checks how a ship in battle loses cannons, how it answers for its captain's fighting skill and
 * how it reports the time left in a shipyard. Each answer depends on a second object: the convoy's
 * arms total, the convoy's captain, or the pending repair event measured against the world clock.
 * SetUp and TearDown rebuild the world around each test.
 */
#include "Simulation/Convoys/CCaptain.h"
#include "Simulation/Events/CEventShipRepair.h"
#include "Simulation/Events/CEventSystem.h"
#include "support/BattleWorld.h"

#include <gtest/gtest.h>

using namespace NBattleWorld;

namespace {

struct BattleShipOperations : ::testing::Test, CWorld {
    void SetUp() override { CWorld::SetUp(); }
    void TearDown() override { CWorld::TearDown(); }
};

TEST_F(BattleShipOperations, CannonsLostInBattleAreCountedByTheConvoy)
{
    CKonvoi* k = AtSea(player, CONVOY_PLAYER, 2, 2);
    CSchiff* a = k->Ships[0].Resolve();
    CSchiff* b = k->Ships[1].Resolve();
    a->SetCrewDeal(10, 20, 0);
    b->SetCrewDeal(7, 20, 0);
    EXPECT_FLOAT_EQ(b->HalfGuns(), 3.5f);
    a->RemoveGuns(3);
    EXPECT_EQ(a->GetGuns(), 7);
    // The convoy's total follows the loss: 10 + 7 cannons less 3.
    EXPECT_EQ(k->Arms[5], 14);
    a->RemoveGuns(8);  // not below 0
    EXPECT_EQ(a->GetGuns(), 0);
    // Only the 7 cannons still aboard came off the total, not the 8 asked for, so b's own 7
    // remain.
    EXPECT_EQ(k->Arms[5], 7);
    CSchiff* loose = CreateSchiff(CStadtHandle(), player, 2).Resolve();
    loose->SetCrewDeal(9, 0, 0);
    loose->RemoveGuns(1);  // without a convoy the ship keeps none
    EXPECT_EQ(loose->GetGuns(), 0);
}

TEST_F(BattleShipOperations, TheCaptainsFightingSkillComesThroughTheConvoy)
{
    CKonvoi* k = AtSea(player, CONVOY_PLAYER, 1, 1);
    CSchiff* s = k->Ships[0].Resolve();
    EXPECT_EQ(s->GetCaptainSkill(), 0);  // no captain
    CCaptain* c = CreateConvoyCaptain(k->GetHandle());
    ASSERT_NE(c, nullptr);
    // 0x83 without its high bit is 3.
    c->Combat = 0x83;  // the high bit is no skill
    EXPECT_EQ(s->GetCaptainSkill(), 3);
}

TEST_F(BattleShipOperations, RepairTicksLeftOfAShipInATownShipyard)
{
    CSchiff* s = CreateSchiff(town, player, 2).Resolve();
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->GetRepairTicksLeft(), 0u);  // not under repair
    s->SetState(SHIPSTATE_TOWNREP);
    EXPECT_EQ(s->GetRepairTicksLeft(), 0u);  // no repair event
    s->SetHull(s->GetMaxHull() / 2);
    CEventShipRepair::CreateEvent(s->GetHandle(), 800);
    EXPECT_EQ(s->GetRepairTicksLeft(), 8u);  // the first run 8 ticks from now
    g_Welt.SetTime(g_Welt.GetTime() + 8);
    // A due event still answers 1, because 0 means that no repair is running.
    EXPECT_EQ(s->GetRepairTicksLeft(), 1u);  // due
}

}  // namespace
