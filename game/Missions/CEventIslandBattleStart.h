// The mission event of an attack on a pirate island (callback OnIslandBattleStart, required):
// the battle's first party and the island, read from the battle when the event is delivered.
#pragma once

#include "Missions/CMissionEvent.h"
#include "Simulation/Templates/CObjectHandle.h"

class CEventIslandBattleStart : public CMissionEvent {
public:
    static constexpr std::uint32_t BIT = 0x1000000;
    static constexpr const char* CALLBACK = "OnIslandBattleStart";

    explicit CEventIslandBattleStart(CBattleHandle battle) : CMissionEvent(BIT), m_battle(battle) {}

protected:
    const char* Callback() const override { return CALLBACK; }
    bool Required() const override { return true; }
    int PushArguments(lua_State* L) const override;

private:
    CBattleHandle m_battle;
};
