// Turns name indexes into displayed text and keeps the game's name pools. So far the number of
// names of a kind, the texts of the names the string tables hold (first and last names,
// buccaneers, buildings, nations, ship types, ranks, goods, pirates, artifacts, towns and map
// places) and the pools' save block, kept as read; the use counts, the drawing of names and the
// renaming join it here.
#pragma once

#include "Simulation/Templates/CObjectHandle.h"

#include "Simulation/Templates/CMemStream.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

class CNames {
public:
    enum EKind : std::uint8_t {
        KIND_FIRST_NAME = 0,
        KIND_LAST_NAME = 1,
        KIND_CONVOY = 2,
        KIND_BUCCANEER = 3,
        KIND_BUILDING = 4,
        KIND_NATION = 5,
        KIND_SHIP_TYPE = 6,
        KIND_RANK = 7,
        KIND_GOOD = 8,
        KIND_PIRATE = 9,
        KIND_ARTIFACT = 10,
    };

    static constexpr std::uint16_t MAX_CUSTOM_NAMES = 16;

    // Kind 0: 130 + custom names; 1: 100 + custom names; 2: the convoy names; 3: 50; 5: 4;
    // otherwise 0.
    std::uint16_t GetNameCount(std::uint8_t kind) const;

    // The text of a name of a kind.
    void FormatName(std::uint8_t kind, std::uint16_t index, std::u16string& text) const;
    // The town's name; empty for a town that does not resolve.
    void GetTownName(CStadtHandle town, std::u16string& text) const;
    // "ID_TOWN_%02d" of a town's name index.
    bool GetTownNameByIndex(std::uint16_t index, std::u16string& text) const;
    // The name of a map cell 0-47 (its place text filled with the name of the cell's town, or
    // with "X" when withoutTown is set); empty above 47.
    void GetMapPosName(std::uint32_t cell, std::u16string& text, bool withoutTown = false) const;
    // A convoy's displayed name by its type; empty for a convoy that does not resolve.
    void FormatConvoyName(CConvoyHandle convoy, std::u16string& text) const;

    static constexpr const char* MODULE = "names";
    static constexpr unsigned CUSTOM_NAME_CHARS = 32;
    static constexpr unsigned CONVOY_NAME_CHARS = 21;
    static constexpr unsigned TOWN_NAMES = 16;
    static constexpr unsigned TOWN_NAME_CHARS = 21;
    static constexpr std::uint8_t FIRST_FOUNDED_TOWN = 60;

    // Empties the pools: no custom, convoy or town names, counters 0.
    void Clear();
    // The name-pool block: the custom names, the convoy names, the counters and the names of the
    // towns founded in the game, closed by 255.
    void MemoryWrite(CMemStream& stream) const;
    // Clears first; a block that fails leaves the pools empty.
    void MemoryRead(CMemStream& stream, std::uint32_t version);

private:
    using CustomName = std::array<std::uint16_t, CUSTOM_NAME_CHARS>;
    using ConvoyName = std::array<std::uint16_t, CONVOY_NAME_CHARS>;

    void ReadBlock(CMemStream& stream, std::uint32_t version);

    std::uint16_t m_customCount = 0;
    std::uint16_t m_convoyCount = 0;
    std::uint16_t m_convoyCapacity = 0;
    std::vector<CustomName> m_customNames;
    std::vector<ConvoyName> m_convoyNames;
    std::uint8_t m_counters[4] = {};
    std::u16string m_townNames[TOWN_NAMES];
};

extern CNames g_Names;
