// The checks of a sea map's navigation data, made with the game's own route code over the loaded
// files: every water cell that a town reaches sees a route node (else a route from there would
// be the straight line across the land); no route between two towns touches land; and no route
// between two towns is longer than MAX_RATIO times the shortest water path between them on the
// grid (eight neighbours per cell, measured by the generator itself).
#pragma once

#include "Simulation/Map/MapPos.h"
#include "datagen/CWaterGrid.h"

#include <cstdint>
#include <string>
#include <vector>

class CNavData;

namespace NDemoData {

struct SSeaTown {
    MapPos pos;  // map units
    std::string name;
};

class CSeaRouteCheck {
public:
    static constexpr double MAX_RATIO = 1.25;

    struct SRoute {
        unsigned from = 0, to = 0;
        double length = 0;  // map units, as the game measures a way
        double reference = 0;  // the shortest water path, map units
        MapPos landFrom, landTo;  // the first segment over land, if any
        double Ratio() const { return reference > 0 ? length / reference : 1.0; }
    };

    // Checks the routes of the loaded data; the water between the towns is measured on the
    // grid when first needed.
    CSeaRouteCheck(CNavData& nav, std::vector<SSeaTown> towns);

    const CWaterGrid& Grid() const { return m_grid; }
    const std::vector<SSeaTown>& Towns() const { return m_towns; }
    // The shortest water path between two towns (map units), or a negative value when none.
    double Reference(unsigned from, unsigned to) const;
    // Whether a town reaches the cell by water.
    bool IsReachable(MapPos cell) const { return m_reachable[m_grid.Index(cell)] != 0; }
    const std::vector<std::uint8_t>& Reachable() const { return m_reachable; }

    // The first town paired with each town that it has no water way to.
    std::vector<SRoute> Unconnected() const;
    // Reachable water cells that see no node as the start or no node as the goal of a route,
    // at most `limit` of them, in grid order.
    std::vector<MapPos> BlindCells(std::size_t limit) const;
    // The route between every ordered pair of towns, as the town-route cache makes it.
    std::vector<SRoute> Routes() const;
    // The same without measuring the water (no reference lengths).
    std::vector<SRoute> WalkRoutes() const { return Walk(false); }
    // The routes that touch land.
    std::vector<SRoute> LandRoutes() const;

    // Throws std::runtime_error naming the first fault: a pair without a water way, a cell
    // without a node in sight, a route over land, or a route too long.
    void Verify() const;
    // The same over routes already walked.
    void Verify(const std::vector<SRoute>& walked) const;

    static std::string Where(MapPos p);

private:
    void Measure(unsigned from) const;
    std::vector<SRoute> Walk(bool measure) const;

    CNavData& m_nav;
    std::vector<SSeaTown> m_towns;
    CWaterGrid m_grid;
    std::vector<std::uint8_t> m_reachable;
    mutable std::vector<std::uint8_t> m_measured;  // towns whose costs to all others are known
    mutable std::vector<std::uint32_t> m_reference;  // towns x towns grid costs
};

}  // namespace NDemoData
