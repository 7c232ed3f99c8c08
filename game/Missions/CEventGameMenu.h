// The mission event of the game's menus and actions (callback OnGameMenu, required): the menu or
// action code, the sub-menu code, whether the window opens or the action happened (1) or the
// window closes (0), and two values the window or action passes (-1 for none). The goods actions
// 23-26 pass the good and the amount; the player's building placement (27) passes the town and
// the building type.
#pragma once

#include "Missions/CMissionEvent.h"
#include "Simulation/Templates/CObjectHandle.h"

#include <cstdint>

class CEventGameMenu : public CMissionEvent {
public:
    static constexpr std::uint32_t BIT = 0x40000;
    static constexpr const char* CALLBACK = "OnGameMenu";
    static constexpr std::uint32_t CODE_BUILDING_PLACED = 27;
    static constexpr std::uint32_t CODE_BUY_GOODS = 23;
    static constexpr std::uint32_t CODE_SELL_GOODS = 24;
    static constexpr std::uint32_t CODE_STORE_GOODS = 25;
    static constexpr std::uint32_t CODE_LOAD_GOODS = 26;

    CEventGameMenu(std::uint32_t code, std::uint32_t a, std::uint32_t b, CStadtHandle town, std::int32_t value)
        : CMissionEvent(BIT), m_code(code), m_a(a), m_b(b), m_value1(std::int32_t(town.GetValue())), m_value(value)
    {
    }
    CEventGameMenu(std::uint32_t code, std::uint32_t submenu, std::uint32_t opened, std::int32_t value1,
                   std::int32_t value2)
        : CMissionEvent(BIT), m_code(code), m_a(submenu), m_b(opened), m_value1(value1), m_value(value2)
    {
    }
    std::uint32_t GetCode() const { return m_code; }
    std::uint32_t GetA() const { return m_a; }
    std::uint32_t GetB() const { return m_b; }
    CStadtHandle GetTown() const { return CStadtHandle(std::uint32_t(m_value1)); }
    std::int32_t GetValue1() const { return m_value1; }
    std::int32_t GetValue() const { return m_value; }

protected:
    const char* Callback() const override { return CALLBACK; }
    bool Required() const override { return true; }
    int PushArguments(lua_State* L) const override
    {
        PushNumber(L, m_code);
        PushNumber(L, m_a);
        PushNumber(L, m_b);
        PushNumber(L, std::uint32_t(m_value1));
        PushNumber(L, std::uint32_t(m_value));
        return 5;
    }

private:
    std::uint32_t m_code;
    std::uint32_t m_a;
    std::uint32_t m_b;
    std::int32_t m_value1;
    std::int32_t m_value;
};
