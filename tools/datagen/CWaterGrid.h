// The generator's own measure of the sea: the passability grid of loaded navigation data as a
// graph of water cells, each joined to its eight neighbours (a step along an axis costs
// STRAIGHT, a diagonal step DIAGONAL; 99 / 70 is the square root of 2 within 0.001 per cent).
// It answers the shortest water path between cells, against which the sea routes are measured,
// and which water a cell reaches at all.
#pragma once

#include "Simulation/Map/MapPos.h"

#include <cstdint>
#include <vector>

class CNavData;

class CWaterGrid {
public:
    static constexpr std::uint32_t STRAIGHT = 70, DIAGONAL = 99;
    static constexpr std::uint32_t UNREACHED = 0xffffffff;

    explicit CWaterGrid(const CNavData& nav);

    std::int32_t Width() const { return m_width; }
    std::int32_t Height() const { return m_height; }
    bool IsWater(std::int32_t x, std::int32_t y) const
    {
        return x >= 0 && y >= 0 && x < m_width && y < m_height && m_water[std::size_t(y) * m_width + x] != 0;
    }
    std::size_t Index(MapPos cell) const { return std::size_t(cell.y) * std::size_t(m_width) + std::size_t(cell.x); }
    MapPos Cell(std::size_t index) const
    {
        return MapPos(std::int32_t(index % m_width), std::int32_t(index / m_width));
    }

    // The cost of the shortest water path from the cell to every cell (UNREACHED for land and
    // for water it cannot reach), indexed by Index(). A start on land reaches nothing. With
    // targets, the search may stop once their costs are final (other cells may then be left
    // unreached or too high).
    void Distances(MapPos from, std::vector<std::uint32_t>& out, const std::vector<MapPos>& targets = {}) const;
    // Marks (1) every water cell that the cell reaches, indexed by Index().
    void Reach(MapPos from, std::vector<std::uint8_t>& out) const;
    // The cost of the shortest water path between two cells by A* with a binary heap, or
    // UNREACHED. cells receives the path from `to` back to `from` when asked for.
    std::uint32_t ShortestPath(MapPos from, MapPos to, std::vector<MapPos>* cells = nullptr) const;
    // The cheapest cost between two cells if all were water.
    static std::uint32_t Estimate(MapPos a, MapPos b);
    // A cost in map units (a cell is 4 map units wide).
    static double MapUnits(std::uint32_t cost) { return double(cost) * 4.0 / double(STRAIGHT); }

private:
    // Calls f(index, step cost) for each water cell next to cell i.
    template <class F>
    void ForEachWaterNeighbour(std::uint32_t i, F&& f) const;

    std::int32_t m_width = 0;
    std::int32_t m_height = 0;
    std::vector<std::uint8_t> m_water;
    // Scratch of ShortestPath, reused between searches: costs valid while their stamp is current.
    mutable std::vector<std::uint32_t> m_cost;
    mutable std::vector<std::uint32_t> m_stamp;
    mutable std::vector<std::uint32_t> m_parent;
    mutable std::uint32_t m_search = 0;
};
