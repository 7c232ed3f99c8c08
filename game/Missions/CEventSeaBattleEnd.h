// The mission event of a fight at sea that ended (callback OnSeaBattleEnd): the winner's and the
// loser's convoys and the three snapshots of the fight (what was raided, the winner's losses,
// the loser's losses).
#pragma once

#include "Missions/CMissionEvent.h"
#include "Simulation/Battles/CBattleFleet.h"
#include "Simulation/Templates/CObjectHandle.h"

class CEventSeaBattleEnd : public CMissionEvent {
public:
    static constexpr std::uint32_t BIT = 0x80000;
    static constexpr const char* CALLBACK = "OnSeaBattleEnd";

    CEventSeaBattleEnd(CConvoyHandle winner, CConvoyHandle loser, const CBattleFleet& raided,
                       const CBattleFleet& winnerFleet, const CBattleFleet& loserFleet)
        : CMissionEvent(BIT), m_winner(winner), m_loser(loser), m_raided(raided), m_winnerFleet(winnerFleet),
          m_loserFleet(loserFleet)
    {
    }
    CConvoyHandle GetWinner() const { return m_winner; }
    CConvoyHandle GetLoser() const { return m_loser; }
    const CBattleFleet& GetRaided() const { return m_raided; }
    const CBattleFleet& GetWinnerFleet() const { return m_winnerFleet; }
    const CBattleFleet& GetLoserFleet() const { return m_loserFleet; }

protected:
    const char* Callback() const override { return CALLBACK; }
    bool Required() const override { return true; }
    int PushArguments(lua_State* L) const override;

private:
    CConvoyHandle m_winner;
    CConvoyHandle m_loser;
    CBattleFleet m_raided;
    CBattleFleet m_winnerFleet;
    CBattleFleet m_loserFleet;
};
