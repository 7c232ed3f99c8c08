// The small panel "KONVOI_AUSWAHL" that steps through a list of the player's convoys and shows
// one: crew, cannons, number of ships, the name with the captain's rank symbol, a picture of the
// ship type and a bar with the convoy's condition. The logbook's trade routes page and the
// character dialog fill its list, pick the convoy to show and listen to its two signals: the
// selection changed (before the panel shows the new convoy) and the convoy chosen by a click on
// the hover frame over its picture. Handles of another type than convoy are kept and emitted as
// the empty convoy handle; a convoy that no longer exists leaves the list when it is shown.
#pragma once

#include "Frontend2D/Drawables/CBaseControl.h"
#include "Frontend2D/Drawables/SelectionList.h"
#include "Simulation/Templates/CObjectHandle.h"

#include <sigc++/sigc++.h>

#include <cstdint>
#include <string>
#include <vector>

namespace NVelLib {
class CDrawable;
}
class CKonvoi;
class CProgressBarEx;
class CStaticEx;

class CConvoySelection : public CBaseControl {
public:
    static constexpr const char* SCREEN = "KONVOI_AUSWAHL_800x600.screen";
    static constexpr int SHIP_TYPES = 18;
    static constexpr std::int32_t CONDITION_MAX = 100;

    CConvoySelection();
    ~CConvoySelection() override;

    // Builds the screen under the parent and binds its controls (a missing one throws the lookup
    // error); the highlight starts hidden, the bar at 50 of 100.
    void Create(NVelLib::CObject* parent) override;
    // Empties the list and forgets the current entry and every control.
    void Reset() override;
    // Shows the current entry's convoy while the panel is visible; a convoy that does not resolve
    // leaves the list and the panel shows "-".
    void Update() override;

    // Appends the handle unless it is listed; nothing else changes.
    void AddConvoy(CConvoyHandle convoy);
    // Nothing when not listed; the current entry steps to the next first.
    void RemoveConvoy(CConvoyHandle convoy);
    // Nothing when not listed; else current, the selection signal, then Update.
    void SelectConvoy(CConvoyHandle convoy);
    void SelectConvoyAt(unsigned index);
    void SelectFirstConvoy();
    void SelectNextConvoy();
    // False also hides the highlight at once.
    void SetHighlightEnabled(bool enabled);
    // Fills the controls from the convoy's record, or "-" and an empty bar for null.
    void ShowConvoy(const CKonvoi* convoy);

    void OnSymbolEntered();
    void OnHighlightLeft();
    void OnHighlightPressed();

    const std::vector<CConvoyHandle>& Convoys() const { return m_list.Entries(); }
    // The current entry's handle; the empty handle without one.
    CConvoyHandle Current() const;
    // The current entry's convoy; null without one or when it no longer exists.
    CKonvoi* GetSelectedConvoy() const;
    bool HighlightEnabled() const { return m_highlightEnabled; }
    // The rank symbol index of the convoy's captain (11 for none).
    static int RankSymbol(const CKonvoi& convoy);

    sigc::signal<void(CConvoyHandle)> selectionChanged;
    sigc::signal<void(CConvoyHandle)> chosen;

private:
    void SetCondition(std::int32_t value);

    TSelectionList<CConvoyHandle> m_list{*this, selectionChanged, [this] { Update(); }};
    NVelLib::CDrawable* m_crew = nullptr;
    NVelLib::CDrawable* m_cannons = nullptr;
    NVelLib::CDrawable* m_ships = nullptr;
    NVelLib::CDrawable* m_name = nullptr;
    CStaticEx* m_symbols[SHIP_TYPES] = {};
    CStaticEx* m_highlight = nullptr;
    CProgressBarEx* m_bar = nullptr;
    bool m_highlightEnabled = false;
};
