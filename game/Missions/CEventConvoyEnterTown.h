// The mission event of a convoy that has entered a town at the end of its way (callback
// OnConvoyEnterTown), raised on the convoy's event source and on the world's.
#pragma once

#include "Missions/CMissionEvent.h"
#include "Simulation/Templates/CObjectHandle.h"

class CEventConvoyEnterTown : public CMissionEvent {
public:
    static constexpr std::uint32_t BIT = 0x2000;
    static constexpr const char* CALLBACK = "OnConvoyEnterTown";

    CEventConvoyEnterTown(CStadtHandle town, CConvoyHandle convoy) : CMissionEvent(BIT), m_town(town), m_convoy(convoy)
    {
    }
    CStadtHandle GetTown() const { return m_town; }
    CConvoyHandle GetConvoy() const { return m_convoy; }

protected:
    const char* Callback() const override { return CALLBACK; }
    int PushArguments(lua_State* L) const override
    {
        PushNumber(L, m_convoy.GetValue());
        PushNumber(L, m_town.GetValue());
        return 2;
    }

private:
    CStadtHandle m_town;
    CConvoyHandle m_convoy;
};
