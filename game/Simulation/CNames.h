// Turns name indexes into displayed text and keeps the game's name pools. So far only what the
// letters ask: the number of names of a kind and the texts, which stay empty until the names
// are read from the string tables; the pools and their save block join it here.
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
    };

    static constexpr std::uint16_t MAX_CUSTOM_NAMES = 16;

    // Kind 0: 130 + custom names; 1: 100 + custom names; 2: the convoy names; 3: 50; 5: 4;
    // otherwise 0.
    std::uint16_t GetNameCount(std::uint8_t kind) const;

    // The text of a name of a kind.
    void FormatName(std::uint8_t kind, std::uint16_t index, std::u16string& text) const;
    // The town's name; empty for a town that does not resolve.
    void GetTownName(CStadtHandle town, std::u16string& text) const;

private:
    std::uint16_t m_customCount = 0;
    std::uint16_t m_convoyCount = 0;
};

extern CNames g_Names;
