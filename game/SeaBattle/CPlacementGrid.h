// Where ships start in a sea battle: the fixed start points of the open sea and of the coast
// field, the formation that spreads a side's ships, and the grid of free places that moves a ship
// to the nearest place clear of the others.
#pragma once

#include <cstdint>
#include <vector>

class CShipLocal;

class CPlacementGrid {
public:
    // The coast field, 16 x 15 cells, all free (no town view gives land to block).
    void InitHarbour();
    // The open sea, 40 x 40 cells of 200; the two rows at the top and bottom and the strips
    // x 0-300 and 7700-8000 blocked.
    void InitOpenSea();
    void Block(float x0, float z0, float x1, float z1);
    // Blocks a square round every ship in a state above 3: r x 10 for the player's, r x 15 in
    // states 15-23, else r x 12.5.
    void BlockAroundShips(CShipLocal* const* slots, float r);
    // The centre of the free cell nearest to (x, z); false (x = -1) when every cell is blocked.
    bool FindNearestFree(float x, float z, float& outX, float& outZ) const;
    bool IsFree(std::uint16_t column, std::uint16_t row) const
    {
        return column < m_columns && row < m_rows && m_cells[std::size_t(row) * m_columns + column] != 0;
    }
    std::uint16_t Columns() const { return m_columns; }
    std::uint16_t Rows() const { return m_rows; }

private:
    void Init(std::uint16_t width, std::uint16_t height, std::uint16_t columns, std::uint16_t rows);
    std::uint16_t Cell(float v, float size, std::uint16_t count) const;

    float m_cellWidth = 0, m_cellHeight = 0;
    std::uint16_t m_width = 0, m_height = 0, m_columns = 0, m_rows = 0;
    std::vector<std::uint8_t> m_cells;
};

namespace NPlacement {

// The harbour start point of a coast orientation 0-7.
void HarbourStart(std::uint8_t orientation, float& x, float& z);
// The formation position and heading of a ship; a ship of the player gets its start point negated.
void GetStartPosition(const CShipLocal& ship, CShipLocal* const* slots, float& x, float& z, float& heading);
// Where a ship in the open sea would best join: behind the player's leader, near its own side's
// ships, or the field's centre.
void PreferredPoint(const CShipLocal& ship, CShipLocal* const* slots, float fieldWidth, float fieldHeight, float& x,
                    float& z);

}  // namespace NPlacement
