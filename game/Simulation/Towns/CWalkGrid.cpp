#include "Simulation/Towns/CWalkGrid.h"

#include <algorithm>
#include <cstdlib>

namespace {
// The eight neighbours in the order the searches try them (the battlefield grid's order).
const SGridPos kDirections[8] = {{0, -1}, {1, 1}, {-1, 0}, {1, -1}, {0, 1}, {-1, -1}, {1, 0}, {-1, 1}};
}  // namespace

CWalkGrid::CWalkGrid() : m_cells(std::size_t(WIDTH) * HEIGHT, 9)
{
    // Streets are cheapest, open ground dearer; the walker's own table prefers streets more.
    for (unsigned code = 0; code < 16; ++code) {
        m_costs[0][code] = code == 0 ? 1 : 4 + code;
        m_costs[1][code] = code == 0 ? 2 : 3;
    }
}

void CWalkGrid::SetOccupied(int x, int y, bool on)
{
    if (!In(x, y))
        return;
    std::uint8_t& c = m_cells[std::size_t(y * WIDTH + x)];
    c = std::uint8_t(on ? c | OCCUPIED : c & ~OCCUPIED);
}

SGridPos CWalkGrid::GetDirectionOffset(int direction) const
{
    return kDirections[direction & 7];
}

std::uint32_t CWalkGrid::GetExpansionLimit(SGridPos start, SGridPos goal) const
{
    // Four times the box of the way, at least 25 cells to a side.
    const std::uint32_t dx = static_cast<std::uint32_t>(std::abs(goal.x - start.x)) + 1;
    const std::uint32_t dy = static_cast<std::uint32_t>(std::abs(goal.y - start.y)) + 1;
    return std::max(dx, 25u) * std::max(dy, 25u) * 4;
}
