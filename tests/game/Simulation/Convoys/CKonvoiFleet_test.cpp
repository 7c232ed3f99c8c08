/*
 * Checks how convoys exchange ships, crew and captains, how a fleet splits, and how a hunter at
 * sea picks its prey. The tests build convoys through two helpers, one for a military hunter and
 * one for player convoys in a town, then run an operation and compare what each side holds
 * afterwards. Ships and convoys are named by handles, which can still be asked after the object
 * itself is gone. A hunter accepts a victim only when a draw comes out, so the search tests repeat
 * the search a bounded number of times.
 */
#include "Simulation/CBattleConst.h"
#include "Simulation/Convoys/CAutoTradeRoute.h"
#include "Simulation/Convoys/CCaptain.h"
#include "Simulation/Convoys/CConvoyCrew.h"
#include "Simulation/Convoys/CConvoyGoods.h"
#include "support/ConvoyWorld.h"

#include <gtest/gtest.h>

using NConvoyWorld::CConvoyWorld;

namespace {

// Two towns are set up so that a test can put a ship or a convoy in the wrong one and see the
// exchange refused.
struct Fleet : CConvoyWorld {
    void SetUp() override
    {
        CConvoyWorld::SetUp();
        AddDemoTowns(2);
        g_Traders.Get(player)->SetRank(16);  // room for the convoys of the tests
    }
    // A military convoy of nation 0 at sea with 20 cannons, hostile to nation 1.
    CKonvoi* Hunter()
    {
        // The town and owner handles are empty, as this ship lies in no town and belongs to no
        // trader; the nation is the last argument.
        CKonvoi* k = CConvoyCreate::NewKonvoiAtSea(2000, 1500, CreateSchiff(CStadtHandle(), CHaendlerHandle(), 8),
                                                   CONVOY_MILITARY, 0);
        if (k != nullptr) {
            CConvoyGoods(*k).AddEquipment(5, 20);
            // The mask holds one bit for each nation, so 1u << 1 marks nation 1 alone and leaves
            // nation 0, the hunter's own, not hostile.
            k->HostileMask = 1u << 1;
        }
        return k;
    }
    // A player convoy of n ships of the type lying in the town.
    CKonvoi& PlayerConvoy(CStadtHandle town, int n, std::uint8_t type = 3)
    {
        // The first ship founds the convoy and the loop adds the remaining n - 1, so n = 3 means
        // two calls of AddShip.
        CKonvoi* k = CConvoyCreate::NewKonvoiFromShip(CreateSchiff(town, player, type), CCaptainHandle());
        EXPECT_NE(k, nullptr);
        for (int i = 1; i < n; ++i)
            EXPECT_TRUE(k->AddShip(CreateSchiff(town, player, type)));
        return *k;
    }
};

}  // namespace

TEST_F(Fleet, TakeShipAsksForRoomTheTownTheOwnerAndNoRepair)
{
    // Nine ships leave room for exactly one more. The refusals below thus come from the ship
    // itself, and only the eleventh ship fails for want of room.
    CKonvoi& convoy = PlayerConvoy(towns[0], 9);
    const CSchiffHandle laidUp = CreateSchiff(towns[0], player, 3);
    const CSchiffHandle elsewhere = CreateSchiff(towns[1], player, 3);
    const CSchiffHandle foreign = CreateSchiff(towns[0], trader, 3);
    const CSchiffHandle inRepair = CreateSchiff(towns[0], player, 3);
    // This ship has the right town and owner, so its repair state is the only thing that can keep
    // it out.
    g_Ships.Get(inRepair)->SetState(SHIPSTATE_TOWNREP);
    EXPECT_FALSE(convoy.TakeShip(elsewhere)) << "another town";
    EXPECT_FALSE(convoy.TakeShip(foreign)) << "another owner";
    EXPECT_FALSE(convoy.TakeShip(inRepair)) << "in repair";
    EXPECT_TRUE(convoy.TakeShip(laidUp));
    EXPECT_EQ(convoy.ShipCount, 10);
    // The link has to hold both ways: the convoy counts the ship and the ship names the convoy.
    EXPECT_EQ(g_Ships.Get(laidUp)->GetConvoy(), convoy.GetHandle());
    const CSchiffHandle eleventh = CreateSchiff(towns[0], player, 3);
    EXPECT_FALSE(convoy.TakeShip(eleventh)) << "ten ships: nothing changes";
    EXPECT_EQ(convoy.ShipCount, 10);
    EXPECT_EQ(g_Ships.Get(eleventh)->GetTownOrConvoyPos(), towns[0]);

    // A ship of another convoy in the same town leaves it.
    CKonvoi& other = PlayerConvoy(towns[0], 2);
    CKonvoi& small = PlayerConvoy(towns[0], 1);
    // The second of two ships is taken, so the convoy it leaves keeps one and lives on to be
    // checked.
    const CSchiffHandle moved = other.Ships[1];
    EXPECT_TRUE(small.TakeShip(moved));
    EXPECT_EQ(other.ShipCount, 1);
    EXPECT_EQ(small.ShipCount, 2);
}

TEST_F(Fleet, MoveShipGivesTheOtherConvoysOwnerAndReturnsWhenRefused)
{
    // Two ships, because the convoy must still exist after giving one away.
    CKonvoi& a = PlayerConvoy(towns[0], 2);
    CKonvoi* b = AddComputerTrader(towns[0]);
    ASSERT_NE(b, nullptr);
    const CSchiffHandle ship = a.Ships[1];
    ASSERT_TRUE(a.MoveShip(*b, ship));
    EXPECT_EQ(a.ShipCount, 1);
    EXPECT_EQ(b->ShipCount, 2);
    // TakeShip refuses a ship of another owner, whereas MoveShip hands the ship over to the owner
    // of the receiving convoy.
    EXPECT_EQ(g_Ships.Get(ship)->GetOwner(), b->GetOwnerTrader());

    CKonvoi& full = PlayerConvoy(towns[0], 10);
    const CSchiffHandle back = b->Ships[1];
    // A refused move must leave the ship where it was: the count of b is still 2 and the ship
    // still names b, not the full convoy.
    EXPECT_FALSE(b->MoveShip(full, back));
    EXPECT_EQ(b->ShipCount, 2);
    EXPECT_EQ(g_Ships.Get(back)->GetConvoy(), b->GetHandle());
}

TEST_F(Fleet, ReleasingTheLastShipLaysItUpAndDestroysTheConvoy)
{
    CKonvoi& convoy = PlayerConvoy(towns[0], 2);
    // The handle is kept because the last release destroys the convoy. After that the reference
    // must not be used, and only the handle can tell that the convoy is gone.
    const CConvoyHandle h = convoy.GetHandle();
    const CSchiffHandle first = convoy.Ships[0], second = convoy.Ships[1];
    convoy.ReleaseShipToTown(first);
    ASSERT_EQ(h.Resolve(), &convoy);
    EXPECT_EQ(convoy.ShipCount, 1);
    EXPECT_EQ(g_Ships.Get(first)->GetTownOrConvoyPos(), towns[0]);
    EXPECT_EQ(g_Ships.Get(first)->GetState(), std::uint32_t(SHIPSTATE_TOWN));
    EXPECT_EQ(g_Ships.Get(first)->GetOwner(), player);
    convoy.ReleaseShipToTown(second);
    EXPECT_EQ(h.Resolve(), nullptr);
    EXPECT_EQ(g_Ships.Get(second)->GetTownOrConvoyPos(), towns[0]);

    // At sea nothing is released: the ship would have no place.
    CKonvoi* atSea = CConvoyCreate::NewKonvoiAtSea(2000, 1500, CreateSchiff(towns[0], player, 3), CONVOY_PLAYER, 5);
    ASSERT_NE(atSea, nullptr);
    const CSchiffHandle kept = atSea->Ships[0];
    // This is the convoy's only ship, so a release here would also have ended the convoy; instead
    // both stay as they were.
    atSea->ReleaseShipToTown(kept);
    EXPECT_EQ(atSea->ShipCount, 1);
    EXPECT_EQ(g_Ships.Get(kept)->GetConvoy(), atSea->GetHandle());
}

TEST_F(Fleet, CrewMovesUpToTheFreePlacesAndMixesTheMorale)
{
    CKonvoi& a = PlayerConvoy(towns[0], 2);
    CKonvoi& b = PlayerConvoy(towns[0], 1);
    CConvoyCrew(a).AddCrew(200);
    // Filling b to 20 below its limit makes the free places, not the sailors at hand in a, decide
    // how many move.
    CConvoyCrew(b).AddCrew(std::int32_t(b.MaxCrew) - 20);
    a.Morale.Set(2 * CConvoyMorale::ONE);
    b.Morale.Set(4 * CConvoyMorale::ONE);
    // The counts are read back from the convoys, so the checks do not assume how many sailors were
    // aboard before.
    const std::int32_t crewA = a.Crew, crewB = b.Crew;
    EXPECT_EQ(a.TransferCrew(b, 50), 20) << "50 sailors to 20 free places move 20";
    EXPECT_EQ(a.Crew, crewA - 20);
    EXPECT_EQ(b.Crew, crewB + 20);
    // The morale becomes the mean weighted by heads. With 80 sailors aboard b, (4 * 80 + 2 * 20) /
    // 100 gives 3.6 times ONE, rounded down by the integer division.
    EXPECT_EQ(b.Morale.Get(), (4 * CConvoyMorale::ONE * crewB + 2 * CConvoyMorale::ONE * 20) / (crewB + 20));

    // Another town, or a convoy that only landed: nothing moves.
    CKonvoi& away = PlayerConvoy(towns[1], 1);
    EXPECT_EQ(a.TransferCrew(away, 5), 0);
    // The transfer above filled b to its limit. Thirty sailors leave first, so that there is room
    // again and only the landing state can stop the next transfer.
    CConvoyCrew(b).RemoveCrew(30);
    b.SetState(SHIPSTATE_LANDUNG);
    EXPECT_EQ(a.TransferCrew(b, 5), 0);
}

TEST_F(Fleet, TheCaptainChangesConvoysInTheSameTown)
{
    CKonvoi& a = PlayerConvoy(towns[0], 1);
    CKonvoi& b = PlayerConvoy(towns[0], 1);
    ASSERT_NE(CreateConvoyCaptain(a.GetHandle()), nullptr);
    ASSERT_NE(CreateConvoyCaptain(b.GetHandle()), nullptr);
    // Both handles are noted before the exchange, as afterwards each convoy holds the other's
    // captain.
    const CCaptainHandle ca = a.Captain, cb = b.Captain;
    ASSERT_FALSE(ca.IsEmpty());
    ASSERT_TRUE(a.TransferCaptain(b));
    EXPECT_EQ(b.Captain, ca);
    EXPECT_EQ(a.Captain, cb) << "the other captain comes back";
    CKonvoi& away = PlayerConvoy(towns[1], 1);
    const CCaptainHandle before = away.Captain;
    EXPECT_FALSE(a.TransferCaptain(away));
    EXPECT_EQ(away.Captain, before);
}

TEST_F(Fleet, ASplitTreasureFleetPassesOnItsShareByCapacity)
{
    CKonvoi* fleet = AddNationConvoy(towns[0], CONVOY_TREASURE, 3);
    ASSERT_NE(fleet, nullptr);
    ASSERT_TRUE(fleet->AddShip(CreateSchiff(towns[0], CHaendlerHandle(), 3)));
    CConvoyGoods(*fleet).AddEquipment(5, 6);
    // For a treasure fleet, TypeData is the amount that a split divides between the two parts.
    fleet->TypeData = 10000;
    // The first ship fled: only the second splits off.
    fleet->Ships[0].Resolve()->SetState(SHIPSTATE_BATTLE);
    fleet->Ships[0].Resolve()->SetFled();
    // These values are read before the split, which takes a ship and its guns out of the fleet.
    // The weight c is twice the fass value of the one ship that leaves, held in 64 bits for the
    // product below.
    const std::uint64_t c = 2u * CBattleConst::Type(3).fass;
    const std::uint64_t capacity = fleet->Capacity;
    const std::int16_t cannons = fleet->Arms[5];
    const std::int32_t guns = fleet->Ships[1].Resolve()->GetGuns();
    const CConvoyHandle split = fleet->SplitIntact();
    const CKonvoi* part = split.Resolve();
    ASSERT_NE(part, nullptr);
    // The share is rounded down and the rest stays with the fleet, so nothing is lost. With c and
    // the capacity both 200, 200 * 10000 / 401 gives 4987 to the part and leaves 5013.
    const std::uint32_t share = std::uint32_t(c * 10000 / (c + capacity + 1));
    EXPECT_EQ(part->TypeData, share);
    EXPECT_EQ(fleet->TypeData, 10000 - share);
    EXPECT_EQ(part->Type, std::uint32_t(CONVOY_SPLIT));
    EXPECT_EQ(part->State, std::uint32_t(SHIPSTATE_BESIEGT));
    EXPECT_EQ(fleet->ShipCount, 1) << "the fled ship stays";
    EXPECT_EQ(part->Arms[5], guns) << "the split ship's guns go with it";
    // Cannons are only divided: those of the split ship go and the others stay, so the sum equals
    // the count before.
    EXPECT_EQ(fleet->Arms[5] + part->Arms[5], cannons);
}

TEST_F(Fleet, ASplitWithoutIntactShipsKeepsTheCannons)
{
    CKonvoi& convoy = PlayerConvoy(towns[0], 2);
    CConvoyGoods(convoy).AddEquipment(5, 4);
    // The loop runs over all the places of the convoy, and a place without a ship resolves to null
    // and is passed over. With the hull at 0 no ship counts as intact.
    for (const CSchiffHandle& h : convoy.Ships)
        if (CSchiff* s = h.Resolve())
            s->SetHull(0);
    const std::int16_t cannons = convoy.Arms[5];
    // With no ship to split off, no new convoy is made and the handle returned is empty. The
    // fleet's cannons must then not be reduced either.
    EXPECT_TRUE(convoy.SplitIntact().IsEmpty());
    EXPECT_EQ(convoy.Arms[5], cannons);
    EXPECT_EQ(convoy.ShipCount, 2);
}

TEST_F(Fleet, FindVictimTakesTheNearestConvoyItMayAttack)
{
    CKonvoi* hunter = Hunter();
    ASSERT_NE(hunter, nullptr);
    const MapPos at = hunter->GetPosition();
    // Two victims of nation 1 at squared distances 900 and 400, the far one met first.
    CKonvoi* far = CConvoyCreate::NewKonvoiAtSea(std::int16_t(at.x - 30), at.y,
                                                 CreateSchiff(CStadtHandle(), CHaendlerHandle(), 2), CONVOY_MISSION, 1);
    CKonvoi* near = CConvoyCreate::NewKonvoiAtSea(
        std::int16_t(at.x + 20), at.y, CreateSchiff(CStadtHandle(), CHaendlerHandle(), 2), CONVOY_MISSION, 1);
    // The friendly convoy is the nearest of all, at a squared distance of 25, so a search that
    // went by distance alone would take it.
    CKonvoi* friendly = CConvoyCreate::NewKonvoiAtSea(
        std::int16_t(at.x + 5), at.y, CreateSchiff(CStadtHandle(), CHaendlerHandle(), 2), CONVOY_MISSION, 0);
    ASSERT_TRUE(far != nullptr && near != nullptr && friendly != nullptr);
    g_Welt.SetTime(g_Welt.GetTime() + 10);
    for (CKonvoi* k : {far, near, friendly}) {
        k->Flags |= CONVOY_FLAG_PIRATE;
        k->SpareValue = 3001;
    }
    // The draw must come out: try until both were accepted once (the nearer one stays).
    bool got = false;
    for (int i = 0; i < 64 && !got; ++i) {
        // The target is emptied before each try, so that a hit from an earlier search cannot pass
        // for a new one.
        hunter->Target = CConvoyHandle();
        hunter->FindVictim(1);
        // A try may also end with no target or with the far convoy, when the draw for the near one
        // fails. Only a hit on the near convoy ends the loop.
        got = hunter->Target == near->GetHandle();
        EXPECT_FALSE(hunter->Target == friendly->GetHandle()) << "nation 0 is not hostile";
    }
    EXPECT_TRUE(got);
    // A value of 3000 does not pass; a mission convoy without the pirate flag does not either.
    near->SpareValue = 3000;
    far->Flags &= ~CONVOY_FLAG_PIRATE;
    // One empty result could be mere chance in the draw, so the refusal has to hold through 16
    // searches.
    for (int i = 0; i < 16; ++i) {
        hunter->Target = CConvoyHandle();
        hunter->FindVictim(1);
        EXPECT_TRUE(hunter->Target.IsEmpty());
    }
    // The steering event's course check is this search, and the target is its linked convoy.
    near->SpareValue = 5000;
    // Here the target is not emptied between tries, as the loop ends with the first one set. The
    // far convoy still lacks the pirate flag, so only the near one can come up.
    for (int i = 0; i < 64 && hunter->Target.IsEmpty(); ++i)
        hunter->SetCourseState(1);
    EXPECT_EQ(hunter->Target, near->GetHandle());
}

TEST_F(Fleet, FindVictimReachesAHundredUnitsAlongXOnEitherSide)
{
    CKonvoi* hunter = Hunter();
    ASSERT_NE(hunter, nullptr);
    const MapPos at = hunter->GetPosition();
    // Places a convoy of nation 1 at an offset from the hunter, with the flag and a value above
    // 3000, so that its position alone decides whether it is found.
    const auto victim = [&](std::int32_t dx, std::int32_t dy) {
        CKonvoi* k =
            CConvoyCreate::NewKonvoiAtSea(std::int16_t(at.x + dx), std::int16_t(at.y + dy),
                                          CreateSchiff(CStadtHandle(), CHaendlerHandle(), 2), CONVOY_MISSION, 1);
        if (k != nullptr) {
            k->Flags |= CONVOY_FLAG_PIRATE;
            k->SpareValue = 5000;
        }
        return k;
    };
    // Within the x reach but too far in y: the walk passes them and goes on.
    CKonvoi* leftAside = victim(-50, 150);
    // The squared distance is 2500 + 22500 = 25000, well over the limit of 10000, although the x
    // offset of 50 is within reach.
    CKonvoi* rightAside = victim(50, -150);
    // At the very edge of the reach, a squared distance of 10000, which the search still takes.
    CKonvoi* left = victim(-100, 0);
    CKonvoi* right = victim(100, 0);
    ASSERT_TRUE(leftAside != nullptr && rightAside != nullptr && left != nullptr && right != nullptr);
    // The exact places are asserted because one unit further out or in would no longer test the
    // edge.
    ASSERT_EQ(left->GetPosition(), MapPos(at.x - 100, at.y));
    ASSERT_EQ(right->GetPosition(), MapPos(at.x + 100, at.y));
    g_Welt.SetTime(g_Welt.GetTime() + 10);
    const auto found = [&](const CKonvoi* wanted) {
        for (int i = 0; i < 64; ++i) {
            hunter->Target = CConvoyHandle();
            hunter->FindVictim(1);
            EXPECT_FALSE(hunter->Target == leftAside->GetHandle() || hunter->Target == rightAside->GetHandle())
                << "out of range in y";
            if (hunter->Target == wanted->GetHandle())
                return true;
        }
        return false;
    };
    // Both edge convoys are equally far away, so one is lowered to 3000, which does not pass, to
    // leave the other as the only candidate. The roles are swapped below.
    right->SpareValue = 3000;
    EXPECT_TRUE(found(left)) << "the left edge";
    left->SpareValue = 3000;
    right->SpareValue = 5000;
    EXPECT_TRUE(found(right)) << "the right edge";
}

TEST_F(Fleet, TheStrengthValueIsTheShipsFightingValue)
{
    CKonvoi& convoy = PlayerConvoy(towns[0], 3, 8);
    // The value grows with each ship by the gspt of its type: at a gspt of 10, three ships would
    // give 30.
    EXPECT_EQ(convoy.ShipValue, 3u * CBattleConst::Type(8).gspt);
}

TEST_F(Fleet, AHunterWeighsAConvoyByItsGoodsAtTheBasePrices)
{
    CKonvoi* hunter = Hunter();
    ASSERT_NE(hunter, nullptr);
    const MapPos at = hunter->GetPosition();
    CKonvoi* victim = CConvoyCreate::NewKonvoiAtSea(
        std::int16_t(at.x + 20), at.y, CreateSchiff(CStadtHandle(), CHaendlerHandle(), 2), CONVOY_MISSION, 1);
    ASSERT_NE(victim, nullptr);
    victim->Flags |= CONVOY_FLAG_PIRATE;
    g_Welt.SetTime(g_Welt.GetTime() + 10);
    // Returns at the first hit. Callers allow 64 tries where a hit is expected, so that the draw
    // has time to come out, and 16 where none may occur.
    const auto takenIn = [&](int tries) {
        for (int i = 0; i < tries; ++i) {
            hunter->Target = CConvoyHandle();
            hunter->FindVictim(1);
            if (hunter->Target == victim->GetHandle())
                return true;
        }
        return false;
    };
    // The cargo goes through CConvoyGoods, which keeps SpareValue in step with the goods; the
    // tests above write that value by hand.
    CConvoyGoods cargo(*victim);
    // Good 16 at 100 a barrel: 30 barrels are worth 3000, not enough.
    ASSERT_EQ(CTradePrice::GetBasePrice(16), 100);
    cargo.AddGoods(16, 30);
    cargo.AddGoods(19, 10);
    EXPECT_EQ(victim->SpareValue, 3000u) << "settlers are no booty";
    EXPECT_FALSE(takenIn(16));
    // One more barrel at 1 makes 3001.
    CTradePrice::SetBasePrice(1, 1);
    cargo.AddGoods(1, 1);
    EXPECT_EQ(victim->SpareValue, 3001u);
    EXPECT_TRUE(takenIn(64));
    cargo.RemoveGoods(16, 1);
    // One barrel of good 16 takes its price of 100 with it, 3001 - 100 = 2901, and the convoy
    // drops below the limit again.
    EXPECT_EQ(victim->SpareValue, 2901u);
    EXPECT_FALSE(takenIn(16));
    cargo.ClearCargo();
    EXPECT_EQ(victim->SpareValue, 0u);
    // The base price belongs to no convoy and would outlast this test, so it is set to 25 again
    // for those that follow.
    CTradePrice::SetBasePrice(1, 25);
}
