// Turns name indexes into displayed text and keeps the game's name pools. So far the number of
// names of a kind and the texts of the names the string tables hold (first and last names,
// buccaneers, buildings, nations, ship types, ranks, goods, pirates, artifacts, towns and map
// places); the pools, the custom and convoy names and their save block join it here.
#pragma once

#include "Simulation/Templates/CObjectHandle.h"

#include <cstdint>
#include <string>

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

private:
    std::uint16_t m_customCount = 0;
    std::uint16_t m_convoyCount = 0;
};

extern CNames g_Names;
