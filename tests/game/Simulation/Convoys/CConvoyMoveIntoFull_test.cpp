// Moving a ship, with or without its cargo, into another convoy: nine ships take one more, ten
// refuse it and the ship stays where it was with all it carries.
#include "Simulation/Convoys/CCaptain.h"
#include "Simulation/Convoys/CConvoyGoods.h"
#include "support/ConvoyWorld.h"

#include <gtest/gtest.h>

using NConvoyWorld::CConvoyWorld;

namespace {

// Builds convoys of a chosen size in one town and moves ships between them up to the limit of ten.
// Both ways of moving go through the same checks, and a refused move must leave ship counts, the
// ship's convoy and the cannons of both sides as they were.
struct MoveIntoFull : CConvoyWorld {
    void SetUp() override
    {
        CConvoyWorld::SetUp();
        AddDemoTowns(1);
        g_Traders.Get(player)->SetRank(16);
    }
    CKonvoi& Convoy(int n)
    {
        // The first ship founds the convoy, so the loop starts at 1 and adds the other n - 1.
        CKonvoi* k = CConvoyCreate::NewKonvoiFromShip(CreateSchiff(towns[0], player, 3), CCaptainHandle());
        EXPECT_NE(k, nullptr);
        for (int i = 1; i < n; ++i)
            EXPECT_TRUE(k->AddShip(CreateSchiff(towns[0], player, 3)));
        return *k;
    }
};

}  // namespace

TEST_F(MoveIntoFull, NineShipsTakeOneMoreAndTenRefuse)
{
    for (const bool withCargo : {false, true}) {
        CKonvoi& from = Convoy(3);
        CConvoyGoods(from).AddEquipment(5, 9);
        CKonvoi& target = Convoy(9);
        const auto move = [&](CSchiffHandle ship) {
            return withCargo ? from.MoveShipWithCargo(ship, target) : from.MoveShip(target, ship);
        };
        // The handle is copied first, because the move changes the Ships list it comes from.
        const CSchiffHandle first = from.Ships[2];
        ASSERT_TRUE(move(first)) << "nine ships: room for one";
        EXPECT_EQ(target.ShipCount, 10);
        EXPECT_EQ(from.ShipCount, 2);
        EXPECT_EQ(g_Ships.Get(first)->GetConvoy(), target.GetHandle());

        const CSchiffHandle second = from.Ships[1];
        // The cannons are counted after the first move, which may already have shifted some, so
        // any difference later comes from the refused one.
        const std::int16_t cannons = from.Arms[5], targetCannons = target.Arms[5];
        EXPECT_FALSE(move(second)) << "ten ships: full";
        EXPECT_EQ(target.ShipCount, 10);
        EXPECT_EQ(from.ShipCount, 2);
        EXPECT_EQ(g_Ships.Get(second)->GetConvoy(), from.GetHandle());
        EXPECT_EQ(from.Arms[5], cannons) << "the cargo stays";
        EXPECT_EQ(target.Arms[5], targetCannons);
    }
}
