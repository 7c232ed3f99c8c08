// The mission event of a fight at sea that starts (callback OnSeaBattleStart, required): the
// battle's two parties and 1 for an automatic battle. The arguments are read from the battle
// when the event is delivered; a battle at a town is no sea battle.
#pragma once

#include "Missions/CMissionEvent.h"
#include "Simulation/Templates/CObjectHandle.h"

class CEventSeaBattleStart : public CMissionEvent {
public:
    static constexpr std::uint32_t BIT = 0x800000;
    static constexpr const char* CALLBACK = "OnSeaBattleStart";

    explicit CEventSeaBattleStart(CBattleHandle battle) : CMissionEvent(BIT), m_battle(battle) {}
    CBattleHandle GetBattle() const { return m_battle; }

protected:
    const char* Callback() const override { return CALLBACK; }
    bool Required() const override { return true; }
    int PushArguments(lua_State* L) const override;

private:
    CBattleHandle m_battle;
};
