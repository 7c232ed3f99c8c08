// The control interface at the foot of the in-game screen: a head that shows the selected convoy,
// one of its ships, a town's harbour or a sea battle, and five pages (goods, ships, crew and
// cargo, automatic trade, attack mode) behind tab buttons. The player's own convoys show every
// page and reopen on the page last used with them; another trader's visible convoy, a harbour
// and a battle show only the ships page. The missions hear of the shown convoy ("OnGameMenu" 14)
// and of a selected ship (16).
#pragma once

#include "Frontend2D/Drawables/CExRadioButtonGroup.h"
#include "Frontend2D/Drawables/CTabControl.h"
#include "Frontend2D/InterfaceParts.h"

#include "Simulation/Templates/CObjectHandle.h"

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace NVelLib {
class CButton;
class CStatic;
class CTextBox;
}  // namespace NVelLib
class CControlAttackModeTab;
class CControlCrewCargoTab;
class CControlGoodsTab;
class CControlShipsTab;
class CDynamicImg;
class CFlag;
class CIconButton;
class CKonvoi;
class CProgressBarEx;
class CSchiff;
class CShipLocal;

// The automatic trade tab's page as the control interface drives it: given the convoy shown, and its
// route editor closed when the tab is left. The trade screens make the page: their maker is set in
// CControlInterface::AutoTradePageMaker() when the program starts.
class IAutoTradePage {
public:
    virtual void SetConvoy(CObjectHandle convoy) = 0;
    virtual void CloseEditor() = 0;
    virtual bool EditorOpen() const = 0;

protected:
    ~IAutoTradePage() = default;
};

class CControlInterface : public CTabControl {
public:
    static constexpr const char* SCREEN = "ControlInterface_800x600.screen";
    enum : int {
        HEAD_NONE = -1,
        HEAD_CONVOY = 0,
        HEAD_OWN_SHIP = 1,
        HEAD_HARBOUR = 2,
        HEAD_SEA_BATTLE = 3,
        HEAD_FOREIGN = 4
    };
    enum : std::int32_t { TAB_GOODS = 11, TAB_SHIPS = 22, TAB_CREW = 88, TAB_AUTOTRADE = 99, TAB_ATTACK = 222 };
    static const char* HeadScreen(int mode);

    CControlInterface();
    ~CControlInterface() override;

    void Create(NVelLib::CObject* parent) override;
    void Destroy() override;
    void Update() override;
    void Reset() override;

    void SetConvoy(CObjectHandle convoy);
    void SetTown(CObjectHandle town);
    // The harbour's town is let go; what the head shows stays.
    void ForgetTown() { m_town = CStadtHandle(); }
    CStadtHandle Town() const { return m_town; }
    void SetBattle(CObjectHandle battle, bool boardingBlocked);
    void SelectShip(CObjectHandle ship, CShipLocal* battleShip);
    void SetHeadMode(int mode);
    void Refresh();
    void SetBattleShip(bool on);
    void OnAmmunition(int index);
    void SelectAmmunitionByKey(int index);
    bool IsPlayerConvoy() const;
    static bool MayShowConvoy(const CKonvoi* convoy);
    void ReleaseImages();
    void OnTab(int newKey, int oldKey);

    int HeadMode() const { return m_headMode; }
    std::int32_t RememberedTab() const { return m_rememberedTab; }
    CConvoyHandle Convoy() const { return m_convoy; }
    CSchiffHandle Ship() const { return m_ship; }
    CBaseControl* HeadControl() const { return m_head.get(); }
    NVelLib::CStatic* Filler() const { return m_filler; }
    CControlGoodsTab* GoodsTab() const { return m_goodsTab.get(); }
    CControlShipsTab* ShipsTab() const { return m_shipsTab.get(); }
    CControlCrewCargoTab* CrewCargoTab() const { return m_crewCargoTab.get(); }
    CControlAttackModeTab* AttackTab() const { return m_attackTab.get(); }
    CBaseControl* AutoTradePanel() const { return m_autoTradePanel.get(); }
    // Makes the automatic trade tab's page (a plain page while none is set).
    static std::function<std::unique_ptr<CBaseControl>()>& AutoTradePageMaker();
    const NInterfaceParts::CToolTips& ToolTips() const { return m_tips; }
    std::int32_t GoodsPercent() const { return m_goodsPercent; }
    bool GoodsWarning() const { return m_goodsWarning; }

    // The head's parts (null while the head has none of them).
    struct SHead {
        CProgressBarEx* healthBar = nullptr;
        CProgressBarEx* goodsBar = nullptr;
        CDynamicImg* playerFlag = nullptr;
        CFlag* foreignFlag = nullptr;
        NVelLib::CTextBox* crewText = nullptr;
        NVelLib::CTextBox* cannonsText = nullptr;
        NVelLib::CTextBox* knotsText = nullptr;
        NVelLib::CTextBox* hullText = nullptr;
        NVelLib::CTextBox* typeValueA = nullptr;
        NVelLib::CTextBox* typeValueB = nullptr;
        NVelLib::CTextBox* speedText = nullptr;
        std::array<NVelLib::CTextBox*, 3> ammoTexts{};
        NVelLib::CTextBox* caption = nullptr;
        NVelLib::CTextBox* actionText = nullptr;
        NVelLib::CTextBox* actionTownText = nullptr;
        std::array<NVelLib::CStatic*, 5> rankIcons{};
        std::array<NVelLib::CStatic*, 5> moraleIcons{};
        std::array<NVelLib::CStatic*, 8> statusSymbols{};
        NVelLib::CButton* battleShipToggle = nullptr;
        NVelLib::CStatic* hammerIcon = nullptr;
        NVelLib::CTextBox* repairDaysText = nullptr;
        std::array<CIconButton*, 3> ammoButtons{};
        CIconButton* boardButton = nullptr;
        NVelLib::CTextBox* boardCountText = nullptr;
    };
    const SHead& Head() const { return m_parts; }
    const CExRadioButtonGroup& AmmoGroup() const { return m_ammoGroup; }

    // A ship's hull as the heads show it: its whole points (a ship afloat on less than one shows 1).
    static std::int32_t HullPoints(const CSchiff& ship);
    // The boarding button's countdown: ready at 0 and below, else 5 down to 1 as it runs out.
    static std::u16string BoardingCountText(std::int32_t countdown, std::int32_t start);

private:
    void ClearHead();
    void BuildHead();
    void RefreshConvoyHead();
    void RefreshShipHead();
    // The ship head in a sea battle: the ship's crew, cannons and hull, its speed, its convoy's
    // shot, the loaded kind or the boarding with its countdown, the captain's rank and the morale.
    void RefreshBattleShipHead(const CSchiff& ship, const CShipLocal& battleShip);
    void ShowRankAndMorale(const CKonvoi& convoy);
    // Remembers the active tab for the player's convoy, disables all tabs and updates the page.
    void LeavePlayerTabs();
    void RecordMenu() const;

    std::unique_ptr<CControlGoodsTab> m_goodsTab;
    std::unique_ptr<CControlShipsTab> m_shipsTab;
    std::unique_ptr<CBaseControl> m_autoTradePanel;
    std::unique_ptr<CControlCrewCargoTab> m_crewCargoTab;
    std::unique_ptr<CControlAttackModeTab> m_attackTab;
    CConvoyHandle m_convoy;
    CSchiffHandle m_ship;
    CStadtHandle m_town;
    CBattleHandle m_battle;
    SHead m_parts;
    NVelLib::CStatic* m_filler = nullptr;
    CExRadioButtonGroup m_ammoGroup;
    std::int32_t m_rememberedTab = -1;
    std::unique_ptr<CBaseControl> m_head;
    int m_headMode = HEAD_NONE;
    CShipLocal* m_battleShip = nullptr;
    bool m_boardingBlocked = false;
    std::int32_t m_goodsPercent = 0;
    bool m_goodsWarning = false;
    NInterfaceParts::CToolTips m_tips;
    sigc::connection m_tabChanged;
    sigc::connection m_ammoSelection;
};
