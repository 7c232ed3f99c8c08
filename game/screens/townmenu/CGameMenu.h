// The town menu, owned by the main game state: the message boxes the question popups are shown
// in, the interface bar and the top menu bar, the rooms, building, trade and logbook windows, the
// battle dialogs and the interior videos. The windows below it reach it as `ITownMenu`.
#pragma once

#include "Simulation/Templates/CObjectHandle.h"
#include "screens/ingame/ITownMenu.h"
#include "screens/townmenu/CInteriorVideos.h"
#include "screens/townmenu/CMenuBattleDialogs.h"
#include "screens/townmenu/CMenuHelpWindow.h"
#include "screens/townmenu/CMenuRooms.h"

#include <sigc++/sigc++.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

class CArtifactDisplay;
class CBaseControl;
class CBattleEncounterDialog;
class CBattleEndDialog;
class CFencingHud;
class CGameScreen;
class CGenericDialog;
class CInterfaceBar;
class CShipInfoOverlay;
class CShipyardScreen;
class CNPC;
class CNpcDialog;
class CPirateHideoutInfo;
class CTopMenuBar;
class CTownBattleTroopsDialog;
class CTabControl;
struct STownWindows;
struct STradeWindowState;
namespace NVelLib {
class CObject;
}

class CGameMenu final : public ITownMenu {
public:
    CGameMenu();
    ~CGameMenu();
    CGameMenu(const CGameMenu&) = delete;
    CGameMenu& operator=(const CGameMenu&) = delete;

    // A message box of the game's dialog (style 0) under a new instance name: in front, modal as
    // asked, the foot line hidden, margin 20, the text and caption set and the height fitted to
    // them, placed where the layout puts dialogs (in the middle without a layout). Its close
    // request closes it. Null when the dialog screen cannot be built (logged).
    // A closable box is closed by Escape and the right mouse button as well as by its buttons.
    CGenericDialog* ShowMessageBox(const std::u16string& caption, const std::u16string& text, bool modal,
                                   bool closable = false) override;
    // Closes the box, or the newest one for null. The box may be the one whose button is being
    // clicked: its drawables go at the window manager's next frame.
    void CloseMessageBox(CGenericDialog* box = nullptr) override;
    // The windows the menu closes all at once, in the order it closes them. The help window,
    // the in-game menu and the battle encounter and troops dialogs are not among them.
    enum EWindow : int {
        LOGBOOK,
        CHRONICLE,
        PUB,
        TRADE_SCREEN,
        INHABITANTS_INFO,
        CONSTRUCTION_MENU,
        POLITICAL_MAP,
        ENTERPRISE,
        RESIDENCE,
        SHIPYARD,
        TOWN_INFO,
        CONVOY_LIST,
        WAREHOUSE,
        PALACE_WAREHOUSE,
        BATTLE_END_DIALOG,
        GOVERNOR_PALACE,
        MARKET,
        CHURCH,
        ENEMY_WAREHOUSE,
        SPECIAL_BUILDING,
        PIRATE_HIDEOUT_INFO,
        ARTEFACT_DISPLAY,
        TRANSFER,
        ROUTE_DIALOG,
        WINDOW_COUNT
    };
    // A window opened through the menu: counted open (and modal), with the steps that close
    // it. A window of the kind still open is closed first, so that one of each is open.
    void OpenWindow(EWindow window, std::function<void()> close, bool modal);
    // Counts the window down and runs its close steps; nothing when it is not open. The steps
    // may close other windows or end the menu itself.
    void CloseWindow(EWindow window);
    bool IsWindowOpen(EWindow window) const;
    // Closes every window of the table in its order, then the closable message boxes: a box the
    // player must answer stays until its answer. Unless the control tab is kept, the route editor
    // of the interface bar's automatic trade page closes too.
    void CloseAllWindows(bool keepControlTab) override;
    // Closes the route editor of the interface bar's automatic trade page; false when none is open.
    bool CloseRouteEditor();
    // A battle's question closes every window: a paid card game closed so gives the stake back.
    void CloseAllWindowsForBattle();
    // Closes every message box (all) or only the closable ones, oldest first.
    void CloseMessageBoxes(bool all);
    void Reset();

    // The help window (`CMenuHelpWindow`): shown on press, gone on release.
    void OpenHelp(bool show) override;
    CBaseControl* HelpWindow() const { return m_help.Window(); }

    // The menu ids an open window records (`SMenuState`).
    void SetMenuOpen(int menu, const SMenuState& state) override;
    void SetMenuClosed(int menu) override;
    // Whether the menu is open as asked; -1 stands for any value. Ids outside 1-18 and 15 are
    // never open; 16 asks the selection's first ship.
    bool IsMenuOpen(std::int32_t menu, std::int32_t sub, std::int32_t value1, std::int32_t value2) const override;

    // The interface bar: created once without parent and put at its layout place. Shown, it shows
    // the control interface, the message panel and the experience bar; a bar that cannot be
    // built is logged and left out.
    void CreateInterfaceBar();
    // The in-game menu's hooks into this menu: the message panel and the screen's view mode.
    void InstallMenuHooks();
    void ShowInterfaceBar(bool show);
    CInterfaceBar* GetInterfaceBar() const override { return m_interfaceBar.get(); }
    // The bars' refresh, by the main game when 500 ms have passed or the world time has changed.
    void Update();

    // The windows opened through the menu and not closed yet (message boxes included), and of
    // those the ones shown over a modal background. Neither count goes below 0.
    void CountOpenWindow(bool up) override;
    void CountModalWindow(bool up) override;
    int OpenWindowCount() const override { return m_openWindows; }
    int ModalWindowCount() const override { return m_modalWindows; }

    std::size_t MessageBoxCount() const { return m_boxes.size(); }
    bool HasMessageBox(const CGenericDialog* box) const override
    {
        for (const auto& b : m_boxes)
            if (b.get() == box)
                return true;
        return false;
    }
    CGenericDialog* NewestMessageBox() const { return m_boxes.empty() ? nullptr : m_boxes.back().get(); }

    // The keyboard, the in-game menu and the shortcut actions (GameMenuKeyboard.cpp).
    // Closes the topmost window that may be closed now (a modal one while modal windows are
    // open): message boxes first, then the dialogs and the building windows. True when one was
    // found, also a box that cannot be closed this way (the key is used all the same).
    bool CloseTopWindow();
    // The right mouse button while windows are open: a building's page of the construction menu
    // goes back to the menu's help text, else the top window closes.
    void OnRightPress();
    // The right button as the game's window passes it on: a press answers whether it was taken
    // (see OnRightPress). A press already held when a window opened (the player steering a ship
    // with it, say) is not a new click: it closes nothing, and neither does a press that comes
    // again before that button was let go.
    bool OnRightButtonDown();
    void OnRightButtonUp();
    // A paid card game runs on the pub's card game page.
    bool CardGameRunning() const { return m_rooms.CardGameRunning(); }
    CBaseControl* CardGamePage() const { return m_rooms.CardGamePage(); }
    // Escape: the top window closes, or the in-game menu opens when no window is open.
    void OnEscapeKey();
    // Once per game: binds the town menu's shortcuts and its gate, follows the town characters
    // and takes the right mouse button in the game's window.
    void RegisterHotkeys(CGameScreen* screen);
    bool HotkeysRegistered() const { return m_hotkeysRegistered; }
    // The gate asked before every shortcut: a window's key closes that window when it is open.
    bool AllowHotkey(int id);
    // Before a savegame is loaded: every window destroyed, the counts and the video state cleared.
    void ResetForLoad();
    // The in-game menu over the running game: the bars hidden, the windows closed, the clock and
    // the shortcuts stopped and the view's input blocked while it is open.
    void OpenInGameMenu();
    void CloseInGameMenu();
    void UpdateInGameMenu();
    bool IsInGameMenuOpen() const override;
    // The units of a click in the trade and transfer windows: 1, 10, 100, 1 again.
    void StepAmountUnits();
    // A quick save when no battle forbids saving; the message panel says whether it succeeded.
    void QuickSaveKey();
    // A line in the interface bar's message panel (nothing while there is no bar).
    void TellInMessagePanel(const std::u16string& text);
    // A repair of the first selected convoy of the player in its town's shipyard, paid at once;
    // sound 79 when it cannot be done.
    void RepairSelectedConvoy();
    // The rooms of the current town (`CMenuRooms`), each a tab window of the interface bar with a
    // tab per character; nothing when the room is open or the town is gone.
    void OpenPub() override;
    void OpenGovernorPalace() override;
    void OpenChurch() override;
    void OpenMarket() override;
    // The build menu's categories with the town's building master; the building tabs follow the
    // player's licence.
    void OpenConstructionMenu(bool licenceRequired) override;
    CNpcDialog* CharacterPage() const { return m_rooms.CharacterPage(); }
    static constexpr int SHORTCUT_REPAIR = 1;
    static constexpr int SHORTCUT_ESCAPE = 15;
    static constexpr int SHORTCUT_AMOUNT = 24;
    static constexpr int SHORTCUT_QUICK_SAVE = 26;
    static constexpr int CARD_GAME_TAB = 0xf9f9;
    static constexpr int MASTER_TAB = 0xaff3;

private:
    // The keyboard (GameMenuKeyboard.cpp).
    // Reset's share: the in-game menu, the shortcuts, the filter and the characters' signals.
    void ForgetKeyboard();
    bool IsBoxClosable(const CGenericDialog* box) const;
    CGameScreen* Screen() const;
    std::vector<const CGenericDialog*> m_closableBoxes;
    bool m_hotkeysRegistered = false;
    bool m_gameWasStopped = false;
    CGameScreen* m_screen = nullptr;
    std::unique_ptr<NVelLib::CObject> m_rightClickFilter;
    std::vector<sigc::connection> m_npcConnections;
    friend class CMenuRooms;
    CMenuRooms m_rooms{*this};

public:
    // The top menu bar, the bars together, the screen message and the sea-battle page (GameMenuBars.cpp).
    static constexpr const char* SCREEN_MESSAGE_SCREEN = "SCREEN_MESSAGE_800x600.screen";
    static constexpr int FUNCTION_GAME_MENU = 999;
    static constexpr int FUNCTION_MAP = 500;
    static constexpr int FUNCTION_LEAVE_TOWN = 888;
    // Created once without parent at its layout place; one that cannot be built is logged and
    // left out. Shown, it comes to the front.
    void CreateTopMenuBar();
    void ShowTopMenuBar(bool show);
    CTopMenuBar* GetTopMenuBar() const { return m_topMenuBar.get(); }
    // Both bars, except in the duel view, where they keep their state.
    void ShowBars(bool show);
    void ReleaseImages();
    void RefreshShortcutTooltips();
    // The top bar shows the player's logo again (after it was written anew in game).
    void RefreshTopMenuBar();
    // A logo changed in game: the pictures of the old one go and the bars load the new one.
    void OnLogoChanged();
    // The message in the middle of the screen, built on its first show; false removes it. A
    // screen without its text box is refused whole: nothing of it stays on screen.
    void ShowScreenMessage(bool show, const std::u16string& text) override;
    CBaseControl* GetScreenMessage() const { return m_screenMessage.get(); }
    // What the sea-battle page shows of the battle each update: the selection countdown, the
    // wind and the steered ship's heading on the wind rose, the leave button.
    struct SBattleDisplay {
        bool selectionPhase = false;
        std::int32_t secondsLeft = 0;
        bool ended = false;
        bool steered = false;
        float heading = 0.0f;  // radians
        std::uint8_t wind = 0;
        bool leaveAllowed = false;
    };
    // Where the display comes from: when set, this supplies it; else it is read from the sea
    // battle of the view shown (the sea battle's view in view mode 3, the town view's battle in 4).
    std::function<bool(SBattleDisplay&)> battleDisplay;
    bool ReadBattleDisplay(SBattleDisplay& out) const;
    // The sea-battle page: the interface bar's tab window in the control interface's place; in the
    // open-sea battle (not fromScreen) its one tab is the leave button, which asks the sea-battle
    // mode's leave question and is enabled only while the enemies flee. Nothing when it is open.
    static constexpr std::int32_t TAB_LEAVE_BATTLE = 0xaeae;
    static constexpr int BATTLE_PAGE_WIDTH = 42, BATTLE_PAGE_HEIGHT = 45;
    void SetupBattleInterface(bool fromScreen) override;
    // The page while it stands (null once its window went).
    CTabControl* GetBattlePage() const;
    void UpdateBattleDisplay();
    void CloseBattleInterface();
    // The top menu bar's refresh and the battle display, run by Update.
    void UpdateBars();
    // Cleared while the selection countdown is on screen: the shortcuts wait.
    bool IsPromptFree() const { return m_promptFree; }
    // The bars, function buttons and message-panel mode a view switch brings.
    void SetBarsForViewMode(int oldMode, int newMode) override;
    // What the control interface shows after a view switch: the first selected convoy on the sea
    // map, a town's harbour in the town (its ships on the ships page) and in a land battle; back
    // to the convoy, or to nothing, when the harbour's town is left.
    void SetControlInterfaceForView(int oldMode, int newMode, CObjectHandle firstConvoy, CObjectHandle town) override;

    // The control interface in its battle mode for the sea battle, showing the ship the player
    // steers; the ammunition choice by key (nothing without the control interface).
    void SetControlBattle(CObjectHandle battle) override;
    // Turns the needle of the message panel's wind rose, when it has one, to the heading (degrees).
    void SetWindroseHeading(float degrees) override;
    void SelectAmmunitionByKey(int index) override;

    // The two fencers' panels of a duel (nothing when they stand already); HideFencerInfo
    // removes them.
    void ShowFencerInfo(CObjectHandle battle) override;
    void HideFencerInfo() override;
    CFencingHud* GetFencerPanel(int side) const { return m_fencers[side & 1].get(); }

private:
    void DestroyBars();
    std::unique_ptr<CTopMenuBar> m_topMenuBar;
    std::unique_ptr<CBaseControl> m_screenMessage;
    // Not owned: the interface bar's tab window while it is the sea-battle page.
    CTabControl* m_battlePage = nullptr;
    std::unique_ptr<CFencingHud> m_fencers[2];
    std::unique_ptr<CBaseControl> m_fencerTemplate;
    bool m_promptFree = true;

public:
    // The town's building windows, their pages' contents and the interior videos ------------
    // The windows of one building or of the town; each replaces the building window open before.
    void OpenInhabitantsInfo() override;
    void OpenTownInfo(CObjectHandle town) override;
    void OpenPoliticalMap();
    void OpenEnterpriseMenu(std::uint8_t kind, CObjectHandle building) override;
    void OpenResidenceInfo(CObjectHandle building) override;
    void OpenSpecialBuildingInfo(std::uint8_t kind, CObjectHandle building) override;
    void OpenWarehouse(CObjectHandle building) override;
    void OpenEnemyWarehouse() override;
    void ShowWarehouseCapacity();
    void OpenPalaceWarehouse() override;
    void OpenShipyard() override;
    void OpenAutoTradeRoutes() override;
    // The repair page of the shipyard set to the player's selected convoy or ship.
    void PreselectRepair(CShipyardScreen& page);
    // The tabs of the enterprise and residence windows (information, buy or sell, demolish) by
    // whether the building is finished and whose it is; the school's and hospital's page.
    void FillEnterpriseTabs(std::uint8_t kind, CObjectHandle building);
    void FillResidenceTabs(CObjectHandle building, std::uint8_t kind);
    void FillSpecialBuildingInfo(std::uint8_t kind);
    // Asks whether the player's finished building is to be pulled down; Yes demolishes it and
    // the window closes at the next update.
    void ConfirmDemolition(CObjectHandle building);
    // What a panel's done signal asks for: the window rebuilt, or closed, at the next update
    // (never inside the panel's own signal).
    void RebuildBuildingWindowLater();
    void CloseBuildingWindowLater();
    void RunDeferredBuildingWork();
    // The tab window of the building window open now, and its page under the key (null: none).
    CTabControl* BuildingTabWindow() const override;
    CBaseControl* BuildingPage(std::int32_t key) const;
    // The panel values of the enterprise and residence windows' three pages.
    struct SBuildingPanel {
        std::int32_t mode = -1;  // 0 own, 1 another's, 2 sell, 3 buy, 4 demolish
        CStadtHandle town;
        std::uint8_t kind = 0;
        CHaendlerHandle owner;
        CGebaeudeHandle building;
    };
    const SBuildingPanel* BuildingPanel(int index) const;

    // The interior videos (`CInteriorVideos`); the interface bar's map panel is their player.
    void PlayVideo(int index, std::uint16_t flags) override;
    CInteriorVideos& Videos() { return m_videos; }
    const CInteriorVideos& Videos() const { return m_videos; }

    // The logbook, chronicle, convoy list and trade screen, the transfer windows and the harbour
    // click.
    // Tab keys of the trade screen and of the transfer window.
    enum : std::int32_t {
        TRADE_TAB_OFFICE = 0x11,
        TRADE_TAB_TRANSFER = 0x22,
        TRADE_TAB_CONVOY = 0x33,
        TRADE_TAB_PAGE_SWITCH = 0x44,
        TRANSFER_TAB_GOODS = 48042,
        TRANSFER_TAB_CARGO = 48076,
        TRANSFER_TAB_SHIPS = 0xee00,
        TRANSFER_TAB_HARBOUR_SHIPS = 1
    };
    // Each does nothing while its window is open.
    void OpenLogbook() override;
    void OpenChronicle() override;
    void OpenConvoyList() override;
    // Town 0 is the in-game screen's town. Opens only with an office of the player's there or a
    // convoy of the player's lying there, and the reputation to trade in the town.
    void OpenTradeScreen(std::uint32_t town);
    // The trade screen's tab rule: closes it when neither office nor convoy is left (or the
    // reputation is lost), else enables the tabs whose parties exist.
    void UpdateTradeTabs();
    void OnLogbookTabChanged(int key, int);
    void OnChronicleTabChanged(int key, int);
    void OnConvoyListTabChanged(int key, int);
    void OnTradeTabChanged(int key, int);
    void OnTransferTabChanged(int key, int);
    void OnConvoyListSelect(std::uint32_t convoy);
    void OnProblemTownChosen(std::uint32_t town);
    void CloseLogbook();
    // Shows or hides the logbook's window while the logbook is open (a page that opens a window
    // of its own over it hides it meanwhile).
    void ShowSubWindow(bool show) override;
    void CloseChronicle();
    void CloseConvoyList();
    void CloseTradeScreen();
    void CloseTransfer();
    // The transfer windows; each returns the window (an open one as it is).
    CTabControl* OpenGoodsTransfer(std::uint32_t town, std::uint32_t convoy);
    CTabControl* OpenShipTransfer(std::uint32_t town, std::uint32_t convoy) override;
    // Null when a transfer window is open or the kind is 0 or 3.
    CTabControl* OpenTransfer(std::uint32_t convoy1, std::uint32_t convoy2, int kind, int tab);
    // Whether the transfer window may close now; asks (or refuses an overload) after a battle.
    bool EndTransfer();
    void OnTransferCloseButton(CGenericDialog* box);
    // A convoy or ship of the town view's harbour clicked (primary: the first button).
    void OnHarbourClick(std::uint32_t handle, bool primary) override;
    // The notice that a convoy under repair trades no ships with the harbour.
    void ShowHarbourRepairNotice() override;
    // The control interface shows the town's harbour (or nothing for the empty handle).
    void ShowHarbourInControlInterface(CObjectHandle town) override;
    // The open windows' refresh, run by Update.
    void UpdateTradeWindows();
    STradeWindowState& TradeWindows();
    // The interface bar's map panel (GameMenuMapPanel.cpp): shown as the view mode asks, and
    // told of a convoy that the sea map now shows. Nothing without the bar.
    void ShowMapPanelForView(int viewMode) override;
    // The map panel's frame of the part the view shows, on or off in its mode.
    void EnableMapViewFrame(int mode, bool on);
    void AddMapPanelConvoy(CObjectHandle convoy) override;
    // The interior videos' player: the map panel's video view, its end heard by the videos.
    void ConnectVideoPlayer();
    // The ship information panels over the town view's harbour ships: made for the town view on
    // the first ask (null in other views), run once a drawn frame, and gone when the view goes.
    CShipInfoOverlay* GetShipInfo(CObjectHandle handle) override;
    // The panels over the ships of the battle in the town view (view mode 4), made anew.
    CShipInfoOverlay* GetTownBattleShipInfo(CGameScreen& screen, CObjectHandle battle);
    void UpdateShipInfo() override;
    void ClearShipInfo() override;
    CShipInfoOverlay* ShipInfo() const override { return m_shipInfo.get(); }

    // The battle dialogs (`CMenuBattleDialogs`). The encounter dialog in its four kinds: a
    // meeting at sea (the other convoy, the player's, whether he attacks), a town attack, a
    // hideout attack and an encounter in which the player is caught; each closes the other
    // windows first, is modal and returns the dialog (an open one unchanged), null when its
    // screen cannot be built. Escape and closing all windows leave it: its question closes it.
    CBattleEncounterDialog* OpenBattleEncounterDialog(std::uint32_t other, std::uint32_t player, std::uint32_t attacks);
    CBattleEncounterDialog* OpenTownAttackDialog(std::uint32_t town, std::uint32_t player);
    CBattleEncounterDialog* OpenIslandAttackDialog(std::uint32_t island, std::uint32_t player);
    CBattleEncounterDialog* OpenEvadeDialog(std::uint32_t other, std::uint32_t player);
    void CloseBattleEncounterDialog();
    CBattleEncounterDialog* BattleEncounterDialog() const;
    // The town battle's troops dialog of a town and the player's attacking convoy: the open one
    // unchanged, else the other windows closed and a new one filled, modal; null when its screen
    // cannot be built. Like the encounter its question closes it.
    CTownBattleTroopsDialog* OpenBattleTroopsDialog(std::uint32_t town, std::uint32_t convoy);
    void CloseBattleTroopsDialog();
    CTownBattleTroopsDialog* BattleTroopsDialog() const;
    // The battle end dialog: null while one is open or when it cannot be built; it leaves the
    // other windows open. Its close button closes it.
    CBattleEndDialog* OpenBattleEndDialog();
    void CloseBattleEndDialog();
    CBattleEndDialog* BattleEndDialog() const;
    // The hideout information of an island (a handle of another type counts as no island); not
    // modal; nothing while one is open.
    void OpenPirateHideoutInfo(std::uint32_t island) override;
    void ClosePirateHideoutInfo();
    CPirateHideoutInfo* PirateHideoutInfo() const;
    // The artefact display (an open one as it is) with its close button; modal. The caller
    // chooses the artefact and the kind. Null when it cannot be built.
    CArtifactDisplay* OpenArtefactDisplay() override;
    void CloseArtefactDisplay() override;
    CArtifactDisplay* ArtefactDisplay() const;
    // Run once when the transfer window closes next (the question that opened it answers then).
    std::function<void()> onTransferClosed;

private:
    void FireTradeEvent(int sub, std::int32_t value1, std::int32_t value2);
    CTabControl* OpenTransferWindow(bool lockKeys);
    void JettisonExcess();
    std::unique_ptr<STradeWindowState> m_tradeWindows;
    sigc::connection m_videoEnded;
    std::unique_ptr<CShipInfoOverlay> m_shipInfo;

    std::vector<std::unique_ptr<CGenericDialog>> m_boxes;
    CMenuHelpWindow m_help;
    std::unique_ptr<CInterfaceBar> m_interfaceBar;
    std::map<int, SMenuState> m_open;
    struct SWindow {
        std::function<void()> close;
        bool modal = false;
        bool open = false;
    };
    std::array<SWindow, WINDOW_COUNT> m_windows{};
    int m_openWindows = 0;
    int m_modalWindows = 0;
    // The right button is down, and it was down when a window last opened.
    bool m_rightHeld = false;
    bool m_rightHeldAtOpen = false;
    // Cut when the menu dies, so that a late close request of a box reaches nothing.
    std::shared_ptr<bool> m_alive;
    // The building windows' own objects.
    std::shared_ptr<STownWindows> m_townWindows;
    // The menu's parts, each with a job of its own; they work on the menu's window table and
    // counts.
    friend class CMenuBattleDialogs;
    CMenuBattleDialogs m_battleDialogs{*this};
    CInteriorVideos m_videos;
};
