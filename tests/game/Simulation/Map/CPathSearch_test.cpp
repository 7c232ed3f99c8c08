/*
 * Runs FindPath and CompressPath on small grids with hand-worked answers, then compares FindPath
 * with a plain reference search on large and random grids. The grid object answers which cells may
 * be entered and what the limits are, while two callbacks price a step and estimate the distance
 * left. Both searches get the same grid, callbacks and endpoints, and must agree on the cost and
 * on each cell of the path. Paths run from the goal back to the first step and leave out the
 * start, so a result of 0 with an empty path covers both "already there" and "no way".
 */
#include "Simulation/Map/CPathSearch.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <deque>
#include <map>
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
        // The order matters beyond this table: neighbours enter the open heap in it, so it helps
        // decide which of several equally cheap paths is returned.
        static const SGridPos d[4] = {{1, 0}, {0, 1}, {-1, 0}, {0, -1}};
        return d[i];
    }
    std::uint32_t GetNodeLimit() const override { return nodeLimit; }
    std::uint32_t GetExpansionLimit(SGridPos, SGridPos) const override { return expansionLimit; }
    bool IsGoalAllowed(SGridPos p) const override { return Free(p); }
    // Only the cell being entered counts, not the direction. With the diagonal offsets of
    // CRandomGrid a step may therefore pass between two blocked corners.
    bool IsStepAllowed(SGridPos p, int) const override { return Free(p); }

    bool Free(SGridPos p) const
    {
        // The bounds come before the indexing, so positions off the grid, negative ones included,
        // read as blocked. Each row is measured by its own length.
        return p.y >= 0 && p.y < static_cast<int>(m_rows.size()) && p.x >= 0 &&
               p.x < static_cast<int>(m_rows[p.y].size()) && m_rows[p.y][p.x] != '#';
    }

    // Zero means no limit, for both fields. Tests change them between calls on one grid, so a
    // search has to see the current values.
    std::uint32_t nodeLimit = 0;
    std::uint32_t expansionLimit = 0;

private:
    std::vector<std::string> m_rows;
};

// Bundles a grid, a search over it and a record of the cells expanded. The step callback captures
// this, so a copy of a Fixture would go on recording into the original's set.
struct Fixture {
    CTextGrid grid;
    std::set<std::pair<int, int>> expanded;
    CPathSearch search;

    explicit Fixture(std::vector<std::string> rows)
        : grid(std::move(rows)), search(
                                     grid,
                                     [this](const SPathNode& from, SGridPos) {
                                         // A cell is recorded when a step out of it is priced, so
                                         // one without an allowed neighbour leaves no trace. Being
                                         // a set, it counts a cell expanded twice once.
                                         expanded.insert({from.pos.x, from.pos.y});
                                         return 1u;
                                     },
                                     [](SGridPos a, SGridPos b) {
                                         // With four directions and a cost of 1 per step, this
                                         // distance never exceeds the true cost, so the first
                                         // route to reach the goal is a cheapest one.
                                         return static_cast<std::uint32_t>(std::abs(a.x - b.x) + std::abs(a.y - b.y));
                                     })
    {
    }
};

// Cell (x, y) is WALL[y][x], with y growing downwards. From (2, 2) the way to (4, 4) leads down
// the gap in column 2 and along the bottom row.
const std::vector<std::string> WALL = {
    ".....", ".###.", "...#.", ".#.#.", ".#...",
};

}  // namespace

TEST(CPathSearch, FindsTheCheapestPathFromGoalBackToTheFirstStep)
{
    Fixture f(WALL);
    std::vector<SGridPos> path;
    EXPECT_EQ(f.search.FindPath({2, 2}, {4, 4}, path), 4u);
    const std::vector<SGridPos> expected = {{4, 4}, {3, 4}, {2, 4}, {2, 3}};
    EXPECT_EQ(path, expected);
}

TEST(CPathSearch, StartAtGoalAndRejectedGoalGiveNoPath)
{
    Fixture f(WALL);
    // Starts with a stale entry so that the test shows FindPath empties the vector even when it
    // finds nothing.
    std::vector<SGridPos> path = {{9, 9}};
    EXPECT_EQ(f.search.FindPath({0, 0}, {0, 0}, path), 0u);
    EXPECT_TRUE(path.empty());

    // (1, 1) is a '#', so the goal is refused before any step is priced. The set also stays empty
    // for the call above, where the start is already the goal.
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
    // Reaching x = 5 takes the expansion of cells 0 to 4, five in all. The goal is recognised
    // before the limit is counted, so a limit of 6 suffices; with 5 the search stops at the fifth
    // cell, having expanded four.
    f.grid.expansionLimit = 6;
    EXPECT_EQ(f.search.FindPath({0, 0}, {5, 0}, path), 5u);
    EXPECT_EQ(f.expanded.size(), 5u);

    f.expanded.clear();
    f.grid.expansionLimit = 5;
    EXPECT_EQ(f.search.FindPath({0, 0}, {5, 0}, path), 0u);
    EXPECT_EQ(f.expanded.size(), 4u);

    f.grid.expansionLimit = 0;
    // Counting the start, the nodes for x = 0, 1 and 2 fill the limit of 3, so the search gives up
    // before it expands x = 2.
    f.grid.nodeLimit = 3;
    EXPECT_EQ(f.search.FindPath({0, 0}, {5, 0}, path), 0u);
}

TEST(CPathSearch, CompressPathKeepsTurns)
{
    std::vector<SGridPos> out;
    const std::vector<SGridPos> line = {{0, 0}, {1, 0}, {2, 0}, {3, 0}};
    // The first argument is where the walker stands, next to the last entry of the path. From (4,
    // 0) the whole line is straight and only the goal remains; from (3, 1) the first move is
    // vertical, so the corner (3, 0) must stay.
    EXPECT_TRUE(CompressPath({4, 0}, line, out));
    EXPECT_EQ(out, (std::vector<SGridPos>{{0, 0}}));
    EXPECT_TRUE(CompressPath({3, 1}, line, out));
    EXPECT_EQ(out, (std::vector<SGridPos>{{0, 0}, {3, 0}}));

    const std::vector<SGridPos> turn = {{0, 0}, {1, 0}, {2, 0}, {2, 1}, {2, 2}};
    EXPECT_TRUE(CompressPath({2, 3}, turn, out));
    EXPECT_EQ(out, (std::vector<SGridPos>{{0, 0}, {2, 0}}));

    const std::vector<SGridPos> one = {{5, 5}};
    EXPECT_FALSE(CompressPath({0, 0}, one, out));
    EXPECT_EQ(out, one);
}

namespace {

// The search as first written: the open heap searched entry by entry, the closed set ordered by
// position. The heap and flat sets must give the same cost and path, ties included.
std::uint32_t ReferenceSearch(const IPathGraph& graph, const CPathSearch::StepCost& stepCost,
                              const CPathSearch::Estimate& estimate, SGridPos start, SGridPos goal,
                              std::vector<SGridPos>& path)
{
    path.clear();
    if (!graph.IsGoalAllowed(goal))
        return 0;
    const std::uint32_t nodeLimit = graph.GetNodeLimit(), expansionLimit = graph.GetExpansionLimit(start, goal);
    // Open, closed and the parent links all hold raw pointers into the pool. A deque keeps its
    // elements in place on push_back, where a vector could move them.
    std::deque<SPathNode> pool;
    std::vector<SPathNode*> open;
    // The sum is taken in 64 bits so that a large g plus h cannot wrap and jump to the front.
    const auto key = [](const SPathNode* n) { return std::uint64_t(n->g) + n->h; };
    const auto siftUp = [&](std::size_t i) {
        // The strict comparison leaves an entry below a parent of equal key. Together with the
        // strict tests in pop, which prefer the left child, this fixes the order of ties, so
        // loosening either can change the expected paths.
        while (i > 0 && key(open[(i - 1) / 2]) > key(open[i])) {
            std::swap(open[(i - 1) / 2], open[i]);
            i = (i - 1) / 2;
        }
    };
    const auto pop = [&] {
        SPathNode* top = open.front();
        open.front() = open.back();
        open.pop_back();
        for (std::size_t i = 0;;) {
            std::size_t best = i, l = 2 * i + 1, r = l + 1;
            if (l < open.size() && key(open[l]) < key(open[best]))
                best = l;
            if (r < open.size() && key(open[r]) < key(open[best]))
                best = r;
            if (best == i)
                break;
            std::swap(open[best], open[i]);
            i = best;
        }
        return top;
    };
    const auto find = [](std::vector<SPathNode*>& set, SGridPos p) {
        return std::find_if(set.begin(), set.end(), [p](const SPathNode* n) { return n->pos == p; });
    };
    std::map<std::pair<int, int>, SPathNode*> closed;
    pool.push_back({start, 0, estimate(start, goal), nullptr});
    open.push_back(&pool.back());
    std::uint32_t expansions = 0;
    while (!open.empty()) {
        SPathNode* v = pop();
        if (v->pos == goal) {
            // The start is the one node without a parent, so the walk ends before adding it.
            for (const SPathNode* n = v; n->parent; n = n->parent)
                path.push_back(n->pos);
            return v->g;
        }
        // Expansions are counted only when a limit is set, and the count rises before the test, so
        // a limit of N permits N - 1 expansions.
        if ((expansionLimit != 0 && ++expansions >= expansionLimit) || (nodeLimit != 0 && pool.size() >= nodeLimit))
            return 0;
        for (int i = 0; i < graph.GetDirectionCount(); ++i) {
            const SGridPos d = graph.GetDirectionOffset(i);
            const SGridPos n{std::int16_t(v->pos.x + d.x), std::int16_t(v->pos.y + d.y)};
            if (!graph.IsStepAllowed(n, i))
                continue;
            const std::uint32_t cost = v->g + stepCost(*v, n);
            if (auto c = closed.find({n.x, n.y}); c != closed.end()) {
                // A cheaper way to a closed cell puts its node back in the heap. Its h depends
                // only on position and goal and stays valid; the push comes before the erase,
                // which invalidates c.
                if (cost < c->second->g) {
                    c->second->g = cost;
                    c->second->parent = v;
                    open.push_back(c->second);
                    closed.erase(c);
                    siftUp(open.size() - 1);
                }
            } else if (auto o = find(open, n); o != open.end()) {
                if (cost < (*o)->g) {
                    (*o)->g = cost;
                    (*o)->parent = v;
                    // Lowering g can only lower the key, so moving the entry up is enough to
                    // restore the heap.
                    siftUp(std::size_t(o - open.begin()));
                }
            } else {
                pool.push_back({n, cost, estimate(n, goal), v});
                open.push_back(&pool.back());
                siftUp(open.size() - 1);
            }
        }
        closed[{v->pos.x, v->pos.y}] = v;
    }
    return 0;
}

class CRandomGrid : public CTextGrid {
public:
    using CTextGrid::CTextGrid;
    std::uint16_t GetDirectionCount() const override { return 8; }
    SGridPos GetDirectionOffset(int i) const override
    {
        static const SGridPos d[8] = {{1, 0}, {0, 1}, {-1, 0}, {0, -1}, {1, 1}, {-1, 1}, {-1, -1}, {1, -1}};
        return d[i];
    }
};

// A text grid whose first cell lies at (originX, originY), so that positions can be negative.
class CShiftedGrid : public CRandomGrid {
public:
    // The origin is added by At and taken off again by Local before the text is read. With origin
    // (-101, -57), column 0 of row 0 is position (-101, -57).
    CShiftedGrid(std::vector<std::string> rows, int originX, int originY)
        : CRandomGrid(std::move(rows)), m_originX(originX), m_originY(originY)
    {
    }
    bool IsGoalAllowed(SGridPos p) const override { return Free(Local(p)); }
    bool IsStepAllowed(SGridPos p, int) const override { return Free(Local(p)); }
    SGridPos At(int column, int row) const { return {std::int16_t(column + m_originX), std::int16_t(row + m_originY)}; }

private:
    SGridPos Local(SGridPos p) const { return {std::int16_t(p.x - m_originX), std::int16_t(p.y - m_originY)}; }
    int m_originX, m_originY;
};

}  // namespace

TEST(CPathSearch, LongSearchesAcrossNegativePositionsMatchTheSearchByListsAndSets)
{
    // A winding corridor of 200 x 200 cells from (-101, -57): a search walks most of it, far more
    // cells than the first search of the process needed, on both sides of zero. A few gaps in the
    // walls and scattered rocks give ties and second ways.
    std::uint32_t seed = 777;
    const auto draw = [&](std::uint32_t n) {
        // Unsigned overflow serves as the modulus, and the upper 16 bits give a value from 0 to n
        // - 1. The fixed seed lets a failing pair be met again.
        seed = seed * 1103515245u + 12345u;
        return (seed >> 16) % n;
    };
    std::vector<std::string> rows(200, std::string(200, '.'));
    // Each fourth row is a wall open at three cells, alternately on the right (columns 197 to 199)
    // and on the left (0 to 2), so a route must cross nearly the full width between walls.
    for (int r = 3; r < 200; r += 4)
        for (int c = 0; c < 200; ++c)
            rows[std::size_t(r)][std::size_t(c)] = (r / 4) % 2 == 0 ? (c < 197 ? '#' : '.') : (c > 2 ? '#' : '.');
    for (int k = 0; k < 1500; ++k)
        rows[draw(200)][draw(200)] = '#';
    for (int k = 0; k < 20; ++k)
        rows[std::size_t(3 + 4 * draw(50))][draw(200)] = '.';
    const CShiftedGrid grid(rows, -101, -57);
    const CPathSearch::StepCost step = [](const SPathNode& from, SGridPos to) {
        return (from.pos.x != to.x && from.pos.y != to.y) ? 14u : 10u;
    };
    // This overestimates: a diagonal neighbour costs 14 but is estimated at 24. The path found
    // need not be the cheapest, so the reference search is the yardstick rather than a known
    // optimum.
    const CPathSearch::Estimate estimate = [](SGridPos a, SGridPos b) {
        return std::uint32_t(12 * (std::abs(a.x - b.x) + std::abs(a.y - b.y)));
    };
    const CPathSearch search(grid, step, estimate);
    int longPaths = 0;
    for (int k = 0; k < 3; ++k) {
        const SGridPos a = grid.At(int(draw(200)), int(draw(20))), b = grid.At(int(draw(200)), 180 + int(draw(20)));
        std::vector<SGridPos> path, expected;
        const std::uint32_t cost = search.FindPath(a, b, path);
        EXPECT_EQ(cost, ReferenceSearch(grid, step, estimate, a, b, expected)) << "pair " << k;
        EXPECT_EQ(path, expected) << "pair " << k;
        longPaths += path.size() > 2000;
    }
    // Guards against an empty success, since the two searches would also agree if neither found a
    // path.
    EXPECT_GE(longPaths, 2) << "most pairs wind through the corridor";
}

TEST(CPathSearch, GivesTheSameCostsAndPathsAsTheSearchByListsAndSets)
{
    std::uint32_t seed = 12345;
    const auto draw = [&](std::uint32_t n) {
        seed = seed * 1103515245u + 12345u;
        return (seed >> 16) % n;
    };
    // An estimate that is not always a lower bound reopens closed nodes, so that path is taken too.
    const CPathSearch::StepCost step = [](const SPathNode& from, SGridPos to) {
        return (from.pos.x != to.x && from.pos.y != to.y) ? 14u : 10u;
    };
    const CPathSearch::Estimate estimate = [](SGridPos a, SGridPos b) {
        return std::uint32_t(12 * (std::abs(a.x - b.x) + std::abs(a.y - b.y)));
    };
    int found = 0;
    for (int map = 0; map < 30; ++map) {
        std::vector<std::string> rows(24, std::string(24, '.'));
        for (auto& row : rows)
            for (char& c : row)
                c = draw(100) < 30 ? '#' : '.';
        CRandomGrid grid(rows);
        // Maps 0, 3, 6 and so on get an expansion limit, and 0, 5, 10 and so on a node limit, so
        // early stops are compared as well; maps 0 and 15 have both.
        grid.expansionLimit = map % 3 == 0 ? 150 : 0;
        grid.nodeLimit = map % 5 == 0 ? 300 : 0;
        const CPathSearch search(grid, step, estimate);
        for (int k = 0; k < 20; ++k) {
            const SGridPos a{std::int16_t(draw(24)), std::int16_t(draw(24))},
                b{std::int16_t(draw(24)), std::int16_t(draw(24))};
            std::vector<SGridPos> path, expected;
            const std::uint32_t cost = search.FindPath(a, b, path);
            EXPECT_EQ(cost, ReferenceSearch(grid, step, estimate, a, b, expected)) << "map " << map << " pair " << k;
            EXPECT_EQ(path, expected) << "map " << map << " pair " << k;
            // Pairs with equal ends also cost 0 and are not counted as found.
            found += cost != 0;
        }
    }
    EXPECT_GT(found, 100) << "most pairs have a path";
}
