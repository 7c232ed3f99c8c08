// The rows of the menus' lists: copies of an entry screen ("Entry_<id>_" + its names) stacked in
// an area, one per entry, and the click that selects a row and the double click that activates
// it. This is the least form of the game's scroll list that the save list and the scenario list
// use until it joins them (no scroll bar, no keys).
#pragma once

#include "Src/CObject.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace NVelLib {
class CDrawable;
class CEvent;
}

class CMenuRows : public NVelLib::CObject {
public:
    static constexpr std::uint32_t DOUBLE_CLICK_MS = 500;

    CMenuRows();
    ~CMenuRows() override;

    // The entry screen (a "CScreen" loaded from its file under the parent, hidden) and the area
    // the rows stand in. Throws "Could not screenfile: '%s'" or "Invalid type! 'CScreen'
    // expected! Could not load screen '%s'".
    void Setup(NVelLib::CObject* parent, const std::string& entryFile, NVelLib::CDrawable* area);
    void Clear();
    // A row for an id, below the others; its controls are named "Entry_<id>_" + the template's.
    NVelLib::CDrawable* Add(int id);
    void Remove(int id);
    std::size_t Count() const { return m_rows.size(); }
    int IdAt(std::size_t row) const { return m_rows[row].id; }
    // The row's control of the entry screen's name, or null.
    NVelLib::CDrawable* Control(int id, const std::string& part) const;
    void Layout();
    // Installs the rows' click handling in the current client (false: none).
    void EnableInput(bool on);

    std::function<void(int id)> onClick;
    std::function<void(int id)> onDoubleClick;

    bool EventFilter(NVelLib::CObject* target, NVelLib::CEvent* event) override;

private:
    struct SRow {
        int id;
        NVelLib::CDrawable* drawable;
    };
    NVelLib::CDrawable* m_template = nullptr;
    NVelLib::CDrawable* m_area = nullptr;
    std::vector<SRow> m_rows;
    bool m_input = false;
    int m_lastClickId = -1;
    std::uint32_t m_lastClickTime = 0;
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};
