// A town's districts: up to 56 points of a fixed grid over the house map, each a free district
// (23), one for workshops and warehouses (22), one of a building type (0-21) once it has taken a
// building, or exhausted (255), with the count of buildings placed through it (at most 3; 4 once a
// street has been laid from it). Buildings of one type cluster in their districts.
#pragma once

#include "Simulation/Templates/CMemStream.h"

#include <cstdint>
#include <memory>

class CHouseMap;

class CStadtGebiete {
public:
    static constexpr const char* MODULE = "StadtGebiete";
    static constexpr std::uint8_t FREE = 23;
    static constexpr std::uint8_t WORKSHOPS = 22;
    static constexpr std::uint8_t EXHAUSTED = 255;
    static constexpr unsigned MAX_ENTRIES = 56;

    struct SEntry {
        std::uint8_t x, y, type, fill;
    };

    void Build(const CHouseMap& map);
    bool FindBuildingPlot(std::uint8_t& x, std::uint8_t& y, CHouseMap& map, std::uint8_t type);
    // The last district of fill 3 becomes fill 4; false when there is none.
    bool TakeFullDistrict(std::uint8_t& x, std::uint8_t& y);

    // Byte count, byte full flag, count entries {x, y, type, fill}.
    void Write(CMemStream& stream) const;
    void Read(CMemStream& stream);
    template <class V>
    void Fields(V& v);
    void Clear();

    std::uint8_t GetCount() const { return m_count; }
    const SEntry& GetEntry(unsigned i) const { return m_entries[i]; }
    SEntry& GetEntry(unsigned i) { return m_entries[i]; }
    bool IsFull() const { return m_full != 0; }

private:
    std::unique_ptr<SEntry[]> m_entries;
    std::uint8_t m_count = 0;
    std::uint8_t m_full = 0;
};
