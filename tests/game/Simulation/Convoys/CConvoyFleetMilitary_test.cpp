// A nation's military fleet: which ship types count as its escorts, when the fleet is complete and
// how a seat town renews it.
#include "Simulation/Convoys/CConvoyFleet.h"
#include "Simulation/Convoys/CConvoyGoods.h"
#include "Simulation/Convoys/ConvoyRules.h"
#include "Simulation/Towns/CStadtLager.h"
#include "support/ConvoyWorld.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

using NConvoyWorld::CConvoyWorld;

namespace {

// The player's rank 3 asks for fleets of three ships, two of them capital ships.
struct MilitaryFleet : CConvoyWorld {
    void SetUp() override
    {
        // The base fixture comes first, because the player whose rank is set below belongs to it.
        CConvoyWorld::SetUp();
        AddDemoTowns(2);
        g_Traders.Get(player)->SetRank(3);
    }
    // A military convoy of the given ship types lying in the town, flying the nation's flag.
    CKonvoi& Fleet(CStadtHandle town, const std::vector<std::uint8_t>& types, std::uint8_t nation)
    {
        // The first type creates the convoy and the others are added to it, so the list must not
        // be empty. The nation is written last and need not be the town's, which the refusal cases
        // use.
        CKonvoi* k = AddNationConvoy(town, CONVOY_MILITARY, types.front());
        EXPECT_NE(k, nullptr);
        for (std::size_t i = 1; i < types.size(); ++i)
            EXPECT_TRUE(k->AddShip(CreateSchiff(town, CHaendlerHandle(), types[i])));
        k->Nation = nation;
        return *k;
    }
    // Ship types in slot order with empty slots skipped, so the size is the number of living
    // ships.
    static std::vector<std::uint8_t> Types(const CKonvoi& k)
    {
        std::vector<std::uint8_t> out;
        for (const CSchiffHandle& h : k.Ships)
            if (const CSchiff* s = h.Resolve())
                out.push_back(s->GetShipType());
        return out;
    }
    // Takes an index into the fixture's towns, not a handle. Without this flag a town does not
    // renew fleets.
    void MakeSeat(unsigned town) { g_Towns.Get(towns[town])->SetWarningFlags(WARN_GOVERNOR_SEAT); }
};

}  // namespace

TEST_F(MilitaryFleet, CompleteCountsCapitalShipsAndTheNationsOwnEscortsUpToTheFleetSize)
{
    // At rank 3 three ships must count: capital ships or escorts of the convoy's own nation. So 8,
    // 8, 11 is complete for nation 3, but for nation 0 only two of them count. More than five
    // ships is never complete, even when all of them count.
    struct Case {
        std::vector<std::uint8_t> types;
        std::uint8_t nation;
        bool complete;
        const char* what;
    } cases[] = {
        {{8, 8}, 0, false, "one below the fleet size"},
        {{8, 7, 15}, 0, true, "at the fleet size"},
        {{8, 7, 9, 10}, 0, true, "one above"},
        {{8, 8, 3}, 0, false, "a trading ship does not count"},
        {{12, 13, 14}, 1, true, "capital ships count"},
        {{8, 8, 11}, 3, true, "nation 3 sails galleons as escorts"},
        {{8, 8, 11}, 0, false, "a galleon is no escort of nation 0"},
        {{8, 8, 11}, 1, false, "nor of nation 1"},
        {{3}, 4, true, "no nation: always complete"},
        {{8, 8, 8, 8, 8}, 0, true, "five ships"},
        {{8, 8, 8, 8, 8, 8}, 0, false, "six ships are never a complete fleet"},
    };
    for (const Case& c : cases) {
        CKonvoi& k = Fleet(towns[0], c.types, c.nation);
        EXPECT_EQ(CConvoyFleet::IsMilitaryFleetComplete(k), c.complete) << c.what;
        // The convoy's own method must give the same answer as the fleet rule.
        EXPECT_EQ(k.IsMilitaryFleetComplete(), c.complete) << c.what;
    }
}

TEST_F(MilitaryFleet, CompleteFollowsThePlayersRank)
{
    // Rank 5 asks for five ships.
    g_Traders.Get(player)->SetRank(5);
    // Four escorts would be enough at rank 3 but are one short at rank 5.
    EXPECT_FALSE(CConvoyFleet::IsMilitaryFleetComplete(Fleet(towns[0], {8, 8, 8, 8}, 0)));
    EXPECT_TRUE(CConvoyFleet::IsMilitaryFleetComplete(Fleet(towns[0], {8, 8, 8, 8, 15}, 0)));
    // Rank 0 asks as rank 2 does.
    g_Traders.Get(player)->SetRank(0);
    EXPECT_FALSE(CConvoyFleet::IsMilitaryFleetComplete(Fleet(towns[0], {8}, 0)));
    EXPECT_TRUE(CConvoyFleet::IsMilitaryFleetComplete(Fleet(towns[0], {8, 7}, 0)));
}

TEST_F(MilitaryFleet, RenewInASeatTownKeepsWarshipsSinksTraders_AndFillsUpToFive)
{
    MakeSeat(0);
    // One capital ship, an escort, four trading ships and a galleon (no escort of nation 0).
    CKonvoi& k = Fleet(towns[0], {15, 8, 3, 3, 3, 11}, 0);
    CConvoyGoods(k).AddEquipment(5, 10);
    // Read back after loading instead of assuming 10, since what matters is that the number aboard
    // is the same after the ships have changed.
    const std::int16_t cannons = k.Arms[5];
    const CSchiffHandle keptCapital = k.Ships[0], keptEscort = k.Ships[1];
    k.RenewMilitaryFleet();

    const std::vector<std::uint8_t> types = Types(k);
    ASSERT_EQ(types.size(), 5u) << "six ships before: five after";
    EXPECT_EQ(k.ShipCount, 5);
    int capital = 0;
    for (const std::uint8_t t : types) {
        // Apart from the capital type 15, only types 8 and 10 are accepted, for the kept escort
        // and for the new ones.
        EXPECT_TRUE(t == 15 || t == 8 || t == 10) << "type " << int(t);
        capital += t == 15;
    }
    EXPECT_EQ(capital, 2) << "the fleet's two capital ships";
    EXPECT_NE(keptCapital.Resolve(), nullptr);
    EXPECT_NE(keptEscort.Resolve(), nullptr);
    for (const CSchiffHandle& h : k.Ships) {
        const CSchiff* s = h.Resolve();
        // New ships have to be marked as battle ships as well as the kept ones; empty slots are
        // passed over.
        EXPECT_TRUE(s == nullptr || s->IsBattleShip());
    }
    EXPECT_EQ(k.Arms[5], cannons) << "the cannons go back aboard";
}

TEST_F(MilitaryFleet, RenewKeepsTheGalleonsOfNationThree)
{
    MakeSeat(0);
    // The town must belong to the convoy's nation, or the renewal would be refused.
    g_Towns.Get(towns[0])->AddToNation(3);
    CKonvoi& k = Fleet(towns[0], {14, 11, 11, 3, 3, 3}, 3);
    // Handles rather than types, because a newly built galleon would have the same type as one
    // that was sunk.
    const CSchiffHandle galleons[] = {k.Ships[1], k.Ships[2]};
    k.RenewMilitaryFleet();
    std::vector<std::uint8_t> types = Types(k);
    ASSERT_EQ(types.size(), 5u);
    for (const CSchiffHandle g : galleons) {
        const CSchiff* s = g.Resolve();
        EXPECT_TRUE(s != nullptr && s->GetConvoy() == k.GetHandle()) << "both galleons stay";
    }
    // The new escort is drawn from the nation's two escort types.
    for (const std::uint8_t t : types)
        EXPECT_TRUE(t == 14 || t == 11 || t == 8) << "type " << int(t);
    EXPECT_EQ(std::count(types.begin(), types.end(), 3), 0);
    // One capital ship was there and rank 3 wants two, so one was added. With the two galleons
    // that makes four, and the fifth is the new escort.
    EXPECT_EQ(std::count(types.begin(), types.end(), 14), 2);
}

TEST_F(MilitaryFleet, RenewTrimsSurplusCapitalShipsToFive)
{
    MakeSeat(0);
    // Six capital ships and an escort: capital ships alone fill all five places, so the escort
    // goes as well as one capital ship.
    CKonvoi& k = Fleet(towns[0], {15, 15, 15, 15, 15, 15, 8}, 0);
    k.RenewMilitaryFleet();
    const std::vector<std::uint8_t> types = Types(k);
    EXPECT_EQ(types, (std::vector<std::uint8_t>{15, 15, 15, 15, 15}));
}

TEST_F(MilitaryFleet, RenewRefusesEachCaseOnItsOwn)
{
    MakeSeat(0);
    // Six ships are enough to call for a renewal. Each block below builds its own convoy and
    // changes one condition against the first, so a count still at 6 is due to that condition.
    const std::vector<std::uint8_t> six = {15, 8, 3, 3, 3, 3};
    {
        CKonvoi& k = Fleet(towns[0], six, 0);
        k.RenewMilitaryFleet();
        EXPECT_EQ(k.ShipCount, 5) << "the fixture renews when nothing refuses";
    }
    {
        CKonvoi& k = Fleet(towns[0], six, 0);
        k.Type = CONVOY_PIRATE;
        k.RenewMilitaryFleet();
        EXPECT_EQ(k.ShipCount, 6) << "not a military convoy";
    }
    {
        CKonvoi& k = Fleet(towns[0], six, 1);
        // Nation 1 in a town of nation 0.
        k.RenewMilitaryFleet();
        EXPECT_EQ(k.ShipCount, 6) << "the town is of another nation";
    }
    {
        CKonvoi& k = Fleet(towns[0], six, 0);
        // Cleared only after the fleet is built, because the ships are created in that town.
        k.Town = CStadtHandle();
        k.RenewMilitaryFleet();
        EXPECT_EQ(k.ShipCount, 6) << "no town";
    }
    {
        // The convoy flies nation 1 to go with the second town, which leaves the missing seat as
        // the only ground for refusal.
        CKonvoi& k = Fleet(towns[1], six, 1);
        k.RenewMilitaryFleet();
        EXPECT_EQ(k.ShipCount, 6) << "the town is no seat";
    }
    {
        CKonvoi& k = Fleet(towns[0], {15, 8, 3, 3, 3}, 0);
        k.RenewMilitaryFleet();
        // The count alone would not tell, as a renewed fleet also has five ships; the unchanged
        // types in their old order show that nothing was done.
        EXPECT_EQ(Types(k), (std::vector<std::uint8_t>{15, 8, 3, 3, 3})) << "five ships and no patrol";
    }
    {
        CKonvoi& k = Fleet(towns[0], {15, 8, 3, 3, 3}, 0);
        // The same five ships as in the block before: the patrol flag alone turns the refusal into
        // a renewal, and the three trading ships are replaced.
        k.Flags |= NConvoyRules::FLAG_MILITARY_PATROL;
        k.RenewMilitaryFleet();
        const std::vector<std::uint8_t> types = Types(k);
        EXPECT_EQ(std::count(types.begin(), types.end(), 3), 0) << "a patrol of five renews";
        EXPECT_EQ(types.size(), 5u) << "back to its five ships";
    }
}
