// The mission event of an attack on a pirate island that ended (callback OnIslandBattleEnd,
// required): the battle's first party, the island and whether it was won (1) or not (0).
#pragma once

#include "Missions/CMissionEvent.h"
#include "Simulation/Templates/CObjectHandle.h"

class CEventIslandBattleEnd : public CMissionEvent {
public:
    static constexpr std::uint32_t BIT = 0x20000000;
    static constexpr const char* CALLBACK = "OnIslandBattleEnd";

    CEventIslandBattleEnd(CBattleHandle battle, bool won) : CMissionEvent(BIT), m_battle(battle), m_won(won) {}

protected:
    const char* Callback() const override { return CALLBACK; }
    bool Required() const override { return true; }
    int PushArguments(lua_State* L) const override;

private:
    CBattleHandle m_battle;
    bool m_won;
};
