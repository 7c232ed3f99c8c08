// The menus' lists, the savegames, the keys and the scenarios: the game's scroll list over the
// scroll area and the scroll bar of the list's screen. Each row is a copy of the entry screen with
// the menu's face behind it; its texts take the look of one of the list screen's hidden row
// styles: the selected row's, the first, third ... row's, the second, fourth ... row's, or, for a
// row that cannot be chosen, the disabled look (selected or not). A click selects a row, a click
// beside the rows clears the selection, a double click or Enter activates the selected row, and
// the wheel, the bar and the arrow and page keys scroll.
#pragma once

#include "Frontend2D/Drawables/CScrollListControl.h"

#include <cstdint>
#include <string>

namespace NVelLib {
class CTextBox;
}

class CMenuList : public CScrollListControl {
public:
    static constexpr std::uint32_t SELECTED_INK = 0xff8c1a0au;

    // The list's screen under the parent, its area (a CScrollObject) and bar (a CSlider) by
    // name, the entry screen loaded under the root and hidden; input and keys on. Throws the
    // lookup error for a missing or mistyped part, "Could not screenfile: '%s'" or "Invalid
    // type! 'CScreen' expected! Could not load screen '%s'" for the entry screen.
    void SetupList(NVelLib::CObject* parent, const std::string& screen, const std::string& area, const std::string& bar,
                   const std::string& entryScreen);
    // A row for an id at the end ("Entry_<id>_" + the entry screen's names); false for a taken id.
    bool AddRow(std::int32_t id);
    // The row's control of the entry screen's name, or null.
    NVelLib::CDrawable* RowControl(std::int32_t id, const std::string& part);
    // Marks the row of the id as selected (-1: none) without calling the selection hooks.
    void ShowSelected(std::int32_t id);

    // The row styles by name, each a text box of the list's screen, hidden; a style without a
    // name is not bound (the disabled looks of a list whose rows can all be chosen). Throws the
    // lookup error for a missing or mistyped one.
    struct SRowStyles {
        const char* selected = nullptr;
        const char* odd = nullptr;
        const char* even = nullptr;
        const char* disabled = nullptr;
        const char* selectedDisabled = nullptr;
    };
    void BindRowStyles(const SRowStyles& names);
    // Gives the row's texts the look of its style (their text, font, place and size stay).
    void ShowRowLook(CScrollListEntry* entry);
    void ShowRowLooks();
    // The style whose look a row takes: by selection, whether it can be chosen and its place in
    // the list (the first row is odd); null when that style is not bound.
    NVelLib::CTextBox* RowStyle(const CScrollListEntry* entry) const;
    bool IsShown() const;
    // Forgets the row styles, then the list's own reset.
    void Reset() override;

protected:
    // A row chosen by the player (-1: the selection was cleared) and a row activated.
    virtual void OnRowSelected(std::int32_t id) = 0;
    virtual void OnRowActivated(std::int32_t id) = 0;
    // Whether the row of the id can be chosen (it takes the disabled looks when not).
    virtual bool RowAvailable(std::int32_t /*id*/) const { return true; }

    void OnEntrySelected(CScrollListEntry* entry) override;
    void OnEntryDeselected(CScrollListEntry* entry) override;

private:
    bool m_quiet = false;
    NVelLib::CTextBox* m_selectedStyle = nullptr;
    NVelLib::CTextBox* m_oddStyle = nullptr;
    NVelLib::CTextBox* m_evenStyle = nullptr;
    NVelLib::CTextBox* m_disabledStyle = nullptr;
    NVelLib::CTextBox* m_selectedDisabledStyle = nullptr;
};
