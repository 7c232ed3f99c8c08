// The menus' lists, the savegames and the scenarios: the game's scroll list over the scroll area
// and the scroll bar of the list's screen. Each row is a copy of the entry screen with the menu's
// face behind it; a click selects a row (its texts turn to the selection's ink), a click beside
// the rows clears the selection, a double click or Enter activates the selected row, and the
// wheel, the bar and the arrow and page keys scroll.
#pragma once

#include "Frontend2D/Drawables/CScrollListControl.h"

#include <cstdint>
#include <string>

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
    bool IsShown() const;

protected:
    // A row chosen by the player (-1: the selection was cleared) and a row activated.
    virtual void OnRowSelected(std::int32_t id) = 0;
    virtual void OnRowActivated(std::int32_t id) = 0;

    void OnEntrySelected(CScrollListEntry* entry) override;
    void OnEntryDeselected(CScrollListEntry* entry) override;

private:
    void Ink(CScrollListEntry* entry, bool selected);
    bool m_quiet = false;
};
