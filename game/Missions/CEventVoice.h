// A town character asks its mission for the voice of a dialog page (callback OnVoice(npc)): the
// voice file name, empty when the type has no OnVoice.
#pragma once

#include "Missions/CMissionEvent.h"
#include "Simulation/Templates/CObjectHandle.h"

#include <string>

class CEventVoice : public CMissionEvent {
public:
    static constexpr std::uint32_t BIT = 0x2;
    static constexpr const char* CALLBACK = "OnVoice";

    explicit CEventVoice(CNPCHandle npc) : CMissionEvent(BIT), m_npc(npc) {}
    const std::string& GetVoice() const { return m_voice; }

protected:
    const char* Callback() const override { return CALLBACK; }
    bool MissingAnswer() const override { return true; }
    int PushArguments(lua_State* L) const override
    {
        PushNumber(L, m_npc.GetValue());
        return 1;
    }
    int ResultCount() const override { return 1; }
    void TakeResults(lua_State* L, int first, CMission& mission) const override;

private:
    CNPCHandle m_npc;
    mutable std::string m_voice;
};
