// Places the route nodes of a sea map from its land polygons: a shortest way around land bends
// only at the land's convex corners, so every convex corner gets a node, moved out along the
// corner's bisector into open water (in a channel no further than halfway across it). Open sea
// gets a node in each square of OPEN_SEA grid cells, where the water is most open, so that
// long ways have nodes to go by where lines are only tested over short distances.
#pragma once

#include "Simulation/Map/MapPos.h"
#include "datagen/CWaterGrid.h"

#include <vector>

namespace NDemoData {

class CRouteNodePlacer {
public:
    // How far a node stands off its corner in open water (map units), and how close two nodes
    // may stand (grid cells) before the second is left out.
    static constexpr double OFFSET = 16.0;
    static constexpr std::int32_t MIN_SPACING = 4;
    static constexpr std::int32_t OPEN_SEA = 192;
    // The least distance to land of an open-sea node (grid cells).
    static constexpr std::int32_t OPEN_CLEARANCE = 8;

    explicit CRouteNodePlacer(const CWaterGrid& grid) : m_grid(grid) {}

    // Adds a node at a grid cell unless it is land or another node stands within MIN_SPACING.
    bool Add(MapPos cell);
    // A node off every convex corner of the polygon (map units) that stands in the water.
    void AddCorners(const std::vector<MapPos>& polygon);
    // A node in each square of open sea, at its water cell farthest from land (the one nearest
    // the square's middle among equals), when that is far enough from land. reachable marks
    // the water the towns reach, indexed as the grid indexes cells.
    void AddOpenSea(const std::vector<std::uint8_t>& reachable);

    const std::vector<MapPos>& Nodes() const { return m_nodes; }

private:
    const CWaterGrid& m_grid;
    std::vector<MapPos> m_nodes;
};

}  // namespace NDemoData
