// The distances between towns, one u16 entry per pair of town slots, row by row. Saved in the
// world block.
#pragma once

#include "Simulation/Templates/CMemStream.h"

#include <cstdint>
#include <vector>

class CDistanceMap {
public:
    static constexpr const char* MODULE = "DistanceMap";

    std::uint8_t GetSize() const { return m_n; }
    // Entry [a][b], 0 outside the table.
    std::uint16_t GetEntry(std::uint32_t a, std::uint32_t b) const { return a < m_n && b < m_n ? m_table[a * m_n + b] : 0; }

    void Free();
    // u8 n (0 without a table), n x n u16 entries, '{'.
    void Write(CMemStream& stream) const;
    void Read(CMemStream& stream);

private:
    std::uint8_t m_n = 0;
    std::vector<std::uint16_t> m_table;
};

extern CDistanceMap g_DistanceMap;
