// The mission event of a convoy that has left a town or an island and set out on a way (callback
// OnConvoyLeaveTown). The place is empty when the convoy left an island.
#pragma once

#include "Missions/CMissionEvent.h"
#include "Simulation/Templates/CObjectHandle.h"

class CEventConvoyLeaveTown : public CMissionEvent {
public:
    static constexpr std::uint32_t BIT = 0x4000000;
    static constexpr const char* CALLBACK = "OnConvoyLeaveTown";

    CEventConvoyLeaveTown(CStadtHandle town, CConvoyHandle convoy) : CMissionEvent(BIT), m_town(town), m_convoy(convoy)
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
