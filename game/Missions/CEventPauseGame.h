// The game was paused (1) or goes on (0) (callback OnPauseGame).
#pragma once

#include "Missions/CMissionEvent.h"
#include "Simulation/Templates/CObjectHandle.h"

// Passes the pause state to the script as its single number. Its event bit is the highest of a
// 32-bit mask, so masks that hold it must stay unsigned.
class CEventPauseGame : public TMissionEvent<0x80000000u, false> {
public:
    static constexpr const char* CALLBACK = "OnPauseGame";

    // Kept as a number, not a bool, and handed on without being normalised to 0 or 1.
    explicit CEventPauseGame(std::uint32_t paused) : m_paused(paused) {}
    std::uint32_t GetPaused() const { return m_paused; }

protected:
    const char* Callback() const override { return CALLBACK; }
    int PushArguments(lua_State* L) const override
    {
        PushNumber(L, m_paused);
        return 1;
    }

private:
    std::uint32_t m_paused;
};
