/*
 * Runs CPathSearch over small text grids and checks the path, its cost and how many cells were
 * expanded. The fixture's step cost function notes each cell a step leaves from, so a test can
 * tell a goal refused up front from one the search could not reach. CompressPath is checked on
 * hand-made paths in the same goal-first order.
 */
#include "app/CPathSearch.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace {

// A grid drawn as text: '#' blocked, anything else free; four directions.
class CTextGrid : public IPathGraph {
public:
    explicit CTextGrid(std::vector<std::string> rows) : m_rows(std::move(rows)) {}

    std::uint16_t GetDirectionCount() const override { return 4; }
    SGridPos GetDirectionOffset(int i) const override
    {
        static const SGridPos d[4] = {{1, 0}, {0, 1}, {-1, 0}, {0, -1}};
        return d[i];
    }
    std::uint32_t GetNodeLimit() const override { return nodeLimit; }
    std::uint32_t GetExpansionLimit(SGridPos, SGridPos) const override { return expansionLimit; }
    bool IsGoalAllowed(SGridPos p) const override { return Free(p); }
    bool IsStepAllowed(SGridPos p, int) const override { return Free(p); }

    bool Free(SGridPos p) const
    {
        // The bounds come first: a row is indexed once y is known to lie inside, and x is held
        // against that row's own length.
        return p.y >= 0 && p.y < static_cast<int>(m_rows.size()) && p.x >= 0 &&
               p.x < static_cast<int>(m_rows[p.y].size()) && m_rows[p.y][p.x] != '#';
    }

    // Zero means no limit. The tests set both after the search is built, and the search sees the
    // change.
    std::uint32_t nodeLimit = 0;
    std::uint32_t expansionLimit = 0;

private:
    std::vector<std::string> m_rows;
};

struct Fixture {
    CTextGrid grid;
    // A set, so a cell counts once however many steps leave it.
    std::set<std::pair<int, int>> expanded;
    CPathSearch search;

    explicit Fixture(std::vector<std::string> rows)
        : grid(std::move(rows)),
          search(
              grid,
              [this](const SPathNode& from, SGridPos) {
                  expanded.insert({from.pos.x, from.pos.y});
                  return 1u;
              },
              [](SGridPos a, SGridPos b) { return static_cast<std::uint32_t>(std::abs(a.x - b.x) + std::abs(a.y - b.y)); })
    {
    }
};

const std::vector<std::string> WALL = {
    ".....",
    ".###.",
    "...#.",
    ".#.#.",
    ".#...",
};

}  // namespace

TEST(CPathSearch, FindsTheCheapestPathFromGoalBackToTheFirstStep)
{
    Fixture f(WALL);
    std::vector<SGridPos> path;
    EXPECT_EQ(f.search.FindPath({2, 2}, {4, 4}, path), 4u);
    // The start {2, 2} is left out: four steps, four entries.
    const std::vector<SGridPos> expected = {{4, 4}, {3, 4}, {2, 4}, {2, 3}};
    EXPECT_EQ(path, expected);
}

TEST(CPathSearch, StartAtGoalAndRejectedGoalGiveNoPath)
{
    Fixture f(WALL);
    // The leftover entry shows that the path is emptied even when there is nothing to walk.
    std::vector<SGridPos> path = {{9, 9}};
    EXPECT_EQ(f.search.FindPath({0, 0}, {0, 0}, path), 0u);
    EXPECT_TRUE(path.empty());

    EXPECT_EQ(f.search.FindPath({0, 0}, {1, 1}, path), 0u);
    EXPECT_TRUE(f.expanded.empty());

    // The enclosed goal cannot be reached at all.
    Fixture closed({".#.", "##.", "..."});
    EXPECT_EQ(closed.search.FindPath({2, 2}, {0, 0}, path), 0u);
    EXPECT_TRUE(path.empty());
}

TEST(CPathSearch, ExpansionLimitAllowsOneFewerExpansion)
{
    Fixture f({"......"});
    std::vector<SGridPos> path;
    f.grid.expansionLimit = 6;
    EXPECT_EQ(f.search.FindPath({0, 0}, {5, 0}, path), 5u);
    // With 6 the cells x = 0 to 4 are expanded and the goal is reached; with 5 the search gives up
    // after x = 3.
    EXPECT_EQ(f.expanded.size(), 5u);

    f.expanded.clear();
    f.grid.expansionLimit = 5;
    EXPECT_EQ(f.search.FindPath({0, 0}, {5, 0}, path), 0u);
    EXPECT_EQ(f.expanded.size(), 4u);

    f.grid.expansionLimit = 0;
    f.grid.nodeLimit = 3;
    EXPECT_EQ(f.search.FindPath({0, 0}, {5, 0}, path), 0u);
}

TEST(CPathSearch, CompressPathKeepsTurns)
{
    std::vector<SGridPos> out;
    const std::vector<SGridPos> line = {{0, 0}, {1, 0}, {2, 0}, {3, 0}};
    EXPECT_TRUE(CompressPath({4, 0}, line, out));
    EXPECT_EQ(out, (std::vector<SGridPos>{{0, 0}}));
    EXPECT_TRUE(CompressPath({3, 1}, line, out));
    // The start is not in the path but counts for the last turn: going between {3, 0} and {3, 1}
    // makes {3, 0} a corner.
    EXPECT_EQ(out, (std::vector<SGridPos>{{0, 0}, {3, 0}}));

    const std::vector<SGridPos> turn = {{0, 0}, {1, 0}, {2, 0}, {2, 1}, {2, 2}};
    EXPECT_TRUE(CompressPath({2, 3}, turn, out));
    EXPECT_EQ(out, (std::vector<SGridPos>{{0, 0}, {2, 0}}));

    const std::vector<SGridPos> one = {{5, 5}};
    EXPECT_FALSE(CompressPath({0, 0}, one, out));
    EXPECT_EQ(out, one);
}
