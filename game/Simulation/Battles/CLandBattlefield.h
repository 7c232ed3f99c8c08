// The ground of a land battle: a 241 x 240 grid of terrain classes (bits 0-6, 0-6 passable, 5 and
// 6 rough) with an occupancy bit per cell (bit 7), the attackers' start point, a reference point
// inside the town and the town's two gates. It is the graph the units' path searches run on;
// every unit gets a mover that searches its paths and keeps the occupancy bits.
//
// Headings are 8-bit, 256 steps a turn: 64 is +x, 128 is +y.
#pragma once

#include "Simulation/Map/CPathSearch.h"
#include "services/CLineCost.h"

#include <cstdint>
#include <vector>

class CHouseMap;

struct SLandPos {
    double x = 0;
    double y = 0;
};

namespace NLand {

std::uint8_t HeadingOf(double dx, double dy);
inline std::uint8_t HeadingTo(SLandPos from, SLandPos to)
{
    return HeadingOf(to.x - from.x, to.y - from.y);
}
SLandPos Advance(SLandPos p, std::uint8_t heading, double d);
double Distance(SLandPos a, SLandPos b);
inline SLandPos Centre(SGridPos c)
{
    return {c.x + 0.5, c.y + 0.5};
}
SGridPos CellOf(SLandPos p);
// The whole-number distance between two cells, trunc(sqrt(dx * dx + dy * dy)).
int CellDistance(SGridPos a, SGridPos b);

}  // namespace NLand

struct CLandGate {
    std::int16_t x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    std::uint16_t strength = 0;

    // True when the gate falls (also for one that had fallen before).
    bool Damage(std::uint32_t d);
    // The middle cell, ((x1 + x2) / 2, (y1 + y2) / 2).
    SGridPos Middle() const { return {std::int16_t((x1 + x2) / 2), std::int16_t((y1 + y2) / 2)}; }
    bool Contains(SGridPos c) const { return c.x >= x1 && c.x <= x2 && c.y >= y1 && c.y <= y2; }
};

class CLandBattlefield : public IPathGraph {
public:
    static constexpr int W = 241;
    static constexpr int H = 240;
    static constexpr std::uint8_t OCCUPIED = 0x80;
    static constexpr std::uint8_t BLOCKED_CLASS = 7;

    CLandBattlefield();

    static bool In(int x, int y) { return x >= 0 && x < W && y >= 0 && y < H; }
    // The terrain class without the occupancy bit (9 outside the grid).
    std::uint8_t ClassAt(int x, int y) const { return In(x, y) ? std::uint8_t(m_grid[Index(x, y)] & 0x7f) : 9; }
    // The class read through the mask flag: with the flag 0 an occupied cell reads 128 or more.
    std::uint8_t MaskedClassAt(int x, int y) const
    {
        if (!In(x, y))
            return 9;
        const std::uint8_t c = m_grid[Index(x, y)];
        return m_maskFlag ? std::uint8_t(c & 0x7f) : c;
    }
    void SetClass(int x, int y, std::uint8_t cls)
    {
        if (In(x, y))
            m_grid[Index(x, y)] = std::uint8_t((m_grid[Index(x, y)] & OCCUPIED) | (cls & 0x7f));
    }
    bool IsOccupied(int x, int y) const { return In(x, y) && (m_grid[Index(x, y)] & OCCUPIED) != 0; }
    void SetOccupied(SGridPos c, bool on);
    bool IsPassable(SGridPos c) const { return MaskedClassAt(c.x, c.y) < BLOCKED_CLASS; }
    bool IsRough(SGridPos c) const { return ClassAt(c.x, c.y) >= 5 && ClassAt(c.x, c.y) < BLOCKED_CLASS; }
    // cost table[class] of a passable cell, else 0.
    std::uint32_t CellValue(int x, int y) const;
    std::uint8_t GetMaskFlag() const { return m_maskFlag; }
    void SetMaskFlag(std::uint8_t flag) { m_maskFlag = flag; }
    std::int32_t Cost(unsigned cls) const { return m_costs[cls < 7 ? cls : 6]; }
    std::int32_t GetEstimateMultiplier() const { return m_estimateMultiplier; }
    void SetEstimateMultiplier(std::int32_t m) { m_estimateMultiplier = m; }
    const CLineCost& LineCost() const { return m_lineCost; }

    // Points.
    SGridPos start, reference;
    SGridPos gatePoints[2];
    SGridPos standPoints[2];
    std::vector<CLandGate> gates;

    // Gate i from its point: the 4 x 4 block ending at (x, y), its stand point outside.
    void SetGate(unsigned i, int x, int y, std::uint16_t strength);
    // The cell itself when passable, else the nearest passable cell of the rings 1 to n around it.
    bool FindFreeCell(SGridPos cell, int n, SGridPos& out) const;
    bool FindFreeCellAtGate(const CLandGate& gate, SGridPos& out) const;
    int GateAt(SGridPos cell) const;
    void SetGateStrength(std::uint16_t s);
    bool AllGatesStand() const;

    // The path search's graph.
    std::uint16_t GetDirectionCount() const override { return 8; }
    SGridPos GetDirectionOffset(int direction) const override;
    std::uint32_t GetNodeLimit() const override { return 0; }
    std::uint32_t GetExpansionLimit(SGridPos start, SGridPos goal) const override;
    bool IsGoalAllowed(SGridPos pos) const override { return IsPassable(pos); }
    bool IsStepAllowed(SGridPos pos, int direction) const override;

    // Fills the field from a town's building-site map: every cell class 9, then each site cell's
    // class from the land-battle table (or the walkers' table without the flag), with the flag
    // the walls beside both gates closed; then the start, reference and gate points.
    void FillFromHouseMap(const CHouseMap& map, bool landBattle);

private:
    static std::size_t Index(int x, int y) { return std::size_t(y) * W + std::size_t(x); }

    CLineCost m_lineCost;
    std::uint8_t m_maskFlag = 1;
    std::vector<std::uint8_t> m_grid;
    std::int32_t m_costs[7] = {1, 2, 3, 4, 5, 6, 7};
    std::int32_t m_estimateMultiplier = 1;
};

class CLandUnit;

// One unit's way over the field: its path searches and its occupancy of cells.
class CLandUnitMover {
public:
    CLandUnitMover(CLandBattlefield& field, CLandUnit& unit);
    virtual ~CLandUnitMover() = default;
    CLandUnitMover(const CLandUnitMover&) = delete;
    CLandUnitMover& operator=(const CLandUnitMover&) = delete;

    // The path from the goal (first) back to the first point to walk to (last); false and an
    // empty path when there is none.
    virtual bool FindPath(SGridPos from, SGridPos to, std::vector<SGridPos>& path, std::uint8_t mask);
    virtual bool IsBlocked(SLandPos p) const;
    virtual void Occupy(SLandPos p);
    virtual void Free(SLandPos p);

    CLandUnit& Unit() const { return m_unit; }

private:
    bool LineTest(SGridPos a, SGridPos b) const;
    bool Smooth(SGridPos start, std::vector<SGridPos>& path) const;

    CLandBattlefield& m_field;
    CLandUnit& m_unit;
    CPathSearch m_search;
};
