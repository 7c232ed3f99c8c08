// The mission event of a fight at sea that begins (callback OnSeaBattleStart), raised by the
// battles on the world's event source with the battle's handle.
#pragma once

#include "Missions/CEventSource.h"
#include "Simulation/Templates/CObjectHandle.h"

class CEventSeaBattleStart : public CMissionEvent {
public:
    static constexpr std::uint32_t BIT = 0x800000;
    static constexpr const char* CALLBACK = "OnSeaBattleStart";

    explicit CEventSeaBattleStart(CBattleHandle battle) : CMissionEvent(BIT), m_battle(battle) {}
    CBattleHandle GetBattle() const { return m_battle; }

private:
    CBattleHandle m_battle;
};
