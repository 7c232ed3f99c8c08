// The town view's mode of the in-game screen (view modes 2, 4 and 5): it puts the one town view
// on the display, shows the town the screen asks for, hands the view the mouse (move 255, left
// press 0 and release 1, right press 2 and release 3, double clicks 4 and 5) and runs the view's
// keyboard scrolling and zooming once per drawn frame. The town view itself outlives the mode.
#pragma once

#include "Frontend2D/Drawables/CBaseControl.h"

#include "Simulation/Templates/CObjectHandle.h"
#include "townview/CTownSceneHooks.h"

#include <cstdint>
#include <functional>
#include <memory>

class CGameScreen;
class CLightningView;
class IHarbourShips;

class CTownMode : public CBaseControl {
public:
    explicit CTownMode(CGameScreen& screen);
    ~CTownMode() override;

    // Makes the town view when there is none, sets it up for the screen's town with everything
    // loaded, sizes it to the display and puts it behind the other windows, hidden.
    void Create(NVelLib::CObject* parent) override;
    // Lets the view go: its input, its town; the view stays for the next time.
    void Destroy() override;
    // Destroy, and the town view goes too when this mode made it (the game's end): it belongs to
    // the window manager it was made in.
    void DestroyView();
    void Show(bool visible) override;
    // The town the view shows; false (logged) when it cannot show it.
    bool SetTown(CObjectHandle town);
    void ReleaseTown();
    CLightningView* View() const;
    // What lies in the view's harbour, for the ship information panels (null without a view).
    IHarbourShips* Harbour();

    bool EventFilter(NVelLib::CObject* target, NVelLib::CEvent* event) override;
    // The frame's keys: Page Down zooms in, Page Up out; the arrows, or else the screen's edge
    // zone under the mouse, scroll by 50 pixels a frame (opposite arrows cancel).
    void FrameUpdate();

    // Logs where a house of the view stands that the mouse picks there ("TownMode: house at X
    // Y", for the window tests); false when none in the middle of the view does.
    static bool LogHouseInView(CLightningView& view);
    // The same for the market hall ("TownMode: market hall at X Y").
    static bool LogMarketHallInView(CLightningView& view);
    // The town view's object code of the market hall.
    static constexpr std::uint32_t MARKET_HALL = 41;
    int FramesSeen() const { return m_framesSeen; }

    // Injected for tests: a key held, the window's focus, the frame's milliseconds.
    std::function<bool(int)> keyHeld;
    std::function<bool()> focused;
    std::function<unsigned()> frameMs;
    bool keyScroll = true;

private:
    bool Held(int vk) const;
    void LogHouses(CLightningView& view);

    CGameScreen& m_screen;
    // The town's 3D scene, its water and its fires, drawn for the view while the mode has it.
    CTownSceneHooks m_sceneHooks;
    std::unique_ptr<IHarbourShips> m_harbour;
    bool m_filtering = false;
    bool m_madeView = false;
    int m_houseLogFrames = -1;
    float m_checkedX = -1, m_checkedY = -1;
    int m_framesSeen = 0;
};
