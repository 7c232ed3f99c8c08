// The land-battle display in the control interface's place on the interface bar while a land
// battle is fought in the town view: up to ten of the player's soldier units with their figure
// and men (a grave once fallen), a click or its key ("1" to "9", "0" the tenth; a living unit
// only) selects one (Ctrl adds or takes away), a double click
// also centres the view on it; buttons select all sabre bearers or all musketeers (Ctrl adds) or
// sound the retreat; both sides' sabre bearers and musketeers with their men. The selection is
// the soldiers' own, so the town view and the display show the same.
#pragma once

#include "Frontend2D/CClientFilterHook.h"
#include "Frontend2D/Drawables/CTabControl.h"

#include "Simulation/Templates/CObjectHandle.h"

#include <sigc++/sigc++.h>

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

class CInterfaceCreature;
class CLandBattle;
class CLandBattleView;
class CSoldierCreature;
namespace NVelLib {
class CStatic;
class CTextBox;
}  // namespace NVelLib

class CLandBattleHud : public CTabControl {
public:
    static constexpr const char* SCREEN = "INTERFACE_LANDSCHLACHT_800x600.screen";
    static constexpr const char* SOLDIER_SCREEN = "INTERFACE_SOLDAT_800x600.screen";
    static constexpr int ENTRIES = 10;
    enum : std::int32_t { BUTTON_MUSKETS = 50, BUTTON_SABRES = 60, BUTTON_FLEE = 70 };
    // The unit kinds as the display names them.
    enum : char { KIND_SABRE = '$', KIND_MUSKET = '%' };

    CLandBattleHud();
    ~CLandBattleHud() override;

    void Create(NVelLib::CObject* parent) override;
    void Destroy() override;
    void Update() override;
    void Reset() override;
    bool EventFilter(NVelLib::CObject* target, NVelLib::CEvent* event) override;

    void SetBattle(CBattleHandle battle);
    void AddButtons();
    // Side 0 the attackers, 1 the town.
    void SetSideValues(int side, std::uint32_t sabres, std::uint32_t muskets, std::uint32_t sabreMen,
                       std::uint32_t musketMen);
    void SelectUnit(int entry);
    // -1 deselects every entry.
    void DeselectUnit(int entry);
    void SelectUnitsOfKind(char kind);
    // Without Ctrl the entry alone is selected; with Ctrl its selection toggles (a fallen unit
    // stays unselected).
    void ChooseUnit(int entry, bool ctrl);
    void OnUnitClicked(int entry, bool ctrl);
    // The entry a key chooses ("1" the first, "0" the tenth), -1 for another key.
    static int UnitKeyEntry(unsigned key);
    // The key message's flag of a key that was down already (a repeat).
    static constexpr std::uint32_t KEY_WAS_DOWN = 0x4000;
    static constexpr unsigned VK_NUMPAD0_KEY = 0x60;
    void OnUnitDoubleClicked(int entry);
    void OnBattleEnded();
    // The entry whose panel holds the point (screen pixels); -1 none.
    int EntryAt(const NVelLib::CPoint& point) const;

    // The soldier of an entry (re-found each time: the view owns it), null for none.
    CSoldierCreature* UnitOf(int entry) const;
    char KindOf(int entry) const;
    bool IsSelected(int entry) const { return entry >= 0 && entry < ENTRIES && m_entries[std::size_t(entry)].selected; }
    NVelLib::CDrawable* EntryScreen(int entry) const
    {
        return entry >= 0 && entry < ENTRIES ? m_entries[std::size_t(entry)].screen : nullptr;
    }
    NVelLib::CTextBox* SideText(int i) const { return i >= 0 && i < 8 ? m_sideTexts[std::size_t(i)] : nullptr; }
    NVelLib::CTextBox* HealthText(int entry) const { return m_entries[std::size_t(entry)].health; }
    NVelLib::CStatic* Grave(int entry) const { return m_entries[std::size_t(entry)].grave; }
    NVelLib::CTextBox* SelectionMark(int entry) const { return m_entries[std::size_t(entry)].mark; }

    // Whether Ctrl is held (the game window's key state; tests may set their own).
    std::function<bool()> ctrlHeld;
    // The view of the battle's soldiers: the game screen's unless one is given.
    CLandBattleView* battleView = nullptr;

    sigc::signal<void(CSoldierCreature*)> UnitSelected;
    sigc::signal<void(CSoldierCreature*)> UnitDeselected;
    sigc::signal<void(CSoldierCreature*)> UnitActivated;

private:
    struct SEntry {
        NVelLib::CDrawable* screen = nullptr;
        NVelLib::CTextBox* health = nullptr;
        NVelLib::CStatic* healthBg = nullptr;
        CInterfaceCreature* figure = nullptr;
        bool selected = false;
        NVelLib::CTextBox* mark = nullptr;
        NVelLib::CStatic* grave = nullptr;
    };
    CLandBattle* Battle() const;
    bool Ctrl() const;
    void Disconnect();

    std::array<SEntry, ENTRIES> m_entries{};
    CBattleHandle m_battle;
    NVelLib::CDrawable* m_template = nullptr;
    std::array<NVelLib::CTextBox*, 8> m_sideTexts{};
    sigc::connection m_changed, m_ended;
    CClientFilterHook m_filterHook;
};
