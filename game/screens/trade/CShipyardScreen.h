// The page of a town's shipyard window: buy a ship of the yard, sell one of the player's ships
// lying in port, rename one of the player's convoys in the town, or repair the player's convoys
// and ships there. The town menu builds the tab window, gives the page its town and switches its
// mode by the tab; each refresh of the tab window refreshes the page. Main thread only.
#pragma once

#include "Frontend2D/Drawables/CBaseControl.h"

#include "Simulation/Templates/CObjectHandle.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

class CIconButton;
class CWerftSchiff;
namespace NVelLib {
class CButton;
class CDrawable;
class CEditBox;
class CEvent;
class CStatic;
class CTextBox;
class CTextBoxEx;
}  // namespace NVelLib

class CShipyardScreen : public CBaseControl {
public:
    enum EMode : std::int32_t { MODE_NONE = -1, MODE_BUY = 0, MODE_SELL = 1, MODE_RENAME = 2, MODE_REPAIR = 3 };
    static constexpr const char* SCREEN = "WERFT_800x600.screen";
    static constexpr const char* BLOCKER = "DockYard";
    static constexpr int SOUND_REFUSED = 79;
    // Masts of each ship type 0-17; the picture's mast sign is masts - 1 (0 for none).
    static constexpr std::array<std::uint8_t, 18> MASTS = {2, 1, 2, 3, 3, 3, 3, 3, 3, 3, 3, 3, 4, 3, 3, 3, 2, 0};

    CShipyardScreen();
    ~CShipyardScreen() override;

    void SetTown(CStadtHandle town) { m_town = town; }
    CStadtHandle GetTown() const { return m_town; }

    // Loads the page and its four sub-screens; a page file that does not load, or one that lacks a
    // control or holds it of another class, leaves the screen empty (logged).
    void Create(NVelLib::CObject* parent) override;
    void Destroy() override;
    void Update() override;
    void Reset() override;
    bool EventFilter(NVelLib::CObject* target, NVelLib::CEvent* event) override;

    // 0 buy, 1 sell, 2 rename, 3 repair; nothing for the mode already set or -1.
    void SetMode(std::int32_t mode);
    // In repair mode: 0 the convoys, 1 the ships.
    void SetRepairPart(std::int32_t part);
    void SelectShip(CSchiffHandle ship);
    void SelectConvoy(CConvoyHandle convoy);

    void OnPrevious();
    void OnNext();
    void OnAction();
    void OnRenameChanged();
    void OnRenameEnded();
    void OnPictureFaded(bool faded);

    std::int32_t GetMode() const { return m_mode; }
    std::int32_t GetRepairPart() const { return m_repairPart; }
    std::int32_t GetSelected() const { return m_selected; }
    bool TextPageShown() const { return m_textPageShown; }
    const std::vector<CSchiffHandle>& ShipList() const { return m_ships; }
    const std::vector<CConvoyHandle>& ConvoyList() const { return m_convoys; }

private:
    // Builds the page; a missing or mistyped control throws.
    void CreatePage(NVelLib::CObject* parent);
    bool ConvoyPart() const;
    std::size_t CurrentCount() const;
    void RebuildShipList();
    void RebuildConvoyList();
    void RefreshShipSelection();
    void RefreshConvoySelection();
    void SelectShipAt(std::int32_t index);
    void SelectConvoyAt(std::int32_t index);
    void SelectAt(std::int32_t index, bool convoy);
    void ShowBuyValues();
    void ShowRenameValues();
    void ShowRepairValues();
    void ShowMessage(bool show, const char* key);
    void ShowModePage();
    void OpenTextPage(const char* key);
    void CloseTextPage();
    void EnableSteps();
    void LogState();
    void Rename();
    // Whether the new name is free among the player's other convoys (an empty name never is).
    bool NameIsFree(const std::u16string& name) const;
    void SetName(const std::u16string& text);
    void ShowShipValues(std::uint8_t type, NVelLib::CTextBox* const* values, int first);

    std::int32_t m_mode = MODE_NONE;
    NVelLib::CDrawable* m_buyPage = nullptr;
    NVelLib::CDrawable* m_renamePage = nullptr;
    NVelLib::CDrawable* m_repairPage = nullptr;
    NVelLib::CDrawable* m_textPage = nullptr;
    CWerftSchiff* m_picture = nullptr;
    CIconButton* m_previous = nullptr;
    CIconButton* m_next = nullptr;
    std::vector<CSchiffHandle> m_ships;
    std::vector<CConvoyHandle> m_convoys;
    CStadtHandle m_town;
    std::array<NVelLib::CStatic*, 2> m_draught{};
    std::array<NVelLib::CStatic*, 4> m_masts{};
    NVelLib::CButton* m_action = nullptr;
    NVelLib::CTextBox* m_name = nullptr;
    NVelLib::CStatic* m_nameBackground = nullptr;
    NVelLib::CEditBox* m_renameBox = nullptr;
    NVelLib::CStatic* m_condition = nullptr;
    NVelLib::CStatic* m_conditionShield = nullptr;
    std::int32_t m_selected = -2;
    std::uint8_t m_pendingType = 255;
    std::array<NVelLib::CTextBox*, 10> m_buyValues{};
    std::array<NVelLib::CTextBox*, 6> m_renameValues{};
    std::array<NVelLib::CTextBox*, 8> m_repairValues{};
    std::int32_t m_repairPart = -1;
    NVelLib::CStatic* m_messageBackground = nullptr;
    NVelLib::CTextBoxEx* m_message = nullptr;
    bool m_textPageShown = false;
    std::string m_loggedState;
};
