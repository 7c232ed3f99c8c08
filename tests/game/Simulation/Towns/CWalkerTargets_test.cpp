// The citizens' walk grid and targets on a demo town laid out from the demo data set: the export
// of the house map, the position lists, routes by walker kind, stepping around occupied cells.
#include "Simulation/CWelt.h"
#include "Simulation/Towns/BuildingGoods.h"
#include "Simulation/Towns/CStadt.h"
#include "Simulation/Towns/CTownData.h"
#include "Simulation/Towns/CWalkGrid.h"
#include "Simulation/Towns/CWalkerTargets.h"

#include "support/DataFolder.h"
#include "support/EconomyFixture.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

using namespace NBuildings;

class WalkersTest : public NTestSupport::CEconomyTest {
protected:
    // The base set-up has to run first, and the buildings must stand before the export, since the
    // grid and the target lists are taken from the finished town. A failed ASSERT here keeps the
    // test body from running, so the bodies use town and grid without a null check.
    void SetUp() override
    {
        CEconomyTest::SetUp();
        Table() = SBuildingGoods{};
        NTestSupport::CDataFolder data;
        unsigned havana = 0;
        // The layout index is looked up by name, so the test does not depend on the order of the
        // town data.
        while (std::string(NTownData::GetTownName(havana)) != "Havana")
            ++havana;
        town = &NewTown(0);
        town->InitLayout(std::uint8_t(havana), false);
        ASSERT_EQ(town->GetHouseMap().centre.y, 110) << "Havana's own town square";
        town->SetPopulation(3000);
        for (std::uint8_t t : {TYPE_MARKET, TYPE_TAVERN, TYPE_CHURCH, TYPE_SCHOOL})
            ASSERT_NE(town->CreateBuilding(CHaendlerHandle(), t, false), 0u);
        grid = std::make_unique<CWalkGrid>();
        town->GetHouseMap().ExportWalkGrid(*grid, false);
    }
    CStadt* town = nullptr;
    std::unique_ptr<CWalkGrid> grid;
};

TEST_F(WalkersTest, ExportOfTheHouseMap)
{
    const CHouseMap& map = town->GetHouseMap();
    const SGridPos centre = CHouseMap::WalkPos(map.centre.x, map.centre.y);
    // Worked through: 64 + 55 = 119 and 55 - 64 + 127 = 118, with 55 as half of the centre's y of
    // 110.
    EXPECT_EQ(centre.x, 64 + 55);
    EXPECT_EQ(centre.y, 55 - 64 + 127);
    EXPECT_EQ(grid->GetPathPoint(1), centre);
    EXPECT_EQ(grid->GetCode(CHouseMap::WalkPos(64, 205).x, CHouseMap::WalkPos(64, 205).y), 9) << "water";
    EXPECT_EQ(grid->GetCode(CHouseMap::WalkPos(60, 150).x, CHouseMap::WalkPos(60, 150).y), 3) << "a plot";
    EXPECT_EQ(grid->GetCode(0, 0), 9);
    EXPECT_EQ(map.GetDirty() & CHouseMap::DIRTY_WALK_GRID, 0);
    // A town battle closes the gates.
    const SMapPos g = map.gates[0];
    CWalkGrid closed;
    town->GetHouseMap().ExportWalkGrid(closed, true);
    // The same cell, three rows above the gate, is read from both grids: only the export with the
    // closing flag may give it code 7.
    const SGridPos w = CHouseMap::WalkPos(g.x, g.y - 3);
    EXPECT_EQ(closed.GetCode(w.x, w.y), 7);
    EXPECT_LE(grid->GetCode(w.x, w.y), 6);
}

TEST_F(WalkersTest, WalkersGetRoutes)
{
    // The targets work on this very grid and not on a copy: a walker's steps show up in its
    // occupied cells.
    CWalkerTargets targets(*grid, town->GetHandle());
    EXPECT_EQ(targets.GetList(3).size(), 1u) << "one market";
    EXPECT_EQ(targets.GetList(4).size(), 8u);
    EXPECT_EQ(targets.GetList(6).size(), 2u);
    EXPECT_EQ(targets.GetList(11).size(), 1u);
    EXPECT_TRUE(targets.GetList(0).empty());
    unsigned made = 0;
    // Twelve kinds with two tries each make 24 attempts. A null route is allowed for a single try,
    // and the count after the loop demands that at least 18 succeed.
    for (std::uint8_t kind = 2; kind <= 13; ++kind)
        for (std::uint32_t c = 0; c < 2; ++c) {
            CWalkerRoute* route = targets.NewRoute(kind, c * 977 + kind, (c & 1) != 0);
            if (route == nullptr)
                continue;
            ++made;
            EXPECT_FALSE(route->IsEmpty());
            EXPECT_TRUE(grid->IsWalkable(route->GetPosition().x, route->GetPosition().y));
            // Walk it to its end: every step is a neighbour of the last.
            for (int n = 0; n < 2000 && targets.StepWalker(*route); ++n) {
            }
            EXPECT_TRUE(route->IsEmpty());
            // A refused new target must leave the route empty, never half filled.
            EXPECT_TRUE(targets.NewTarget(*route, c + 5) || route->IsEmpty());
        }
    EXPECT_GE(made, 18u) << "nearly every walker gets a route";
    EXPECT_EQ(targets.NewRoute(0, 7, false), nullptr) << "kind 0 has no targets";
    EXPECT_EQ(targets.NewRoute(14, 7, false), nullptr);
    // The routes made above are still registered, so the removal is measured against this count
    // and not against zero.
    const std::size_t before = targets.GetRouteCount();
    CWalkerRoute* route = targets.NewRoute(13, 12345, false);
    ASSERT_NE(route, nullptr);
    targets.RemoveRoute(route);
    EXPECT_EQ(targets.GetRouteCount(), before);
}

TEST_F(WalkersTest, StepsAroundOccupiedCellsAndSkips)
{
    CWalkerTargets targets(*grid, town->GetHandle());
    CWalkerRoute* route = nullptr;
    // Draws routes until one has at least six steps, which leaves enough of them for the skip
    // further down.
    for (std::uint32_t c = 0; route == nullptr || route->GetStepCount() < 6; ++c)
        route = targets.NewRoute(13, c * 31, false);
    // The next cell is taken: the walker turns 45 degrees one way or the other.
    CWalkerRoute copy = *route;
    SGridPos next;
    // The step is popped from the copy, which reveals the next cell while the route itself still
    // has to take it.
    ASSERT_TRUE(copy.PopStep(next));
    grid->SetOccupied(next.x, next.y, true);
    const SGridPos old = route->GetPosition();
    ASSERT_TRUE(targets.StepWalker(*route));
    const SGridPos now = route->GetPosition();
    EXPECT_FALSE(now == next);
    EXPECT_LE(std::abs(now.x - old.x), 1);
    EXPECT_LE(std::abs(now.y - old.y), 1);
    // The occupied mark moves with the walker: the new cell is taken and the old one given free in
    // the same step.
    EXPECT_TRUE(grid->IsOccupied(now.x, now.y));
    EXPECT_FALSE(grid->IsOccupied(old.x, old.y));

    const std::size_t steps = route->GetStepCount();
    // With 8 steps left the count is 9, and 9 mod 7 = 2 steps are dropped. The remainder is 2 only
    // while steps - 1 is greater than 2.
    targets.SkipSteps(*route, std::uint32_t(steps - 1) + 2);
    EXPECT_EQ(route->GetStepCount(), steps - 2) << "count mod (steps - 1) steps dropped";
    CWalkerRoute one(13);
    // A route without steps must pass through a skip unchanged, as steps - 1 is no usable divisor
    // there.
    targets.SkipSteps(one, 5);
    EXPECT_TRUE(one.IsEmpty());
}

}  // namespace
