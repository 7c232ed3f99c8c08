// A market trader's transfer is complete (callback OnNPCTransferComplete): the barrels moved.
#pragma once

#include "Missions/CMissionEvent.h"
#include "Simulation/Templates/CObjectHandle.h"

// Reports to the script which character's transfer finished and how many barrels it moved, pushed
// in that order.
class CEventNPCTransferComplete : public TMissionEvent<0x8000u, false> {
public:
    static constexpr const char* CALLBACK = "OnNPCTransferComplete";

    CEventNPCTransferComplete(CNPCHandle npc, std::uint32_t barrels) : m_npc(npc), m_barrels(barrels) {}
    CNPCHandle GetNpc() const { return m_npc; }
    std::uint32_t GetBarrels() const { return m_barrels; }

protected:
    const char* Callback() const override { return CALLBACK; }
    int PushArguments(lua_State* L) const override
    {
        // The script gets the handle's raw value as a number, not an object.
        PushNumber(L, m_npc.GetValue());
        PushNumber(L, m_barrels);
        // Must match the two pushes above.
        return 2;
    }

private:
    CNPCHandle m_npc;
    std::uint32_t m_barrels;
};
