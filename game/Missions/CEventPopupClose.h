// The mission event of a mission popup's answer (callback OnPopupClose): the question's id and
// the button, 0 for the first (yes), 1 for the second (no), 2 for the third.
#pragma once

#include "Missions/CMissionEvent.h"

#include <cstdint>

class CEventPopupClose : public CMissionEvent {
public:
    static constexpr std::uint32_t BIT = 0x80;
    static constexpr const char* CALLBACK = "OnPopupClose";

    CEventPopupClose(std::uint32_t question, std::int32_t button)
        : CMissionEvent(BIT), m_question(question), m_button(button)
    {
    }
    std::uint32_t GetQuestion() const { return m_question; }
    std::int32_t GetButton() const { return m_button; }

protected:
    const char* Callback() const override { return CALLBACK; }
    int PushArguments(lua_State* L) const override
    {
        PushNumber(L, m_question);
        PushNumber(L, std::uint32_t(m_button));
        return 2;
    }

private:
    std::uint32_t m_question;
    std::int32_t m_button;
};
