// The mission event that asks a mission's script for the texts of its popup (callback
// OnPopupText(0)): the title text id, the list of body text ids and the list of button text ids,
// each expanded with the mission's placeholders.
#pragma once

#include "Missions/CMissionEvent.h"

#include <string>
#include <vector>

class CEventPopupText : public CMissionEvent {
public:
    static constexpr std::uint32_t BIT = 0x40;
    static constexpr const char* CALLBACK = "OnPopupText";

    CEventPopupText() : CMissionEvent(BIT) {}

    mutable std::u16string header;
    mutable std::u16string text;
    mutable std::vector<std::u16string> buttons;

    std::size_t ButtonCount() const { return buttons.size(); }
    // The text of button i; past the list the text "IDX OUT OF BOUNDS".
    std::u16string Button(std::size_t i) const { return i < buttons.size() ? buttons[i] : u"IDX OUT OF BOUNDS"; }

protected:
    const char* Callback() const override { return CALLBACK; }
    int PushArguments(lua_State* L) const override
    {
        PushNumber(L, 0);
        return 1;
    }
    int ResultCount() const override { return 3; }
    void TakeResults(lua_State* L, int first, CMission& mission) const override;
};
