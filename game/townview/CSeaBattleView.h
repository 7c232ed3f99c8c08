// The running sea battle in 3D (drawable type 107, "CSeaBattleView"): the open sea, the ships as
// models of the data set, the cannon balls, the rocks, smoke, fire and splashes, seen through the
// tilted camera the town view shares, over the 8000-unit field at four zoom levels. It turns the
// player's mouse into broadsides and a steering target for the player's ship, moves the battle's
// ear with its camera, lays the coast scenery and the sea decoration the battle's field asks for
// (from the water detail 1 up), and shows each shot, splash and strike the battle reports. The sea
// battle's mode of the in-game screen makes one full-screen view named "SeaBattleView", binds it
// to the battle (SetBattle opens the scene), moves its camera and closes it when the battle ends.
#pragma once

#include "SeaBattle/CBulletArray.h"
#include "Simulation/Templates/CObjectHandle.h"
#include "townview/CShipRenderer.h"
#include "townview/CViewCamera.h"

#include "Src/CDrawable.h"
#include "Src/CPoint.h"

#include <array>
#include <cstdint>
#include <memory>

class CSeaBattle;
class CMirrorFeature;
class CLandscapeGrid;
class CSeaDecoration;
class CCameraMoveFeature;

class CSeaBattleView : public NVelLib::CDrawable, public IBallEvents {
public:
    static constexpr float FIELD = 8000.0f;
    static constexpr std::uint32_t TICK_MS = 40;
    static constexpr float ZOOM_FACTORS[4] = {0.5f, 1.0f, 2.0f, 3.0f};
    // The sea's colour behind the water.
    static constexpr std::uint32_t SEA_COLOUR = 0xFF163A56u;

    CSeaBattleView(const std::string& name, NVelLib::CObject* parent, int id);
    ~CSeaBattleView() override;

    static NVelLib::CDrawable* CreateFromFile(const std::string& name, NVelLib::CObject* parent,
                                              NVelLib::CVelFile& file);
    static NVelLib::CDrawable* CreateNew(const std::string& name, NVelLib::CObject* parent);
    using NVelLib::CDrawable::Initialized;

    const std::string& ClassName() const override;
    void OnCreate(NVelLib::CCreateEvent*) override {}
    void OnDestroy(NVelLib::CDestroyEvent* event) override;
    void OnDeviceReset(NVelLib::CDeviceResetEvent*) override {}
    void OnDraw(NVelLib::CDrawEvent* event) override;

    void SetBattle(CBattleHandle battle);
    CBattleHandle GetBattle() const { return m_battle; }
    bool Open();
    void Close();
    void ReleaseScene();
    void SetScreen(int width, int height, int yOffset, int bottomReserve);
    float GetBottomLimit() const;
    void SetViewport(float cx, float cy);
    float GetCenterX() const { return m_viewWidth * 0.5f + m_left; }
    float GetCenterY() const { return m_viewHeight * 0.5f + m_top; }
    void IncZoomLevel();
    void DecZoomLevel();
    bool StepZoom();
    int GetZoomLevel() const { return m_zoomLevel; }
    int GetTargetZoomLevel() const { return m_targetZoomLevel; }
    float GetZoom() const { return m_zoom; }
    // Mouse kinds: 0 left press (fires the loaded broadsides once a press), 1 left release,
    // 2 right press (the mouse steers the player's ship), 3 right release, 255 a move.
    void OnMouse(NVelLib::CPoint point, int kind);
    bool IsSteering() const { return m_steering; }
    // A timed camera move round a ship (the player's when none is given); 0 without a ship or
    // while one runs. The camera comes down from its height towards the ship, closes in and
    // turns three quarters round it (the other way for direction 0) over the duration.
    int StartCinematic(const CShipBase* ship, std::uint8_t direction, std::uint32_t durationMs);
    bool IsCinematic() const { return m_cinematic; }
    // The camera of the move at time now: its view and projection; false when none runs.
    bool CinematicCamera(std::uint32_t now, SCameraMatrix& view, SCameraMatrix& projection) const;
    // The battle's end scene asks the view to follow the ship of the slot (mode, time).
    void FollowShip(std::uint8_t slot, std::uint32_t mode, std::uint32_t time);
    // The screen point (view's own pixels) of the world point (x, 0, z).
    NVelLib::CPoint ProjectToScreen(float x, float z) const;
    // The view point of a world point of the field.
    float WorldToViewY(float z) const;
    float ViewToWorldY(float y) const;
    float FieldWidth() const { return m_fieldWidth; }
    float FieldHeight() const { return m_fieldHeight; }
    float Left() const { return m_left; }
    float Top() const { return m_top; }

    // The frame's work without drawing: the 40 ms steps and the ships' models placed.
    void Animate(std::uint32_t now);
    std::uint32_t NextTick() const { return m_nextTick; }
    bool IsOpen() const { return m_open; }
    int Ticks() const { return m_ticks; }
    const CShipRenderer& Renderer() const { return m_renderer; }
    // The coast scenery and the sea decoration of the scene (null at the lowest water detail).
    const CLandscapeGrid* CoastScenery() const { return m_coastScenery; }
    const CSeaDecoration* Decoration() const { return m_decoration; }
    // The end scene's camera-move object, made by the first move of the scene.
    const CCameraMoveFeature* CameraMove() const { return m_cameraMove; }
    CSeaBattle* ResolveBattle() const;
    // The shots, splashes and strikes shown so far.
    int Shots() const { return m_shots; }
    int Splashes() const { return m_splashes; }
    int Strikes() const { return m_strikes; }

    // IBallEvents
    void OnBattleStep() override;
    void OnShot(const SVec3& from, std::uint8_t munition) override;
    void OnSplash(const SVec3& at) override;
    void OnCoastHit(const SVec3& at) override;
    void OnStrike(const SVec3& at, std::uint8_t slot, bool hull) override;
    void OnTrail(const SVec3& at, bool rocket) override;
    void OnTowerDamage(std::uint8_t column, std::uint8_t row, float percent) override;

private:
    void HandCamera();
    void Listen(CSeaBattle* battle, bool on);

    CBattleHandle m_battle;
    CShipRenderer m_renderer;
    CMirrorFeature* m_mirror = nullptr;
    CLandscapeGrid* m_coastScenery = nullptr;
    CSeaDecoration* m_decoration = nullptr;
    CCameraMoveFeature* m_cameraMove = nullptr;
    int m_yOffset = 0;
    float m_width = 800, m_height = 600, m_halfHeight = 300, m_bottomReserve = 0;
    int m_zoomLevel = 1, m_targetZoomLevel = 1;
    float m_zoom = 1.0f;
    float m_centreX = 0, m_centreY = 0, m_left = 0, m_top = 0, m_viewWidth = 0, m_viewHeight = 0;
    float m_fieldWidth = 1.0f, m_fieldHeight = 1.0f;
    bool m_fireLatch = false, m_steering = false;
    float m_mouseX = 0, m_mouseY = 0;
    bool m_cinematic = false, m_shipCamera = false;
    std::uint32_t m_cinematicStart = 0, m_cinematicDuration = 0;
    std::uint8_t m_cinematicSlot = 0, m_cinematicDirection = 0;
    float m_cinematicFrom[3] = {}, m_cinematicZoom = 1.0f;
    std::array<float, 16> m_lastProjection{};
    bool m_cinematicDrawn = false;
    std::int32_t m_frameCounter = 0;
    std::array<float, 16> m_lastView{};
    std::uint32_t m_nextTick = 0;
    int m_ticks = 0;
    int m_shots = 0, m_splashes = 0, m_strikes = 0, m_hullStrikes = 0;
    bool m_open = false;
};
