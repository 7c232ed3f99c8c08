// A talk with a town character starts (callback OnNPCDlgStart).
#pragma once

#include "Missions/CMissionEvent.h"
#include "Simulation/Templates/CObjectHandle.h"

class CEventNPCDlgStart : public TMissionEvent<0x2000000u, false> {
public:
    static constexpr const char* CALLBACK = "OnNPCDlgStart";

    explicit CEventNPCDlgStart(CNPCHandle npc) : m_npc(npc) {}
    CNPCHandle GetNpc() const { return m_npc; }

protected:
    const char* Callback() const override { return CALLBACK; }
    int PushArguments(lua_State* L) const override
    {
        PushNumber(L, m_npc.GetValue());
        return 1;
    }

private:
    CNPCHandle m_npc;
};
