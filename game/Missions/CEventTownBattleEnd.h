// The mission event of a fight for a town that ended (callback OnTownBattleEnd, required): one
// table {attacker convoy, town, land_attack, attacker_wins, annexation}, the last three 0 or 1.
#pragma once

#include "Missions/CMissionEvent.h"
#include "Simulation/Templates/CObjectHandle.h"

class CEventTownBattleEnd : public CMissionEvent {
public:
    static constexpr std::uint32_t BIT = 0x8000000;
    static constexpr const char* CALLBACK = "OnTownBattleEnd";

    CEventTownBattleEnd(CConvoyHandle attacker, CStadtHandle town, bool landAttack, bool attackerWins, bool annexation)
        : CMissionEvent(BIT), m_attacker(attacker), m_town(town), m_land(landAttack), m_wins(attackerWins),
          m_annex(annexation)
    {
    }

protected:
    const char* Callback() const override { return CALLBACK; }
    bool Required() const override { return true; }
    int PushArguments(lua_State* L) const override;

private:
    CConvoyHandle m_attacker;
    CStadtHandle m_town;
    bool m_land;
    bool m_wins;
    bool m_annex;
};
