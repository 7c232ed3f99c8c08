/*
 * Finds places for ships on a grid laid over the battle field, and works out their formation and
 * the point where a newcomer would best join. A grid is first set up for the harbour or the open
 * sea with 1 for a free cell, then Block clears cells to 0, and FindNearestFree searches what is
 * left. The NPlacement functions know nothing of the grid: they read the ships in the slots and
 * give points, which the caller then takes to the grid.
 */
#include "SeaBattle/CPlacementGrid.h"

#include "SeaBattle/CSeaBattle.h"
#include "SeaBattle/CShipLocal.h"

#include <algorithm>
#include <cmath>

// Columns and rows must not be 0, as both are divided by here. Any earlier blocking is lost, since
// all cells are set free again.
void CPlacementGrid::Init(std::uint16_t width, std::uint16_t height, std::uint16_t columns, std::uint16_t rows)
{
    m_width = width;
    m_height = height;
    m_columns = columns;
    m_rows = rows;
    m_cellWidth = float(width) / float(columns);
    m_cellHeight = float(height) / float(rows);
    m_cells.assign(std::size_t(columns) * rows, 1);
}

void CPlacementGrid::InitHarbour()
{
    Init(4352, 3842, 16, 15);
}

void CPlacementGrid::InitOpenSea()
{
    Init(8000, 8000, 40, 40);
    for (std::uint16_t c = 0; c < m_columns; ++c)
        for (const std::uint16_t r :
             {std::uint16_t(0), std::uint16_t(1), std::uint16_t(m_rows - 2), std::uint16_t(m_rows - 1)})
            m_cells[std::size_t(r) * m_columns + c] = 0;
    // Blocking works on whole cells, so x 0-300 takes columns 0 and 1, and 7700-8000 takes 38 and
    // 39. Together with the rows above this leaves columns and rows 2-37 free, which is 400 to
    // 7600 both ways.
    Block(0, 0, 300, 8000);
    Block(7700, 0, 8000, 8000);
}

// A negative value, zero or NaN gives cell 0, and anything past the far edge gives the last cell:
// 8000 / 200 is 40 and becomes 39. Points outside the field therefore count as its border cells.
std::uint16_t CPlacementGrid::Cell(float v, float size, std::uint16_t count) const
{
    if (!(v > 0) || !(size > 0))
        return 0;
    const float i = std::trunc(v / size);
    return i >= float(count - 1) ? std::uint16_t(count - 1) : std::uint16_t(i);
}

// The corners may come in either order, and the cells of both corners are blocked too.
void CPlacementGrid::Block(float x0, float z0, float x1, float z1)
{
    if (m_cells.empty())
        return;
    std::uint16_t c0 = Cell(x0, m_cellWidth, m_columns), c1 = Cell(x1, m_cellWidth, m_columns);
    std::uint16_t r0 = Cell(z0, m_cellHeight, m_rows), r1 = Cell(z1, m_cellHeight, m_rows);
    if (c0 > c1)
        std::swap(c0, c1);
    if (r0 > r1)
        std::swap(r0, r1);
    for (std::uint16_t r = r0; r <= r1; ++r)
        for (std::uint16_t c = c0; c <= c1; ++c)
            m_cells[std::size_t(r) * m_columns + c] = 0;
}

void CPlacementGrid::BlockAroundShips(CShipLocal* const* slots, float r)
{
    for (int i = 0; i < CSeaBattle::SLOTS; ++i) {
        const CShipLocal* s = slots[i];
        if (s == nullptr || s->state <= 3)
            continue;
        // With r = 100, as on the open sea, the half side of the square is 1000, 1500 or 1250;
        // with r = 50 on the coast it is 500, 750 or 625.
        const float d = s->IsPlayers() ? r * 10.0f : (s->state >= 15 && s->state <= 23) ? r * 15.0f : r * 12.5f;
        Block(s->motion.x - d, s->motion.y - d, s->motion.x + d, s->motion.y + d);
    }
}

bool CPlacementGrid::FindNearestFree(float x, float z, float& outX, float& outZ) const
{
    // The start value lies above the squared diagonal of the largest field (2 x 8000 x 8000 =
    // 128000000), so for a point inside the field any free cell beats it. Of equally near cells
    // the first in row order wins.
    float best = 134217728.0f;
    bool found = false;
    outX = -1.0f;
    outZ = 0;
    for (std::uint16_t r = 0; r < m_rows; ++r)
        for (std::uint16_t c = 0; c < m_columns; ++c) {
            if (!IsFree(c, r))
                continue;
            const float cx = (float(c) + 0.5f) * m_cellWidth, cz = (float(r) + 0.5f) * m_cellHeight;
            const float d = (cx - x) * (cx - x) + (cz - z) * (cz - z);
            if (d < best) {
                best = d;
                outX = cx;
                outZ = cz;
                found = true;
            }
        }
    return found;
}

namespace NPlacement {

void HarbourStart(std::uint8_t o, float& x, float& z)
{
    // The points run round the coast field of 4352 x 3842, at its corners and the middles of its
    // sides, 360 in from the edge: 3992 = 4352 - 360 and 3482 = 3842 - 360.
    static const float points[8][2] = {{2176, 3482}, {3992, 3482}, {3992, 1921}, {3992, 360},
                                       {2176, 360},  {360, 360},   {360, 1921},  {360, 3482}};
    x = points[o & 7][0];
    z = points[o & 7][1];
}

void GetStartPosition(const CShipLocal& ship, CShipLocal* const* slots, float& x, float& z, float& heading)
{
    const std::uint8_t o = ship.GetOrientation();
    float spreadX = 1, spreadZ = 1, aimX = 0, aimZ = 0;
    if (ship.IsCoastBattle()) {
        HarbourStart(o, x, z);
        // Each step of the orientation is 45 degrees, and the ship looks across the field:
        // orientation 2 starts at (3992, 1921) with heading -90 degrees, towards smaller x.
        heading = (float(o) - 4.0f) * 0.7853982f;
    } else {
        // Here a step is 22.5 degrees. Orientation 4 is 90 degrees: the ship starts at (3300,
        // 4000), 700 short of the centre, and aims at (5000, 4000), 1000 beyond it.
        const float angle = float(o) * 0.3926991f;
        spreadX = std::sin(angle);
        spreadZ = std::cos(angle);
        x = 4000.0f - spreadX * 700.0f;
        z = 4000.0f - spreadZ * 700.0f;
        aimX = 4000.0f + spreadX * 1000.0f;
        aimZ = 4000.0f + spreadZ * 1000.0f;
        heading = std::atan2(aimX - x, aimZ - z);
    }
    if (ship.IsPlayers()) {
        x = -x;
        z = -z;
        return;
    }
    // The count includes the ship itself once it stands in the slots, so the first of a side has 1
    // and keeps the start point.
    int i = 0;
    for (int s = 0; s < CSeaBattle::SLOTS; ++s)
        if (slots[s] != nullptr && slots[s]->GetSideBit() == ship.GetSideBit())
            ++i;
    if (i < 2)
        return;
    // Even and odd counts go to opposite sides of the line of advance, each pair 800 further out.
    // With orientation 4 at sea the second ship gets (3500, 4800) and the third (3500, 3200), and
    // both turn their heading to the common aim.
    const float h = float((i / 2) * 2) * 400.0f;
    if (i % 2 == 1) {
        x += h * spreadZ;
        z -= h * spreadX;
    } else {
        x -= h * spreadZ;
        z += h * spreadX;
    }
    const float m = i > 3 ? 480.0f : 200.0f;
    x += spreadX * m;
    z += spreadZ * m;
    heading = std::atan2(aimX - x, aimZ - z);
}

void PreferredPoint(const CShipLocal& ship, CShipLocal* const* slots, float fieldWidth, float fieldHeight, float& x,
                    float& z)
{
    // X and Z gather weighted points and W their weights; the result is the weighted mean.
    float X = 0, Z = 0, W = 0;
    bool leader = false, remembered = false;
    float rx = 0, rz = 0;
    for (int i = 0; i < CSeaBattle::SLOTS; ++i) {
        const CShipLocal* t = slots[i];
        if (t == nullptr || t == &ship)
            continue;
        const float tx = t->motion.x, tz = t->motion.y, hx = t->motion.sinHeading, hz = t->motion.cosHeading;
        const auto add = [&](float px, float pz, float w) {
            X += w * px;
            Z += w * pz;
            W += w;
        };
        const std::uint8_t k = t->state;
        if (t->GetSideBit() != ship.GetSideBit()) {
            if (k >= 14 && k <= 26)
                add(tx + 600 * hx, tz + 600 * hz, 1);
            else if (k == 8 || (k >= 10 && k <= 13))
                add(tx - 600 * hx, tz - 600 * hz, 1);
            continue;
        }
        if (k == CShipBase::STATE_STEERED) {
            add(tx - 800 * hx, tz - 800 * hz, 2);
            leader = true;
        } else if (k == 10 || k == 11) {
            add(tx - 600 * hx, tz - 600 * hz, 3);
            leader = true;
        } else if (k == 9) {
            add(tx + 600 * hx, tz + 600 * hz, 2);
            if (!remembered) {
                remembered = true;
                rx = tx + 800 * hx;
                rz = tz + 800 * hz;
            } else {
                leader = true;
            }
        }
    }
    // With a single ship of the own side in state 9 and none steered or boarding, the point 800
    // ahead of it is added with weight 5. For such a ship at (4000, 4000) with heading 0 and no
    // enemies, z is (2 x 4600 + 5 x 4800) / 7, about 4743.
    if (!leader && remembered) {
        X += 5 * rx;
        Z += 5 * rz;
        W += 5;
    }
    // The weights are whole numbers, so the bounds tell apart a sum of 0, exactly 1 (X and Z
    // already are the point) and 2 or more.
    if (W > 1.1f) {
        x = X / W;
        z = Z / W;
    } else if (W < 0.9f) {
        x = fieldWidth / 2;
        z = fieldHeight / 2;
    } else {
        x = X;
        z = Z;
    }
}

}  // namespace NPlacement
