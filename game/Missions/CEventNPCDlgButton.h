// A button of a town character's dialog page was pressed (callback OnNPCDlgButton, required):
// the button and the selection (a convoy or another list entry).
#pragma once

#include "Missions/CMissionEvent.h"
#include "Simulation/Templates/CObjectHandle.h"

class CEventNPCDlgButton : public TMissionEvent<0x100u, true> {
public:
    static constexpr const char* CALLBACK = "OnNPCDlgButton";

    CEventNPCDlgButton(CNPCHandle npc, std::uint32_t button, std::uint32_t selection)
        : m_npc(npc), m_button(button), m_selection(selection)
    {
    }
    CNPCHandle GetNpc() const { return m_npc; }
    std::uint32_t GetButton() const { return m_button; }
    std::uint32_t GetSelection() const { return m_selection; }

protected:
    const char* Callback() const override { return CALLBACK; }
    int PushArguments(lua_State* L) const override
    {
        PushNumber(L, m_npc.GetValue());
        PushNumber(L, m_button);
        PushNumber(L, m_selection);
        return 3;
    }

private:
    CNPCHandle m_npc;
    std::uint32_t m_button;
    std::uint32_t m_selection;
};
