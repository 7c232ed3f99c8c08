// The small map in the corner of the interface bar. It shows one of four views: the map of the
// current town (1), a minimap of the whole sea map with towns, hideouts, sea markers, convoys and
// the frame of the visible part (2), a minimap of the running sea battle (3), or a building's
// video (4). Clicks and drags on the minimaps scroll the big views, ask to enter a town or to
// send the selection to a town, an island or a point of the sea; the panel also draws the trade
// route of one convoy for the logbook.
#pragma once

#include "Frontend2D/Drawables/CBaseControl.h"

#include "Simulation/Templates/CObjectHandle.h"

#include "Src/CPoint.h"
#include "Src/CRect.h"

#include <sigc++/sigc++.h>

#include <cstdint>
#include <string>

class CIconButton;
class CMinimap;
class CTownMap;

namespace NVelLib {
class CVideoMVX;
}

class CMapPanel : public CBaseControl {
public:
    static constexpr const char* SCREEN = "scripts/map_800x600.screen";
    static constexpr const char* SEA_IMAGE = "images\\Minimap_BG.aim";
    static constexpr const char* BATTLE_IMAGE = "images\\Minimap_Wasser.aim";
    static constexpr int SEA_WIDTH = 4864;
    static constexpr int SEA_HEIGHT = 3840;
    static constexpr int BATTLE_WIDTH = 8000;
    static constexpr int BATTLE_HEIGHT = 8000 * 21 / 34;
    enum : int { MODE_NONE = 0, MODE_TOWN = 1, MODE_SEA = 2, MODE_BATTLE = 3, MODE_VIDEO = 4 };
    enum : int { BUTTON_LEFT = 1, BUTTON_RIGHT = 2 };
    static constexpr std::uint16_t FLAG_MARKED = 0x1000;
    static constexpr std::uint16_t FLAG_HOVERED = 0x2000;

    CMapPanel();
    ~CMapPanel() override;

    // Throws the screen's error, and the lookup error for a missing or mistyped "MAP_Select" or
    // "MAP_Video".
    void Create(NVelLib::CObject* parent) override;
    void Destroy() override;
    void Update() override;
    bool EventFilter(NVelLib::CObject* source, NVelLib::CEvent* event) override;

    void SetMode(int mode);
    int GetMode() const { return m_mode; }
    void OnSwitchClicked();
    void EnableSwitch(bool on);

    // Nothing without the video widget or when the video cannot be opened.
    void PlayVideo(const std::string& name, bool loop);
    void StopVideo();
    bool IsVideoActive() const { return m_videoActive; }
    void OnVideoFinished(int value);

    void SetViewFrameEnabled(int mode, bool on);
    bool IsViewFrameEnabled(int mode) const;
    // Mode 2: the sea map's top-left point; mode 3: the battle view's centre.
    void SetViewPosition(int x, int y);
    void SetBattleZoom(float zoom);

    void AddConvoyMarker(CObjectHandle convoy);
    void SetConvoyMarkerFlags(CObjectHandle convoy, std::uint16_t flags);
    void SetShipMarkerFlags(CObjectHandle ship, std::uint16_t flags);
    void RemoveShipMarker(CObjectHandle ship);
    bool HasShipMarker(CObjectHandle ship) const;

    void SetRouteConvoy(CObjectHandle convoy) { m_routeConvoy = CConvoyHandle(convoy); }
    void ShowRoute(bool show, std::uint32_t colour);
    // Draws the route convoy's route again in the colour last given.
    void DrawRoute() { ShowRoute(true, m_routeColour); }

    void UpdateSeaMap();
    void UpdateBattleMap();

    CMinimap* GetSeaMinimap() const { return m_seaMap; }
    CMinimap* GetBattleMinimap() const { return m_battleMap; }
    CTownMap* GetTownMap() const { return m_townMap; }
    CIconButton* GetSwitchButton() const { return m_switch; }
    NVelLib::CVideoMVX* GetVideo() const { return m_video; }
    NVelLib::CDrawable* GetEventDrawable() const { return m_eventDrawable; }
    CStadtHandle HoveredTown() const { return m_hoveredTown; }
    CStadtHandle PressedTown() const { return m_pressedTown; }
    std::uint32_t HoveredIsland() const { return m_hoveredIsland; }
    const NVelLib::CRect& DisplayRect() const { return m_display; }
    std::uint32_t RouteColour() const { return m_routeColour; }

    sigc::signal<void(int, int)> ScrollSeaMap;
    sigc::signal<void(int, int)> ScrollBattleView;
    sigc::signal<void(NVelLib::CPoint, int)> MapClicked;
    sigc::signal<void(CStadtHandle)> TownEnterRequested;
    sigc::signal<void(CStadtHandle)> TownTargetClicked;
    sigc::signal<void(int)> VideoFinished;

    // The battle view's zoom for mode 3 (the sea battle's display when none is set).
    float BattleViewZoom() const;

private:
    void ShowViews(bool sea, bool battle, bool town);
    void AddShipMarker(CObjectHandle ship, std::int32_t x, std::int32_t y);
    void OnSeaMouse(int type, int buttons, bool overPressed, NVelLib::CPoint world);
    void OnBattleMouse(int type, int buttons, NVelLib::CPoint world);
    static std::uint8_t ConvoyKind(const class CKonvoi& convoy);

    int m_mode = MODE_NONE;
    int m_modeBeforeVideo = MODE_NONE;
    CStadtHandle m_hoveredTown;
    CStadtHandle m_pressedTown;
    std::uint32_t m_hoveredIsland = 0;
    bool m_leftPressed = false;
    bool m_rightPressed = false;
    NVelLib::CDrawable* m_eventDrawable = nullptr;
    NVelLib::CVideoMVX* m_video = nullptr;
    CMinimap* m_seaMap = nullptr;
    CMinimap* m_battleMap = nullptr;
    CTownMap* m_townMap = nullptr;
    CIconButton* m_switch = nullptr;
    CConvoyHandle m_routeConvoy;
    std::uint32_t m_routeColour = 0;
    NVelLib::CRect m_display;
    bool m_videoLoops = false;
    bool m_videoActive = false;
    bool m_seaFrame = false;
    bool m_battleFrame = false;
    float m_battleZoom = 1.0f;
    NVelLib::CPoint m_loggedFrame{-100000, -100000};
    CStadtHandle m_townShown;
};
