// A mission's countdown ran out (callback OnCountdown): the value given when it was made.
#pragma once

#include "Missions/CMissionEvent.h"
#include "Simulation/Templates/CObjectHandle.h"

class CEventCountdown : public TMissionEvent<0x40000000u, false> {
public:
    static constexpr const char* CALLBACK = "OnCountdown";

    explicit CEventCountdown(std::uint32_t value) : m_value(value) {}
    std::uint32_t GetValue() const { return m_value; }

protected:
    const char* Callback() const override { return CALLBACK; }
    int PushArguments(lua_State* L) const override
    {
        PushNumber(L, m_value);
        return 1;
    }

private:
    std::uint32_t m_value;
};
