// Writes the navigation files from a grid and a set of way-point nodes: the grid as it stands,
// the nodes in order and the all-pairs next-node table, computed over the node graph whose edges
// are the straight lines that the game's own line test lets through (with the junction table,
// when one is given, as the game will read it). Used by the data generator and by tests that
// need navigation files.
#pragma once

#include "Simulation/Map/CNavData.h"
#include "Simulation/Map/MapPos.h"

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

class CNavFileWriter {
public:
    // A grid of width x height cells, all water.
    CNavFileWriter(std::uint16_t width, std::uint16_t height);

    void SetBlocked(std::int32_t x, std::int32_t y, bool blocked = true);
    // Blocks the cells x0..x1, y0..y1 (inclusive, clipped to the grid).
    void BlockRect(std::int32_t x0, std::int32_t y0, std::int32_t x1, std::int32_t y1);
    bool IsBlocked(std::int32_t x, std::int32_t y) const;
    // Adds a node at a grid cell; answers its index.
    std::uint16_t AddNode(MapPos cell);

    std::uint16_t Width() const { return m_width; }
    std::uint16_t Height() const { return m_height; }
    const std::vector<MapPos>& Nodes() const { return m_nodes; }

    // A junction table to write beside the other files and to test the node graph's lines
    // with (the bytes of "nav_junctions.dat"); empty for none.
    void SetJunctions(std::string bytes);
    const std::string& Junctions() const { return m_junctions; }

    // Computes the next-node table. Throws std::runtime_error naming a node on land or a pair of
    // nodes that no chain of free lines joins.
    void ComputeTable();
    // Replaces the table (for tests of damaged files).
    std::vector<CNavData::SEntry>& Table() { return m_table; }

    // The file contents.
    std::string MatrixBytes() const;
    std::string NodeBytes() const;
    std::string TableBytes() const;
    static std::string JunctionBytes(std::uint8_t cols, std::uint8_t rows, std::uint32_t rowSize,
                                     const std::vector<std::uint8_t>& table);

    // Writes the three required files below folder/NavData/, and the junction table when one
    // is given (else removes one left there).
    void WriteFiles(const std::filesystem::path& folder) const;

private:
    std::uint16_t m_width;
    std::uint16_t m_height;
    std::vector<std::uint8_t> m_bits;
    std::vector<MapPos> m_nodes;
    std::vector<CNavData::SEntry> m_table;
    std::string m_junctions;
};
