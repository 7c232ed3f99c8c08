// The small panel "SCHIFF_AUSWAHL" that shows one ship out of a list of ship handles: the picture
// of its type, the crew, guns and top speed of the type, the type's name and a bar with the
// ship's condition. The character dialog loads it with the one ship a character talks about.
// Handles of another type are kept as the empty ship handle; a ship that no longer exists leaves
// the list when the panel shows it.
#pragma once

#include "Frontend2D/Drawables/CBaseControl.h"
#include "Frontend2D/Drawables/SelectionList.h"
#include "Simulation/Templates/CObjectHandle.h"

#include <sigc++/sigc++.h>

#include <cstdint>
#include <vector>

namespace NVelLib {
class CDrawable;
}
class CProgressBarEx;
class CSchiff;

class CShipSelection : public CBaseControl {
public:
    static constexpr const char* SCREEN = "SCHIFF_AUSWAHL_800x600.screen";
    static constexpr int SHIP_TYPES = 18;
    static constexpr std::int32_t CONDITION_MAX = 100;

    CShipSelection();
    ~CShipSelection() override;

    // Builds the screen under the parent and binds its controls (a missing one throws the lookup
    // error); the bar starts at 50 of 100.
    void Create(NVelLib::CObject* parent) override;
    // Reset, then the screen goes.
    void Destroy() override;
    // Empties the list and forgets the current entry and every control.
    void Reset() override;
    // Shows the current entry's ship while the panel is visible; a ship that does not resolve
    // leaves the list and the panel shows "-".
    void Update() override;

    // Empties the list; nothing is current. No signal.
    void Clear();
    // Appends the handle unless it is listed.
    void AddShip(CSchiffHandle ship);
    // Nothing when not listed; the current entry steps to the next first.
    void RemoveShip(CSchiffHandle ship);
    // Nothing when not listed; else current, the selection signal, then Update.
    void SelectShip(CSchiffHandle ship);
    void SelectFirst();
    // No signal; at the last entry nothing changes.
    void SelectNext();
    // Fills the controls from the ship, or "-" and an empty bar for null.
    void ShowShip(const CSchiff* ship);

    const std::vector<CSchiffHandle>& Ships() const { return m_list.Entries(); }
    CSchiffHandle Current() const;
    // The condition the bar shows (0-100).
    std::int32_t Condition() const { return m_condition; }

    sigc::signal<void(CSchiffHandle)> selectionChanged;

private:
    void SetCondition(std::int32_t value);

    TSelectionList<CSchiffHandle> m_list{*this, selectionChanged, [this] { Update(); }};
    NVelLib::CDrawable* m_crew = nullptr;
    NVelLib::CDrawable* m_guns = nullptr;
    NVelLib::CDrawable* m_speed = nullptr;
    NVelLib::CDrawable* m_type = nullptr;
    NVelLib::CDrawable* m_symbols[SHIP_TYPES] = {};
    CProgressBarEx* m_bar = nullptr;
    std::int32_t m_condition = 0;
};
