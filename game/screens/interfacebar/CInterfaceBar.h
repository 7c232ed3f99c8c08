// The interface bar along the foot of the in-game screen. It carries the player's experience
// bar and creates on demand, under its own root, the control interface of the selection, the
// tab window into which the town menu's buildings put their pages, the shared button panel whose
// templates give every tab button its look, and the message panel. It hands the in-game
// selection to the control interface and moves the player's messages from the message system
// into the message panel, beside the current mission's text.
#pragma once

#include "Frontend2D/Drawables/CBaseControl.h"

#include "Simulation/Templates/CObjectHandle.h"

#include "Src/CPoint.h"
#include "Src/CRect.h"

#include <sigc++/sigc++.h>

#include <array>
#include <cstdint>
#include <memory>

class CControlInterface;
class ITownMenu;
class CLandBattleHud;
class CMapPanel;
class CMessagePanel;
class CTabControl;
class CXPBar;

class CInterfaceBar : public CBaseControl {
public:
    static constexpr const char* SCREEN = "InterfaceBar_800x600.screen";
    static constexpr const char* XP_SCREEN = "XP_BALKEN_800x600.screen";
    static constexpr const char* BUTTON_PANEL_SCREEN = "INTERFACE_BUTTON_PANEL_800x600.screen";
    static constexpr const char* TAB_WINDOW_SCREEN = "INTERFACE_TAB_WINDOW_800x600.screen";
    static constexpr const char* XP_HIGHLIGHT = "scripts\\Tm2_XpBar_hl.anim";
    static constexpr int TOP_RANK = 16;
    enum : int { TAB_BARE = 0, TAB_FRAMED = 1, TAB_IN_SLOT = 2 };

    CInterfaceBar();
    ~CInterfaceBar() override;

    // Throws the trader handle's error when there is no player.
    void Create(NVelLib::CObject* parent) override;
    void Update() override;
    void Reset() override;
    void Destroy() override;

    void CreateButtonPanel();
    void OpenTabWindow(int mode, const NVelLib::CPoint* position, const NVelLib::CRect* size);
    void ShowTabWindow(bool show);
    void CloseTabWindow();
    void CreateControlInterface();
    void ShowControlInterface(bool show);
    void CreateMessagePanel();
    void ShowMessagePanel(bool show);
    // The map panel at the layout's map place, its requests going to the in-game screen.
    void CreateMapPanel();
    // Mode 0 hides the map panel; another mode shows it in that mode with its view frame on,
    // mode 2 framing the sea map's visible part. Then the view signals are reconnected.
    void ShowMapPanel(int mode);
    // The map panel as the in-game screen's view mode shows it: the sea minimap on the sea map,
    // the town map (its switch enabled) in the town, the battle minimap in the sea battle, the
    // town map in the battles of the town view; hidden in the duel.
    void ShowMapPanelForView(int viewMode);
    void OnSeaMapScrolled(int x, int y);
    // The sea battle's view zoomed or moved: the battle map's frame follows.
    void OnSeaBattleViewChanged(float zoom, float x, float y);
    CMapPanel* GetMapPanel() const { return m_mapPanel.get(); }
    // The land-battle display in the control interface's place for the battle; nothing when one
    // is open. Closing it shows the control interface again.
    void OpenLandBattleHud(CBattleHandle battle);
    void CloseLandBattleHud();
    CLandBattleHud* GetLandBattleHud() const { return m_landBattleHud.get(); }
    // The message panel's hourglass follows the land battle's steps towards its limit; the last
    // ten seconds are counted down in its text.
    void UpdateLandBattleTimer();
    void ShowXpBar(bool show);
    void PlaceXpBar();
    void UpdateXpBar();
    void UpdateMissionText();
    void ConnectViewSignals();
    void OnTabPageShown(int key);

    ITownMenu* owner = nullptr;

    CControlInterface* GetControlInterface() const { return m_controlInterface.get(); }
    CTabControl* GetTabWindow() const { return m_tabWindow.get(); }
    CBaseControl* GetButtonPanel() const { return m_buttonPanel.get(); }
    CMessagePanel* GetMessagePanel() const { return m_messagePanel.get(); }
    CBaseControl* GetXpControl() const { return m_xpControl.get(); }
    CXPBar* GetXpBar() const { return m_xpBar; }
    const std::u16string& XpToolTip() const { return m_xpTip; }
    bool IsTabWindowInSlot() const { return m_tabWindowInSlot; }
    // The number the next message gets in the panel (process-wide, from 1).
    static std::int32_t& NextMessageId();

private:
    void SetXpToolTip(const std::u16string& text);
    void OnConvoySelected(CConvoyHandle convoy);
    void OnConvoyDeselected(CConvoyHandle convoy);

    std::unique_ptr<CMapPanel> m_mapPanel;
    std::unique_ptr<CMessagePanel> m_messagePanel;
    std::array<sigc::connection, 7> m_connections;
    std::unique_ptr<CControlInterface> m_controlInterface;
    std::unique_ptr<CTabControl> m_tabWindow;
    std::unique_ptr<CBaseControl> m_buttonPanel;
    std::unique_ptr<CBaseControl> m_xpControl;
    NVelLib::CDrawable* m_xpAnchor = nullptr;
    CXPBar* m_xpBar = nullptr;
    bool m_tabWindowInSlot = false;
    std::u16string m_xpTip;
    std::unique_ptr<CLandBattleHud> m_landBattleHud;
    CBattleHandle m_landBattle;
};
