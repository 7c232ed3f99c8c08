// The readable source of the sea map, data/seamap.txt: land polygons, route nodes, the towns'
// approach points and the sites for new towns. Read and checked here, drawn into the navigation
// grid and turned into the navigation files by the game's own writer.
#pragma once

#include "Simulation/Map/CNavFileWriter.h"
#include "Simulation/Map/MapPos.h"

#include <filesystem>
#include <string>
#include <vector>

namespace NDemoData {

struct SSeaMapPoint {
    MapPos approach;  // where the town stands on the sea map, on water
    MapPos button;  // the sea-map button point: the nearest land next to it
    unsigned kind = 0;
    std::string name;
};

struct SSeaMap {
    // The demo map: its grid, its towns and the sites for new towns.
    static constexpr std::uint16_t WIDTH = 1216, HEIGHT = 960;  // grid cells
    static constexpr unsigned TOWNS = 60, SITES = 76;

    std::uint16_t width = WIDTH, height = HEIGHT;  // grid cells
    unsigned towns = TOWNS;  // the first points are the towns
    std::vector<std::vector<MapPos>> land;  // polygons, map units
    std::vector<MapPos> nodes;  // route nodes given by hand, map units
    std::vector<SSeaMapPoint> points;  // towns 0-59, then the sites 60-75
    std::vector<MapPos> open;  // points that must be water, map units
};

// Reads data/seamap.txt, checking the towns against data/towns.txt. Throws std::runtime_error
// naming the line of a fault.
SSeaMap ReadSeaMap(const std::filesystem::path& source);

// Draws the land, checks every point against the grid (approach points on water next to a coast,
// the open points open, every town reaching every other by water), sets the button points,
// places the route nodes (the given ones and one off every convex corner of the land) and
// computes the next-node table. Then checks the navigation files with the game's own route
// code (CSeaRouteCheck). Throws std::runtime_error naming what is wrong.
CNavFileWriter BuildNavFiles(SSeaMap& map);

// The towns 0-59 as the sea map knows them (slot = town number), installed as the town locator's
// walker while the object lives.
class CTownTable {
public:
    explicit CTownTable(const SSeaMap& map);
    ~CTownTable();
    CTownTable(const CTownTable&) = delete;
    CTownTable& operator=(const CTownTable&) = delete;

private:
    std::vector<MapPos> m_positions;
};

}  // namespace NDemoData
