// The town menu as the windows below it reach it: the in-game screen and its view modes, the sea
// map, the interface bar, the trade screens and the logbook pages. The town menu itself
// (`CGameMenu`, in screens/townmenu/) makes, fills and places those windows and implements this.
#pragma once

#include "Simulation/Templates/CObjectHandle.h"

#include <cstdint>
#include <string>

class CArtifactDisplay;
class CGenericDialog;
class CInterfaceBar;
class CShipInfoOverlay;
class CTabControl;

class ITownMenu {
public:
    // The help shortcut (held: the help window is shown).
    static constexpr int HELP_SHORTCUT = 25;
    // Flags of an interior video: low byte keeps the music, high byte a start from the queue.
    static constexpr std::uint16_t VIDEO_KEEPS_MUSIC = 0x0001;
    static constexpr std::uint16_t VIDEO_FROM_QUEUE = 0x0100;

    // What an open window tells the menu query: each window of the town menu records itself
    // under its menu id while it is open (1 logbook, 2 chronicle, 3 town info, 4 inhabitants,
    // 5 pub, 6 governor, 7 market, 8 church, 9 trade screen, 10 warehouse, 11 enterprise,
    // 12 residence, 13 shipyard, 14 the control interface's convoy, 17 transfer, 18 build menu).
    struct SMenuState {
        std::int32_t value1 = -1;  // its town, office, convoy or the first trade party
        std::int32_t value2 = -1;  // its building or the second trade party
        std::int32_t tab = 0;  // the key of the active tab
        bool cargo = false;  // the trade screen's cargo page
        bool panel = false;  // the enterprise or residence window's panel is open
        std::int32_t kind = 0xff;  // the build menu's selected building kind
        std::int32_t category = -1;
    };

    // Message boxes: shown in front under a new instance name, closed (the newest for null), known.
    virtual CGenericDialog* ShowMessageBox(const std::u16string& caption, const std::u16string& text, bool modal,
                                           bool closable = false) = 0;
    virtual void CloseMessageBox(CGenericDialog* box = nullptr) = 0;
    virtual bool HasMessageBox(const CGenericDialog* box) const = 0;

    // The windows opened through the menu: counted open and modal, closed all at once (the
    // interface bar's control tab kept when asked), and the menu ids an open window records.
    virtual void CountOpenWindow(bool up) = 0;
    virtual void CountModalWindow(bool up) = 0;
    virtual int OpenWindowCount() const = 0;
    virtual int ModalWindowCount() const = 0;
    virtual void CloseAllWindows(bool keepControlTab) = 0;
    virtual void SetMenuOpen(int menu, const SMenuState& state) = 0;
    virtual void SetMenuClosed(int menu) = 0;
    // Whether the menu is open as asked; -1 stands for any value.
    virtual bool IsMenuOpen(std::int32_t menu, std::int32_t sub, std::int32_t value1, std::int32_t value2) const = 0;

    // The help window held by its shortcut, and whether the in-game menu is open.
    virtual void OpenHelp(bool show) = 0;
    virtual bool IsInGameMenuOpen() const = 0;

    // The bars, the screen message and what a view switch and a battle bring to them.
    virtual CInterfaceBar* GetInterfaceBar() const = 0;
    virtual void ShowScreenMessage(bool show, const std::u16string& text) = 0;
    virtual void SetBarsForViewMode(int oldMode, int newMode) = 0;
    virtual void SetControlInterfaceForView(int oldMode, int newMode, CObjectHandle firstConvoy,
                                            CObjectHandle town) = 0;
    virtual void SetupBattleInterface(bool fromScreen) = 0;
    virtual void SetControlBattle(CObjectHandle battle) = 0;
    virtual void SetWindroseHeading(float degrees) = 0;
    virtual void SelectAmmunitionByKey(int index) = 0;
    virtual void ShowFencerInfo(CObjectHandle battle) = 0;
    virtual void HideFencerInfo() = 0;
    virtual void ShowMapPanelForView(int viewMode) = 0;
    virtual void AddMapPanelConvoy(CObjectHandle convoy) = 0;
    virtual void PlayVideo(int index, std::uint16_t flags) = 0;

    // The town's rooms and building windows.
    virtual void OpenPub() = 0;
    virtual void OpenGovernorPalace() = 0;
    virtual void OpenChurch() = 0;
    virtual void OpenMarket() = 0;
    virtual void OpenConstructionMenu(bool licenceRequired) = 0;
    virtual void OpenInhabitantsInfo() = 0;
    virtual void OpenTownInfo(CObjectHandle town) = 0;
    virtual void OpenEnterpriseMenu(std::uint8_t kind, CObjectHandle building) = 0;
    virtual void OpenResidenceInfo(CObjectHandle building) = 0;
    virtual void OpenSpecialBuildingInfo(std::uint8_t kind, CObjectHandle building) = 0;
    virtual void OpenWarehouse(CObjectHandle building) = 0;
    virtual void OpenEnemyWarehouse() = 0;
    virtual void OpenPalaceWarehouse() = 0;
    virtual void OpenShipyard() = 0;
    virtual void OpenAutoTradeRoutes() = 0;
    virtual CTabControl* BuildingTabWindow() const = 0;

    // The logbook, chronicle and convoy list; the logbook's window hidden while a page's own window
    // stands over it.
    virtual void OpenLogbook() = 0;
    virtual void OpenChronicle() = 0;
    virtual void OpenConvoyList() = 0;
    virtual void ShowSubWindow(bool show) = 0;

    // The harbour of the town view: its clicks, its ships' transfer, the control interface showing it.
    virtual void OnHarbourClick(std::uint32_t handle, bool primary) = 0;
    virtual CTabControl* OpenShipTransfer(std::uint32_t town, std::uint32_t convoy) = 0;
    virtual void ShowHarbourRepairNotice() = 0;
    virtual void ShowHarbourInControlInterface(CObjectHandle town) = 0;

    // The ship information panels over the town view's harbour and battle ships.
    virtual CShipInfoOverlay* GetShipInfo(CObjectHandle handle) = 0;
    virtual void UpdateShipInfo() = 0;
    virtual void ClearShipInfo() = 0;
    virtual CShipInfoOverlay* ShipInfo() const = 0;

    // The battle dialogs a click of the sea map or a logbook page opens.
    virtual void OpenPirateHideoutInfo(std::uint32_t island) = 0;
    virtual CArtifactDisplay* OpenArtefactDisplay() = 0;
    virtual void CloseArtefactDisplay() = 0;

protected:
    ITownMenu() = default;
    ~ITownMenu() = default;
    ITownMenu(const ITownMenu&) = default;
    ITownMenu& operator=(const ITownMenu&) = default;
};
