// The mission event of a mission's game-time timer (callback OnTimer), carrying the timer's handle.
#pragma once

#include "Missions/CMissionEvent.h"
#include "Simulation/Templates/CObjectHandle.h"

class CEventMissionTimer : public CMissionEvent {
public:
    static constexpr std::uint32_t BIT = 0x400;
    static constexpr const char* CALLBACK = "OnTimer";

    explicit CEventMissionTimer(CEventHandle timer) : CMissionEvent(BIT), m_timer(timer) {}
    CEventHandle GetTimer() const { return m_timer; }

protected:
    const char* Callback() const override { return CALLBACK; }
    int PushArguments(lua_State* L) const override
    {
        PushNumber(L, m_timer.GetValue());
        return 1;
    }

private:
    CEventHandle m_timer;
};
