// The ships page of the control interface: up to ten small ship infos in five columns and two
// rows, of the shown convoy (convoy mode), of the player's ships lying in a town (town mode; more
// than ten are grouped by type with a count) or of a sea battle's two sides (battle mode). A
// click selects a ship for the head and for the in-game selection; in convoy mode a click on a
// ship's battle-ship sign marks or unmarks it as one of the convoy's battle ships.
#pragma once

#include "Frontend2D/CClientFilterHook.h"
#include "Frontend2D/Drawables/CBaseControl.h"
#include "Frontend2D/InterfaceParts.h"

#include "Simulation/Templates/CObjectHandle.h"

#include "Src/CPoint.h"
#include "Src/CRect.h"

#include <sigc++/sigc++.h>

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace NVelLib {
class CEvent;
class CScreen;
class CStatic;
class CTextBox;
class CTextBoxEx;
}  // namespace NVelLib
class CBattle;
class CControlInterface;
class CDynamicImg;
class CProgressBarEx;
class CSchiff;
class CShipLocal;
class CStaticEx;

class CControlShipsTab : public CBaseControl {
public:
    static constexpr const char* SCREEN = "INTERFACE_SCHIFFE_800x600.screen";
    static constexpr const char* ENTRY_SCREEN = "SMALL_SCHIFF_INFO_800x600.screen";
    static constexpr int ENTRIES = 10;
    // Above this many of the player's ships in a town they are listed one per type.
    static constexpr int GROUP_ABOVE = 10;
    enum : int { MODE_NONE = 0, MODE_CONVOY = 1, MODE_BATTLE = 2, MODE_TOWN = 3 };

    struct SEntry {
        NVelLib::CDrawable* root = nullptr;
        CSchiffHandle ship;
        CShipLocal* battleShip = nullptr;
        std::array<CProgressBarEx*, 3> bars{};
        std::array<std::int32_t, 3> barValues{};
        CStaticEx* symbol = nullptr;
        std::array<NVelLib::CStatic*, 5> signs{};
        NVelLib::CTextBox* countText = nullptr;
        std::int32_t shownType = -1;
        bool pinned = false;
        std::int32_t count = 0;
    };

    CControlShipsTab();
    ~CControlShipsTab() override;

    void Create(NVelLib::CObject* parent) override;
    void Destroy() override;
    void Update() override;
    bool EventFilter(NVelLib::CObject* target, NVelLib::CEvent* event) override;
    // Whether the target of an event lies on this page (not on a window above it).
    bool IsOnPage(const NVelLib::CObject* target) const;
    // The entry at a window point (-1 none); the entries shown, and where one stands in the window.
    int EntryAt(const NVelLib::CPoint& p) const;
    int ShownEntries() const;
    NVelLib::CRect EntryRect(int index) const;

    void SetMode(int mode);
    void SetConvoy(CObjectHandle convoy);
    void SetBattle(CObjectHandle battle);
    void SetTown(CObjectHandle town);
    void Deselect();
    void OnSelectionShip(CObjectHandle ship);
    void ReleaseSlotImages();
    void ShowSlotBackgrounds(bool show);
    // The two sides' portraits behind the entries of a battle: the player's side behind 0-4.
    void SetupBattlePortraits();
    // The portrait of a battle's side: its convoy's nation flag or pirate, else the battle's
    // island's pirate, else its town's flag; empty when it has none.
    static std::string BattlePortrait(const CBattle& battle, std::int32_t side);
    // The player's own flag, a file of his run folder.
    static std::string PlayerFlagFile();
    static constexpr const char* PLAYER_PIRATE_PORTRAIT = "images\\interface\\piraten\\spielerpirat.aim";
    // The portraits lie faintly behind the entries.
    static constexpr std::uint32_t PORTRAIT_COLOUR = 0x41ffffffu;
    void ShowHint(bool show);

    void SelectEntry(int index, bool notify);
    void OnEntryClicked(int index);
    void ToggleBattleShip(int index);

    // The ship order: battle ships first, then the higher type, more cannons, more crew.
    static bool ShipBefore(const CSchiff& a, const CSchiff& b);
    // The tool tip of a ship's small info outside a battle.
    static std::u16string InfoText(const CSchiff& ship);
    static std::u16string InfoText(const CSchiff& ship, const std::u16string& header);
    // The tool tip of a sea battle's ship: its fate, or whether the player may take it in hand.
    static std::u16string BattleInfoText(const CSchiff& ship, const CShipLocal& battleShip, bool selected);

    int Mode() const { return m_mode; }
    const SEntry& Entry(int index) const { return m_entries[std::size_t(index)]; }
    int SelectedIndex() const { return m_selected; }
    bool IsHintShown() const;
    const NInterfaceParts::CToolTips& ToolTips() const { return m_tips; }

    CControlInterface* owner = nullptr;

private:
    void FillEntry(SEntry& entry);
    void CollectTownShips(std::vector<CSchiff*>& ships, std::array<std::int32_t, 18>& counts, bool& grouped) const;
    void ShowHoverFrame(int index);

    NVelLib::CDrawable* m_template = nullptr;
    std::array<SEntry, ENTRIES> m_entries{};
    CConvoyHandle m_convoy;
    CStadtHandle m_town;
    int m_loggedTownEntries = -1;
    int m_loggedBattleEntries = -1;
    CBattleHandle m_battle;
    CStaticEx* m_selectionMark = nullptr;
    CStaticEx* m_hoverFrame = nullptr;
    int m_selected = -1;
    NVelLib::CPoint m_markOffset;
    NVelLib::CPoint m_hoverOffset;
    int m_mode = MODE_NONE;
    sigc::connection m_selectionConnection;
    NVelLib::CStatic* m_hintBackground = nullptr;
    NVelLib::CTextBoxEx* m_hintText = nullptr;
    std::array<CDynamicImg*, ENTRIES> m_slotBackgrounds{};
    NInterfaceParts::CToolTips m_tips;
    // The client whose events the page filters.
    // The page hears every event the client hands out, with the drawable it goes to.
    CClientFilterHook m_filterHook;
};
