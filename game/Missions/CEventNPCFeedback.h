// A town character asks its mission for feedback (callback OnNPCFeedback, required).
#pragma once

#include "Missions/CMissionEvent.h"
#include "Simulation/Templates/CObjectHandle.h"

class CEventNPCFeedback : public TMissionEvent<0x400000u, true> {
public:
    static constexpr const char* CALLBACK = "OnNPCFeedback";

    explicit CEventNPCFeedback(CNPCHandle npc) : m_npc(npc) {}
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
