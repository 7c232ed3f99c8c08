// The walk grid of the town view's citizens: 241 x 240 walk cells (columns 0-240, rows 0-239),
// each a walk code (bits 0-6) and an occupied mark (bit 7), two tables of step costs by code (the walker's own or the
// common one), and the four path points the house map gives it (battlefield, centre, gates).
// So far it holds what the walkers' routes need: which codes can be walked (0-6; 7 and above
// are built over, closed, water or outside), the costs, and the graph the path search walks.
#pragma once

#include "Simulation/Map/CPathSearch.h"

#include <cstdint>
#include <vector>

class CWalkGrid : public IPathGraph {
public:
    static constexpr int WIDTH = 241;
    static constexpr int HEIGHT = 240;
    static constexpr std::uint8_t OCCUPIED = 0x80;
    // The path search keeps room for this many nodes at the start of a walker's route search.
    static constexpr std::uint32_t OPEN_LIST_RESERVE = 9640;

    CWalkGrid();

    std::uint8_t GetCode(int x, int y) const
    {
        return In(x, y) ? std::uint8_t(m_cells[std::size_t(y * WIDTH + x)] & 0x7f) : 9;
    }
    void SetCode(int x, int y, std::uint8_t code)
    {
        if (In(x, y))
            m_cells[std::size_t(y * WIDTH + x)] =
                std::uint8_t((m_cells[std::size_t(y * WIDTH + x)] & OCCUPIED) | (code & 0x7f));
    }
    std::uint8_t* Cells() { return m_cells.data(); }
    bool IsWalkable(int x, int y) const { return In(x, y) && GetCode(x, y) <= 6; }
    bool IsOccupied(int x, int y) const { return In(x, y) && (m_cells[std::size_t(y * WIDTH + x)] & OCCUPIED) != 0; }
    void SetOccupied(int x, int y, bool on);
    static bool In(int x, int y) { return x >= 0 && y >= 0 && x < WIDTH && y < HEIGHT; }

    // 0: the walker's own costs, 1: the common ones.
    void SetActiveCosts(unsigned table) { m_active = table & 1; }
    unsigned GetActiveCosts() const { return m_active; }
    std::uint32_t StepCost(int x, int y) const { return m_costs[m_active][GetCode(x, y) & 15]; }

    void SetPathPoint(unsigned i, SGridPos p)
    {
        if (i < 4)
            m_points[i] = p;
    }
    SGridPos GetPathPoint(unsigned i) const { return i < 4 ? m_points[i] : SGridPos{}; }

    // The path search's graph: eight directions, walkable cells only, the search bounded by the
    // expansions the battlefield grid allows for the way; the pool's reserve sizes the search,
    // it does not cut it off (a long way through a large town needs more nodes than that).
    std::uint16_t GetDirectionCount() const override { return 8; }
    SGridPos GetDirectionOffset(int direction) const override;
    std::uint32_t GetNodeLimit() const override { return 0; }
    std::uint32_t GetOpenListReserve() const override { return OPEN_LIST_RESERVE; }
    std::uint32_t GetExpansionLimit(SGridPos start, SGridPos goal) const override;
    bool IsGoalAllowed(SGridPos pos) const override { return IsWalkable(pos.x, pos.y); }
    bool IsStepAllowed(SGridPos pos, int) const override { return IsWalkable(pos.x, pos.y); }

private:
    std::vector<std::uint8_t> m_cells;
    std::uint32_t m_costs[2][16];
    unsigned m_active = 1;
    SGridPos m_points[4];
};
