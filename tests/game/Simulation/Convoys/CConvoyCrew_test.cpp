// A convoy's crew over its ships: the crew cap, the deals written onto the ships, and the choice
// of battle ships.
#include "Simulation/Convoys/CConvoyCrew.h"

#include "Simulation/CBattleConst.h"
#include "Simulation/Convoys/CConvoyGoods.h"
#include "Simulation/Convoys/CKonvoi.h"
#include "Simulation/Convoys/CSchiff.h"

#include "support/EconomyFixture.h"

#include <gtest/gtest.h>

namespace {

class CrewTest : public NTestSupport::CEconomyTest {
protected:
    // Builds a convoy lying in a new town of its own, with one ownerless ship per entry in types.
    // The slot order follows the list, which the tests rely on when they address ships by index.
    CKonvoi& NewConvoy(std::initializer_list<std::uint8_t> types, std::uint32_t type = CONVOY_PLAYER)
    {
        CStadt& town = NewTown(0);
        CKonvoi& k = *g_Convoys.Get(g_Convoys.Alloc());
        k.Type = type;
        k.Town = town.GetHandle();
        k.State = SHIPSTATE_TOWN;
        for (std::uint8_t t : types)
            EXPECT_TRUE(k.AddShip(CreateSchiff(town.GetHandle(), CHaendlerHandle(), t)));
        // The field was written directly so that the ships join a convoy already in town;
        // SetState() then runs once with all of them aboard.
        k.SetState(SHIPSTATE_TOWN);
        return k;
    }
    // The slot must hold a living ship, as the resolved pointer is not checked.
    static CSchiff& Ship(CKonvoi& k, int i) { return *k.Ships[i].Resolve(); }
};

TEST_F(CrewTest, CrewIsCappedByThePlacesAndDealtOntoTheShips)
{
    CKonvoi& k = NewConvoy({0});
    const std::uint8_t places = CBattleConst::Type(0).crew;
    ASSERT_EQ(k.MaxCrew, places);
    CConvoyCrew crew(k);
    // 15 more than the ship has places for: the surplus is dropped, and the single ship gets the
    // whole crew.
    crew.AddCrew(places + 15);
    EXPECT_EQ(k.Crew, places);
    EXPECT_EQ(Ship(k, 0).GetSailors(), places);
    crew.RemoveCrew(5);
    EXPECT_EQ(Ship(k, 0).GetSailors(), places - 5);
    // Removing more than are aboard stops at 0. With nobody left, the crew share reads -1.
    crew.RemoveCrew(1000);
    EXPECT_EQ(k.Crew, 0);
    EXPECT_EQ(k.CrewShare, -1);
}

TEST_F(CrewTest, CannonsAreDealtOverTheShipsAsTheyAreLoaded)
{
    CKonvoi& k = NewConvoy({2, 8});
    const std::uint8_t small = CBattleConst::Type(2).guns;
    const std::uint8_t large = CBattleConst::Type(8).guns;
    // Both ships together need room for the three cannons loaded below, otherwise the sum of 3
    // could not be reached.
    ASSERT_GT(small + large, 3);
    // Equipment slot 5 holds the cannons. Loading them must also write the deal onto the ships,
    // and removing them must take it back.
    CConvoyGoods(k).AddEquipment(5, 3);
    EXPECT_EQ(Ship(k, 0).GetGuns() + Ship(k, 1).GetGuns(), 3);
    EXPECT_LE(Ship(k, 0).GetGuns(), small);
    CConvoyGoods(k).RemoveEquipment(5, 3);
    EXPECT_EQ(Ship(k, 0).GetGuns() + Ship(k, 1).GetGuns(), 0);
}

TEST_F(CrewTest, AtMostFiveBattleShips)
{
    // Six ships, one more than may be marked. They are marked in slot order, so the last one is
    // refused.
    CKonvoi& k = NewConvoy({0, 0, 0, 0, 0, 0});
    for (int i = 0; i < 6; ++i)
        Ship(k, i).SetBattleShip(true);
    int marked = 0;
    for (int i = 0; i < 6; ++i)
        marked += Ship(k, i).IsBattleShip() ? 1 : 0;
    EXPECT_EQ(marked, 5);
    EXPECT_FALSE(Ship(k, 5).IsBattleShip()) << "the sixth is refused";
    EXPECT_TRUE(CConvoyCrew(k).HasBattleShip());

    // The state is written directly, so the marks are as they were when the battle state blocks
    // further changes.
    k.State = SHIPSTATE_BATTLE;
    Ship(k, 0).SetBattleShip(false);
    EXPECT_TRUE(Ship(k, 0).IsBattleShip()) << "no change in a battle";
}

TEST_F(CrewTest, ChoosingBattleShipsByType)
{
    // Guns by type differ; the trader marks a third of its ships, those with the most guns.
    CKonvoi& trader = NewConvoy({0, 8, 2, 11}, CONVOY_AI_TRADER);
    // Four ships end up with two marks, so the third of the fleet is not rounded down to 1.
    CConvoyCrew(trader).ChooseTraderBattleShips();
    int marked = 0;
    int best = 0;
    for (int i = 0; i < 4; ++i) {
        marked += Ship(trader, i).IsBattleShip() ? 1 : 0;
        // The strict comparison keeps the earlier ship when two have equally many guns.
        if (CBattleConst::Type(Ship(trader, i).GetShipType()).guns >
            CBattleConst::Type(Ship(trader, best).GetShipType()).guns)
            best = i;
    }
    EXPECT_EQ(marked, 2);
    EXPECT_TRUE(Ship(trader, best).IsBattleShip());

    CKonvoi& transport = NewConvoy({0, 8, 2}, CONVOY_TRANSPORT);
    CConvoyCrew(transport).ChooseBattleShipsForFight();
    // The second half lets the check pass if the type table gives type 8 fewer guns than type 2,
    // since then ship 1 need not be the choice.
    EXPECT_TRUE(Ship(transport, 1).IsBattleShip() || CBattleConst::Type(8).guns < CBattleConst::Type(2).guns);
    EXPECT_TRUE(CConvoyCrew(transport).HasBattleShip());

    CKonvoi& military = NewConvoy({0, 8, 2, 11}, CONVOY_MILITARY);
    // A single cannon for four ships: the choice by guns has to follow the cannons aboard, not the
    // number of gun places.
    CConvoyGoods(military).AddEquipment(5, 1);
    CConvoyCrew(military).ChooseBattleShipsByGuns(1, 0);
    marked = 0;
    for (int i = 0; i < 4; ++i)
        marked += Ship(military, i).IsBattleShip() ? 1 : 0;
    EXPECT_EQ(marked, 1) << "one ship places one cannon";
    // Four ships stay below the limit of five battle ships, so all of them can be marked.
    CConvoyCrew(military).ChooseBattleShipsByValue(5, 10000);
    marked = 0;
    for (int i = 0; i < 4; ++i)
        marked += Ship(military, i).IsBattleShip() ? 1 : 0;
    EXPECT_EQ(marked, 4);
}

TEST_F(CrewTest, OutfitOfAComputerConvoy)
{
    CKonvoi& k = NewConvoy({2, 8}, CONVOY_AI_TRADER);
    CConvoyGoods cargo(k);
    cargo.Equip();
    EXPECT_EQ(k.Crew, k.MaxCrew);
    const std::int16_t cannons = cargo.GetEquipment(5);
    // Each cannon takes 3 units of load, so besides the gun places a third of the capacity limits
    // their number. The load check below rests on the same 3.
    EXPECT_EQ(cannons, std::min<std::int32_t>(k.GunPlaces, k.Capacity / 3));
    EXPECT_EQ(cargo.GetEquipment(0), k.Crew);
    EXPECT_GE(cargo.GetEquipment(1), k.Crew / 10);
    // Slots 2 and 3 grow with the cannons: 10 cannons would mean 500 and 300.
    EXPECT_EQ(cargo.GetEquipment(2), 50 * cannons);
    EXPECT_EQ(cargo.GetEquipment(3), 30 * cannons);
    EXPECT_EQ(k.Load, 3 * cannons);
    cargo.SetAmmunition(false);
    // This comes to 15 per cannon: 4 cannons give 240 / 4 = 60.
    EXPECT_EQ(cargo.GetEquipment(4), 60 * cannons / 4);
    EXPECT_EQ(cargo.GetEquipment(6), 0);
    cargo.ClearCargo();
    EXPECT_EQ(k.Load, 0);
    EXPECT_EQ(cargo.GetEquipment(5), 0);
}

}  // namespace

TEST_F(CrewTest, CrewPayIsFiveASailorButNothingInTheShipyard)
{
    struct SCase {
        std::uint32_t state;
        std::uint16_t crew;
        std::uint32_t pay;
    };
    // Pay is 5 a sailor: 40 * 5 = 200. The largest crew gives 65535 * 5 = 327675, which does not
    // fit in 16 bits, so the product must be formed in a wider type. Repair in town stops the pay,
    // repair at an island does not.
    const SCase cases[] = {
        {SHIPSTATE_ONSEA, 40, 200},     {SHIPSTATE_TOWN, 40, 200},       {SHIPSTATE_BATTLE, 40, 200},
        {SHIPSTATE_ISLANDREP, 40, 200}, {SHIPSTATE_TOWNREP, 40, 0},      {SHIPSTATE_TOWN, 0, 0},
        {SHIPSTATE_ONSEA, 0, 0},        {SHIPSTATE_TOWN, 65535, 327675},
    };
    // The convoy has no ships; state and crew are written straight into it, so nothing caps the
    // crew at 65535.
    CKonvoi& k = *g_Convoys.Get(g_Convoys.Alloc());
    for (const SCase& c : cases) {
        k.State = c.state;
        k.Crew = c.crew;
        EXPECT_EQ(k.GetCrewPay(), c.pay) << "state " << c.state << " crew " << c.crew;
    }
    // Back from the repair the pay runs again.
    k.Crew = 40;
    // The same convoy goes into repair and out again, to show that pay follows the present state
    // only.
    k.State = SHIPSTATE_TOWNREP;
    EXPECT_EQ(k.GetCrewPay(), 0u);
    k.State = SHIPSTATE_TOWN;
    EXPECT_EQ(k.GetCrewPay(), 200u);
}
