// The battles' rules where a value meets its bound: a hull of 0 beside -1 and 1, the maximum hull
// that makes a hull percentage, the condition rating's steps and the sunk, plundered and afloat
// ships of an ocean battle.
#include "Simulation/Battles/CBattleFleet.h"
#include "Simulation/Battles/CBattleShipEntry.h"
#include "Simulation/Battles/COceanBattle.h"
#include "support/BattleWorld.h"

#include <gtest/gtest.h>

#include <cstring>

using namespace NBattleWorld;

namespace {

struct BattleEdges : ::testing::Test, CWorld {
    void SetUp() override { CWorld::SetUp(); }
    void TearDown() override { CWorld::TearDown(); }

    // Ticks the ocean battle until it stands in the state (before the state's step runs), the
    // player answering yes to every question; -1 runs it until it is gone.
    static void RunOceanTo(CBattleHandle battle, std::int32_t state)
    {
        for (int i = 0; i < 500; ++i) {
            const auto* b = static_cast<const COceanBattle*>(g_Battles.GetBattle(battle));
            if (b == nullptr ? state == -1 : b->GetState() == state)
                return;
            ASSERT_NE(b, nullptr) << "the battle ended before state " << state;
            if (GetQuestionStore().Head() != nullptr)
                GetQuestionStore().OnJa();
            if (!g_GameFlow.IsRunning())
                g_GameFlow.Start();
            g_GameFlow.Tick(true);
        }
        FAIL() << "the battle did not reach state " << state;
    }
};

// The ship record as a savegame holds it, with another maximum hull.
void LoadWithMaxHull(CSchiff& ship, std::int32_t maxHull)
{
    std::uint8_t bytes[64] = {};
    CMemStream out(bytes, sizeof bytes);
    ship.MemoryWrite(out);
    constexpr int AT = 18;  // after the flags, handle, type, owner, second ship and location
    std::int32_t old = 0;
    std::memcpy(&old, bytes + AT, sizeof old);
    ASSERT_EQ(old, ship.GetMaxHull());
    std::memcpy(bytes + AT, &maxHull, sizeof maxHull);
    CMemStream in(bytes, out.GetPosition());
    ship.MemoryRead(in, 0);
}

std::int32_t Worth(const CSchiff& s)
{
    return std::int32_t(CBattleConst::Type(s.GetShipType()).wert) * 1000;
}

}  // namespace

// The snapshot takes the ships with hull above 0 only.
TEST_F(BattleEdges, SnapshotTakesShipsAfloat)
{
    for (const std::int32_t hull : {-1, 0, 1}) {
        CKonvoi* k = AtSea(trader, CONVOY_AI_TRADER, 2, 2);
        const CSchiffHandle first = k->Ships[0];
        const std::int32_t full = k->Ships[1].Resolve()->GetHull();
        first.Resolve()->SetHull(hull);
        CBattleFleet fleet;
        ASSERT_TRUE(fleet.Fill(k->GetHandle()));
        const bool taken = hull > 0;
        EXPECT_EQ(fleet.ShipCount(), taken ? 2 : 1) << "hull " << hull;
        EXPECT_EQ(fleet.ships[0] == first, taken) << "hull " << hull;
        EXPECT_EQ(fleet.hull, full + (taken ? hull : 0)) << "hull " << hull;
        EXPECT_EQ(fleet.value, Worth(*first.Resolve()) * (taken ? 2 : 1)) << "hull " << hull;
    }
}

// After the fight a ship with hull below 1 counts as sunk and stays among the lost ships; only a
// ship afloat counts to the hull and worth that are left.
TEST_F(BattleEdges, LossesCountAShipWithoutHullAsSunk)
{
    for (const std::int32_t hull : {-1, 0, 1}) {
        CKonvoi* k = AtSea(trader, CONVOY_AI_TRADER, 2, 2);
        const CSchiffHandle first = k->Ships[0];
        const std::int32_t full = first.Resolve()->GetHull();
        const std::int32_t worth = Worth(*first.Resolve());
        CBattleFleet fleet;
        ASSERT_TRUE(fleet.Fill(k->GetHandle()));
        first.Resolve()->SetHull(hull);
        fleet.ComputeLosses();
        const bool sunk = hull < 1;
        EXPECT_EQ(fleet.battleShipsSunk, sunk ? 1 : 0) << "hull " << hull;
        EXPECT_EQ(fleet.battleShips, sunk ? 1 : 2) << "hull " << hull;
        EXPECT_EQ(fleet.ships[0] == first, sunk) << "hull " << hull;
        EXPECT_EQ(fleet.value, sunk ? worth : 0) << "hull " << hull;
        EXPECT_EQ(fleet.hull, full - (sunk ? 0 : hull)) << "hull " << hull;
    }
}

// The hull percentage divides by a hundredth of the maximum hulls left once they come to 100; it
// is at most 255.
TEST_F(BattleEdges, HullPercentageFromAHundredOfMaximumHull)
{
    const struct {
        std::int32_t maxHull, lost;
        std::uint8_t want;
    } cases[] = {
        {99, 40, 0},   {100, 40, 40},   {101, 40, 40},   {199, 40, 40},
        {200, 40, 20}, {100, 254, 254}, {100, 255, 255}, {100, 256, 255},
    };
    for (const auto& c : cases) {
        CKonvoi* k = AtSea(trader, CONVOY_AI_TRADER, 1, 1);
        CSchiff& ship = *k->Ships[0].Resolve();
        ship.SetHull(1000);
        CBattleFleet fleet;
        ASSERT_TRUE(fleet.Fill(k->GetHandle()));
        ship.SetHull(1000 - c.lost);
        LoadWithMaxHull(ship, c.maxHull);
        fleet.ComputeLosses();
        EXPECT_EQ(fleet.hull, c.lost);
        EXPECT_EQ(fleet.hullPercentage, c.want) << c.lost << " of " << c.maxHull;
    }
}

// A combatant fights on while its hull is above 0.
TEST_F(BattleEdges, ShipEntryFightsWhileAfloat)
{
    CKonvoi* k = AtSea(CHaendlerHandle(), CONVOY_PIRATE, 1, 1);
    CSchiff& ship = *k->Ships[0].Resolve();
    CBattleShipEntry entry;
    ASSERT_TRUE(entry.Set(k->Ships[0], 0));
    entry.SetSlot(0);
    ship.SetState(SHIPSTATE_BATTLE);
    for (const std::int32_t hull : {-1, 0, 1}) {
        ship.SetHull(hull);
        EXPECT_EQ(entry.IsFighting(), hull > 0) << "hull " << hull;
    }
}

// The fight value weighs the ship's condition rating: 100, 90, 80 or 70 as its hull lies above
// six, four or two tenths of the maximum; in battle the sails cap it (none 60; below a quarter
// 70, below a half 80, below three quarters 90).
TEST_F(BattleEdges, FightValueStepsWithTheConditionRating)
{
    constexpr std::int32_t MAX = 1000 << 16;  // a tenth is a whole number
    constexpr std::int32_t TENTH = MAX / 10, QUARTER = MAX / 4;
    const struct {
        const char* label;
        std::int32_t hull, sails;
        bool inBattle;
        std::uint32_t rating;
    } cases[] = {
        {"hull one below 6/10", 6 * TENTH - 1, MAX, false, 90},
        {"hull on 6/10", 6 * TENTH, MAX, false, 90},
        {"hull one above 6/10", 6 * TENTH + 1, MAX, false, 100},
        {"hull one below 4/10", 4 * TENTH - 1, MAX, false, 80},
        {"hull on 4/10", 4 * TENTH, MAX, false, 80},
        {"hull one above 4/10", 4 * TENTH + 1, MAX, false, 90},
        {"hull one below 2/10", 2 * TENTH - 1, MAX, false, 70},
        {"hull on 2/10", 2 * TENTH, MAX, false, 70},
        {"hull one above 2/10", 2 * TENTH + 1, MAX, false, 80},
        {"no sails", MAX, 0, true, 60},
        {"sails one below a quarter", MAX, QUARTER - 1, true, 70},
        {"sails on a quarter", MAX, QUARTER, true, 80},
        {"sails one below a half", MAX, 2 * QUARTER - 1, true, 80},
        {"sails on a half", MAX, 2 * QUARTER, true, 90},
        {"sails one below three quarters", MAX, 3 * QUARTER - 1, true, 90},
        {"sails on three quarters: the hull's rating", MAX, 3 * QUARTER, true, 100},
        {"sails above a quarter do not raise a poor hull", 2 * TENTH, QUARTER, true, 70},
        {"sails above a half do not raise a fair hull", 4 * TENTH, 2 * QUARTER, true, 80},
    };
    CKonvoi* k = AtSea(CHaendlerHandle(), CONVOY_PIRATE, 1, 1);
    CSchiff& ship = *k->Ships[0].Resolve();
    LoadWithMaxHull(ship, MAX);
    const CBattleConst::SShipType& t = CBattleConst::Type(ship.GetShipType());
    for (const auto& c : cases) {
        ship.SetHull(c.hull);
        ship.SetSails(c.sails);
        ship.SetState(c.inBattle ? SHIPSTATE_BATTLE : SHIPSTATE_ONSEA);
        constexpr std::uint32_t SEED = 77;
        g_Welt.GetRandom().Seed(SEED);
        const std::uint32_t r = CRandom(SEED).Next();
        const std::uint32_t hulls = (std::uint32_t(MAX) + std::uint32_t(c.hull) * 3u) >> 12;
        const std::uint32_t a = (t.vmax * hulls * t.vmax) >> 14;
        const std::uint32_t b = (a * (c.rating * t.vmin + t.agil * 100u)) >> 10;
        const std::uint32_t want = (r % 51u + 50u) * ((b * (ship.GetGuns() + 20u)) >> 5);
        EXPECT_EQ(CBattleShipEntry::FightValue(ship, false), want) << c.label;
    }
}

// A ship of the winning side that comes out of the sea battle with hull below 1 sank: it leaves
// its convoy; with hull 1 it stays.
TEST_F(BattleEdges, OceanBattleSinksTheShipsWithoutHull)
{
    for (const std::int32_t hull : {-1, 0, 1}) {
        CKonvoi* own = AtSea(player, CONVOY_PLAYER, 2, 2);
        const CSchiffHandle second = own->Ships[1];
        const CBattleHandle battle =
            NewShipBattle(own->GetHandle(), AtSea(CHaendlerHandle(), CONVOY_PIRATE, 1, 1)->GetHandle(), {});
        RunOceanTo(battle, 4);
        second.Resolve()->SetHull(hull);
        g_GameFlow.Tick(true);
        EXPECT_EQ(own->HoldsShip(second), hull >= 1) << "hull " << hull;
        RunOceanTo(battle, -1);
    }
}

// The winner takes the player's beaten ships that are afloat; one without hull stays behind.
TEST_F(BattleEdges, WinnerTakesThePlayersShipsAfloat)
{
    CScriptedSeaBattle::s_loserSide = 0;
    CKonvoi* own = AtSea(player, CONVOY_PLAYER, 3, 3);
    CKonvoi* pirate = AtSea(CHaendlerHandle(), CONVOY_PIRATE, 1, 1);
    const CBattleHandle battle = NewShipBattle(own->GetHandle(), pirate->GetHandle(), {});
    RunOceanTo(battle, 12);
    const auto* b = static_cast<const COceanBattle*>(g_Battles.GetBattle(battle));
    CKonvoi* prize = b->GetPrize().Resolve();
    ASSERT_NE(prize, nullptr);
    const std::int32_t hulls[] = {-1, 0, 1};
    CSchiffHandle ships[3];
    int n = 0;
    for (const CSchiffHandle h : prize->Ships)
        if (CSchiff* s = h.Resolve(); s != nullptr && n < 3) {
            s->SetHull(hulls[n]);
            ships[n++] = h;
        }
    ASSERT_EQ(n, 3);
    g_GameFlow.Tick(true);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(pirate->HoldsShip(ships[i]), hulls[i] > 0) << "hull " << hulls[i];
    RunOceanTo(battle, -1);
}

// A buccaneer whose duel ship comes out of the battle afloat sails on as a buccaneer; one whose
// duel ship has no hull left is reported destroyed.
TEST_F(BattleEdges, BuccaneerEndsWhenItsDuelShipIsNotAfloat)
{
    CScriptedSeaBattle::s_loserSide = 0;
    for (const std::int32_t hull : {0, 1}) {
        CKonvoi* own = AtSea(player, CONVOY_PLAYER, 1, 1);
        CKonvoi* buccaneer = AtSea(CHaendlerHandle(), CONVOY_BUCCANEER, 1, 1);
        const CSchiffHandle duel = buccaneer->Ships[0];
        const int letters = CountLetters(49);
        const CBattleHandle battle = NewShipBattle(own->GetHandle(), buccaneer->GetHandle(), {});
        RunOceanTo(battle, 15);
        duel.Resolve()->SetHull(hull);
        g_GameFlow.Tick(true);
        EXPECT_EQ(CountLetters(49) - letters, hull > 0 ? 0 : 1) << "hull " << hull;
        RunOceanTo(battle, -1);
    }
}
