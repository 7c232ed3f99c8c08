#include "Simulation/Battles/CAutoBattle.h"
#include "Simulation/Battles/CChooseBattle.h"
#include "Simulation/Battles/CIslandMainBattle.h"
#include "Simulation/Battles/CMilitaryEncounter.h"
#include "Simulation/Battles/COceanBattle.h"
#include "Simulation/Convoys/CAutoTradeRoute.h"
#include "Simulation/Convoys/CBattleStarter.h"
#include "Simulation/Convoys/CPiratesIsland.h"
#include "Simulation/Events/CEventNationTimers.h"
#include "Simulation/Events/Messages/CMessageSystem.h"
#include "Simulation/Map/CDistanceMap.h"
#include "support/BattleWorld.h"

#include <gtest/gtest.h>

using namespace NBattleWorld;

namespace {

// A game-founded island the player knows.
constexpr std::uint32_t kKnownGameIsland = CPiratesIsland::FLAG_KNOWN | CPiratesIsland::COMPUTER_FOUNDER;

struct FleetBattles : ::testing::Test, CWorld {
    void SetUp() override { CWorld::SetUp(); }
    void TearDown() override { CWorld::TearDown(); }
};

bool OnRoute(const CConvoy& c)
{
    return c.Type == CONVOY_PLAYER;
}

}  // namespace

TEST_F(FleetBattles, TwoComputerConvoysFightAnAutomaticBattleOfAtLeastATimeTicks)
{
    CKonvoi* pirate = AtSea(CHaendlerHandle(), CONVOY_PIRATE, 2, 2);
    CKonvoi* merchant = AtSea(trader, CONVOY_AI_TRADER, 3, 1);
    const CConvoyHandle a = pirate->GetHandle(), b = merchant->GetHandle();
    const std::uint32_t start = g_Welt.GetTime();

    const CBattleHandle battle = NewChooseBattle(a, b, CBattleHandle());
    ASSERT_NE(g_Battles.GetAutoBattle(battle), nullptr);
    EXPECT_EQ(GetQuestionStore().Count(), 0u);  // computer convoys are never asked
    EXPECT_EQ(pirate->Battle, battle);
    EXPECT_EQ(merchant->Battle, battle);
    EXPECT_EQ(Delivered(), (std::vector<std::string>{"OnSeaBattleStart"}));

    const int ticks = RunUntilGone(battle);
    EXPECT_GE(ticks, 32);
    EXPECT_LT(ticks, 5000);
    EXPECT_EQ(Delivered(), (std::vector<std::string>{"OnSeaBattleStart", "OnSeaBattleEnd"}));
    // The automatic battle never blocks: the world went on all the while.
    EXPECT_EQ(g_Welt.GetTime(), start + std::uint32_t(ticks));
    for (const CConvoyHandle h : {a, b}) {
        if (const CKonvoi* k = h.Resolve()) {
            EXPECT_TRUE(k->Battle.IsEmpty());
        }
    }
    EXPECT_EQ(g_Battles.First(), nullptr);
}

TEST_F(FleetBattles, PlayersRouteConvoyGetsTheReportLetterAndMessageWithoutQuestion)
{
    CConvoy::SetAutoTradeQuery(&OnRoute);
    const CConvoyHandle a = AtSea(CHaendlerHandle(), CONVOY_PIRATE, 2, 2)->GetHandle();
    const CConvoyHandle b = AtSea(player, CONVOY_PLAYER, 2, 0)->GetHandle();

    const CBattleHandle battle = NewChooseBattle(a, b, CBattleHandle());
    ASSERT_NE(g_Battles.GetAutoBattle(battle), nullptr);  // a convoy on its route is not asked
    EXPECT_EQ(static_cast<CAutoBattle*>(g_Battles.GetBattle(battle))->GetState(), 3);  // plundered, not fought

    RunUntilGone(battle);
    EXPECT_EQ(CountLetters(42), 1);
    EXPECT_EQ(GetQuestionStore().Count(), 0u);
    ASSERT_FALSE(GetMessageSystem().GetMessages().empty());
    EXPECT_EQ(GetMessageSystem().GetMessages().back().GetType(), 23);
    EXPECT_EQ(GetMessageSystem().GetMessages().back().GetHandle(), b.GetValue());
}

TEST_F(FleetBattles, AttackedPlayerEvadesIntoAnAutomaticBattleAndGetsItsReport)
{
    const CConvoyHandle a = AtSea(CHaendlerHandle(), CONVOY_PIRATE, 2, 2)->GetHandle();
    const CConvoyHandle b = AtSea(player, CONVOY_PLAYER, 2, 0)->GetHandle();
    const CBattleHandle choice = NewChooseBattle(a, b, CBattleHandle());
    ASSERT_EQ(g_Battles.GetBattle(choice)->GetType(), CBattle::CHOOSE);
    EXPECT_FALSE(g_Battles.GetBattle(choice)->AllowsSave());

    const std::uint32_t time = g_Welt.GetTime();
    g_GameFlow.Tick(true);
    g_GameFlow.Tick(true);
    EXPECT_EQ(g_Welt.GetTime(), time);  // the choice holds the world
    ASSERT_EQ(GetQuestionStore().Count(), 1u);  // asked once, however often stepped
    EXPECT_EQ(GetQuestionStore().Head()->type, 0);
    EXPECT_EQ(GetQuestionStore().Head()->handle, choice.GetValue());
    EXPECT_EQ(GetQuestionStore().Head()->p1, 0u);  // no battle ship in the player's convoy

    GetQuestionStore().OnJa();  // evade
    EXPECT_TRUE(g_Battles.GetBattle(choice)->IsFinished());
    const CBattle* newest = g_Battles.First();
    ASSERT_NE(newest, nullptr);
    ASSERT_EQ(newest->GetType(), CBattle::AUTO);
    const CBattleHandle autoBattle = newest->GetHandle();

    RunUntilQuestion(CAutoBattle::QUESTION_REPORT);
    ASSERT_NE(GetQuestionStore().Head(), nullptr);
    EXPECT_EQ(GetQuestionStore().Head()->handle, autoBattle.GetValue());
    EXPECT_EQ(GetQuestionStore().Head()->p1, CAutoBattle::SNAPSHOT_B);
    EXPECT_EQ(g_Battles.GetBattle(choice), nullptr);
    // The report holds the world while the clock stands.
    const std::uint32_t held = g_Welt.GetTime();
    g_GameFlow.Tick(true);
    EXPECT_EQ(g_Welt.GetTime(), held);
    GetQuestionStore().OnJa();
    EXPECT_TRUE(g_GameFlow.IsRunning());
    g_GameFlow.Tick(true);
    EXPECT_EQ(g_Battles.GetBattle(autoBattle), nullptr);
    EXPECT_EQ(CountLetters(42), 0);  // no route, no letter
}

TEST_F(FleetBattles, PlayerFightsAnOceanBattleThroughItsQuestionsAndTheWorldResumes)
{
    CKonvoi* pk = AtSea(player, CONVOY_PLAYER, 2, 2);
    CKonvoi* ek = AtSea(CHaendlerHandle(), CONVOY_PIRATE, 3, 2);
    const CConvoyHandle a = pk->GetHandle(), b = ek->GetHandle();
    const CBattleHandle choice = NewChooseBattle(a, b, CBattleHandle());
    g_GameFlow.Tick(true);
    ASSERT_EQ(GetQuestionStore().Head()->type, 0);
    EXPECT_EQ(GetQuestionStore().Head()->p1, 1u);
    GetQuestionStore().OnNein();  // fight
    const CBattle* newest = g_Battles.First();
    ASSERT_EQ(newest->GetType(), CBattle::OCEAN);
    const CBattleHandle ocean = newest->GetHandle();
    auto* battle = static_cast<COceanBattle*>(g_Battles.GetBattle(ocean));
    EXPECT_EQ(battle->GetState(), 1);
    ASSERT_NE(g_Battles.GetSeaBattle(ocean), nullptr);

    const std::uint32_t time = g_Welt.GetTime();
    g_GameFlow.Tick(true);  // the sea battle is set up and the clock stopped
    EXPECT_EQ(battle->GetState(), 2);
    EXPECT_FALSE(g_GameFlow.IsRunning());
    EXPECT_EQ(Delivered().back(), "OnSeaBattleStart");
    g_GameFlow.Tick(true);
    EXPECT_EQ(battle->GetState(), 2);  // waits for the player's ship while the clock stands
    g_GameFlow.Start();
    std::vector<std::uint8_t> asked;
    for (int i = 0; i < 100 && g_Battles.GetBattle(ocean) != nullptr; ++i) {
        g_GameFlow.Tick(true);
        if (const SQuestion* q = GetQuestionStore().Head()) {
            asked.push_back(q->type);
            if (q->type == COceanBattle::QUESTION_TRANSFER) {
                EXPECT_EQ(q->p1, a.GetValue());
                EXPECT_EQ(q->p2, battle->GetPrize().GetValue());
            }
            if (q->type == COceanBattle::QUESTION_SINK)
                GetQuestionStore().OnNein();  // let the beaten ships sail on
            else
                GetQuestionStore().OnJa();
        }
        if (g_Battles.GetBattle(ocean) != nullptr) {
            EXPECT_EQ(g_Welt.GetTime(), time);  // every tick of the ocean battle is blocked
        }
    }
    EXPECT_EQ(asked, (std::vector<std::uint8_t>{30, 1, 38}));
    EXPECT_EQ(g_Battles.GetBattle(ocean), nullptr);
    EXPECT_EQ(Delivered().back(), "OnSeaBattleEnd");
    // In the tick the ocean battle removed itself the choice battle behind it went too, and
    // the world moved on.
    EXPECT_EQ(g_Battles.GetBattle(choice), nullptr);
    EXPECT_EQ(g_Welt.GetTime(), time + 1);
    // The beaten ships sail on with the pirate, who took his prize back.
    const CKonvoi* pirate = b.Resolve();
    ASSERT_NE(pirate, nullptr);
    EXPECT_EQ(pirate->ShipCount, 3);
    EXPECT_TRUE(pirate->Battle.IsEmpty());
    EXPECT_TRUE(a.Resolve()->Battle.IsEmpty());
}

TEST_F(FleetBattles, ABoardingsDuelEndTellsTheOutcomeThenTheBattleEndsAsItsFightWent)
{
    struct SCase {
        std::int32_t duel;  // the duel's result: 0 the player won
        int loserSide;
        std::vector<std::uint8_t> asked;
    };
    for (const SCase& c : {SCase{0, 1, {37, 30, 1, 38}}, SCase{1, 0, {37, 31}}}) {
        SCOPED_TRACE(c.duel);
        CScriptedSeaBattle::s_loserSide = c.loserSide;
        const CConvoyHandle a = AtSea(player, CONVOY_PLAYER, 1, 1)->GetHandle();
        const CConvoyHandle b = AtSea(CHaendlerHandle(), CONVOY_PIRATE, 2, 2)->GetHandle();
        const CBattleHandle ocean = NewBoardingBattle(a, b);
        auto* battle = static_cast<COceanBattle*>(g_Battles.GetBattle(ocean));
        ASSERT_NE(battle, nullptr);
        EXPECT_EQ(battle->GetState(), 3) << "the ships lie grappled, fighting";
        EXPECT_EQ(battle->GetBoardingShips().size(), 3u);
        EXPECT_EQ(a.Resolve()->Battle, ocean);
        EXPECT_EQ(b.Resolve()->Battle, ocean);
        // The duel's end reaches the boarding as a real boarding's duel does.
        battle->OnNotify(c.duel);
        ASSERT_NE(GetQuestionStore().Head(), nullptr);
        EXPECT_EQ(GetQuestionStore().Head()->type, COceanBattle::QUESTION_DUEL);
        EXPECT_EQ(GetQuestionStore().Head()->p1, c.duel == 0 ? 1u : 0u);
        g_GameFlow.Start();
        std::vector<std::uint8_t> asked;
        for (int i = 0; i < 100 && g_Battles.GetBattle(ocean) != nullptr; ++i) {
            if (const SQuestion* q = GetQuestionStore().Head()) {
                asked.push_back(q->type);
                if (q->type == COceanBattle::QUESTION_SINK)
                    GetQuestionStore().OnNein();
                else
                    GetQuestionStore().OnJa();
            }
            g_GameFlow.Tick(true);
        }
        EXPECT_EQ(asked, c.asked);
        EXPECT_EQ(g_Battles.GetBattle(ocean), nullptr);
        EXPECT_TRUE(a.Resolve() == nullptr || a.Resolve()->Battle.IsEmpty());
        GetQuestionStore().Clear();
    }
}

TEST_F(FleetBattles, PlayerMeetingAConvoyWithoutBattleShipsIsAskedWithoutASeaBattle)
{
    const CConvoyHandle a = AtSea(player, CONVOY_PLAYER, 1, 1)->GetHandle();
    const CConvoyHandle b = AtSea(CHaendlerHandle(), CONVOY_MISSION, 2, 0)->GetHandle();
    const CBattleHandle ocean = NewShipBattle(a, b, CBattleHandle());
    const int made = CScriptedSeaBattle::s_made;
    std::vector<std::uint8_t> asked;
    for (int i = 0; i < 50 && g_Battles.GetBattle(ocean) != nullptr; ++i) {
        g_GameFlow.Tick(true);
        if (const SQuestion* q = GetQuestionStore().Head()) {
            asked.push_back(q->type);
            GetQuestionStore().OnJa();  // and sink it
        }
    }
    EXPECT_EQ(asked, (std::vector<std::uint8_t>{29, 1, 38}));
    EXPECT_EQ(CScriptedSeaBattle::s_made, made);  // no sea battle was started
    EXPECT_EQ(b.Resolve(), nullptr);  // sunk, and destroyed with its last ship
}

TEST_F(FleetBattles, MilitaryEncounterFightReturnsTheWinnerToTheTown)
{
    CKonvoi* military = CConvoyCreate::NewKonvoiMilitary(town);
    Arm(*military, 1);
    CKonvoi* own = AtSea(player, CONVOY_PLAYER, 2, 2);
    own->SetTown(town);
    ASSERT_EQ(military->State, SHIPSTATE_TOWN);
    ASSERT_EQ(own->State, SHIPSTATE_TOWN);
    const CConvoyHandle m = military->GetHandle(), p = own->GetHandle();
    CScriptedSeaBattle::s_loserSide = 0;  // the military convoy attacks and loses

    NewMilitaryEncounter(p);
    const CBattle* encounter = g_Battles.First();
    ASSERT_NE(encounter, nullptr);
    ASSERT_EQ(encounter->GetType(), CBattle::MILITARY);
    const CBattleHandle handle = encounter->GetHandle();
    RunUntilQuestion(CMilitaryEncounter::QUESTION_ENCOUNTER, 5);
    ASSERT_NE(GetQuestionStore().Head(), nullptr);
    EXPECT_FALSE(g_Battles.GetBattle(handle)->AllowsSave());
    GetQuestionStore().OnNein();  // fight
    g_GameFlow.Tick(true);
    ASSERT_EQ(g_Battles.First()->GetType(), CBattle::OCEAN);
    EXPECT_EQ(g_Battles.First()->GetConvoy(0), m);  // the military convoy attacks
    g_GameFlow.Tick(true);
    g_GameFlow.Start();
    for (int i = 0; i < 200 && g_Battles.GetBattle(handle) != nullptr; ++i) {
        g_GameFlow.Tick(true);
        if (GetQuestionStore().Head() != nullptr)
            GetQuestionStore().OnNein();
    }
    EXPECT_EQ(g_Battles.GetBattle(handle), nullptr);
    const CKonvoi* back = p.Resolve();
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->State, SHIPSTATE_TOWN);  // the player won and stays
    EXPECT_EQ(back->Town, town);
}

TEST_F(FleetBattles, MilitaryEncounterEvadeDamagesTheSailsAndPutsThePlayerToSea)
{
    CKonvoi* military = CConvoyCreate::NewKonvoiMilitary(town);
    Arm(*military, 1);
    CKonvoi* own = AtSea(player, CONVOY_PLAYER, 2, 0);
    own->SetTown(town);
    const CConvoyHandle m = military->GetHandle(), p = own->GetHandle();
    NewMilitaryEncounter(p);
    const CBattleHandle handle = g_Battles.First()->GetHandle();
    RunUntilQuestion(CMilitaryEncounter::QUESTION_ENCOUNTER, 5);
    GetQuestionStore().OnJa();  // evade
    auto* encounter = static_cast<CMilitaryEncounter*>(g_Battles.GetBattle(handle));
    g_GameFlow.Tick(true);
    ASSERT_EQ(encounter->GetState(), 5);
    const CBattleHandle autoBattle = encounter->GetAutoBattle();
    ASSERT_NE(g_Battles.GetAutoBattle(autoBattle), nullptr);
    // The sails stay whole until the automatic battle comes to its plunder.
    for (const CSchiffHandle h : p.Resolve()->Ships) {
        if (const CSchiff* s = h.Resolve()) {
            EXPECT_EQ(s->GetSails(), s->GetMaxHull());
        }
    }
    g_GameFlow.Tick(true);
    EXPECT_EQ(encounter->GetState(), 6);
    for (const CSchiffHandle h : p.Resolve()->Ships) {
        if (const CSchiff* s = h.Resolve()) {
            EXPECT_LE(s->GetSails(), s->GetMaxHull() - s->GetMaxHull() / 4);
        }
    }
    for (int i = 0; i < 200 && g_Battles.GetBattle(handle) != nullptr; ++i) {
        g_GameFlow.Tick(true);
        if (GetQuestionStore().Head() != nullptr)
            GetQuestionStore().OnJa();
    }
    EXPECT_EQ(g_Battles.GetBattle(handle), nullptr);
    EXPECT_EQ(m.Resolve()->State, SHIPSTATE_TOWN);  // the military convoy keeps the town
    EXPECT_EQ(p.Resolve()->State, SHIPSTATE_ONSEA);
}

TEST_F(FleetBattles, ComputerConvoyDockingBesideTheMilitaryEndsWithoutQuestion)
{
    CConvoyCreate::NewKonvoiMilitary(town);
    CKonvoi* merchant = AtSea(trader, CONVOY_AI_TRADER, 1, 0);
    g_Traders.Get(trader)->SetReputationRaw(1, 50 << 16);
    merchant->SetTown(town);
    NewMilitaryEncounter(merchant->GetHandle());
    ASSERT_NE(g_Battles.First(), nullptr);
    g_GameFlow.Tick(true);
    g_GameFlow.Tick(true);
    EXPECT_EQ(g_Battles.First(), nullptr);
    EXPECT_EQ(GetQuestionStore().Count(), 0u);
}

TEST_F(FleetBattles, FightWithoutCannonsEndsWithoutWinner)
{
    CKonvoi* a = AtSea(CHaendlerHandle(), CONVOY_PIRATE, 1, 1);
    CKonvoi* b = AtSea(trader, CONVOY_AI_TRADER, 1, 1);
    for (CKonvoi* k : {a, b}) {
        CConvoyGoods(*k).RemoveEquipment(5, 30000);
        for (const CSchiffHandle h : k->Ships)
            if (CSchiff* s = h.Resolve())
                s->SetCrewDeal(0, s->GetSailors(), s->GetCutlasses());
    }
    const CBattleHandle battle = NewAutoBattle(a->GetHandle(), b->GetHandle(), CBattleHandle());
    g_GameFlow.Tick(true);
    ASSERT_NE(g_Battles.GetAutoBattle(battle), nullptr);
    EXPECT_EQ(static_cast<const CAutoBattle*>(g_Battles.GetBattle(battle))->GetState(), 6);
    EXPECT_LE(RunUntilGone(battle), 40);
}

TEST_F(FleetBattles, ParentIsToldTheResultEvenWhenAConvoyVanished)
{
    CKonvoi* military = CConvoyCreate::NewKonvoiMilitary(town);
    Arm(*military, 1);
    CKonvoi* own = AtSea(player, CONVOY_PLAYER, 1, 0);
    own->SetTown(town);
    const CConvoyHandle p = own->GetHandle();
    NewMilitaryEncounter(p);
    const CBattleHandle handle = g_Battles.First()->GetHandle();
    RunUntilQuestion(CMilitaryEncounter::QUESTION_ENCOUNTER, 5);
    GetQuestionStore().OnJa();  // evade
    g_GameFlow.Tick(true);
    const std::size_t events = Delivered().size();
    DestroyKonvoi(p);  // the player's convoy is gone during the fight
    RunUntilGone(handle, 200);
    EXPECT_EQ(g_Battles.GetBattle(handle), nullptr);
    EXPECT_EQ(g_Battles.First(), nullptr);
    EXPECT_EQ(Delivered().size(), events);  // no end event without both convoys
    EXPECT_EQ(GetQuestionStore().Count(), 0u);
}

TEST_F(FleetBattles, PlayerWhoAttackedAndCancelsSailsOnAtOnce)
{
    CKonvoi* own = AtSea(player, CONVOY_PLAYER, 1, 1);
    CKonvoi* other = AtSea(trader, CONVOY_AI_TRADER, 1, 0);
    CConvoy::SetAutoTradeQuery(&OnRoute);  // the attacker is asked whatever its route
    const CBattleHandle choice = NewChooseBattle(own->GetHandle(), other->GetHandle(), CBattleHandle());
    g_GameFlow.Tick(true);
    ASSERT_EQ(GetQuestionStore().Head()->handle, choice.GetValue());
    GetQuestionStore().OnJa();  // cancel
    EXPECT_TRUE(own->Battle.IsEmpty());
    EXPECT_TRUE(other->Battle.IsEmpty());
    EXPECT_EQ(own->NextEncounterTick, 0u);
    EXPECT_EQ(other->NextEncounterTick, g_Welt.GetTime() + 512);
    g_GameFlow.Tick(true);
    EXPECT_EQ(g_Battles.First(), nullptr);  // nothing was fought
}

TEST_F(FleetBattles, ChoiceStartedAtATownReleasesTheConvoysIntoIt)
{
    CKonvoi* own = AtSea(player, CONVOY_PLAYER, 1, 1);
    CKonvoi* other = AtSea(trader, CONVOY_AI_TRADER, 1, 0);
    g_Traders.Get(trader)->SetReputationRaw(1, 50 << 16);
    // A battle at the town that starts the choice.
    auto* parent = new CMilitaryEncounter();
    const CBattleHandle parentHandle = g_Battles.Add(parent);
    parent->Setup(CConvoyHandle(), CConvoyHandle(), town, CHaendlerHandle());
    NewChooseBattle(own->GetHandle(), other->GetHandle(), parentHandle);
    g_GameFlow.Tick(true);
    GetQuestionStore().OnJa();  // cancel
    EXPECT_EQ(own->State, SHIPSTATE_TOWN);
    EXPECT_EQ(own->Town, town);
    EXPECT_EQ(other->State, SHIPSTATE_TOWN);
    EXPECT_EQ(other->Town, town);
}

TEST_F(FleetBattles, UnarmedPlayerAttackedByAnArmedConvoyLosesWithoutASeaBattle)
{
    CKonvoi* pirate = AtSea(CHaendlerHandle(), CONVOY_PIRATE, 2, 2);
    CKonvoi* own = AtSea(player, CONVOY_PLAYER, 2, 0);
    CConvoyGoods(*own).AddGoods(3, 10);
    const CConvoyHandle a = pirate->GetHandle(), b = own->GetHandle();
    const CBattleHandle ocean = NewShipBattle(a, b, CBattleHandle());
    std::vector<std::uint8_t> asked;
    for (int i = 0; i < 50 && g_Battles.GetBattle(ocean) != nullptr; ++i) {
        if (const auto* o = static_cast<const COceanBattle*>(g_Battles.GetBattle(ocean));
            o != nullptr && o->GetState() == 13) {
            EXPECT_EQ(o->GetWinner(), 0);  // the armed attacker won
        }
        g_GameFlow.Tick(true);
        if (const SQuestion* q = GetQuestionStore().Head()) {
            asked.push_back(q->type);
            EXPECT_EQ(q->p1, COceanBattle::SNAPSHOT_B);  // the player's losses
            GetQuestionStore().OnJa();
        }
    }
    EXPECT_EQ(asked, (std::vector<std::uint8_t>{31}));
    ASSERT_NE(a.Resolve(), nullptr);
    EXPECT_EQ(a.Resolve()->ShipCount, 4);  // the pirate took the player's beaten ships
    EXPECT_EQ(b.Resolve(), nullptr);  // and the player's convoy is gone
}

TEST_F(FleetBattles, IslandAttackBeginsOnlyForThePlayerExactlyAtTheIsland)
{
    const CIslandHandle ih = g_Islands.Alloc();
    CPiratesIsland& island = *g_Islands.Get(ih);
    island.SetPos(700, 300);
    island.SetFlags(kKnownGameIsland);
    EXPECT_EQ(TestIslandMainBattle(AtSea(player, CONVOY_PLAYER, 1, 1, MapPos(701, 300))), nullptr);  // one unit off
    EXPECT_EQ(TestIslandMainBattle(AtSea(trader, CONVOY_AI_TRADER, 1, 0, MapPos(700, 300))), nullptr);
    // An island the player does not know is not open to attack, whatever its founder's bits.
    island.SetFlags(CPiratesIsland::COMPUTER_FOUNDER);
    CKonvoi* own = AtSea(player, CONVOY_PLAYER, 1, 1, MapPos(700, 300));
    EXPECT_EQ(TestIslandMainBattle(own), nullptr);
    island.SetFlags(0);
    EXPECT_EQ(TestIslandMainBattle(own), nullptr);
    island.SetFlags(kKnownGameIsland);
    CIslandMainBattle* battle = TestIslandMainBattle(own);
    ASSERT_NE(battle, nullptr);
    EXPECT_EQ(battle->GetIsland(), ih);
    EXPECT_EQ(own->Battle, battle->GetHandle());
    EXPECT_EQ(battle->GetState(), 1);
}

TEST_F(FleetBattles, AnAttackedIslandWhoseBuildingFlagsAreNoneKeepsExactlyOneTower)
{
    const struct {
        std::uint32_t buildingFlags;
        std::uint8_t before, after;
    } cases[] = {
        {0, 0, 1}, {0, 1, 1}, {0, 2, 1}, {0, 3, 1}, {1, 3, 3}, {1, 0, 0}, {CPiratesIsland::COMPUTER_FOUNDER, 2, 2}};
    for (const auto& c : cases) {
        const CIslandHandle ih = g_Islands.Alloc();
        CPiratesIsland& island = *g_Islands.Get(ih);
        island.SetPos(700, 300);
        island.SetFlags(CPiratesIsland::FLAG_KNOWN | c.buildingFlags);
        island.SetCannons(c.before);
        ASSERT_EQ(island.CountCannons(), c.before);
        CKonvoi* own = AtSea(player, CONVOY_PLAYER, 1, 1, MapPos(700, 300));
        CIslandMainBattle* battle = TestIslandMainBattle(own);
        ASSERT_NE(battle, nullptr) << c.buildingFlags << " " << int(c.before);
        EXPECT_EQ(island.CountCannons(), c.after) << c.buildingFlags << " " << int(c.before);
        const CBattleHandle handle = battle->GetHandle();
        battle->OnAnswer(1);  // the player sails on
        for (int i = 0; i < 20 && g_Battles.GetBattle(handle) != nullptr; ++i)
            g_GameFlow.Tick(true);
        g_Islands.Free(ih);
    }
}

TEST_F(FleetBattles, AComputerConvoyDistributesItsGunsOverItsBattleShipsBeforeAnOceanBattle)
{
    // Two ships, sixteen cannons and no battle ship among them.
    CKonvoi* pirate = AtSea(CHaendlerHandle(), CONVOY_PIRATE, 2, 0);
    CConvoyGoods(*pirate).AddEquipment(5, 16);
    pirate->UpdateDerived();
    for (const CSchiffHandle h : pirate->Ships) {
        if (const CSchiff* s = h.Resolve()) {
            ASSERT_FALSE(s->IsBattleShip());
        }
    }
    ASSERT_EQ(pirate->BattleGuns, 0);
    CKonvoi* own = AtSea(player, CONVOY_PLAYER, 1, 1);
    const std::uint8_t ownGuns = own->BattleGuns;
    NewShipBattle(pirate->GetHandle(), own->GetHandle(), CBattleHandle());
    EXPECT_GT(pirate->BattleGuns, 0) << "the attacker's battle ships carry its cannons into the fight";
    int battleShips = 0;
    for (const CSchiffHandle h : pirate->Ships)
        if (const CSchiff* s = h.Resolve(); s != nullptr && s->IsBattleShip()) {
            ++battleShips;
            EXPECT_GT(s->GetGuns(), 0);
        }
    EXPECT_GT(battleShips, 0);
    EXPECT_EQ(own->BattleGuns, ownGuns) << "the player's convoy keeps its own choice";
}

TEST_F(FleetBattles, AnIslandAttackFightsTheIslandsDefendersOneAfterAnother)
{
    const CIslandHandle ih = g_Islands.Alloc();
    CPiratesIsland& island = *g_Islands.Get(ih);
    island.SetPos(700, 300);
    island.SetFlags(kKnownGameIsland);
    // A pirate convoy of two ships lies at the island; the attack takes its ships in as waiting.
    CKonvoi* lying = AtSea(CHaendlerHandle(), CONVOY_PIRATE, 2, 2, MapPos(900, 300));
    island.Convoys.Add(lying->GetHandle());
    island.LyingConvoys.Add(lying->GetHandle());
    CKonvoi* own = AtSea(player, CONVOY_PLAYER, 1, 1, MapPos(700, 300));
    CIslandMainBattle* battle = TestIslandMainBattle(own);
    ASSERT_NE(battle, nullptr);
    ASSERT_EQ(island.GetPlaces().HarbourShips.GetCount(), 2);
    battle->OnAnswer(0);  // attack
    ASSERT_EQ(battle->GetState(), 2);
    ASSERT_TRUE(battle->Step());
    EXPECT_EQ(battle->GetState(), 2) << "a defender stands: the fight comes first";
    ASSERT_FALSE(own->Battle.IsEmpty());
    ASSERT_NE(own->Battle, battle->GetHandle()) << "the convoy left the island attack for the fight";
    const CBattle* fight = g_Battles.GetBattle(own->Battle);
    ASSERT_NE(fight, nullptr);
    EXPECT_EQ(fight->GetType(), CBattle::CHOOSE);
    EXPECT_EQ(fight->GetConvoy(0), own->GetHandle());
    const CKonvoi* defender = fight->GetConvoy(1).Resolve();
    ASSERT_NE(defender, nullptr);
    EXPECT_EQ(defender->GetOwnerIsland(), ih);
    EXPECT_EQ(defender->ShipCount, 2) << "the island's waiting ships defend it";
    EXPECT_EQ(island.GetPlaces().HarbourShips.GetCount(), 0);
    // A fight the player cancels or loses ends the attack.
    battle->OnNotify(3);
    EXPECT_EQ(battle->GetState(), 4);
}

TEST_F(FleetBattles, AnIslandWithoutDefendersFacesTheIslandBattleAndTheConvoyKeepsItsLosses)
{
    const CIslandHandle ih = g_Islands.Alloc();
    CPiratesIsland& island = *g_Islands.Get(ih);
    island.SetPos(700, 300);
    island.SetFlags(kKnownGameIsland);
    CKonvoi* own = AtSea(player, CONVOY_PLAYER, 1, 1, MapPos(700, 300));
    CIslandMainBattle* battle = TestIslandMainBattle(own);
    ASSERT_NE(battle, nullptr);
    battle->OnAnswer(0);
    battle->Step();
    EXPECT_EQ(battle->GetState(), 3) << "no defender";
    battle->Step();
    EXPECT_EQ(battle->GetState(), 4);
    // The convoy fights the island battle now, which keeps it to its end.
    EXPECT_TRUE(battle->GetConvoy(0).IsEmpty());
    const CBattle* fight = g_Battles.GetBattle(own->Battle);
    ASSERT_NE(fight, nullptr);
    EXPECT_EQ(fight->GetType(), CBattle::ISLAND);
    EXPECT_EQ(fight->GetIsland(), ih);
    battle->Step();
    EXPECT_EQ(g_Battles.GetBattle(own->Battle), fight) << "the attack's losses wait for the island battle";
}

TEST_F(FleetBattles, IslandAttackAsksAndWaitsForTheIslandsNearConvoys)
{
    const CIslandHandle ih = g_Islands.Alloc();
    CPiratesIsland& island = *g_Islands.Get(ih);
    island.SetPos(700, 300);
    island.SetFlags(kKnownGameIsland);
    struct SCase {
        const char* label;
        bool attack;
        std::int32_t lingering;  // distance of one of the island's convoys, 0 none
        bool holds;
    } const cases[] = {
        {"declined", false, 0, false},
        {"attacked, nobody near", true, 0, false},
        {"a convoy 50 units away holds it", true, 50, true},
        {"one 150 units away does not", true, 150, false},
    };
    for (const SCase& c : cases) {
        CKonvoi* own = AtSea(player, CONVOY_PLAYER, 1, 1, MapPos(700, 300));
        CConvoyHandle lingering;
        if (c.lingering != 0) {
            lingering = AtSea(CHaendlerHandle(), CONVOY_PIRATE, 1, 1, MapPos(700 + c.lingering, 300))->GetHandle();
            island.Convoys.Add(lingering);
        }
        CIslandMainBattle* battle = TestIslandMainBattle(own);
        ASSERT_NE(battle, nullptr) << c.label;
        const CBattleHandle handle = battle->GetHandle();
        g_GameFlow.Tick(true);
        ASSERT_NE(GetQuestionStore().Head(), nullptr) << c.label;
        EXPECT_EQ(GetQuestionStore().Head()->type, CIslandMainBattle::QUESTION_ATTACK);
        EXPECT_TRUE(battle->AllowsSave());
        if (c.attack)
            GetQuestionStore().OnNein();  // the popup's second button gives answer 0, attack
        else
            GetQuestionStore().OnJa();
        EXPECT_EQ(battle->GetState(), c.attack ? 2 : 4) << c.label;
        for (int i = 0; i < 4; ++i)
            g_GameFlow.Tick(true);
        // An attack with no defender left fights the island battle to its end first.
        for (int i = 0; i < 40 && !own->Battle.IsEmpty(); ++i) {
            g_GameFlow.Tick(true);
            if (GetQuestionStore().Head() != nullptr)
                GetQuestionStore().OnJa();
            if (!g_GameFlow.IsRunning())
                g_GameFlow.Start();
        }
        if (c.attack)
            g_GameFlow.Tick(true);  // the attack takes the convoy's losses after the island battle
        EXPECT_TRUE(own->Battle.IsEmpty()) << c.label;
        EXPECT_EQ(own->State, SHIPSTATE_ONSEA) << c.label;
        if (c.holds) {
            ASSERT_NE(g_Battles.GetBattle(handle), nullptr) << c.label;
            EXPECT_EQ(battle->GetState(), 5) << c.label;
            DestroyKonvoi(lingering);  // gone home
        }
        RunUntilGone(handle, 5);
        EXPECT_EQ(g_Battles.GetBattle(handle), nullptr) << c.label;
        if (!lingering.IsEmpty())
            DestroyKonvoi(lingering);
        DestroyKonvoi(own->GetHandle());
    }
}

TEST_F(FleetBattles, BuccaneerLeftWithoutShipsIsReportedAndDestroyed)
{
    const CConvoyHandle a = AtSea(CHaendlerHandle(), CONVOY_MILITARY, 1, 1)->GetHandle();
    CKonvoi* buccaneer = AtSea(CHaendlerHandle(), CONVOY_BUCCANEER, 1, 1);
    const CConvoyHandle b = buccaneer->GetHandle();
    const CBattleHandle battle = NewAutoBattle(a, b, CBattleHandle());
    ASSERT_FALSE(battle.IsEmpty());
    buccaneer->Ships[0].Resolve()->SetHull(0);
    RunUntilGone(battle, 100);
    EXPECT_EQ(b.Resolve(), nullptr);
    EXPECT_EQ(CountLetters(49), 1);
    EXPECT_NE(a.Resolve(), nullptr);
}

TEST_F(FleetBattles, PlayersLootIsScaledByHisRank)
{
    struct SCase {
        const char* label;
        std::int32_t rankPoints;
        bool active;
        std::int16_t loot;
    } const cases[] = {
        {"rank 10: the whole loot", 9000000, true, 40},
        {"rank 5: half of it", 800000, true, 20},
        {"no active record: rank 1 (a tenth in 16.16, cut)", 9000000, false, 3},
    };
    for (const SCase& c : cases) {
        CHaendler& me = *g_Traders.Get(player);
        me.SetRankPoints(c.rankPoints);
        me.GetAccount().Init(100000, c.active ? 1 : 0);
        CKonvoi* own = AtSea(player, CONVOY_PLAYER, 1, 1, MapPos(500, 500), 14);
        // A defender that keeps no battle ship (the player's convoys keep the marks he gave)
        // is plundered without a fight.
        CKonvoi* merchant = AtSea(player, CONVOY_PLAYER, 1, 0, MapPos(500, 500), 6);  // weaker than the warship
        CConvoyGoods(*merchant).AddGoods(3, 40);
        ASSERT_EQ(merchant->Goods[3], 40) << c.label;
        const std::int16_t before = own->Goods[3];
        const CBattleHandle battle = NewAutoBattle(own->GetHandle(), merchant->GetHandle(), CBattleHandle());
        const auto* b = static_cast<const CAutoBattle*>(g_Battles.GetBattle(battle));
        ASSERT_NE(b, nullptr);
        EXPECT_EQ(b->GetState(), 3) << c.label;
        RunUntilQuestion(CAutoBattle::QUESTION_REPORT, 100);
        GetQuestionStore().OnJa();
        RunUntilGone(battle, 5);
        EXPECT_EQ(own->Goods[3] - before, c.loot) << c.label;
        EXPECT_EQ(merchant->Goods[3], 40 - c.loot) << c.label;
    }
}

// An automatic battle is noted in the route of a convoy that has one: the logbook shows its date.
TEST_F(FleetBattles, AnAutomaticBattleIsTheLastBattleOfTheRoutesOfItsConvoys)
{
    CKonvoi* a = AtSea(CHaendlerHandle(), CONVOY_PIRATE, 1, 1);
    CKonvoi* b = AtSea(player, CONVOY_PLAYER, 1, 1);
    CAutoTradeRoute& route = *b->GetAutoTradeRoute();
    ASSERT_EQ(route.GetLastBattle(), -1);
    g_Welt.SetTime(g_Welt.GetTime() + 1000);
    const CBattleHandle battle = NewAutoBattle(a->GetHandle(), b->GetHandle(), CBattleHandle());
    ASSERT_NE(g_Battles.GetAutoBattle(battle), nullptr);
    EXPECT_EQ(route.GetLastBattle(), std::int32_t(g_Welt.GetTime()));
    EXPECT_EQ(a->FindAutoTradeRoute(), nullptr) << "a convoy without a route gets none";
}

// A ship that comes into an automatic battle without hull takes no part in it: its side has no
// ship to pair, the round ends without a winner and the other side is not touched; the ship is
// counted as sunk and destroyed with the battle's end.
TEST_F(FleetBattles, AShipWithoutHullAtTheStartOfAnAutomaticBattleTakesNoPart)
{
    CKonvoi* a = AtSea(CHaendlerHandle(), CONVOY_PIRATE, 1, 1);
    CKonvoi* b = AtSea(trader, CONVOY_AI_TRADER, 1, 1);
    const CSchiffHandle wreck = a->Ships[0];
    wreck.Resolve()->SetHull(0);
    a->UpdateDerived();
    CSchiff& ship = *b->Ships[0].Resolve();
    const std::int32_t hull = ship.GetHull();
    const std::uint8_t sailors = ship.GetSailors();
    const CBattleHandle battle = NewAutoBattle(a->GetHandle(), b->GetHandle(), CBattleHandle());
    const auto* fight = static_cast<const CAutoBattle*>(g_Battles.GetAutoBattle(battle));
    ASSERT_NE(fight, nullptr);
    g_GameFlow.Tick(true);
    EXPECT_EQ(fight->GetState(), 6);
    EXPECT_EQ(fight->GetResult(), 0) << "no pair was fought";
    EXPECT_EQ(ship.GetHull(), hull);
    EXPECT_EQ(ship.GetSails(), ship.GetMaxHull());
    EXPECT_EQ(ship.GetSailors(), sailors);
    EXPECT_NE(ship.GetState(), SHIPSTATE_FLIEHEN);
    EXPECT_NE(ship.GetState(), SHIPSTATE_BESIEGT);
    for (int i = 0; i < 100 && fight->GetState() == 6; ++i)
        g_GameFlow.Tick(true);
    ASSERT_EQ(fight->GetState(), 7);
    EXPECT_EQ(fight->GetCounter(CAutoBattle::SUNK, CAutoBattle::COL_A), 1);
    EXPECT_EQ(fight->GetCounter(CAutoBattle::SUNK, CAutoBattle::COL_B_BATTLE), 0);
    EXPECT_EQ(ship.GetHull(), hull);
    RunUntilGone(battle);
    EXPECT_EQ(wreck.Resolve(), nullptr);
}

// The ships the player beats in an ocean battle are rated against his standing with the nations:
// each ship of the loser that left the fight is a boarded or defeated one (3 points), each ship
// sunk with the beaten convoy one of a beaten convoy (7 points), counted again for the sinking
// when the prize is released. A letter of marque of another nation against the loser's nation
// covers the fight: only the loser's nation counts it, and the issuer rewards the defeats.
// Pirates beaten earn a point with every nation for each ship sunk, none for one defeated.
TEST_F(FleetBattles, BeatenShipsAreRatedAgainstTheWinnersStandingWithTheNations)
{
    struct SCase {
        const char* label;
        std::uint32_t loserType;
        bool active;
        std::uint8_t letterAgainstOne;  // the letters of nation 0
        bool sink;
        std::uint8_t lost[4];
        std::uint8_t gained[4];
    } const cases[] = {
        {"three ships defeated", CONVOY_AI_TRADER, true, 0, false, {9, 9, 9, 9}, {0, 0, 0, 0}},
        {"defeated and their convoy sunk", CONVOY_MILITARY, true, 0, true, {51, 51, 51, 51}, {0, 0, 0, 0}},
        {"covered by a letter of nation 0", CONVOY_MILITARY, true, 1u << 1, true, {0, 51, 0, 0}, {12, 0, 0, 0}},
        {"pirates defeated and sunk", CONVOY_PIRATE, true, 0, true, {0, 0, 0, 0}, {6, 6, 6, 6}},
        {"no active record: nothing", CONVOY_MILITARY, false, 0, true, {0, 0, 0, 0}, {0, 0, 0, 0}},
    };
    for (const SCase& c : cases) {
        CHaendler& me = *g_Traders.Get(player);
        me.GetAccount().Init(100000, c.active ? 1 : 0);
        me.SetLetterOfMarque(0, c.letterAgainstOne);
        std::uint8_t lostBefore[4], gainedBefore[4];
        for (unsigned n = 0; n < 4; ++n) {
            lostBefore[n] = me.GetWeekLost(n);
            gainedBefore[n] = me.GetWeekGained(n);
        }
        const CConvoyHandle a = AtSea(player, CONVOY_PLAYER, 2, 2)->GetHandle();
        const CConvoyHandle b = AtSea(CHaendlerHandle(), c.loserType, 3, 2)->GetHandle();
        const CBattleHandle battle = NewShipBattle(a, b, CBattleHandle());
        g_GameFlow.Tick(true);
        g_GameFlow.Start();
        for (int i = 0; i < 100 && g_Battles.GetBattle(battle) != nullptr; ++i) {
            g_GameFlow.Tick(true);
            if (const SQuestion* q = GetQuestionStore().Head()) {
                if (q->type == COceanBattle::QUESTION_SINK && !c.sink)
                    GetQuestionStore().OnNein();
                else
                    GetQuestionStore().OnJa();
            }
        }
        ASSERT_EQ(g_Battles.GetBattle(battle), nullptr) << c.label;
        for (unsigned n = 0; n < 4; ++n) {
            EXPECT_EQ(me.GetWeekLost(n) - lostBefore[n], c.lost[n]) << c.label << ", nation " << n;
            EXPECT_EQ(me.GetWeekGained(n) - gainedBefore[n], c.gained[n]) << c.label << ", nation " << n;
        }
    }
}

// The battlefield's kind: the sea kind of the point, raised where the distance map's entry at
// the point is above 900 and again above 3600; a point beyond the table keeps its sea kind.
TEST_F(FleetBattles, TheBattlefieldKindFollowsTheDistanceMapsEntryAtThePoint)
{
    struct SCase {
        std::uint16_t entry;
        std::uint16_t x;
        std::uint8_t kind;
    } const cases[] = {
        {0, 5, 2}, {900, 5, 2}, {901, 5, 7}, {3600, 5, 7}, {3601, 5, 12}, {0xffff, 5, 12}, {3601, 200, 1},
    };
    for (const SCase& c : cases) {
        // An 8 x 8 table whose entry [5][6] is the case's; (5, 6) is of sea kind 2.
        std::vector<std::uint8_t> table(1 + 2 * 64, 0);
        table[0] = 8;
        table[1 + 2 * (5 * 8 + 6)] = std::uint8_t(c.entry & 0xff);
        table[2 + 2 * (5 * 8 + 6)] = std::uint8_t(c.entry >> 8);
        table.push_back('{');
        CMemStream in(table.data(), std::uint32_t(table.size()));
        g_DistanceMap.Read(in);
        EXPECT_EQ(COceanBattle::BattlefieldKind(c.x, 6), c.kind) << c.entry << " at " << c.x;
    }
    g_DistanceMap.Free();
}

// A beaten treasure fleet ends its nation's treasure fleets; the nation's own step and its
// military control keep their times.
TEST_F(FleetBattles, ATreasureFleetBeatenByAComputerTraderEndsItsNationsFleets)
{
    CreateNationTimers(1);
    CEventNationTimers* timers = CEventNationTimers::Find(1);
    ASSERT_NE(timers, nullptr);
    const std::uint32_t step = timers->stepTime, military = timers->militaryTime;
    CKonvoi* winner = AtSea(trader, CONVOY_AI_TRADER, 2, 2);
    g_Traders.Get(trader)->GetAccount().Init(0, 1);
    CKonvoi* fleet = AtSea(CHaendlerHandle(), CONVOY_TREASURE, 2, 2);
    fleet->TypeData = 5000;
    const CBattleHandle battle = NewShipBattle(winner->GetHandle(), fleet->GetHandle(), CBattleHandle());
    g_GameFlow.Tick(true);
    g_GameFlow.Start();
    for (int i = 0; i < 100 && g_Battles.GetBattle(battle) != nullptr; ++i) {
        g_GameFlow.Tick(true);
        if (GetQuestionStore().Head() != nullptr)
            GetQuestionStore().OnJa();
    }
    ASSERT_EQ(g_Battles.GetBattle(battle), nullptr);
    EXPECT_GT(g_Traders.Get(trader)->GetAccount().GetBalance(), 0);  // the treasure of the prize
    ASSERT_EQ(CEventNationTimers::Find(1), timers);
    EXPECT_GE(timers->fleetTime, g_Welt.GetTime() + CEventNationTimers::NO_FLEET_DELAY - 1);
    EXPECT_EQ(timers->stepTime, step);
    EXPECT_EQ(timers->militaryTime, military);
}

// A convoy's step starts its fights through the convoys' battle starter, which holds the
// battles' own creators from the program's start on: each kind of meeting makes its own battle.
TEST_F(FleetBattles, TheConvoysBattleStarterMakesEachMeetingsOwnBattle)
{
    CBattleStarter::ResetCreators();
    const CBattleStarter::SCreators& own = CBattleStarter::GetCreators();
    EXPECT_NE(own.coast, nullptr);
    EXPECT_NE(own.islandMain, nullptr);

    // A meeting at sea of two computer convoys is fought as an automatic battle.
    CKonvoi* pirate = AtSea(CHaendlerHandle(), CONVOY_PIRATE, 2, 2);
    CKonvoi* merchant = AtSea(trader, CONVOY_AI_TRADER, 3, 1);
    CBattleStarter::NewChooseBattle(pirate->GetHandle(), merchant->GetHandle(), CBattleHandle());
    ASSERT_NE(g_Battles.First(), nullptr);
    EXPECT_EQ(g_Battles.First()->GetType(), CBattle::AUTO);
    EXPECT_EQ(pirate->Battle, g_Battles.First()->GetHandle());

    // The player's convoy in a town with a military convoy meets it.
    CKonvoi* military = CConvoyCreate::NewKonvoiMilitary(town);
    Arm(*military, 1);
    CKonvoi* visitor = AtSea(player, CONVOY_PLAYER, 2, 2);
    visitor->SetTown(town);
    CBattleStarter::NewMilitaryEncounter(visitor->GetHandle());
    ASSERT_NE(g_Battles.First(), nullptr);
    EXPECT_EQ(g_Battles.First()->GetType(), CBattle::MILITARY);
}
