// The mission event that asks a mission's script for the texts of its popup (callback
// OnPopupText): the script fills the header, the body text and the button texts.
#pragma once

#include "Missions/CEventSource.h"

#include <string>
#include <vector>

class CEventPopupText : public CMissionEvent {
public:
    static constexpr std::uint32_t BIT = 0x40;
    static constexpr const char* CALLBACK = "OnPopupText";

    CEventPopupText() : CMissionEvent(BIT) {}

    std::u16string header;
    std::u16string text;
    std::vector<std::u16string> buttons;

    std::size_t ButtonCount() const { return buttons.size(); }
    // The text of button i; past the list the text "IDX OUT OF BOUNDS".
    std::u16string Button(std::size_t i) const { return i < buttons.size() ? buttons[i] : u"IDX OUT OF BOUNDS"; }
};
