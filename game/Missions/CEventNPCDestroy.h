// A town character tells its mission that it leaves (callback OnNPCDestroy).
#pragma once

#include "Missions/CMissionEvent.h"
#include "Simulation/Templates/CObjectHandle.h"

class CEventNPCDestroy : public TMissionEvent<0x4000u, false> {
public:
    static constexpr const char* CALLBACK = "OnNPCDestroy";

    explicit CEventNPCDestroy(CNPCHandle npc) : m_npc(npc) {}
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
