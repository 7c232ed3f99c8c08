// A market trader's goods transfer ended (callback OnNPCTransferEnd).
#pragma once

#include "Missions/CMissionEvent.h"
#include "Simulation/Templates/CObjectHandle.h"

class CEventNPCTransferEnd : public TMissionEvent<0x10000u, false> {
public:
    static constexpr const char* CALLBACK = "OnNPCTransferEnd";

    explicit CEventNPCTransferEnd(CNPCHandle npc) : m_npc(npc) {}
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
