// Places the route nodes of a sea map from its land polygons: a shortest way around land bends
// only at the land's convex corners, so every convex corner gets a node, moved out along the
// corner's bisector into open water (in a channel no further than halfway across it).
#pragma once

#include "datagen/CWaterGrid.h"
#include "Simulation/Map/MapPos.h"

#include <vector>

namespace NDemoData {

class CRouteNodePlacer {
public:
    // How far a node stands off its corner in open water (map units), and how close two nodes
    // may stand (grid cells) before the second is left out.
    static constexpr double OFFSET = 16.0;
    static constexpr std::int32_t MIN_SPACING = 4;

    explicit CRouteNodePlacer(const CWaterGrid& grid) : m_grid(grid) {}

    // Adds a node at a grid cell unless it is land or another node stands within MIN_SPACING.
    bool Add(MapPos cell);
    // A node off every convex corner of the polygon (map units) that stands in the water.
    void AddCorners(const std::vector<MapPos>& polygon);

    const std::vector<MapPos>& Nodes() const { return m_nodes; }

private:
    const CWaterGrid& m_grid;
    std::vector<MapPos> m_nodes;
};

}  // namespace NDemoData
