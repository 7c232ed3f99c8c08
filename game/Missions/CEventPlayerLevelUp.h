// The mission event of the player reaching a higher rank (callback OnPlayerLevelUp), raised on
// the world's event source.
#pragma once

#include "Missions/CMissionEvent.h"

#include <cstdint>

class CEventPlayerLevelUp : public CMissionEvent {
public:
    static constexpr std::uint32_t BIT = 0x10000000;
    static constexpr const char* CALLBACK = "OnPlayerLevelUp";

    explicit CEventPlayerLevelUp(std::uint32_t rank) : CMissionEvent(BIT), m_rank(rank) {}
    std::uint32_t GetRank() const { return m_rank; }

protected:
    const char* Callback() const override { return CALLBACK; }
    int PushArguments(lua_State* L) const override
    {
        PushNumber(L, m_rank);
        return 1;
    }

private:
    std::uint32_t m_rank;
};
