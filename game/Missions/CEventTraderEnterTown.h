// The mission event of a trader entering a town (callback OnTraderEnterTown), raised on the
// world's event source.
#pragma once

#include "Missions/CMissionEvent.h"
#include "Simulation/Templates/CObjectHandle.h"

class CEventTraderEnterTown : public CMissionEvent {
public:
    static constexpr std::uint32_t BIT = 0x4;
    static constexpr const char* CALLBACK = "OnTraderEnterTown";

    CEventTraderEnterTown(CStadtHandle town, CHaendlerHandle trader)
        : CMissionEvent(BIT), m_town(town), m_trader(trader)
    {
    }
    CStadtHandle GetTown() const { return m_town; }
    CHaendlerHandle GetTrader() const { return m_trader; }

protected:
    const char* Callback() const override { return CALLBACK; }
    int PushArguments(lua_State* L) const override
    {
        PushNumber(L, m_trader.GetValue());
        PushNumber(L, m_town.GetValue());
        return 2;
    }

private:
    CStadtHandle m_town;
    CHaendlerHandle m_trader;
};
