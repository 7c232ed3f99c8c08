// Towns laid out and built up with many houses save the same bytes after a load.
#include "Simulation/CHaendler.h"
#include "Simulation/CWelt.h"
#include "Simulation/Kontor/CKontor.h"
#include "Simulation/Towns/CStadt.h"

#include "support/SimulationFixtures.h"

#include <gtest/gtest.h>

namespace {

constexpr uint8_t TYPE_HOUSE = 16;

TEST(TownHouses, ManyHousesPerLayoutSaveTheSameBytesAfterALoad)
{
    NSimFixtures::Reset();
    g_Welt.Init();
    // Layout, houses: towns whose houses reach their gates and borders; the last one is built
    // full with workshops, houses and warehouses of every type until nothing more fits.
    const struct {
        uint8_t layout;
        int houses;
    } towns[] = {{0, 20}, {13, 13}, {39, 38}, {5, -1}};
    CHaendler& trader = *g_Traders.Get(g_Traders.Alloc());
    trader.SetKind(CHaendler::KIND_LOCAL_TRADER);
    for (uint32_t i = 0; i < std::size(towns); ++i) {
        const CStadtHandle h = g_Towns.Alloc();
        g_Welt.SetTownAtIndex(h, i);
        CStadt& town = *g_Towns.Get(h);
        town.AddToNation(uint8_t(i % 4));
        town.InitLayout(towns[i].layout, false);
        CreateKontor(trader.GetHandle(), h);
        for (int n = 0; n < towns[i].houses; ++n)
            ASSERT_NE(town.CreateBuilding(trader.GetHandle(), TYPE_HOUSE, false), 0u)
                << "layout " << int(towns[i].layout) << " house " << n;
        if (towns[i].houses < 0) {
            int n = 0;
            while (town.CreateBuilding(trader.GetHandle(), uint8_t(n % 3 == 0 ? n % 23 : TYPE_HOUSE), false) != 0u)
                ++n;
            EXPECT_GT(n, 200);
        }
    }
    const auto first = NSimFixtures::SaveWorldAndEvents();
    size_t left = 0;
    const auto second = NSimFixtures::LoadAndSaveAgain(first, &left);
    EXPECT_EQ(left, 0u);
    EXPECT_EQ(first.size(), second.size());
    const size_t at = NSimFixtures::FirstDifference(first, second);
    EXPECT_EQ(at, first.size()) << "first difference: " << int(at < first.size() ? first[at] : -1) << " read back as "
                                << int(at < second.size() ? second[at] : -1);
    // And once more: a loaded town is as stable as a new one.
    EXPECT_EQ(NSimFixtures::LoadAndSaveAgain(second), second);
    NSimFixtures::Reset();
}

}  // namespace
