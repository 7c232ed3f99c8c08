// The land battle: the field's grid and ring search, the units' sizing, orders, movement and
// fighting, the control's passes, and a whole battle on a demo town between the town's men and
// the player's landing party, run to its end, the same for the same game and after a load.
#include "Simulation/Battles/CBattleArray.h"
#include "Simulation/Battles/CLandBattle.h"
#include "Simulation/CWelt.h"
#include "Simulation/Convoys/CConvoyCreate.h"
#include "Simulation/Convoys/CConvoyCrew.h"
#include "Simulation/Convoys/CConvoyGoods.h"
#include "Simulation/Convoys/CHarbourPicture.h"
#include "Simulation/Convoys/CKonvoi.h"
#include "Simulation/Convoys/ConvoyRules.h"
#include "Simulation/Templates/CMemStream.h"
#include "Simulation/Towns/CStadt.h"
#include "support/DemoGameTest.h"
#include "support/LandBattleWorld.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace {

// An open field of class 0 with a wall column at x = 50 and its two gates, the start point west
// and the reference point inside the walls.
struct SOpenField {
    CLandBattlefield field;
    SOpenField()
    {
        for (int y = 0; y < CLandBattlefield::H; ++y)
            for (int x = 0; x < CLandBattlefield::W; ++x)
                field.SetClass(x, y, x == 50 ? 9 : 0);
        field.start = {20, 100};
        field.reference = {80, 100};
        for (const int gy : {90, 110})
            for (int y = gy - 3; y <= gy; ++y)
                field.SetClass(50, y, 0);
        field.SetGate(0, 50, 90, 0);
        field.SetGate(1, 50, 110, 0);
    }
};

TEST(LandBattlefield, GridEdgesRingOrderDiagonalsAndMask)
{
    CLandBattlefield f;
    EXPECT_TRUE(f.IsPassable({240, 0}));
    EXPECT_FALSE(f.IsPassable({0, 240}));
    EXPECT_FALSE(f.IsPassable({241, 0}));
    EXPECT_FALSE(f.IsPassable({-1, 5}));

    // The ring search: the cell itself, n = 0 answers nothing else, ring 1 from the top row's
    // middle.
    SGridPos c;
    f.SetClass(10, 10, 9);
    EXPECT_FALSE(f.FindFreeCell({10, 10}, 0, c));
    ASSERT_TRUE(f.FindFreeCell({10, 10}, 1, c));
    EXPECT_EQ(c, (SGridPos{10, 9}));
    f.SetClass(10, 9, 9);
    ASSERT_TRUE(f.FindFreeCell({10, 10}, 1, c));
    EXPECT_EQ(c, (SGridPos{9, 9}));  // middle - 1 before middle + 1
    for (const int x : {9, 11})
        f.SetClass(x, 9, 9);
    ASSERT_TRUE(f.FindFreeCell({10, 10}, 1, c));
    EXPECT_EQ(c, (SGridPos{10, 11}));  // then the bottom row

    // A diagonal step between two blocked cells is refused; between two occupied ones it is not.
    CLandBattlefield g;
    g.SetClass(4, 5, 9);
    g.SetClass(5, 4, 9);
    EXPECT_FALSE(g.IsStepAllowed({5, 5}, 1));  // direction 1 is (1, 1), from (4, 4)
    g.SetClass(4, 5, 0);
    g.SetClass(5, 4, 0);
    g.SetOccupied({4, 5}, true);
    g.SetOccupied({5, 4}, true);
    EXPECT_TRUE(g.IsStepAllowed({5, 5}, 1));

    // The mask flag: an occupied cell is blocked only with the flag 0.
    g.SetOccupied({7, 7}, true);
    EXPECT_TRUE(g.IsPassable({7, 7}));
    g.SetMaskFlag(0);
    EXPECT_FALSE(g.IsPassable({7, 7}));
    EXPECT_EQ(g.CellValue(7, 7), 0u);
}

TEST(LandBattlefield, HeadingsGatesAndPaths)
{
    EXPECT_EQ(NLand::HeadingOf(1, 0), 64);
    EXPECT_EQ(NLand::HeadingOf(0, 1), 128);
    EXPECT_EQ(NLand::HeadingOf(-1, 0), 192);
    EXPECT_EQ(NLand::HeadingOf(0, -1), 0);
    const SLandPos p = NLand::Advance({0, 0}, 128, 2);
    EXPECT_NEAR(p.x, 0, 1e-9);
    EXPECT_NEAR(p.y, 2, 1e-9);

    CLandGate gate{0, 0, 3, 3, 5};
    EXPECT_FALSE(gate.Damage(4));
    EXPECT_EQ(gate.strength, 1);
    EXPECT_TRUE(gate.Damage(1));
    EXPECT_TRUE(gate.Damage(1));  // a fallen gate falls again

    SOpenField o;
    ASSERT_EQ(o.field.gates.size(), 2u);
    EXPECT_EQ(o.field.GateAt({47, 87}), 0);
    EXPECT_EQ(o.field.GateAt({50, 90}), 0);
    EXPECT_EQ(o.field.GateAt({50, 91}), -1);
    EXPECT_EQ(o.field.GateAt({48, 108}), 1);
    EXPECT_TRUE(o.field.AllGatesStand() == false);  // strength 0 until the armies are placed
    // The stand point lies outside the walls, away from the reference point.
    EXPECT_LT(o.field.standPoints[0].x, 50);

    // A search to an occupied goal through the gate finds a path and leaves the goal occupied.
    CLandUnit unit;
    CLandUnitMover mover(o.field, unit);
    o.field.SetOccupied({70, 90}, true);
    std::vector<SGridPos> path;
    ASSERT_TRUE(mover.FindPath({30, 90}, {70, 90}, path, 1));
    EXPECT_EQ(path.front(), (SGridPos{70, 90}));
    EXPECT_TRUE(o.field.IsOccupied(70, 90));
    // Walled in: no path, an empty one.
    for (int y = 0; y < CLandBattlefield::H; ++y)
        o.field.SetClass(50, y, 9);
    EXPECT_FALSE(mover.FindPath({30, 90}, {70, 90}, path, 1));
    EXPECT_TRUE(path.empty());
}

TEST(LandArmies, SizingByTheLargerSide)
{
    struct SCase {
        CLandArmy::SMen a, t;
        std::uint32_t units[2][2], per[2][2];
    };
    const SCase cases[] = {
        // 95 men: 3 groups of 31.
        {{95, 0}, {0, 0}, {{3, 0}, {0, 0}}, {{31, 0}, {0, 0}}},
        // 1000 swordsmen and 10 musketeers: ten units at most, one of 10 musketeers.
        {{1000, 10}, {50, 50}, {{9, 1}, {1, 1}}, {{111, 10}, {50, 50}}},
        // The town: 3 swordsmen units and 1 musketeer unit.
        {{270, 0}, {200, 60}, {{3, 0}, {2, 1}}, {{90, 0}, {100, 60}}},
        // Fewer than 3 men on the larger side: no division by zero.
        {{2, 0}, {1, 1}, {{2, 0}, {1, 1}}, {{1, 0}, {1, 1}}},
        {{0, 0}, {0, 0}, {{0, 0}, {0, 0}}, {{0, 0}, {0, 0}}},
    };
    for (const SCase& c : cases) {
        const SLandUnitSizes s = SizeLandUnits(c.a, c.t);
        for (int side = 0; side < 2; ++side)
            for (int k = 0; k < 2; ++k) {
                EXPECT_EQ(s.side[side].units[k], c.units[side][k])
                    << c.a.swordsmen << " side " << side << " kind " << k;
                EXPECT_EQ(s.side[side].perUnit[k], c.per[side][k])
                    << c.a.swordsmen << " side " << side << " kind " << k;
            }
    }
}

TEST(LandArmies, PlacementSplitsTheTownAtBothGates)
{
    SOpenField o;
    CLandArmy attackers(0, 1), town(1, 0);
    PlaceLandArmies(o.field, attackers, town, {270, 0}, {301, 60}, false);
    int swords = 0, muskets = 0;
    for (const CLandUnit& u : town.units) {
        swords += u.kind == CLandUnit::SWORDSMEN;
        muskets += u.kind == CLandUnit::MUSKETEERS;
    }
    EXPECT_EQ(swords, 3);
    EXPECT_EQ(muskets, 1);
    // The near gate (gate 0 on a tie) holds slots 0-2: two swordsmen units and the musketeers.
    EXPECT_EQ(town.units[0].kind, CLandUnit::SWORDSMEN);
    EXPECT_EQ(town.units[1].kind, CLandUnit::SWORDSMEN);
    EXPECT_EQ(town.units[2].kind, CLandUnit::MUSKETEERS);
    EXPECT_EQ(town.units[3].kind, CLandUnit::SWORDSMEN);
    EXPECT_EQ(town.units[4].kind, CLandUnit::NONE);
    EXPECT_EQ(town.units[0].men, 101);  // 301 mod 2 = 1: the first unit takes the man over
    EXPECT_EQ(town.units[1].men, 100);
    EXPECT_LT(town.units[0].position.y, 100);
    EXPECT_GT(town.units[3].position.y, 100);
    EXPECT_EQ(o.field.gates[0].strength, 100);
    EXPECT_EQ(o.field.GetEstimateMultiplier(), 5);
    for (const CLandUnit& u : attackers.units) {
        if (u.IsAlive()) {
            EXPECT_TRUE(o.field.IsOccupied(u.Cell().x, u.Cell().y));
        }
    }
    PlaceLandArmies(o.field, attackers, town, {10, 0}, {10, 0}, true);
    EXPECT_EQ(o.field.gates[1].strength, 200);
}

struct SControlFixture {
    SOpenField o;
    CLandArmy attackers{0, 1}, town{1, 0};
    std::unique_ptr<CLandBattleControl> control;
    SControlFixture(CLandArmy::SMen a, CLandArmy::SMen t)
    {
        PlaceLandArmies(o.field, attackers, town, a, t, false);
        control = std::make_unique<CLandBattleControl>(o.field, attackers, town, false);
    }
    void Steps(int n)
    {
        for (int i = 0; i < n; ++i)
            control->Step();
    }
};

TEST(LandControl, OrdersKeepThePathFollowersRunAndTheDeadFreeTheirCells)
{
    SControlFixture f({90, 0}, {90, 0});
    CLandUnit& u = f.attackers.units[0];
    f.control->MoveUnit(0, {40, 100});
    f.Steps(3);
    ASSERT_FALSE(u.path.empty());
    const std::vector<SGridPos> path = u.path;
    f.control->MoveUnit(0, {40, 100});  // the same order again keeps its path
    EXPECT_EQ(u.path, path);
    const SLandPos before = u.position;
    f.Steps(20);
    EXPECT_GT(NLand::Distance(before, u.position), 2.0);

    // Running: refused below 30 stamina, granted from 30; a follower copies it.
    f.attackers.units[1].stamina = 29;
    f.control->SetRun(1, true);
    EXPECT_EQ(f.attackers.units[1].running, 0);
    f.attackers.units[1].stamina = 30;
    f.control->SetRun(1, true);
    EXPECT_EQ(f.attackers.units[1].running, 1);
    f.control->FollowUnit(2, 1);
    f.control->MoveUnit(1, {30, 60});
    f.Steps(30);
    EXPECT_EQ(f.attackers.units[2].order, CLandUnit::FOLLOW);
    EXPECT_EQ(f.attackers.units[2].running, 1);

    // Damage equal to the men kills and frees the cell; an attacker of the dead idles next step.
    CLandUnit& victim = f.town.units[0];
    const SGridPos cell = victim.Cell();
    f.attackers.units[0].OrderTarget(CLandUnit::ATTACK_UNIT, &victim);
    EXPECT_TRUE(victim.TakeDamage(victim.men));
    EXPECT_EQ(victim.kind, CLandUnit::NONE);
    EXPECT_FALSE(f.o.field.IsOccupied(cell.x, cell.y));
    f.Steps(1);
    EXPECT_EQ(f.attackers.units[0].order, CLandUnit::IDLE);
    EXPECT_EQ(f.attackers.units[0].orderCell, f.attackers.units[0].Cell());
}

TEST(LandControl, StaminaDamageAndTheWinner)
{
    SControlFixture f({90, 0}, {90, 0});
    CLandUnit& runner = f.attackers.units[0];
    runner.running = 1;
    runner.stamina = 20;
    CLandUnit& fighter = f.attackers.units[1];
    fighter.men = 1;
    fighter.stamina = 98;
    fighter.action = CLandUnit::CONTACT;
    fighter.order = CLandUnit::ATTACK_UNIT;
    fighter.targetUnit = &f.town.units[0];
    const std::uint16_t menBefore = f.town.units[0].men;
    f.control->CombatPass();
    EXPECT_EQ(runner.stamina, 0);
    EXPECT_EQ(runner.running, 0);
    EXPECT_EQ(fighter.stamina, 100);
    EXPECT_EQ(f.town.units[0].men, menBefore - 1);  // one man still deals one

    // Both armies gone in the same step: the town's side wins.
    for (CLandArmy* army : {&f.attackers, &f.town})
        for (CLandUnit& u : army->units)
            if (u.IsAlive())
                u.TakeDamage(u.men);
    EXPECT_FALSE(f.control->Step());
    EXPECT_EQ(f.control->GetWinner(), 1);
}

// The defending computer sends a unit back to the nearer gate only when it stands farther from it
// than the gate radius: the gates' distance less five, at most 25.
TEST(LandControl, TheGateRadiusIsTheGatesDistanceLessFiveCappedAt25)
{
    struct SCase {
        int spacing;
        double distance;
        bool moves;
    };
    for (const SCase c : {SCase{29, 24.5, true}, SCase{30, 24.5, false}, SCase{30, 25.5, true}, SCase{31, 24.5, false},
                          SCase{31, 25.5, true}, SCase{32, 25.5, true}}) {
        SCOPED_TRACE(std::to_string(c.spacing) + " apart, " + std::to_string(c.distance) + " away");
        CLandBattlefield field;
        for (int y = 0; y < CLandBattlefield::H; ++y)
            for (int x = 0; x < CLandBattlefield::W; ++x)
                field.SetClass(x, y, 0);
        field.reference = {80, 100};
        field.SetGate(0, 50, 60, 0);
        field.SetGate(1, 50, 60 + c.spacing, 0);
        CLandArmy own{1, 0}, enemy{0, 1};
        CLandSideAI ai(field, own, enemy);
        CLandUnit& u = own.units[0];
        u.kind = CLandUnit::SWORDSMEN;
        u.men = 50;
        u.position = {50.5 - c.distance, 60.5};
        ai.Strategy();
        EXPECT_EQ(u.order == CLandUnit::MOVE, c.moves);
    }
}

// Two gates 30 apart on an open field (the gate radius is 25); the defender holds gate 0 with one
// unit and, in the second slot, a unit fighting at gate 1 that the computer leaves alone.
struct SGateDefence {
    CLandBattlefield field;
    CLandArmy own{1, 0}, enemy{0, 1};
    SGateDefence(std::uint16_t heldMen)
    {
        for (int y = 0; y < CLandBattlefield::H; ++y)
            for (int x = 0; x < CLandBattlefield::W; ++x)
                field.SetClass(x, y, 0);
        field.reference = {80, 100};
        field.SetGate(0, 50, 60, 0);
        field.SetGate(1, 50, 90, 0);
        Unit(own, 0, 50, {50.5, 60.5});
        if (heldMen > 0) {
            Unit(own, 1, heldMen, {50.5, 90.5});
            own.units[1].action = CLandUnit::CONTACT;
        }
    }
    static CLandUnit& Unit(CLandArmy& army, int i, std::uint16_t men, SLandPos at)
    {
        CLandUnit& u = army.units[std::size_t(i)];
        u.kind = CLandUnit::SWORDSMEN;
        u.men = men;
        u.position = at;
        return u;
    }
};

// While no enemy stands within the gate radius of either gate, a defender goes for an enemy within
// its reach; one enemy at a gate, held there by the defenders, keeps it at its own gate.
TEST(LandControl, AnEnemyNearTheGatesIsAttackedOnlyWhileNoneStandsAtThem)
{
    for (const double atGate : {0.0, 25.0, 25.5}) {
        SCOPED_TRACE("second enemy " + std::to_string(atGate) + " from gate 1");
        SGateDefence f(100);
        CLandUnit& far = SGateDefence::Unit(f.enemy, 0, 10, {20.5, 60.5});
        if (atGate > 0)
            SGateDefence::Unit(f.enemy, 1, 1, {50.5 + atGate, 90.5});
        CLandSideAI ai(f.field, f.own, f.enemy);
        ai.Strategy();
        const CLandUnit& u = f.own.units[0];
        const bool enemyAtGate = atGate > 0 && atGate <= 25;
        EXPECT_EQ(u.order == CLandUnit::ATTACK_UNIT, !enemyAtGate);
        if (atGate == 0) {
            EXPECT_EQ(u.targetUnit, &far);
        }
        if (enemyAtGate) {
            EXPECT_EQ(u.order, CLandUnit::IDLE);
        }
    }
}

// The threat on a gate weighs the enemies within the gate radius by their mean distance from it:
// 60 men 10 away on average against 100 defenders send the unit at the other gate over to it, 15
// away on average they do not.
TEST(LandControl, TheGateThreatUsesTheMeanDistanceOfTheEnemiesNearIt)
{
    struct SCase {
        double first, second;
        bool goes;
    };
    for (const SCase c : {SCase{5, 15, true}, SCase{10, 20, false}, SCase{15, 5, true}}) {
        SCOPED_TRACE(std::to_string(c.first) + " and " + std::to_string(c.second) + " from gate 1");
        SGateDefence f(100);
        SGateDefence::Unit(f.enemy, 0, 30, {50.5 + c.first, 90.5});
        SGateDefence::Unit(f.enemy, 1, 30, {50.5 + c.second, 90.5});
        // An enemy outside the radius counts neither in the men nor in the mean.
        SGateDefence::Unit(f.enemy, 2, 30, {50.5 + 25.5, 90.5});
        CLandSideAI ai(f.field, f.own, f.enemy);
        ai.Strategy();
        const CLandUnit& u = f.own.units[0];
        EXPECT_EQ(u.order == CLandUnit::MOVE, c.goes);
        if (c.goes) {
            EXPECT_EQ(u.orderCell.x, f.field.standPoints[1].x);
            EXPECT_EQ(u.orderCell.y, f.field.standPoints[1].y);
        }
    }
}

// ---- a whole battle on a demo town ---------------------------------------------------------------

class DemoLandBattle : public NTestSupport::CDemoGameTest {
protected:
    struct SEnd {
        std::uint8_t result = 0;
        std::uint32_t steps = 0, extra = 0, swordsmen = 0, musketeers = 0, townMen = 0, crew = 0;
        bool operator==(const SEnd&) const = default;
    };

    NTestSupport::SLandBattleWorld world;
    CConvoyHandle& convoy = world.convoy;
    CStadtHandle& town = world.town;
    CBattleHandle& battle = world.battle;

    // The battle asks its last questions, ends and leaves the array.
    void TearDown() override
    {
        RunUntil([](CLandBattle&) { return false; });
        EXPECT_EQ(g_Battles.GetBattle(battle), nullptr);
        CDemoGameTest::TearDown();
    }

    void Prepare()
    {
        g_GameFlow.StartNewGame();
        ASSERT_TRUE(world.Start({}));
    }
    CLandBattle* Battle() const { return world.Battle(); }

    // Steps the battle; once the field stands the whole party is sent to the nearer gate.
    void RunUntil(const std::function<bool(CLandBattle&)>& stop)
    {
        for (int i = 0; i < 20000; ++i) {
            CLandBattle* b = Battle();
            if (b == nullptr || stop(*b))
                return;
            const std::int32_t state = b->GetState();
            world.Step();
            if (state == 2 && Battle() != nullptr && Battle()->GetState() == 3)
                world.OrderAll(Battle()->GetField()->standPoints[0]);
        }
        FAIL() << "the battle did not end";
    }
    SEnd RunToEnd()
    {
        SEnd end;
        RunUntil([&](CLandBattle& b) {
            if (b.GetState() < 6)
                return false;
            end = {b.GetResult(),         b.GetStepsFought(), b.GetExtraSteps(),
                   b.GetSwordsmen(),      b.GetMusketeers(),  g_Towns.Get(town)->GetUnemployed(),
                   convoy.Resolve()->Crew};
            return true;
        });
        return end;
    }
};

TEST_F(DemoLandBattle, TheGarrisonAndTheLandingPartyFightToAnEndTheSameAfterALoad)
{
    Prepare();
    CLandBattle* b = Battle();
    ASSERT_NE(b, nullptr);
    EXPECT_FALSE(b->AllowsSave());
    EXPECT_EQ(b->GetTownSwordsmen() + b->GetTownMusketeers(), 250u);
    EXPECT_GE(b->GetStepLimit(), 1000u * 17 / 5);

    // Into the fight, then a little way in.
    RunUntil([](CLandBattle& x) { return x.GetState() == 3 && x.GetStepsFought() == 450; });
    ASSERT_EQ(Battle()->GetState(), 3);
    EXPECT_EQ(Battle()->GetMusketeers(), 90u);
    EXPECT_EQ(g_GameFlow.battleStepPeriod, CLandBattle::STEP_PERIOD);
    std::uint32_t moved = 0;
    for (const CLandUnit& u : Battle()->GetArmy(0)->units)
        moved += u.IsAlive() && NLand::Distance(u.position, NLand::Centre(Battle()->GetField()->start)) > 5;
    EXPECT_GT(moved, 0u) << "the party walks to the gate";
    const std::vector<std::uint8_t> saved = Bytes();

    const SEnd first = RunToEnd();
    EXPECT_GT(first.steps, 450u);
    EXPECT_LE(first.steps, Battle() != nullptr ? Battle()->GetStepLimit() + 161 : 100000u);
    EXPECT_NE(first.result & ~CLandBattle::DUEL, 0x40);
    EXPECT_TRUE(first.townMen < 250 || first.swordsmen + first.musketeers < 300) << "men fell";
    // Survivors came back aboard with their arms.
    EXPECT_GE(first.crew, first.swordsmen + first.musketeers);

    CMemStream in(saved.data(), std::uint32_t(saved.size()));
    g_GameFlow.ReadGame(in, {});
    ASSERT_NE(Battle(), nullptr);
    EXPECT_EQ(Battle()->GetState(), 3);
    EXPECT_EQ(Battle()->GetStepsFought(), 450u);
    RoundTrip("read back in the fight");
    const SEnd again = RunToEnd();
    EXPECT_EQ(again, first);
}

TEST_F(DemoLandBattle, TheSameGameGivesTheSameBattle)
{
    Prepare();
    const SEnd first = RunToEnd();
    // The town's battle ends and raises its mission event; the convoy lies in the town again.
    RunUntil([](CLandBattle&) { return false; });
    const CKonvoi* k = convoy.Resolve();
    ASSERT_NE(k, nullptr);
    EXPECT_TRUE(k->Battle.IsEmpty());
    EXPECT_EQ(k->Town, town);
    EXPECT_EQ(g_Towns.Get(town)->GetFlags() & 0x100000u, 0u);
    TearDown();
    SetUp();
    convoy = CConvoyHandle();
    town = CStadtHandle();
    Prepare();
    const SEnd second = RunToEnd();
    EXPECT_EQ(second, first);
}

}  // namespace

namespace {

// The record of a battle in its fight, one field changed, read into a fresh battle: refused
// (CLoadExeption) or read.
TEST_F(DemoLandBattle, AReadBackFightRefusesEachBrokenField)
{
    Prepare();
    RunUntil([](CLandBattle& x) { return x.GetState() == 3 && x.GetStepsFought() == 100; });
    CLandBattle* b = Battle();
    ASSERT_NE(b, nullptr);
    const std::vector<std::uint8_t> record = WriteTwoPass([b](CMemStream& s) { b->Write(s); });
    ASSERT_GT(record.size(), 72u);
    ASSERT_EQ(record[47], 1) << "the fight follows";
    const std::size_t occupied = std::size_t(record[70]) | std::size_t(record[71]) << 8;
    const std::size_t unit0 = 72 + 4 * occupied;
    struct SCase {
        const char* what;
        std::size_t at;
        std::vector<std::uint8_t> bytes;
        bool refused;
    };
    const SCase cases[] = {
        {"as written", 0, {}, false},
        {"state 15", 40, {15, 0, 0, 0}, false},
        {"state 16", 40, {16, 0, 0, 0}, true},
        {"state -1", 40, {0xff, 0xff, 0xff, 0xff}, true},
        {"pass 19", 48, {19}, false},
        {"pass 20", 48, {20}, true},
        {"occupied cells past the end", 70, {0xff, 0xff}, true},
        {"kind 1", unit0, {1, 0, 0, 0}, false},
        {"kind 2", unit0, {2, 0, 0, 0}, true},
        {"kind -2", unit0, {0xfe, 0xff, 0xff, 0xff}, true},
        {"order 5", unit0 + 44, {5, 0, 0, 0}, true},
        {"target side 2", unit0 + 52, {2}, true},
        {"target slot 10", unit0 + 53, {10}, true},
        {"target gate 2", unit0 + 54, {2}, true},
        {"action 3", unit0 + 61, {3, 0, 0, 0}, true},
        {"cut short", record.size() - 1, {}, true},
    };
    for (const SCase& c : cases) {
        std::vector<std::uint8_t> bytes = record;
        std::copy(c.bytes.begin(), c.bytes.end(), bytes.begin() + std::ptrdiff_t(c.at));
        if (std::string(c.what) == "cut short")
            bytes.resize(c.at);
        CMemStream in(bytes.data(), std::uint32_t(bytes.size()));
        CLandBattle fresh;
        bool refused = false;
        try {
            fresh.Read(in, 1089);
        } catch (const CLoadExeption&) {
            refused = true;
        }
        EXPECT_EQ(refused, c.refused) << c.what;
    }
}

}  // namespace

namespace {

// The landing party: a crew larger than its arms lands only as many men as it has cutlasses and
// muskets; more musketeers chosen than muskets fight with sabres.
TEST_F(DemoLandBattle, TheCrewLandsWithTheArmsItCarries)
{
    g_GameFlow.StartNewGame();
    ASSERT_TRUE(world.Start({300, 100, 50, 250, 90}));
    const CKonvoi* k = convoy.Resolve();
    const std::int16_t cutlasses = CConvoyGoods(*const_cast<CKonvoi*>(k)).GetEquipment(0);
    const std::int16_t muskets = CConvoyGoods(*const_cast<CKonvoi*>(k)).GetEquipment(1);
    const std::uint32_t armed = std::min<std::uint32_t>(k->Crew, std::uint32_t(cutlasses + muskets));
    RunUntil([](CLandBattle& x) { return x.GetState() >= 3; });
    ASSERT_EQ(Battle()->GetState(), 3);
    EXPECT_EQ(Battle()->GetSwordsmen() + Battle()->GetMusketeers(), armed);
    EXPECT_EQ(Battle()->GetMusketeers(), std::min<std::uint32_t>(90, std::uint32_t(muskets)));
    // They went ashore with their arms.
    EXPECT_EQ(CConvoyGoods(*const_cast<CKonvoi*>(convoy.Resolve())).GetEquipment(1),
              muskets - std::int16_t(Battle()->GetMusketeers()));
}

// The attacking convoy lies in the town's harbour picture while the town view shows the battle,
// with the player's flag and the battle mark (not the mark of a convoy just arrived, whose bit
// it keeps); when the battle ends it lies there as any convoy in the town; and a convoy lost in
// the battle leaves the picture.
TEST_F(DemoLandBattle, TheAttackersShipLiesMarkedInTheHarbourUntilTheBattleEnds)
{
    for (const bool lost : {false, true}) {
        SCOPED_TRACE(lost ? "the convoy lost in the battle" : "the convoy back in the town");
        Prepare();
        CStadt& t = *town.Resolve();
        const std::uint8_t berth[2] = {2, 2};
        const CHarbourPicture& picture = t.CreateHarbourShips(berth, 1, 0, 1, 1);
        const std::uint32_t id = convoy.GetValue();
        const auto models = [&] {
            return std::count_if(picture.Models().begin(), picture.Models().end(),
                                 [&](const SHarbourModel& m) { return m.handle == id; });
        };
        ASSERT_EQ(models(), 0) << "the convoy left the harbour for the battle";
        convoy.Resolve()->Flags |= NConvoyRules::FLAG_AT_ENTRY;
        ASSERT_EQ(Battle()->GetState(), 0);
        world.Step();
        ASSERT_EQ(models(), 1);
        const SHarbourModel& m = *std::find_if(picture.Models().begin(), picture.Models().end(),
                                               [&](const SHarbourModel& model) { return model.handle == id; });
        EXPECT_TRUE(m.inBattle);
        EXPECT_EQ(m.flag, 5);
        EXPECT_FALSE(m.flagBit);
        EXPECT_NE(convoy.Resolve()->Flags & NConvoyRules::FLAG_AT_ENTRY, 0u) << "the convoy's own bit is kept";
        RunUntil([](CLandBattle& b) { return b.GetState() == 14; });
        if (lost)
            DestroyKonvoi(convoy);
        RunUntil([](CLandBattle&) { return false; });
        const CKonvoi* k = convoy.Resolve();
        if (lost) {
            EXPECT_EQ(t.GetPlaceLists().Picture()->FindShip(id), nullptr);
            continue;
        }
        ASSERT_NE(k, nullptr);
        const SHarbourModel* back = t.GetPlaceLists().Picture()->FindShip(id);
        ASSERT_NE(back, nullptr);
        EXPECT_FALSE(back->inBattle);
        EXPECT_EQ(back->flag, k->Nation);
        EXPECT_EQ(back->condition, k->Condition);
        EXPECT_EQ(models(), 1);
    }
}

// The step limit from the morale and the town's nation; the retreat (the display's button, and
// the step limit's end) sends the party back for at most 161 steps, the battle is lost and the
// survivors come back aboard with their arms.
TEST_F(DemoLandBattle, TheRetreatSendsThePartyBackAndTheBattleIsLost)
{
    g_GameFlow.StartNewGame();
    // A crew the ships have room for, so that all survivors find their berths again.
    ASSERT_TRUE(world.Start({50, 40, 10, 400, 10}));
    const CKonvoi* k = convoy.Resolve();
    const std::int64_t m = std::min<std::int64_t>(k->Morale.Get() / CConvoyMorale::ONE, 5);
    const std::int64_t t = std::min<std::int64_t>(g_Towns.Get(town)->GetNation(), 3);
    EXPECT_EQ(Battle()->GetStepLimit(), std::uint32_t((20 * (m - t + 20) * 1000 + 99) / 100));
    for (int i = 0; i < 10 && Battle()->GetState() < 3; ++i)
        world.Step();
    ASSERT_EQ(Battle()->GetState(), 3);
    for (int i = 0; i < 40; ++i)
        world.Step();
    int timeOuts = 0;
    Battle()->sigTimeOut.connect([&timeOuts] { ++timeOuts; });
    Battle()->Retreat();
    EXPECT_EQ(timeOuts, 1);
    EXPECT_EQ(Battle()->GetState(), 4);
    EXPECT_TRUE(Battle()->GetControl()->IsLocked());
    for (int i = 0; i < 400 && (Battle()->GetState() == 4 || Battle()->GetState() == 5); ++i)
        world.Step();
    CLandBattle* b = Battle();
    ASSERT_NE(b, nullptr);
    EXPECT_GT(b->GetState(), 5);
    EXPECT_LE(b->GetExtraSteps(), 161u);
    EXPECT_EQ(b->GetResult() & CLandBattle::LOST, CLandBattle::LOST);
    const std::uint32_t back = b->GetSwordsmen() + b->GetMusketeers();
    EXPECT_GE(convoy.Resolve()->Crew, back);
}

}  // namespace

namespace {

// The end of the battle updates the town as the harbour battle does: a won battle brings the
// recovery (quality of life to 41) and the protection time, so the town cannot be attacked at once
// again; a lost one leaves the town's quality of life and its protection as they were. Either way
// the land side's mark goes.
TEST_F(DemoLandBattle, TheEndLeavesTheTownRecoveringAndProtectedWhenWon)
{
    struct SCase {
        const char* name;
        NTestSupport::SLandBattleSetup setup;
        bool retreat;
    };
    const SCase cases[] = {
        {"a strong party against a small garrison", {600, 400, 200, 20, 150}, false},
        {"a retreat", {50, 40, 10, 400, 10}, true},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        convoy = CConvoyHandle();
        town = CStadtHandle();
        g_GameFlow.StartNewGame();
        ASSERT_TRUE(world.Start(c.setup));
        CStadt* t = g_Towns.Get(town);
        t->SetALQ(60 * 256);
        t->ClearFlags(TOWN_RECOVERY);
        ASSERT_TRUE(t->IsProtectionOver());
        bool retreated = false;
        std::uint8_t result = 0;
        RunUntil([&](CLandBattle& b) {
            if (c.retreat && !retreated && b.GetState() == 3 && b.GetStepsFought() == 40) {
                b.Retreat();
                retreated = true;
            }
            result = b.GetResult();
            if (b.GetState() == 3) {
                EXPECT_NE(t->GetFlags() & TOWN_ATTACKED_FROM_LAND, 0u);
            }
            return false;
        });
        const bool won = result < CLandBattle::LOST;
        EXPECT_EQ(won, !c.retreat);
        EXPECT_EQ(t->GetFlags() & TOWN_ATTACKED_FROM_LAND, 0u);
        EXPECT_EQ((t->GetFlags() & TOWN_RECOVERY) != 0, won);
        EXPECT_EQ(t->GetALQ(), won ? 41 * 256 : 60 * 256);
        EXPECT_EQ(t->IsProtectionOver(), !won);
    }
}

}  // namespace
