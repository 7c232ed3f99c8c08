// The mission event of a convoy that is about to be destroyed (callback OnConvoyDestroy).
#pragma once

#include "Missions/CMissionEvent.h"
#include "Simulation/Templates/CObjectHandle.h"

class CEventConvoyDestroy : public CMissionEvent {
public:
    static constexpr std::uint32_t BIT = 0x1000;
    static constexpr const char* CALLBACK = "OnConvoyDestroy";

    explicit CEventConvoyDestroy(CConvoyHandle convoy) : CMissionEvent(BIT), m_convoy(convoy) {}
    CConvoyHandle GetConvoy() const { return m_convoy; }

protected:
    const char* Callback() const override { return CALLBACK; }
    int PushArguments(lua_State* L) const override
    {
        PushNumber(L, m_convoy.GetValue());
        return 1;
    }

private:
    CConvoyHandle m_convoy;
};
