// The home country's supply convoy of a town's day, on the small island sea.
#include "Simulation/CNation.h"
#include "Simulation/Events/CEventTownDaily.h"
#include "support/VoyageWorld.h"

namespace {

using NVoyageTest::CVoyageWorld;

TEST_F(CVoyageWorld, SupplyConvoyHasAtMostFiveTradeShipsAndFiveEscorts)
{
    // A settler base of 0 still sends one trade ship with one escort, and a huge one stops at five
    // of each.
    struct {
        std::uint32_t settlerBase;
        std::size_t ships;
    } const cases[] = {{0, 2}, {1000000000u, 10}};
    UseIslandSea();
    const CStadtHandle home = AddTown(MapPos(20, 200));
    for (const auto& c : cases) {
        g_Welt.GetNation(1)->SetSettlerBase(c.settlerBase);
        // Time and supplyTime are equal, so the supply is due in this run. Its next date counts
        // from 5000, while the event itself returns after a day of 256 ticks.
        g_Welt.SetTime(5000);
        CEventTownDaily event;
        event.town = home;
        event.supplyTime = 5000;
        EXPECT_EQ(event.Work(), 256u);
        CKonvoi* convoy = g_Convoys.GetFirst();
        ASSERT_NE(convoy, nullptr);
        EXPECT_EQ(convoy->Type, CONVOY_TRANSPORT);
        std::size_t ships = 0;
        std::size_t escorts = 0;
        for (const CSchiffHandle& h : convoy->Ships)
            if (const CSchiff* ship = h.Resolve()) {
                ++ships;
                escorts += ship->IsBattleShip() ? 1 : 0;
            }
        EXPECT_EQ(ships, c.ships);
        EXPECT_EQ(escorts, c.ships / 2);
        EXPECT_EQ(event.supplyTime, 5000 + home.Resolve()->GetSupplyInterval());
        // The convoy has to go, or GetFirst could find it again in the next case.
        DestroyKonvoi(convoy->GetHandle());
    }
}

}  // namespace
