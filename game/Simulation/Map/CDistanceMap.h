// The sea distances between towns, by town slot: entry [a][b] is the length in map units of the
// route from the town in slot a to the town in slot b. Loaded at a new game from
// "data/TownDistances.ini" (raw 60 x 60 u16 values) or computed from the routes, and saved with
// the world.
#pragma once

#include "Simulation/Templates/CObjectHandle.h"

#include <cstdint>
#include <string>
#include <vector>

class CMemStream;

class CDistanceMap {
public:
    static constexpr const char* FILE_NAME = "data/TownDistances.ini";
    static constexpr std::uint8_t FILE_TOWNS = 60;
    static constexpr std::uint32_t FILE_SIZE = 2u * FILE_TOWNS * FILE_TOWNS;
    static constexpr const char* MODULE = "DistanceMap";
    static constexpr std::int32_t NO_TABLE = 71;
    static constexpr std::int32_t BAD_MARKER = 76;
    static constexpr std::uint16_t INVALID = 0xffff;
    // Distances are kept below this, so that the signed reading never turns negative.
    static constexpr std::uint16_t MAX_DISTANCE = 0x7fff;

    // Fills the table: from the file when it is exactly 7200 bytes, else computed from the routes
    // of the navigation data for every town.
    void Load();
    // Entry [a][b]; -1 when a or b is not below n.
    std::int16_t GetDistance(std::uint16_t a, std::uint16_t b) const;
    // The length of the sea route from a to b; INVALID when either is no town in use.
    std::uint16_t ComputeDistance(CStadtHandle a, CStadtHandle b) const;
    // Makes room for the town's slot and computes its row and column.
    void AddTown(CStadtHandle town);
    void Free();
    std::uint8_t GetSize() const { return m_n; }
    // Entry [a][b] as stored, 0 outside the table.
    std::uint16_t GetEntry(std::uint32_t a, std::uint32_t b) const
    {
        return a < m_n && b < m_n ? m_table[a * m_n + b] : 0;
    }

    void Write(CMemStream& stream) const;
    // The table in the world block: u8 n (0 without a table), n x n u16 entries, '{'. The reader
    // does not branch on the save version.
    void Read(CMemStream& stream);
    // The table's one field list, walked by the writer and the reader.
    template <class V>
    void Fields(V& v);

    // The bytes of "data/TownDistances.ini" for the first 60 slots of the table (zero where the
    // table has no entry).
    std::string FileBytes() const;

private:
    std::vector<std::uint16_t> m_table;
    std::uint8_t m_n = 0;
};

// The one distance map of the process.
extern CDistanceMap g_DistanceMap;
