// The mission event of the game's menus (callback OnGameMenu): a menu code, two fixed values
// (0 and 1), the town and a value; the player's building placement raises it with code 27.
#pragma once

#include "Missions/CEventSource.h"
#include "Simulation/Templates/CObjectHandle.h"

#include <cstdint>

class CEventGameMenu : public CMissionEvent {
public:
    static constexpr std::uint32_t BIT = 0x40000;
    static constexpr const char* CALLBACK = "OnGameMenu";
    static constexpr std::uint32_t CODE_BUILDING_PLACED = 27;

    CEventGameMenu(std::uint32_t code, std::uint32_t a, std::uint32_t b, CStadtHandle town, std::int32_t value)
        : CMissionEvent(BIT), m_code(code), m_a(a), m_b(b), m_town(town), m_value(value)
    {
    }
    std::uint32_t GetCode() const { return m_code; }
    std::uint32_t GetA() const { return m_a; }
    std::uint32_t GetB() const { return m_b; }
    CStadtHandle GetTown() const { return m_town; }
    std::int32_t GetValue() const { return m_value; }

private:
    std::uint32_t m_code;
    std::uint32_t m_a;
    std::uint32_t m_b;
    CStadtHandle m_town;
    std::int32_t m_value;
};
