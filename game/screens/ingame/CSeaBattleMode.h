// The sea battle's mode of the in-game screen (view mode 3): it puts the 3D sea-battle view on the
// whole display, binds it to the battle and takes the helm of the player's ship from the battle,
// passes the player's mouse to it (left press fires the loaded broadsides, the right button held
// steers towards the mouse, the wheel zooms), turns the player's keys into orders (Q and E fire
// the left and the right broadside, A sets more sail and Z less, F brings the camera back to
// the player's ship), and once a drawn frame runs the
// camera: the zoom's steps, the arrow keys' and the screen edges' scrolling, and otherwise the
// camera following the player's ship. It is the running battle's display for the battle map and
// the ship panels, whose panels over the ships it owns.
#pragma once

#include "Frontend2D/Drawables/CBaseControl.h"
#include "Simulation/Templates/CObjectHandle.h"
#include "screens/ingame/CShipInfoOverlay.h"
#include "screens/ingame/ISeaBattleDisplay.h"

#include <sigc++/sigc++.h>

#include <cstdint>
#include <functional>
#include <memory>

class CSeaBattleView;
class ITownMenu;
class CShipLocal;
class CConvoyShipSelection;
class CGenericDialog;

class CSeaBattleMode : public CBaseControl, public ISeaBattleDisplay {
public:
    static constexpr int MAX_SCROLL_STEP = 75;

    explicit CSeaBattleMode(ITownMenu* menu) : m_menu(menu) {}
    ~CSeaBattleMode() override;

    // Makes the full-display "SeaBattleView".
    void Create(NVelLib::CObject* parent) override;
    void CreateFromTemplate(const std::string&, NVelLib::CObject*) override {}
    void Destroy() override;
    void Show(bool visible) override;

    // Binds the view to the battle (opening its scene), takes the helm, puts the panels over the
    // ships and the camera on the player's ship.
    void SetBattle(CObjectHandle battle);
    CBattleHandle GetBattle() const { return m_battle; }
    // Edge scrolling on or off (the screen's input gates).
    void SetFlag(bool on) { m_edgeScroll = on; }
    NVelLib::CPoint GetCameraPos() const;
    float GetViewParam() const;
    CSeaBattleView* View() const;
    CShipInfoOverlay* ShipInfo() const { return m_shipInfo.get(); }

    void ScrollTo(float x, float y);
    void ScrollBy(int dx, int dy);
    // Whether the camera stays on the steered ship each frame.
    void SetFollow(bool on) { m_follow = on; }
    void CenterOnBattle();
    void CenterOnControlledShip();
    // The camera on the ship: its position turned into view coordinates.
    void CenterOnObject(const CShipLocal& ship);
    // The player's flag ship: the one steered, else the last of the player's own ships seen on
    // the field in slot order.
    void CenterOnFlagObject();
    void RaiseZoomLevel();
    void LowerZoomLevel();
    // The camera follows the player's ship until the player scrolls.
    bool IsFollowing() const { return m_follow; }
    void SetFollowing(bool on) { m_follow = on; }

    // The player's selection: a ship selected turns the wind rose to the steered ship's heading,
    // brings the camera to the ship while it follows and shows its panel; a ship deselected
    // hides its panel.
    void ConnectSelection(CConvoyShipSelection& selection);
    void DisconnectSelection();
    void OnShipSelected(CSchiffHandle ship);
    void OnShipDeselected(CSchiffHandle ship);
    // The leave question: without a box it asks whether to let the fleeing enemies go; with the
    // box (its yes) the battle lets them go and the box closes.
    void ShowLeavePopup(CGenericDialog* box);

    // Once a drawn frame: zoom, scrolling or following, the panels.
    void FrameUpdate(std::uint32_t frameMs);
    // A key of the battle; true when it was one.
    bool OnKey(unsigned key);
    // The player's orders by key in any sea battle shown (the open sea's or the harbour's): Q and
    // E fire the left and the right broadside, A sets more sail on the ship and Z less. True when
    // the key was one of them.
    static bool OrderByKey(CSeaBattle& battle, const CShipLocal* ship, unsigned key);
    // What a battle display shows of a slot's ship (false for an empty slot), and the slot of the
    // ship on the field nearest the mouse within half its length at the zoom (-1 for none),
    // shared by the sea battle's view and the town view's battle.
    static bool DescribeShip(const CSeaBattle* battle, std::uint8_t slot, SShip& out);
    static int PickNearest(const ISeaBattleDisplay& display, const CSeaBattle* battle, NVelLib::CPoint mouse,
                           float zoom);
    bool EventFilter(NVelLib::CObject* target, NVelLib::CEvent* event) override;

    // ISeaBattleDisplay
    CSeaBattle* SeaBattle() const override;
    bool Ship(std::uint8_t slot, SShip& out) const override;
    float Zoom() const override;
    float Scale() const override;
    bool Project(std::uint8_t slot, NVelLib::CPoint& screen) const override;
    int PickSlot(NVelLib::CPoint mouse) const override;
    bool IsBusy() const override { return View() == nullptr; }

    // Injected by the screen: a key held, the edge zone of the mouse (0 none, 1-8), whether view
    // input is blocked.
    std::function<bool(int)> keyHeld;
    std::function<int(NVelLib::CPoint)> edgeDirection;
    std::function<bool()> inputBlocked;
    // The camera moved (centre x, y) and the zoom changed (zoom, x, y).
    sigc::signal<void(float, float)> CameraMoved;
    sigc::signal<void(float, float, float)> ZoomChanged;

private:
    const CShipLocal* Steered() const;
    void EmitMoved();
    void ReportNearestEnemy(std::uint32_t frameMs);

    ITownMenu* m_menu;
    CBattleHandle m_battle;
    std::unique_ptr<CShipInfoOverlay> m_shipInfo;
    NVelLib::CPoint m_mouse{2, 2};
    int m_scrollStep = 20;
    bool m_edgeScroll = true;
    bool m_mouseSeen = false;
    std::uint32_t m_reportMs = 0;
    bool m_follow = true;
    bool m_filtering = false;
    bool m_captured = false;
    sigc::connection m_shipSelected, m_shipDeselected;
};
