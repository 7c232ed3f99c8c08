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
#include <string>

class CGameScreen;
class CLightningView;
class CSprechBlase;
class IHarbourShips;
class ISeaBattleDisplay;
namespace NVelLib {
class CTextBoxEx;
}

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
    // The battle fought in the view as the ship panels read it (null without a view).
    ISeaBattleDisplay* BattleDisplay();

    bool EventFilter(NVelLib::CObject* target, NVelLib::CEvent* event) override;
    // The frame's keys: Page Down zooms in, Page Up out; the arrows, or else the screen's edge
    // zone under the mouse, scroll by 50 pixels a frame (opposite arrows cancel).
    void FrameUpdate();

    // Logs where a house of the view stands that the mouse picks there ("TownMode: house at X
    // Y", for the window tests); false when none in the middle of the view, clear of the map
    // panel, does.
    static bool LogHouseInView(CLightningView& view);
    // The same for the market hall ("TownMode: market hall at X Y").
    static bool LogMarketHallInView(CLightningView& view);
    // The town view's object code of the market hall.
    static constexpr std::uint32_t MARKET_HALL = 41;
    int FramesSeen() const { return m_framesSeen; }

    // The battle fought at the shown place (view mode 4), empty otherwise.
    void SetBattle(CObjectHandle battle) { m_battle = CBattleHandle(battle); }
    CBattleHandle GetBattle() const { return m_battle; }
    // Centres the view on the ship the player steers in the battle (battle true; else the first of
    // the player's ships in it), or on the harbour (false).
    void CenterCamera(bool battle);
    // The view's markers of the battle's ships for the town map (the view's PlaceBattleMarkers):
    // made anew and placed (reset), or placed where the ships are now.
    void PlaceBattleMarkers(bool reset);
    // Where a ship of the shown battle stands on the display; false for none.
    bool BattleShipOnScreen(std::uint8_t slot, float& x, float& y) const;

    // The bubble over a clicked inhabitant: shown (it hides itself after the hide delay) or
    // hidden; placed centred on x with its bottom edge at y of the view; its text.
    void ShowInhabitantInfo(bool show);
    void PlaceInhabitantInfo(int x, int y);
    void SetInhabitantText(const std::u16string& text);
    CSprechBlase* InhabitantInfo() const { return m_info; }
    static constexpr unsigned INFO_HIDE_MS = 3000;
    static constexpr const char* INFO_NAME = "Stadt_Bewohner_Info";
    static constexpr const char* INFO_FONT = "fonts/sans14.fnt";

    // Injected for tests: a key held, the window's focus, the frame's milliseconds.
    std::function<bool(int)> keyHeld;
    std::function<bool()> focused;
    std::function<unsigned()> frameMs;
    // Injected for tests: the milliseconds clock of the bubble's hide delay.
    std::function<unsigned()> clockMs;
    bool keyScroll = true;

private:
    bool Held(int vk) const;
    void LogHouses(CLightningView& view);
    void LogInhabitant(CLightningView& view);
    // Whenever it changes: "TownMode: palace offer marker at X Y W H" while the palace's marker
    // shows, "TownMode: palace offer marker none" once it is gone.
    void LogPalaceMarker(const CLightningView& view);
    std::string m_palaceMarkerLogged;
    // Once a second in the battle: "TownMode: battle ship SLOT type T at X Y" for every ship shown.
    void LogBattleShips();
    bool CapsLockOn() const;
    CBattleHandle m_battle;
    unsigned m_shipsLoggedAt = 0;
    int m_inhabitantLogFrames = 0;

    // The town's 3D scene, its water and its fires, and the inhabitant's bubble.
    class CModeHooks : public CTownSceneHooks {
    public:
        explicit CModeHooks(CTownMode& mode) : m_mode(mode) {}
        void PlaceRemarkBubble(int x, int y) override { m_mode.PlaceInhabitantInfo(x, y); }
        void HideRemarkBubble() override;
        void ShowCitizenRemark(int x, int y) override;

    private:
        CTownMode& m_mode;
    };
    void CreateInhabitantInfo();
    // The bubble hides itself once its delay has passed.
    void StepInhabitantInfo();
    unsigned NowMs() const;
    CSprechBlase* LiveInfo() const;

    CGameScreen& m_screen;
    CModeHooks m_sceneHooks{*this};
    CSprechBlase* m_info = nullptr;
    std::weak_ptr<void> m_infoAlive;
    unsigned m_infoShownAt = 0;
    bool m_infoTimer = false;
    std::unique_ptr<IHarbourShips> m_harbour;
    std::unique_ptr<ISeaBattleDisplay> m_battleDisplay;
    bool m_filtering = false;
    bool m_madeView = false;
    int m_houseLogFrames = -1;
    float m_checkedX = -1, m_checkedY = -1;
    int m_framesSeen = 0;
};
