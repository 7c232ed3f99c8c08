// Turns name indexes into displayed text and keeps the game's name pools: how often each first and
// last name is in use (new traders and captains get the least used names of their nation's
// range), the names the player typed, the convoy names, the names of towns founded in the game
// and four rotating counters. The texts behind the indexes come from the string tables.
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
    static constexpr std::uint16_t FIRST_NAMES = 130;
    static constexpr std::uint16_t LAST_NAMES = 100;
    // The first custom name's index as a first name and as a last name.
    static constexpr std::uint16_t CUSTOM_FIRST = 130;
    static constexpr std::uint16_t CUSTOM_LAST = 100;
    // Only names below this index are counted and drawn.
    static constexpr std::uint16_t DRAWN_NAMES = 100;
    static constexpr std::uint16_t NO_NAME = 0xffff;
    static constexpr std::uint8_t REGIONS = 5;

    // Kind 0: 130 + custom names; 1: 100 + custom names; 2: the convoy names; 3: 50; 5: 4;
    // otherwise 0.
    std::uint16_t GetNameCount(std::uint8_t kind) const;

    // The text of a name of a kind.
    void FormatName(std::uint8_t kind, std::uint16_t index, std::u16string& text) const;
    // The town's name; empty for a town that does not resolve.
    void GetTownName(CStadtHandle town, std::u16string& text) const;
    // For 60-75 the stored name of a town founded in the game when it is not empty; otherwise
    // "ID_TOWN_%02d" of the index. False for an empty text.
    bool GetTownNameByIndex(std::uint16_t index, std::u16string& text) const;
    // Stores up to 20 characters as the name of a town whose name index is 60-75.
    void SetNewTownName(CStadtHandle town, const std::u16string& name);
    // The name of a map cell 0-47 (its place text filled with the name of the cell's town, or
    // with "X" when withoutTown is set); empty above 47.
    void GetMapPosName(std::uint32_t cell, std::u16string& text, bool withoutTown = false) const;
    // The second text of a map cell 0-47; empty above.
    std::u16string GetMapPosText(std::uint32_t cell) const;
    // The text of a compass direction 0-11; empty above.
    std::u16string GetMapDirName(std::uint32_t direction) const;
    // "ID_ARTIFACT_DESC_%02d" below 20; empty above.
    std::u16string GetArtifactDesc(std::uint32_t index) const;

    // Enters a name: kinds 0 and 1 into the next custom slot (up to 31 characters; index slot +
    // 130 as a first name, slot + 100 as a last name); kind 2 into the convoy names (up to 20
    // characters; the table grows by 10). NO_NAME for other kinds, and when the 16 custom slots
    // (or the convoy names' room) are used up: a further name would rename whoever holds the
    // last one.
    std::uint16_t AddName(std::uint8_t kind, const std::u16string& name);
    // Kinds 0-2: kind x 10 + the kind's counter, which advances modulo 10; kind 3: the counter +
    // 30, advancing modulo 20; other kinds: kind x 10.
    std::uint8_t NextCounter(std::uint8_t kind);
    // Draws the least used last name of the region's range (0: England 0-23, 1: Spain 25-48,
    // 2: France 50-73, 3: Holland 75-98, 4: all of 0-98; another region: one of 0-3 drawn from
    // the world's generator), then a first name of the same range that is least used and least
    // tied to that last name (captains and governors of that name weigh heavily); ties are
    // broken by r. Both names' uses grow.
    void CreateRandomName(std::uint8_t& first, std::uint8_t& last, std::uint8_t r, std::uint32_t region);
    // Counts the names of the captains and traders in use afresh.
    void RecountUses();
    std::uint16_t GetFirstNameUses(std::uint16_t index) const { return index < FIRST_NAMES ? m_firstUses[index] : 0; }
    std::uint16_t GetLastNameUses(std::uint16_t index) const { return index < LAST_NAMES ? m_lastUses[index] : 0; }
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

    template <class V>
    void Fields(V& v);

private:
    using CustomName = std::array<std::uint16_t, CUSTOM_NAME_CHARS>;
    using ConvoyName = std::array<std::uint16_t, CONVOY_NAME_CHARS>;

    std::uint16_t m_firstUses[FIRST_NAMES] = {};
    std::uint16_t m_lastUses[LAST_NAMES] = {};

    std::uint16_t m_customCount = 0;
    std::uint16_t m_convoyCount = 0;
    std::uint16_t m_convoyCapacity = 0;
    std::vector<CustomName> m_customNames;
    std::vector<ConvoyName> m_convoyNames;
    std::uint8_t m_counters[4] = {};
    std::u16string m_townNames[TOWN_NAMES];
};

// One set of name pools for the world: the savegame holds it, and traders, captains and towns
// take their names from it wherever they are made.
extern CNames g_Names;
