// The events a town character sends its mission with only its own handle as argument: the
// event's bit in the filter mask, whether the callback must exist, and the callback's name.
#pragma once

#include "Missions/CMissionEvent.h"
#include "Simulation/Templates/CObjectHandle.h"

template <std::uint32_t Mask, bool Required, const char* Name>
class TEventNPC : public TMissionEvent<Mask, Required> {
public:
    static constexpr const char* CALLBACK = Name;

    explicit TEventNPC(CNPCHandle npc) : m_npc(npc) {}
    CNPCHandle GetNpc() const { return m_npc; }

protected:
    const char* Callback() const override { return CALLBACK; }
    int PushArguments(lua_State* L) const override
    {
        this->PushNumber(L, m_npc.GetValue());
        return 1;
    }

private:
    CNPCHandle m_npc;
};

inline constexpr char NPC_DESTROY_CALLBACK[] = "OnNPCDestroy";
inline constexpr char NPC_DLG_END_CALLBACK[] = "OnNPCDlgEnd";
inline constexpr char NPC_DLG_START_CALLBACK[] = "OnNPCDlgStart";
inline constexpr char NPC_FEEDBACK_CALLBACK[] = "OnNPCFeedback";
inline constexpr char NPC_TRANSFER_END_CALLBACK[] = "OnNPCTransferEnd";
