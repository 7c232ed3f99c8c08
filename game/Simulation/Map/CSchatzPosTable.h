// The position tables of the sea map: five tables of points read from two data files, each point
// with a kind byte and a use counter. They give the towns' approach and button points, the
// treasure, artifact and script points (table 0), and the pirate islands' approach and hideout
// points (tables 3 and 4, same index). The game flow's reset empties them; a new game loads all
// five, a load reads tables 0 and 1 from the savegame and loads the others again.
#pragma once

#include "Simulation/Map/MapPos.h"

#include <cstdint>
#include <vector>

class CMemStream;
class CRandom;

class CSchatzPosTable {
public:
    static constexpr const char* MODULE = "SimuSet";
    static constexpr std::uint16_t NONE = 0xffff;
    static constexpr std::uint8_t USES_MAX = 250;
    static constexpr std::uint8_t UNFILLED = 255;
    static constexpr std::uint8_t STREAM_END = 0x23;

    enum SchatzPosType : std::uint8_t {
        TREASURE = 0,  // "./Data/verstecke.ini", "Positionen" (values x 4)
        TOWN_APPROACH = 1,  // "./Data/verstecke.ini", "AnfahrPos"
        TOWN_BUTTON = 2,  // "./Data/verstecke.ini", "ButtonPos"
        PIRATE_APPROACH = 3,  // "./Data/Piratenverstecke.ini", "AnfahrPos"
        PIRATE_HIDEOUT = 4,  // "./Data/Piratenverstecke.ini", "PiratenPositionen"
        TYPES = 5
    };
    static constexpr const char* TOWN_FILE = "./Data/verstecke.ini";
    static constexpr const char* PIRATE_FILE = "./Data/Piratenverstecke.ini";

    struct SEntry {
        std::int16_t x = -1, y = -1;
        std::uint8_t kind = 0;
        std::uint8_t uses = 0;
    };

    // The table of a type; an unknown type throws NOrvane::CException "undefined SchatzPosType".
    static CSchatzPosTable& Of(std::uint32_t type);
    // Reads the type's file section and appends its entries (a missing file or section adds none).
    static void Load(std::uint32_t type);
    // Empties all five tables (the game flow's reset).
    static void ResetAll();

    // The treasure table as the patrols see it.
    static std::uint16_t GetCount() { return Of(TREASURE).Count(); }
    // The position of an index below the count (an invalid position otherwise).
    static MapPos GetPos(std::uint16_t index);
    // A valid index drawn from a random number (0 for an empty table).
    static std::uint16_t DrawIndex(std::uint32_t random);

    std::uint16_t Count() const { return std::uint16_t(m_entries.size()); }
    std::uint16_t Capacity() const { return m_capacity; }
    const SEntry& Entry(std::uint16_t i) const { return m_entries[i]; }

    bool ReservePos(std::uint16_t i, std::int16_t& x, std::int16_t& y);
    void Release(std::uint16_t i, std::int16_t x, std::int16_t y);
    bool GetPos(std::uint16_t i, std::int16_t& x, std::int16_t& y) const;
    void AddUse(std::uint16_t i);
    bool IsFree(std::uint16_t i) const { return i < Count() && m_entries[i].uses == 0; }
    // The (r mod k)-th of the k free entries in ascending order; NONE when none is free.
    std::uint16_t PickFreeRandom(std::uint16_t r) const;
    // The (r mod k)-th of the k free entries of the kind in table order; NONE when none is.
    std::uint16_t PickFreeRandomOfKind(std::uint8_t kind, std::uint16_t r) const;
    // A random free entry within the radius (drawn with the generator), else the nearest free
    // entry (among equals the higher index), else NONE.
    std::uint16_t FindFreeNear(MapPos p, std::uint16_t radius, CRandom& random) const;
    void Add(MapPos p, std::uint8_t kind);
    void Clear();

    void Write(CMemStream& stream);
    // Replaces the table with the stream's; a bad block throws CLoadExeption and leaves the table
    // empty.
    void Read(CMemStream& stream);
    // The table's one field list, walked by the writer and the reader.
    template <class V>
    void Fields(V& v);

    // Turns one "Pos%i" value and its table type into an entry; false when the text does not
    // hold three numbers.
    static bool ParseEntry(std::uint32_t type, const char* text, SEntry& out);

private:
    // The (r mod k)-th of the k free entries that pass the filter, in table order.
    template <class F>
    std::uint16_t PickFree(std::uint16_t r, F&& accept) const
    {
        std::uint32_t free = 0;
        for (const SEntry& e : m_entries)
            free += e.uses == 0 && accept(e) ? 1 : 0;
        if (free == 0)
            return NONE;
        std::uint32_t k = r % free;
        for (std::uint16_t i = 0; i < Count(); ++i) {
            if (m_entries[i].uses != 0 || !accept(m_entries[i]))
                continue;
            if (k == 0)
                return i;
            --k;
        }
        return NONE;
    }

    std::vector<SEntry> m_entries;
    std::uint16_t m_capacity = 0;
};
