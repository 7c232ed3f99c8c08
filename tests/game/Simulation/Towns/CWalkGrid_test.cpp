// The citizens' walk grid: its size, its neighbours, and a long way through it that needs more
// nodes than the search keeps room for at its start.
#include "Simulation/Map/CPathSearch.h"
#include "Simulation/Towns/CWalkGrid.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <vector>

namespace {

TEST(WalkGrid, Has241ColumnsAnd240RowsAndTheBattlefieldsNeighbourOrder)
{
    const auto grid = std::make_unique<CWalkGrid>();
    const struct {
        int x, y;
        bool in;
    } cells[] = {{0, 0, true},    {240, 0, true},   {241, 0, false}, {0, 239, true},
                 {0, 240, false}, {240, 239, true}, {-1, 0, false},  {0, -1, false}};
    for (const auto& c : cells) {
        EXPECT_EQ(CWalkGrid::In(c.x, c.y), c.in) << c.x << "," << c.y;
        grid->SetCode(c.x, c.y, 0);
        EXPECT_EQ(grid->IsWalkable(c.x, c.y), c.in) << c.x << "," << c.y;
    }
    // Setting a cell of the last column does not reach into the next row's first cell.
    grid->SetCode(240, 5, 0);
    EXPECT_FALSE(grid->IsWalkable(0, 6));

    const SGridPos order[8] = {{0, -1}, {1, 1}, {-1, 0}, {1, -1}, {0, 1}, {-1, -1}, {1, 0}, {-1, 1}};
    ASSERT_EQ(grid->GetDirectionCount(), 8);
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(grid->GetDirectionOffset(i), order[i]) << i;
    EXPECT_EQ(grid->GetOpenListReserve(), 9640u);
    EXPECT_EQ(grid->GetNodeLimit(), 0u) << "the reserve is no limit";
    // The battlefield's bound on the expansions: four times the way's box, 25 cells a side at least.
    EXPECT_EQ(grid->GetExpansionLimit({0, 0}, {0, 0}), 25u * 25u * 4u);
    EXPECT_EQ(grid->GetExpansionLimit({0, 0}, {24, 0}), 25u * 25u * 4u);
    EXPECT_EQ(grid->GetExpansionLimit({0, 0}, {25, 0}), 26u * 25u * 4u);
    EXPECT_EQ(grid->GetExpansionLimit({240, 239}, {0, 0}), 241u * 240u * 4u);
}

TEST(WalkGrid, ALongWayNeedsMoreNodesThanTheReserveAndIsFound)
{
    // A winding lane over the whole grid: every even row open, every odd row a wall with one gap
    // at alternating ends, so that the way from the first to the last row runs through them all.
    const auto grid = std::make_unique<CWalkGrid>();
    for (int y = 0; y < CWalkGrid::HEIGHT - 1; ++y)
        for (int x = 0; x < CWalkGrid::WIDTH; ++x) {
            const bool gap = (y / 2) % 2 == 0 ? x == CWalkGrid::WIDTH - 1 : x == 0;
            grid->SetCode(x, y, y % 2 == 0 || gap ? 0 : 9);
        }
    const CWalkGrid& g = *grid;
    CPathSearch search(
        g, [&g](const SPathNode&, SGridPos to) { return g.StepCost(to.x, to.y); },
        [](SGridPos a, SGridPos b) { return std::uint32_t(std::max(std::abs(a.x - b.x), std::abs(a.y - b.y))); });
    std::vector<SGridPos> path;
    const SGridPos goal{std::int16_t(CWalkGrid::WIDTH - 1), std::int16_t(CWalkGrid::HEIGHT - 2)};
    EXPECT_NE(search.FindPath({0, 0}, goal, path), 0u);
    ASSERT_FALSE(path.empty());
    EXPECT_EQ(path.front(), goal);
    EXPECT_GT(path.size(), std::size_t(CWalkGrid::OPEN_LIST_RESERVE));
}

}  // namespace
