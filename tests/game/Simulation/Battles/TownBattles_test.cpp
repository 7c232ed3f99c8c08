// The battles at towns and islands on a small world: the coast battle's starts, its side question,
// its guard fight and its hand-over to the harbour or land battle, the computer attacks' formulas
// and plunder, the pirates' raid time; the harbour and island battles' roads to their ends and
// their save records.
#include "Missions/CEventIslandBattleEnd.h"
#include "Missions/CEventIslandBattleStart.h"
#include "Missions/CEventTownBattleEnd.h"
#include "Simulation/Battles/CCoastBattle.h"
#include "Simulation/Battles/CHarbourBattle.h"
#include "Simulation/Battles/CIslandBattle.h"
#include "Simulation/Battles/CLandBattle.h"
#include "Simulation/CAccountLedger.h"
#include "Simulation/CHaendlerInfo.h"
#include "Simulation/Convoys/CPiratesIsland.h"
#include "Simulation/Convoys/CSchiff.h"
#include "support/BattleWorld.h"
#include "support/LoadRefusal.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

using namespace NBattleWorld;

namespace {

// Event bits in the order they were raised. Record is passed as a plain function and cannot reach
// the fixture, so the list is a function-local static that both share. SetUp empties it, and a
// test that counts events in several rounds must empty it between them.
std::vector<std::uint32_t>& Raised()
{
    static std::vector<std::uint32_t> bits;
    return bits;
}

// Keeps the event's bit and drops the filter and the contents, which is enough for the tests to
// count with std::count how often an event was raised.
void Record(const CEventSource::SFilter&, const CMissionEvent& event)
{
    Raised().push_back(event.GetBit());
}

// Writes the battle twice: the first pass goes to a stream without a buffer and just measures, the
// second fills a vector of exactly that size. This relies on Write giving the same length both
// times and leaving the battle unchanged.
std::vector<std::uint8_t> Save(CBattle& battle)
{
    CMemStream measure;
    battle.Write(measure);
    std::vector<std::uint8_t> bytes(measure.GetPosition());
    CMemStream out(bytes.data(), std::uint32_t(bytes.size()));
    battle.Write(out);
    return bytes;
}

// The world of CWorld with a player who can be judged and paid, an empty question store and a
// running clock. Questions, battles and the last raid time are global, so TearDown resets them
// before the world goes; otherwise one test's leftovers would reach the next.
struct TownBattles : ::testing::Test, CWorld {
    void SetUp() override
    {
        // The base comes first, because the player and town handles used below belong to its
        // world.
        CWorld::SetUp();
        Raised().clear();
        CEventSource::SetDelivery(&Record);
        // A player who takes reputation and books money.
        g_Traders.Get(player)->EnsureInfo();
        g_Traders.Get(player)->GetAccount().Init(1000, 1);
        GetQuestionStore().Clear();
        g_GameFlow.Start();
    }
    void TearDown() override
    {
        GetQuestionStore().Clear();
        g_Battles.Clear();
        SetLastPirateRaidTime(0);
        CWorld::TearDown();
    }
    CStadt& Town() { return *g_Towns.Get(town); }
    void AddTowers(int n)
    {
        // The third argument runs 10, 13, 16 and so on, up to 43 for the twelve towers of the save
        // test, so no two buildings share it.
        for (int i = 0; i < n; ++i)
            Town().GetHouseList().AddBuilding(CKontorHandle(), 26, std::uint8_t(10 + 3 * i), 40, 0, false);
    }
    // The player's convoy lying in the town with an attack order.
    CKonvoi* Attacker(int ships = 1, std::uint32_t type = CONVOY_PLAYER)
    {
        // Convoys of another type than the player's get an empty trader handle, so no player
        // stands behind them.
        CKonvoi* k = AtSea(type == CONVOY_PLAYER ? player : CHaendlerHandle(), type, ships, ships);
        k->SetTown(town);
        // Bit 0x40 is the attack order. Without it NewCoastBattle does nothing, as the first test
        // shows by clearing it.
        k->HostileMask |= 0x40;
        return k;
    }
    // New battles go to the front of the list, so the first entry is the one started last, or null
    // when there is none. After a hand-over or a guard fight starts, this is no longer the coast
    // battle.
    CBattle* Newest() const { return g_Battles.First(); }
    // A warship of the town's nation lying in the town: its guard.
    CKonvoi* Guard()
    {
        // Convoy, town, state and nation are all set by hand, so that the coast battle finds an
        // armed convoy of the town's own nation lying there.
        CKonvoi* guard = CConvoyCreate::NewKonvoiMilitary(town);
        Arm(*guard, 1);
        guard->SetTown(town);
        guard->State = SHIPSTATE_TOWN;
        guard->Nation = Town().GetNation();
        return guard;
    }
    // The convoy's coast battle, the sea side chosen.
    CCoastBattle* AttackFromTheSea(CKonvoi& k)
    {
        NewCoastBattle(k.GetHandle());
        auto* coast = static_cast<CCoastBattle*>(Newest());
        // The first step asks for the side and the answer settles it. The battle is returned
        // before the step that looks for a guard, so a test can still choose what happens from
        // there.
        coast->Step();
        coast->OnAnswer(CCoastBattle::ANSWER_SEA);
        return coast;
    }
    std::uint8_t LastQuestion() const
    {
        // 255 stands for an empty store. This looks at the question asked last, while Drive
        // answers from the head, the oldest one.
        return GetQuestionStore().Count() > 0 ? GetQuestionStore().Entries().back().type : 255;
    }
    // Steps the battle, answering every question it asks with the answer the function gives.
    int Drive(CBattleHandle handle, const std::function<std::int32_t(std::uint8_t)>& answer, int limit = 200)
    {
        // Returns the number of rounds used. Reaching the limit leaves the battle alive, which the
        // test of the sunk convoy uses on purpose to stop halfway.
        int n = 0;
        // The battle is looked up by its handle again in every round, because it may remove itself
        // in a step or an answer and a kept pointer would dangle. Other battles in the list are
        // not stepped.
        for (; n < limit && g_Battles.GetBattle(handle) != nullptr; ++n) {
            g_Battles.GetBattle(handle)->Step();
            // The clock a battle's view would start again.
            if (!g_GameFlow.IsRunning())
                g_GameFlow.Start();
            // A loop and not a single check, since an answer may raise the next question, which is
            // then answered in the same round.
            while (GetQuestionStore().Count() > 0) {
                const std::uint8_t type = GetQuestionStore().Head()->type;
                // Type and handle are copied before the question is closed, as its entry is gone
                // afterwards. The answer goes to the battle that asked, which need not be the
                // driven one, and is dropped if that battle no longer exists.
                const CBattleHandle asked(GetQuestionStore().Head()->handle);
                GetQuestionStore().CloseCurrent();
                if (CBattle* b = g_Battles.GetBattle(asked))
                    b->OnAnswer(answer(type));
            }
        }
        return n;
    }
};

}  // namespace

// Walks through the two refusals before the start that works: without an order nothing happens,
// while a protected town also puts a question to the player. The accepted battle and its convoy
// then point at each other by handle.
TEST_F(TownBattles, CoastBattleStartsOnlyForAConvoyWithAnAttackOrderAtATownThatMayBeAttacked)
{
    CKonvoi* k = Attacker();
    k->HostileMask &= ~0x40;
    NewCoastBattle(k->GetHandle());
    EXPECT_EQ(Newest(), nullptr) << "no attack order";

    k->HostileMask |= 0x40;
    Town().UpdateAfterBattle(true, false, true);  // protected for 192 ticks
    NewCoastBattle(k->GetHandle());
    EXPECT_EQ(Newest(), nullptr);
    ASSERT_EQ(LastQuestion(), CCoastBattle::QUESTION_FORBIDDEN);
    // The question carries the town's handle and not a battle's, since no battle was made.
    EXPECT_EQ(GetQuestionStore().Head()->handle, town.GetValue());
    GetQuestionStore().Clear();

    // One tick more than the 192 of the protection, so the same convoy with the same order is now
    // accepted.
    g_Welt.SetTime(g_Welt.GetTime() + 193);
    NewCoastBattle(k->GetHandle());
    auto* coast = static_cast<CCoastBattle*>(Newest());
    ASSERT_NE(coast, nullptr);
    EXPECT_EQ(coast->GetType(), CBattle::COAST);
    // State 1 is the stage before the side is chosen; a computer convoy, which chooses by itself,
    // starts in state 2.
    EXPECT_EQ(coast->GetState(), 1);
    EXPECT_EQ(k->Battle, coast->GetHandle());
    EXPECT_EQ(coast->GetTown(), town);
    EXPECT_EQ(coast->GetAttacker(), player);
    EXPECT_FALSE(coast->AllowsSave());
}

// Both arms and men are needed: one kind of weapon is enough, but the last row has both kinds and
// no crew and is refused. The offer is passed to the question as its first parameter, 1 or 0.
TEST_F(TownBattles, TheLandSideIsOfferedOnlyToACrewWithCutlassesOrMuskets)
{
    const struct {
        const char* label;
        std::int16_t cutlasses, muskets;
        bool crew;
        std::uint32_t offered;
    } cases[] = {{"cutlasses", 5, 0, true, 1},
                 {"muskets", 0, 5, true, 1},
                 {"no arms", 0, 0, true, 0},
                 {"no crew", 5, 5, false, 0}};
    for (const auto& c : cases) {
        CKonvoi* k = Attacker();
        CConvoyGoods(*k).AddEquipment(0, c.cutlasses);
        CConvoyGoods(*k).AddEquipment(1, c.muskets);
        // The crew goes after the arms are loaded, so the weapons are still on board and the
        // missing men alone decide the row.
        if (!c.crew)
            CConvoyCrew(*k).RemoveCrew(k->Crew);
        NewCoastBattle(k->GetHandle());
        ASSERT_NE(Newest(), nullptr) << c.label;
        Newest()->Step();
        ASSERT_EQ(LastQuestion(), CCoastBattle::QUESTION_SIDE) << c.label;
        EXPECT_EQ(GetQuestionStore().Entries().back().p1, c.offered) << c.label;
        Newest()->OnAnswer(0);  // cancel
        // Cancelling does not delete the battle at once. It takes further steps until it has freed
        // the convoy and left the list, which the next row needs so that Newest finds its own
        // battle.
        Drive(Newest()->GetHandle(), [](std::uint8_t) { return 0; });
        EXPECT_TRUE(k->Battle.IsEmpty()) << c.label;
        EXPECT_EQ(Newest(), nullptr) << c.label;
        GetQuestionStore().Clear();
    }
}

// Follows three convoys: one handed to a harbour battle, one to a land battle, and one whose land
// attack falls through because its crew is lost after the answer.
TEST_F(TownBattles, PlayersSeaSideGoesOnAsAHarbourBattleAndTheLandSideAsALandBattle)
{
    CKonvoi* k = Attacker();
    NewCoastBattle(k->GetHandle());
    Newest()->Step();
    Newest()->OnAnswer(CCoastBattle::ANSWER_SEA);
    Newest()->Step();  // no guard
    Newest()->Step();  // the attack starts
    // The hand-over has replaced the convoy's battle handle, so it now leads to the new harbour
    // battle, while the coast battle still stands behind it in the list.
    CBattle* harbour = g_Battles.GetBattle(k->Battle);
    ASSERT_NE(harbour, nullptr);
    EXPECT_EQ(harbour->GetType(), CBattle::HARBOUR);
    EXPECT_EQ(harbour->GetTown(), town);
    EXPECT_EQ(harbour->GetConvoy(0), k->GetHandle());
    // The coast battle removes itself in its next step; the harbour battle lives on.
    Drive(g_Battles.Next(harbour->GetHandle())->GetHandle(), [](std::uint8_t) { return 0; });
    EXPECT_EQ(Newest(), harbour);
    // Just the coast battle was driven, as the entry after the harbour battle. Driving Newest here
    // would have played the harbour battle to its end instead.
    EXPECT_EQ(g_Battles.Next(harbour->GetHandle()), nullptr);
    g_Battles.Clear();
    // Clearing the list does not play the battle to its end, so the convoy's handle is emptied by
    // hand.
    k->Battle = CBattleHandle();
    // The third argument is false here, unlike the true that protected the town in the first test,
    // so the next convoy may attack without the clock moving on.
    Town().UpdateAfterBattle(true, false, false);  // the harbour battle's mark goes

    CKonvoi* lander = Attacker();
    // Cutlasses are needed for the land side to be offered at all.
    CConvoyGoods(*lander).AddEquipment(0, 20);
    NewCoastBattle(lander->GetHandle());
    Newest()->Step();
    Newest()->OnAnswer(CCoastBattle::ANSWER_LAND);
    Newest()->Step();
    Newest()->Step();
    const CBattle* land = g_Battles.GetBattle(lander->Battle);
    ASSERT_NE(land, nullptr);
    EXPECT_EQ(land->GetType(), CBattle::LAND);
    EXPECT_EQ(land->GetTown(), town);

    // The land side chosen and the crew lost meanwhile: the convoy leaves the battle.
    g_Battles.Clear();
    CKonvoi* lost = Attacker();
    CConvoyGoods(*lost).AddEquipment(0, 20);
    NewCoastBattle(lost->GetHandle());
    Newest()->Step();
    Newest()->OnAnswer(CCoastBattle::ANSWER_LAND);
    // The men disappear between the answer and the next step. The battle must therefore check the
    // crew again before it lands, and not rely on what it found when it asked.
    CConvoyCrew(*lost).RemoveCrew(lost->Crew);
    Drive(Newest()->GetHandle(), [](std::uint8_t) { return 0; });
    EXPECT_EQ(Newest(), nullptr);
    EXPECT_TRUE(lost->Battle.IsEmpty());
    // Freeing the convoy is not enough: its state must also be back at sea, or it would stay stuck
    // in a battle that no longer exists.
    EXPECT_EQ(lost->State, SHIPSTATE_ONSEA);
}

// Tries each outcome of the guard fight against the waiting coast battle. Outcome 1 moves it from
// state 3 to 4, where the attack follows; 2 and 3 send it to 7, where the battle winds up.
TEST_F(TownBattles, TheTownsGuardIsFoughtFirstAndItsOutcomeDecides)
{
    for (const std::int32_t code : {1, 2, 3}) {
        CKonvoi* guard = Guard();
        CKonvoi* k = Attacker();
        CCoastBattle* coast = AttackFromTheSea(*k);
        // This step finds the guard, starts a battle between the two convoys with the attacker as
        // convoy 0, and leaves the coast battle waiting in state 3.
        coast->Step();
        ASSERT_EQ(coast->GetState(), 3) << code;
        const CBattle* fight = Newest();
        ASSERT_NE(fight, coast) << code;
        EXPECT_EQ(fight->GetType(), CBattle::CHOOSE);
        EXPECT_EQ(fight->GetConvoy(0), k->GetHandle());
        EXPECT_EQ(fight->GetConvoy(1), guard->GetHandle());
        EXPECT_FALSE(coast->Step()) << "waiting does not block the tick";
        // The guard fight itself is not played. Its result is handed straight to the coast battle,
        // so the three outcomes do not depend on chance.
        coast->OnNotify(code);
        EXPECT_EQ(coast->GetState(), code == 1 ? 4 : 7) << code;
        g_Battles.Clear();
        // The guard must go too, or the next round would start with two guards in the town and
        // might fight the wrong one.
        DestroyKonvoi(guard->GetHandle());
        DestroyKonvoi(k->GetHandle());
    }
}

// The rows sit on both boundaries: against 100 men a crew of 501 lands and 500 does not yet decide
// it; against two towers 41 cannons attack from the sea and 40 do not. The first row has 100
// cannons as well and still lands, so the crew is looked at before the cannons.
TEST_F(TownBattles, AMilitaryConvoyChoosesItsSideByCrewAndCannons)
{
    Town().SetUnemployed(100);
    AddTowers(2);
    const struct {
        const char* label;
        std::uint16_t crew;
        std::int16_t cannons;
        bool sea;
    } cases[] = {
        {"crew 501 against 100 men lands", 501, 100, false},
        {"crew 500 and 41 cannons against two towers attack from the sea", 500, 41, true},
        {"crew 500 and 40 cannons land", 500, 40, false},
    };
    for (const auto& c : cases) {
        CKonvoi* k = CConvoyCreate::NewKonvoiMilitary(town);
        k->SetTown(town);
        k->HostileMask |= 0x40;
        // Raises the limit so that crews of 500 and 501 fit; the old crew is then removed to make
        // the number exact.
        k->MaxCrew = 1000;
        CConvoyCrew(*k).RemoveCrew(k->Crew);
        CConvoyCrew(*k).AddCrew(c.crew);
        k->Arms[5] = c.cannons;
        NewCoastBattle(k->GetHandle());
        auto* coast = static_cast<CCoastBattle*>(Newest());
        ASSERT_NE(coast, nullptr) << c.label;
        // No question and no step is needed: the side is already chosen when the battle is made,
        // so it starts in state 2.
        EXPECT_EQ(coast->GetState(), 2) << c.label;
        EXPECT_EQ(coast->IsSeaSide(), c.sea) << c.label;
        g_Battles.Clear();
        DestroyKonvoi(k->GetHandle());
    }
}

// The outcomes are plain functions of their arguments and the random draw r, so fixed draws make
// them exact. In both, the defenders' strength ratio f is squared to q; the attacker loses in
// proportion to q and the defender in proportion to 1 / q, each cut to its limit.
TEST_F(TownBattles, ComputerAttackFormulasForFixedDraws)
{
    // Land: f = 100 / 201 + (r - 32768) / 655360; a draw of 32768 leaves f = 0.4975.
    const CCoastBattle::SLandOutcome even = CCoastBattle::LandAttack(200, 100, 32768);
    // The divisor is the 200 attackers plus one. f = 0.4975 gives q = 0.2475, so the town would
    // lose 404 men but has 100, and the convoy loses trunc(49.5) = 49 of its 200.
    const double f = 100.0 / 201.0, q = f * f;
    EXPECT_EQ(even.townLost, 100u) << "trunc(100 / 0.2475) is above the town's men: all fall";
    EXPECT_EQ(even.convoyLost, std::uint32_t(std::trunc(200 * q)));
    EXPECT_EQ(even.townLeft, 0u);
    // No men in the town and the middle draw: q is 0, which must not divide.
    const CCoastBattle::SLandOutcome empty = CCoastBattle::LandAttack(50, 0, 32768);
    // With f = 0 / 51 and no random part, 1 / q does not exist. The town has nobody to lose and
    // the convoy keeps all 50.
    EXPECT_EQ(empty.townLost, 0u);
    EXPECT_EQ(empty.convoyLost, 0u);
    EXPECT_EQ(empty.convoyLeft, 50u);

    // Sea: without towers f = 0.1 - 0.002 r; r = 0 gives q = 0.01, no ship sunk, 1 % damage.
    const CCoastBattle::SSeaOutcome open = CCoastBattle::SeaAttack(40, 100, 3, 0, 0);
    EXPECT_EQ(open.defencesLost, 0u);
    // trunc(3 x 0.01) is 0, so a small q costs hull but no ship.
    EXPECT_EQ(open.shipsSunk, 0u);
    EXPECT_NEAR(open.damage, 0.01, 1e-12);
    // Two towers against 10 cannons at full hull: f = 0.1 + 40 / 10 = 4.1, q = 16.81.
    const CCoastBattle::SSeaOutcome strong = CCoastBattle::SeaAttack(10, 100, 3, 2, 0);
    EXPECT_EQ(strong.defencesLost, 0u) << "trunc(2 / 16.81)";
    // 3 x 16.81 is about 50, far more than there are, so the loss is cut to all ships but one. The
    // damage has a limit of its own, 0.75, which keeps a quarter of the hull.
    EXPECT_EQ(strong.shipsSunk, 2u) << "never the last ship";
    EXPECT_DOUBLE_EQ(strong.damage, 0.75);
    // No cannons against towers: no division by zero, the attack is lost.
    const CCoastBattle::SSeaOutcome unarmed = CCoastBattle::SeaAttack(0, 100, 1, 3, 50);
    EXPECT_EQ(unarmed.defencesLost, 0u);
    EXPECT_EQ(unarmed.shipsSunk, 0u) << "a single ship is never sunk";
    EXPECT_DOUBLE_EQ(unarmed.damage, 0.75);
    // A weak defence: r = 50 cancels the 0.1, f = 20 x 1 / (0.005 x 200 x 400) = 0.05.
    const CCoastBattle::SSeaOutcome weak = CCoastBattle::SeaAttack(400, 100, 4, 1, 50);
    // q = 0.05 x 0.05 = 0.0025, so 1 / q is 400 and the loss is cut to the one tower there is. The
    // convoy loses trunc(4 x 0.0025) = 0 ships.
    EXPECT_EQ(weak.defencesLost, 1u);
    EXPECT_EQ(weak.shipsSunk, 0u);
}

// Runs a computer attack from its start through plunder to release of the convoy, without a player
// to ask. The random draw is not fixed here, so the test checks limits that hold for every draw.
TEST_F(TownBattles, APirateRaidOnATownWithoutTowersIsWonAtOncePlunderedAndRecorded)
{
    // A time other than 0, so that the recorded raid time can be told from the 0 that TearDown
    // leaves.
    g_Welt.SetTime(20000);
    CKonvoi* pirate = Attacker(1, CONVOY_PIRATE);
    // Taken before the fight, since the damage of at most 0.75 is measured against this value.
    const std::int32_t hull = pirate->Ships[0].Resolve()->GetHull();
    for (std::uint8_t g = 8; g <= 11; ++g)
        Town().GetGoods().SetBarrels(g, 10);
    NewCoastBattle(pirate->GetHandle());
    auto* coast = static_cast<CCoastBattle*>(Newest());
    ASSERT_NE(coast, nullptr);
    EXPECT_EQ(g_Islands.lastRaidTime, 20000u);
    EXPECT_TRUE(coast->IsSeaSide());
    Drive(coast->GetHandle(), [](std::uint8_t) { return 0; });
    EXPECT_EQ(Newest(), nullptr);
    EXPECT_EQ(pirate->ShipCount, 1) << "the only ship is never sunk";
    EXPECT_GE(pirate->Ships[0].Resolve()->GetHull(), hull / 4);
    for (std::uint8_t g = 8; g <= 11; ++g) {
        EXPECT_EQ(Town().GetGoods().GetBarrels(g), 0) << int(g);
        EXPECT_EQ(pirate->Goods[g], 10) << int(g);
    }
    EXPECT_TRUE(pirate->Battle.IsEmpty());
    // A second raid within 20 days is refused; after them it may come.
    Town().SetWealth(4);
    // The town's wealth is the same in this check and the next; what changes between them is the
    // time.
    EXPECT_FALSE(pirate->CheckCoastAttack(town, 100));
    // 5121 is 20 days of 256 ticks and one more tick, the first moment after the pause.
    g_Welt.SetTime(20000 + 5121);
    EXPECT_TRUE(pirate->CheckCoastAttack(town, 100));
}

// Calls the plunder directly, without a battle, for three cases: far too little room, exactly
// enough, and one barrel too few.
TEST_F(TownBattles, PlunderBeyondTheFreeSpaceSplitsItByTheStocks)
{
    CKonvoi* k = Attacker(1, CONVOY_PIRATE);
    const std::int16_t stocks[4] = {100, 50, 30, 20};
    for (std::uint8_t g = 0; g < 4; ++g)
        Town().GetGoods().SetBarrels(std::uint8_t(8 + g), stocks[g]);
    // Capacity is set from the present load, so exactly 40 barrels are free whatever the convoy
    // already carries.
    k->Capacity = std::uint16_t(k->Load + 40);
    PlunderTown(Town(), *k);
    // total 200 against 40 free: shares 20, 10, 6, 4; the town loses twice as much.
    const std::int16_t shares[4] = {20, 10, 6, 4};
    for (std::uint8_t g = 0; g < 4; ++g) {
        EXPECT_EQ(k->Goods[8 + g], shares[g]) << int(g);
        // The first good shows the split: 100 x 40 / 200 = 20 barrels go on board, and the town
        // drops from 100 to 60.
        EXPECT_EQ(Town().GetGoods().GetBarrels(std::uint8_t(8 + g)), stocks[g] - 2 * shares[g]) << int(g);
    }
    // Room for all of them, at the boundary: everything is taken, the town keeps none.
    CKonvoi* roomy = Attacker(1, CONVOY_PIRATE);
    for (std::uint8_t g = 0; g < 4; ++g)
        Town().GetGoods().SetBarrels(std::uint8_t(8 + g), 10);
    roomy->Capacity = std::uint16_t(roomy->Load + 40);
    PlunderTown(Town(), *roomy);
    for (std::uint8_t g = 8; g <= 11; ++g) {
        EXPECT_EQ(roomy->Goods[g], 10) << int(g);
        EXPECT_EQ(Town().GetGoods().GetBarrels(g), 0) << int(g);
    }
    // One barrel less room: the split by the stocks, 9 of each.
    CKonvoi* tight = Attacker(1, CONVOY_PIRATE);
    for (std::uint8_t g = 0; g < 4; ++g)
        Town().GetGoods().SetBarrels(std::uint8_t(8 + g), 10);
    tight->Capacity = std::uint16_t(tight->Load + 39);
    PlunderTown(Town(), *tight);
    // 10 x 39 / 40 is 9.75, cut to 9. The four goods fill 36 of the 39 free barrels, so the
    // rounding leaves three unused.
    EXPECT_EQ(tight->Goods[8], 9);
    // Twice the share would be 18 out of a stock of 10. The loss must stop at zero and not leave a
    // negative stock.
    EXPECT_EQ(Town().GetGoods().GetBarrels(8), 0) << "twice the share is more than the stock";
}

// Starts the harbour battle without a coast battle before it. After the towers fall the battle may
// or may not ask for a duel; the test does not fix that choice and accepts either road, but checks
// what must hold on both.
TEST_F(TownBattles, HarbourBattleWonAgainstTheTowersRunsItsQuestionsToTheTownsEnd)
{
    // The towers must stand before the battle is made, as it takes its defences from the town at
    // that moment.
    AddTowers(2);
    CKonvoi* k = Attacker(2);
    const CBattleHandle h = NewHarbourBattle(k->GetHandle());
    auto* harbour = static_cast<CHarbourBattle*>(g_Battles.GetBattle(h));
    ASSERT_NE(harbour, nullptr);
    EXPECT_EQ(harbour->GetDefenceCount(), 2);
    EXPECT_EQ(harbour->GetShipCount(), 2);
    EXPECT_NE(harbour->GetSeaBattle(), nullptr);
    EXPECT_EQ(NewHarbourBattle(k->GetHandle()), CBattleHandle()) << "a convoy in a battle attacks no more";
    // The scripted sea battle lets this side lose: 1 is the defences, 0 the attacking convoy. It
    // is static and keeps its value, so a test that plays a fight sets it first.
    CScriptedSeaBattle::s_loserSide = 1;  // the towers fall
    const std::int32_t rep = g_Traders.Get(player)->GetReputation(1);
    const std::uint16_t attacks = g_Traders.Get(player)->GetInfo()->townAttacks;
    std::vector<std::uint8_t> asked;
    Drive(h, [&](std::uint8_t type) {
        asked.push_back(type);
        return 0;
    });
    EXPECT_EQ(g_Battles.GetBattle(h), nullptr);
    // The raid counts once in the player's statistics, with its transfer question.
    const bool transferred = std::count(asked.begin(), asked.end(), CHarbourBattle::Q_TRANSFER) == 1;
    EXPECT_EQ(g_Traders.Get(player)->GetInfo()->townAttacks, attacks + (transferred ? 1 : 0));
    // Without a duel starter the duel goes unfought and counts as lost.
    const std::vector<std::uint8_t> duelRoad = {CHarbourBattle::Q_DUEL_STARTS, CHarbourBattle::Q_DUEL_LOST};
    const std::vector<std::uint8_t> plainRoad = {CHarbourBattle::Q_DEFEATED, CHarbourBattle::Q_TRANSFER};
    EXPECT_TRUE(asked == duelRoad || asked == plainRoad) << asked.size();
    EXPECT_EQ(Town().GetHouseList().towers, 0) << "the fallen towers are gone from the town";
    EXPECT_LT(g_Traders.Get(player)->GetReputation(1), rep) << "attacking the town costs reputation";
    EXPECT_EQ(std::count(Raised().begin(), Raised().end(), CEventTownBattleEnd::BIT), 1);
    EXPECT_TRUE(k->Battle.IsEmpty());
    // On the duel road the duel is lost, so entering the town is expected on the plain road alone.
    if (asked == plainRoad) {
        EXPECT_EQ(k->Town, town) << "the winner enters the town";
    }
}

// Stops the battle between the end of the fight and its evaluation, sinks the ship by hand, then
// lets the battle find out that nothing is left of the convoy.
TEST_F(TownBattles, HarbourBattleLostWithAllShipsSunkDissolvesTheConvoy)
{
    CKonvoi* k = Attacker(1);
    // Kept as a handle because the convoy is dissolved at the end and k must not be used after
    // that.
    const CConvoyHandle handle = k->GetHandle();
    const CBattleHandle h = NewHarbourBattle(handle);
    CScriptedSeaBattle::s_loserSide = 0;
    // The fight ends; the player's ship sank in it.
    Drive(
        h, [](std::uint8_t) { return 0; }, 5);
    // The limit of five rounds above leaves the battle alive with its result question still to
    // come. A hull of 0 makes a ship count as sunk, and it has to be set before the battle looks
    // at the survivors.
    for (const CSchiffHandle s : k->Ships)
        if (CSchiff* ship = s.Resolve())
            ship->SetHull(0);
    // Read after the fight and before its evaluation, so the comparison covers what the lost
    // battle itself would cost.
    const std::int32_t rep = g_Traders.Get(player)->GetReputation(1);
    std::vector<std::uint8_t> asked;
    Drive(h, [&](std::uint8_t type) {
        asked.push_back(type);
        return 0;
    });
    EXPECT_EQ(asked, (std::vector<std::uint8_t>{CHarbourBattle::Q_LOST}));
    EXPECT_EQ(g_Traders.Get(player)->GetReputation(1), rep) << "a lost fight without a fallen tower costs nothing";
    EXPECT_EQ(std::count(Raised().begin(), Raised().end(), CEventTownBattleEnd::BIT), 1);
    EXPECT_EQ(handle.Resolve(), nullptr) << "dissolved";
}

// Plays the same island twice with opposite results. The flag against duels makes the won fight
// lead straight to destruction, so each round asks exactly one question.
TEST_F(TownBattles, IslandBattleWonWithoutDuelDestroysTheIslandAndLostOneRebuildsADefence)
{
    for (const bool win : {true, false}) {
        // Each round needs a new island, since a won battle destroys it. Afterwards it is looked
        // up through ih, because the reference below would then be dangling.
        const CIslandHandle ih = g_Islands.Alloc();
        CPiratesIsland& island = *g_Islands.Get(ih);
        island.SetPos(700, 300);
        island.SetFlags(8 | CIslandBattle::FLAG_NO_DUEL);
        island.SetCannons(2);
        // Placed at the island's own position.
        CKonvoi* k = AtSea(player, CONVOY_PLAYER, 1, 1, MapPos(700, 300));
        const std::uint16_t before = CAccountLedger::Get().pirateIslandsDestroyed;
        ASSERT_TRUE(NewIslandBattle(k->GetHandle(), ih));
        EXPECT_FALSE(NewIslandBattle(k->GetHandle(), ih)) << "the convoy is in a battle";
        auto* battle = static_cast<CIslandBattle*>(Newest());
        EXPECT_EQ(battle->GetIsland(), ih);
        EXPECT_EQ(battle->GetDefenceCount(), 2);
        EXPECT_EQ(battle->GetDuelFlag(), 1);
        // One event, though two starts were tried: the refused second one raises nothing.
        EXPECT_EQ(std::count(Raised().begin(), Raised().end(), CEventIslandBattleStart::BIT), 1);
        CScriptedSeaBattle::s_loserSide = win ? 1 : 0;
        std::vector<std::uint8_t> asked;
        Drive(battle->GetHandle(), [&](std::uint8_t type) {
            asked.push_back(type);
            return 0;
        });
        EXPECT_EQ(Newest(), nullptr);
        if (win) {
            EXPECT_EQ(asked, (std::vector<std::uint8_t>{CIslandBattle::Q_WON})) << "no duel at this island";
            EXPECT_EQ(ih.Resolve(), nullptr) << "destroyed";
            EXPECT_EQ(CAccountLedger::Get().pirateIslandsDestroyed, before + 1);
            EXPECT_NE(g_Traders.Get(player)->GetFlags() & CIslandBattle::TRADER_FLAG_ISLAND_DESTROYED, 0u);
            EXPECT_EQ(std::count(Raised().begin(), Raised().end(), CEventIslandBattleEnd::BIT), 1);
        } else {
            EXPECT_EQ(asked, (std::vector<std::uint8_t>{CIslandBattle::Q_LOST}));
            ASSERT_NE(ih.Resolve(), nullptr);
            // The loser was the convoy, so no cannon fell and there is none to rebuild; the count
            // stays at 2.
            EXPECT_EQ(ih.Resolve()->CountCannons(), 2) << "the towers stood";
        }
        EXPECT_TRUE(k->Battle.IsEmpty());
        // Otherwise the second round would count the start event of the first as well and find
        // two.
        Raised().clear();
    }
}

// The attacker wins the fight but loses the duel, so the island survives without its single tower.
// The end of the battle must then give it one back: 1 falls to 0 and returns to 1.
TEST_F(TownBattles, AnIslandThatBeatTheAttackerAfterLosingItsTowersGetsOneBack)
{
    const CIslandHandle ih = g_Islands.Alloc();
    CPiratesIsland& island = *g_Islands.Get(ih);
    island.SetPos(700, 300);
    island.SetFlags(CPiratesIsland::FLAG_KNOWN | CPiratesIsland::COMPUTER_FOUNDER);
    island.SetCannons(1);
    CKonvoi* k = AtSea(player, CONVOY_PLAYER, 1, 1, MapPos(700, 300));
    ASSERT_TRUE(NewIslandBattle(k->GetHandle(), ih));
    auto* battle = static_cast<CIslandBattle*>(Newest());
    CScriptedSeaBattle::s_loserSide = 1;  // the tower falls ...
    // Stepped by hand and not with Drive, which would answer the duel question at once and run
    // past state 5. The limit of 10 keeps a battle that never gets there from looping for ever.
    for (int i = 0; i < 10 && battle->GetState() != 5; ++i) {
        battle->Step();
        g_GameFlow.Start();
    }
    ASSERT_EQ(battle->GetState(), 5);  // ... and the duel is asked
    // ... but the player's convoy loses the duel.
    battle->OnAnswer(0);
    ASSERT_EQ(battle->GetState(), 6);
    // Stands in for the duel's result. Here code 1 means the player lost, while for the waiting
    // coast battle code 1 lets the attack go on; the codes belong to the battle that receives
    // them.
    battle->OnNotify(1);
    EXPECT_EQ(battle->GetState(), 9);
    EXPECT_EQ(LastQuestion(), CIslandBattle::Q_DUEL_LOST);
    Drive(battle->GetHandle(), [](std::uint8_t) { return 0; });
    ASSERT_NE(ih.Resolve(), nullptr);
    EXPECT_EQ(ih.Resolve()->CountCannons(), 1) << "its fallen tower is rebuilt";
}

// Twelve towers and twelve ships exceed the room for ten on each side, so the battle saves full
// lists. The record is then read back whole and refused when a count claims one entry more than
// fits.
TEST_F(TownBattles, DefenceBattlesSaveAndLoadTheirEntriesAndRefuseTooMany)
{
    AddTowers(12);
    CKonvoi* k = Attacker(12);
    const CBattleHandle h = NewHarbourBattle(k->GetHandle());
    auto* harbour = static_cast<CHarbourBattle*>(g_Battles.GetBattle(h));
    ASSERT_NE(harbour, nullptr);
    EXPECT_EQ(harbour->GetDefenceCount(), 10) << "at most ten towers";
    // The convoy's battle ships as it chose them, at most ten.
    EXPECT_GT(harbour->GetShipCount(), 0);
    EXPECT_LE(harbour->GetShipCount(), 10);
    harbour->Step();
    const std::vector<std::uint8_t> first = Save(*harbour);
    CHarbourBattle loaded;
    CMemStream in(first.data(), std::uint32_t(first.size()));
    loaded.Read(in, CGameFlow::SAVE_VERSION);
    // The whole record must be used up; a byte left over or missing would shift everything that
    // follows it in a saved game.
    EXPECT_EQ(in.GetPosition(), first.size());
    // Saving the loaded battle again compares all written fields at once, without a getter for
    // each.
    EXPECT_EQ(Save(loaded), first);
    EXPECT_EQ(loaded.GetDefenceCount(), 10);
    EXPECT_EQ(loaded.GetTown(), town);

    // A count of 11: the record is refused. The counts follow the sea battle and three handles
    // and the state.
    CMemStream measure;
    harbour->GetSeaBattle()->Write(measure);
    // The sea battle's size is measured, as it is not fixed. The 16 bytes after it are four values
    // of four bytes: three handles and the state.
    const std::size_t counts = measure.GetPosition() + 16;
    // The two counts are single neighbouring bytes. Each is spoiled in its own copy, so one check
    // cannot hide the lack of the other.
    for (const std::size_t at : {counts, counts + 1}) {
        std::vector<std::uint8_t> bad = first;
        bad[at] = 11;
        CHarbourBattle refused;
        CMemStream r(bad.data(), std::uint32_t(bad.size()));
        EXPECT_EQ(LoadRefusal([&] { refused.Read(r, CGameFlow::SAVE_VERSION); }).module, CHarbourBattle::MODULE) << at;
    }
}

// The record has a fixed size of 21 bytes, with the state in four bytes at offset 16. A changed
// size means that saved games no longer fit and the offset below is wrong.
TEST_F(TownBattles, CoastBattleRecordReadsBackAndRefusesAStateOutOfRange)
{
    CKonvoi* k = Attacker();
    NewCoastBattle(k->GetHandle());
    CBattle& coast = *Newest();
    const std::vector<std::uint8_t> bytes = Save(coast);
    ASSERT_EQ(bytes.size(), 21u);
    CCoastBattle loaded;
    CMemStream in(bytes.data(), std::uint32_t(bytes.size()));
    loaded.Read(in, CGameFlow::SAVE_VERSION);
    EXPECT_EQ(Save(loaded), bytes);
    EXPECT_EQ(loaded.GetConvoy(0), k->GetHandle());
    // One value below and one above the range. A state that the battle's step does not know must
    // be caught while loading, not later in play.
    for (const std::int32_t state : {-1, 9}) {
        std::vector<std::uint8_t> bad = bytes;
        std::memcpy(bad.data() + 16, &state, 4);
        CCoastBattle refused;
        CMemStream r(bad.data(), std::uint32_t(bad.size()));
        EXPECT_EQ(LoadRefusal([&] { refused.Read(r, CGameFlow::SAVE_VERSION); }).module, CCoastBattle::MODULE) << state;
    }
}

// The convoy may disappear while the battle is between steps. Both stages that are about to use
// it, state 2 before the look for a guard and state 4 before the attack, must notice this and go
// to 7.
TEST_F(TownBattles, AConvoyGoneBeforeTheFightOrTheAttackCancelsTheBattle)
{
    for (const int at : {2, 4}) {
        // A guard is needed just for state 4, which is reached here by way of the won guard fight.
        CKonvoi* guard = at == 4 ? Guard() : nullptr;
        CKonvoi* k = Attacker();
        CCoastBattle* coast = AttackFromTheSea(*k);
        if (at == 4) {
            coast->Step();  // the guard fight
            ASSERT_EQ(coast->GetState(), 3);
            coast->OnNotify(1);
            ASSERT_EQ(coast->GetState(), 4);
        }
        DestroyKonvoi(k->GetHandle());
        // Copied now, because the battle removes itself while it is driven and coast then points
        // to nothing. From the line above on, k must not be used either.
        const CBattleHandle handle = coast->GetHandle();
        coast->Step();
        EXPECT_EQ(coast->GetState(), 7) << at;
        Drive(handle, [](std::uint8_t) { return 0; });
        EXPECT_EQ(g_Battles.GetBattle(handle), nullptr) << at;
        g_Battles.Clear();
        if (guard != nullptr)
            DestroyKonvoi(guard->GetHandle());
    }
}
