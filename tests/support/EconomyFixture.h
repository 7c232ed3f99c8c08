// A test world for the economy: the world with its four nations and no towns, a barrel of 1000
// units and a consumption of one unit per inhabitant and day for goods 0-18. Tear-down leaves
// the process as it started (empty world, built-in barrel size).
#pragma once

#include "Simulation/CGoods.h"
#include "Simulation/CTradePrice.h"
#include "Simulation/CWelt.h"
#include "Simulation/Towns/BuildingGoods.h"
#include "Simulation/Towns/CStadt.h"
#include "Simulation/Towns/ProductionData.h"
#include "support/SimulationFixtures.h"

#include <gtest/gtest.h>

namespace NTestSupport {

class CEconomyTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        NSimFixtures::Reset();
        g_Welt.Init();
        // The world's generator as a fresh process has it, whatever an earlier test drew.
        g_Welt.GetRandom().Seed(CRandom::DEFAULT_SEED);
        SetFASS(1000);
        // The building goods as a fresh process has them (no construction days): a demo game
        // an earlier test started read its own.
        m_buildings = NBuildings::Table();
        NBuildings::Table() = {};
        auto& t = NProduction::Tables();
        for (unsigned g = 0; g < 19; ++g)
            t.consumptionRate[g] = 65536;
        t.consumptionRate[19] = 0;
    }
    void TearDown() override
    {
        NSimFixtures::Reset();
        SetFASS(BUILTIN_FASS);
        NBuildings::Table() = m_buildings;
    }

    // A town in the world's town array, joined to nation 0-3 (none for another value).
    static CStadt& NewTown(uint8_t nation = 255)
    {
        CStadt* town = g_Towns.Get(g_Towns.Alloc());
        if (nation < 4)
            town->AddToNation(nation);
        return *town;
    }

    // A market town of nation 0-3: 2000 inhabitants, 500 barrels of each of the goods 0-18, and
    // every good (the settlers too) at the base price 20.
    static CStadt& NewMarketTown(uint8_t nation)
    {
        for (uint8_t g = 0; g < 20; ++g)
            CTradePrice::SetBasePrice(g, 20);
        CStadt& town = NewTown(nation);
        town.SetPopulation(2000);
        town.UpdateThresholds();
        for (uint8_t g = 0; g < 19; ++g)
            town.GetGoods().SetBarrels(g, 500);
        return town;
    }

private:
    NBuildings::SBuildingGoods m_buildings{};
};

}  // namespace NTestSupport
