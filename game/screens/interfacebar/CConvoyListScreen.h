// The list of the player's convoys, one row each: name, captain's rank, ship type, condition,
// ships, cannons, crew, capacity and where the convoy is. The convoy list's tabs choose the sort
// order; the captains' tab shows the captains' skills in the numeric columns. Selecting a row
// selects its convoy; activating it (Enter or a double click) is announced by ConvoyActivated.
// Rows keep their convoy by handle; a convoy that no longer resolves is left as it stands until
// the next refresh drops it.
#pragma once

#include "Frontend2D/Drawables/CScrollListControl.h"
#include "Simulation/Templates/CObjectHandle.h"

#include <sigc++/sigc++.h>

#include <cstdint>

namespace NVelLib {
class CDrawable;
class CStatic;
}  // namespace NVelLib

class CKonvoi;

class CConvoyListScreen : public CScrollListControl {
public:
    static constexpr const char* SCREEN = "KONVOI_LISTE_800x600.screen";
    static constexpr const char* ENTRY_SCREEN = "KONVOILISTEN_EINTRAG_800x600.screen";
    enum ESortMode : std::int32_t {
        SORT_NONE = 0,
        SORT_NAME = 1,
        SORT_SHIPS = 2,
        SORT_CANNONS = 3,
        SORT_CREW = 4,
        SORT_CAPACITY = 5,
        SORT_CAPTAINS = 6
    };

    struct SRow : CScrollListEntry {
        CConvoyHandle convoy;
        std::int32_t shownType = -1;
    };

    CConvoyListScreen();
    ~CConvoyListScreen() override;

    void Create(NVelLib::CObject* parent) override;
    void Destroy() override;
    void Update() override;
    void Reset() override;
    void SortEntries() override;
    void FillEntry(CScrollListEntry* entry) override;
    void OnEntrySelected(CScrollListEntry* entry) override;
    void OnEntryDeselected(CScrollListEntry* entry) override;
    void OnEntryHoverOn(CScrollListEntry* entry) override;
    void OnEntryHoverOff(CScrollListEntry* entry) override;

    void SetSortMode(std::int32_t mode);
    std::int32_t SortMode() const { return m_sortMode; }
    void ScrollToSelection();
    // Whether a comes before b in the mode; false when either convoy (or, for the captains,
    // either captain) does not resolve.
    static bool Before(std::int32_t mode, const CKonvoi* a, const CKonvoi* b);
    // The captain's skills added up: navigation (without the captive mark), barter and combat,
    // modulo 256.
    static std::uint8_t SkillSum(const CKonvoi& convoy);
    NVelLib::CStatic* EmptyImage() const { return m_emptyImage; }

    sigc::signal<void(CConvoyHandle)> ConvoyActivated;

private:
    void AddRow(CConvoyHandle convoy);
    void OnEntryActivated(CScrollListEntry* entry);
    void FillSituation(std::int32_t id, const CKonvoi& k);

    NVelLib::CDrawable* m_template = nullptr;
    std::int32_t m_sortMode = SORT_NONE;
    NVelLib::CStatic* m_emptyImage = nullptr;
};
