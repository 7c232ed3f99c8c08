// The expansion zones of a town made with zones: one zone byte per house-map cell (0 free, 1-3
// held back until that level is released), the level released so far and the sea side.
#pragma once

#include "Simulation/Templates/CMemStream.h"

#include <cstdint>

class CHouseMap;

class CExpansionZones {
public:
    static constexpr int CELLS = 128 * 226;

    void Build(const CHouseMap& map);
    void ReleaseNextLevel();
    std::uint8_t GetLevel() const { return m_level; }
    bool IsHeld(int x, int y) const;
    void MarkHeld(std::uint8_t* mask) const;
    std::uint8_t GetZone(int cell) const { return cell >= 0 && cell < CELLS ? m_zones[cell] : 0; }

    // u8 level, u8 sea side, 28928 zone bytes.
    void Write(CMemStream& stream) const;
    void Read(CMemStream& stream);
    template <class V>
    void Fields(V& v);

private:
    std::uint8_t m_level = 0;
    std::uint8_t m_seaSide = 255;
    std::uint16_t m_spare = 0;
    std::uint8_t m_zones[CELLS] = {};
};
