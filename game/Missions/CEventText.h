// A town character asks its mission for a dialog page (callback OnText(npc, trader), required):
// the page kind, the list of text ids (expanded and joined into the page text) and the list of
// button text ids (expanded, one button each).
#pragma once

#include "Missions/CMissionEvent.h"
#include "Simulation/Templates/CObjectHandle.h"

#include <cstdint>
#include <string>
#include <vector>

class CEventText : public CMissionEvent {
public:
    static constexpr std::uint32_t BIT = 0x8;
    static constexpr const char* CALLBACK = "OnText";

    CEventText(CNPCHandle npc, CHaendlerHandle trader) : CMissionEvent(BIT), m_npc(npc), m_trader(trader) {}

    // The page the mission wrote.
    mutable std::int32_t pageKind = 0;
    mutable std::u16string text;
    mutable std::vector<std::u16string> buttons;

protected:
    const char* Callback() const override { return CALLBACK; }
    bool Required() const override { return true; }
    int PushArguments(lua_State* L) const override
    {
        PushNumber(L, m_npc.GetValue());
        PushNumber(L, m_trader.GetValue());
        return 2;
    }
    int ResultCount() const override { return 3; }
    void TakeResults(lua_State* L, int first, CMission& mission) const override;

private:
    CNPCHandle m_npc;
    CHaendlerHandle m_trader;
};
