#include "datagen/CRouteNodePlacer.h"

#include <cmath>
#include <cstdlib>

namespace NDemoData {

namespace {

constexpr double MAP_WIDTH = 4864.0, MAP_HEIGHT = 3840.0;
// How far a ray from a corner looks for its water and the land beyond (map units).
constexpr double RAY = 200.0, RAY_STEP = 1.0;

}  // namespace

bool CRouteNodePlacer::Add(MapPos cell)
{
    if (!m_grid.IsWater(cell.x, cell.y))
        return false;
    for (const MapPos& n : m_nodes)
        if (std::abs(n.x - cell.x) < MIN_SPACING && std::abs(n.y - cell.y) < MIN_SPACING)
            return false;
    m_nodes.push_back(cell);
    return true;
}

void CRouteNodePlacer::AddCorners(const std::vector<MapPos>& polygon)
{
    const std::size_t n = polygon.size();
    double area = 0;
    for (std::size_t i = 0; i < n; ++i) {
        const MapPos a = polygon[i], b = polygon[(i + 1) % n];
        area += double(a.x) * b.y - double(b.x) * a.y;
    }
    for (std::size_t i = 0; i < n; ++i) {
        const MapPos p = polygon[(i + n - 1) % n], v = polygon[i], q = polygon[(i + 1) % n];
        // Corners on the map's edge have no water around them.
        if (v.x <= 0 || v.y <= 0 || v.x >= MAP_WIDTH || v.y >= MAP_HEIGHT)
            continue;
        const double ax = double(v.x) - p.x, ay = double(v.y) - p.y, bx = double(q.x) - v.x, by = double(q.y) - v.y;
        const double turn = ax * by - ay * bx;
        if (turn == 0 || (turn > 0) != (area > 0))
            continue;  // straight or a bay: no way bends there
        const double la = std::hypot(ax, ay), lb = std::hypot(bx, by);
        double dx = ax / la - bx / lb, dy = ay / la - by / lb;
        const double ld = std::hypot(dx, dy);
        if (ld < 1e-9)
            continue;
        dx /= ld;
        dy /= ld;
        // Along the bisector: out of the land's cells, then on to the next land or the offset.
        const auto water = [&](double t) {
            const double x = v.x + dx * t, y = v.y + dy * t;
            return x >= 0 && y >= 0 && m_grid.IsWater(std::int32_t(x / 4), std::int32_t(y / 4));
        };
        double shore = -1, beyond = RAY;
        for (double t = 0; t <= RAY; t += RAY_STEP) {
            if (shore < 0) {
                if (water(t))
                    shore = t;
            } else if (!water(t)) {
                beyond = t;
                break;
            }
        }
        if (shore < 0)
            continue;
        const double t = shore + std::min(OFFSET, (beyond - shore) / 2);
        Add(MapPos(std::int32_t((v.x + dx * t) / 4), std::int32_t((v.y + dy * t) / 4)));
    }
}

}  // namespace NDemoData
