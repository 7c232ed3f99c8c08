/*
 * Shows a sea battle as a tilted 3D scene inside a 2D drawable and turns mouse input into shots
 * and steering. SetBattle stores a battle handle and Open builds camera, water, ships, scenery and
 * particles for it; ReleaseScene takes them down. OnDraw advances the animation, hands the
 * matrices to the renderer and paints the layers in order, while the battle reports shots and hits
 * through the event handlers. Positions move between screen pixels, view units (pixels times
 * m_zoom, counted from m_left and m_top) and ground x and z. SetViewport must run again after a
 * change of size or zoom, because it derives the visible rectangle.
 */
#include "townview/CSeaBattleView.h"

#include "Frontend2D/Drawables/GameDrawableTypes.h"
#include "SeaBattle/CParticleEffects.h"
#include "SeaBattle/CSeaBattle.h"
#include "Simulation/Battles/CBattleArray.h"
#include "services/CGameOptions.h"
#include "services/CSfxManager.h"
#include "services/CTM2ExtLoader.h"
#include "townview/CViewCamera.h"
#include "townview/CWaterSurface.h"

#include "Src/CEvent.h"
#include "Src/CRenderData.h"
#include "Src/VelLibEngine.h"

#include "OrvaneLogging.h"
#include "Vantorra.h"
#include "Win32Compat.h"

#include <algorithm>
#include <cmath>

namespace {

// Ties type number 107 to the two makers below: one reads the view from a file, the other makes a
// bare one.
const NGameDrawableTypes::CGameDrawableType g_type(107, &CSeaBattleView::CreateFromFile, &CSeaBattleView::CreateNew);

// Open and HandCamera must pass the same pair: m_fieldHeight is computed once from the resulting
// sine, while the camera is set anew for each frame.
constexpr float TILT_A = 34.0f, TILT_B = 21.0f;

// Gives the matrix as 16 consecutive floats, row by row, the form that SetMatrices and the saved
// copies in HandCamera use.
const float* Flat(const SCameraMatrix& m)
{
    return &m.m[0][0];
}

}  // namespace

CSeaBattleView::CSeaBattleView(const std::string& name, NVelLib::CObject* parent, int id)
    : NVelLib::CDrawable(name, parent, id)
{
    // Until the first mouse event the pointer counts as resting in the middle of the view.
    m_mouseX = m_width * 0.5f;
    m_mouseY = m_height * 0.5f;
}

// The battle keeps a plain pointer to this view as its listener, so the view has to detach before
// it goes. Running after OnDestroy does no harm, as ReleaseScene can be repeated.
CSeaBattleView::~CSeaBattleView()
{
    ReleaseScene();
}

NVelLib::CDrawable* CSeaBattleView::CreateFromFile(const std::string& name, NVelLib::CObject* parent,
                                                   NVelLib::CVelFile& file)
{
    return NGameDrawableTypes::CreateFromFile<CSeaBattleView>(name, parent, file);
}

NVelLib::CDrawable* CSeaBattleView::CreateNew(const std::string& name, NVelLib::CObject* parent)
{
    return NGameDrawableTypes::CreateRaw<CSeaBattleView>(name, parent);
}

const std::string& CSeaBattleView::ClassName() const
{
    static const std::string name = "CSeaBattleView";
    return name;
}

void CSeaBattleView::OnDestroy(NVelLib::CDestroyEvent* event)
{
    NVelLib::CDrawable::OnDestroy(event);
    ReleaseScene();
}

// The battle is looked up by its handle at each use instead of being kept as a pointer. An empty
// handle gives null, so callers must cope with having no battle.
CSeaBattle* CSeaBattleView::ResolveBattle() const
{
    return m_battle.IsEmpty() ? nullptr : g_Battles.GetSeaBattle(m_battle);
}

// Switching on replaces whatever listener the battle had. Switching off clears it only if it is
// still this view, so a listener that took over in the meantime stays in place.
void CSeaBattleView::Listen(CSeaBattle* battle, bool on)
{
    if (battle == nullptr)
        return;
    if (on)
        battle->Bullets().SetEvents(this);
    else if (battle->Bullets().Events() == this)
        battle->Bullets().SetEvents(nullptr);
}

void CSeaBattleView::SetBattle(CBattleHandle battle)
{
    GetSfxManager().SetMode(3);
    // Setting the same battle again keeps the open scene; only the sound mode above is applied
    // again. For another battle the release must come before m_battle is overwritten, since
    // ReleaseScene uses the old handle to detach.
    if (battle == m_battle && m_open)
        return;
    // A scene of an earlier battle goes before the next one is built.
    if (m_open)
        ReleaseScene();
    m_battle = battle;
    Open();
}

// Works without a battle too: water, renderer and effects are still set up, but there are no
// rocks, no coast scenery and no listener.
bool CSeaBattleView::Open()
{
    CSeaBattle* battle = ResolveBattle();
    const int detail = g_GameOptions.block.waterDetail;
    // The tilt comes first because the field's height in view units is its depth times the
    // camera's sine. With a sine of 0.5, a field 1000 deep would be 500 high.
    g_ViewCamera.SetTilt(TILT_A, TILT_B);
    m_fieldWidth = FIELD;
    m_fieldHeight = FIELD * g_ViewCamera.m_sin;
    g_ViewCamera.SetRange(m_fieldWidth, m_fieldHeight);
    g_ViewCamera.SetZoom(m_zoom);
    g_ViewCamera.SetPosition(1.0f, 1.0f);
    g_ViewCamera.UpdateView();
    // The battle is lit by the scene's first light.
    if (NVantorra::IObjectFactory* f = NVelLib::g_pEngineObjectFactory) {
        f->EnableLight(0, 1);
        f->ResetLight(0);
    }
    // The optional parts start as null and stay so when the loader, the setting or the detail
    // level rules them out. The drawing code tests each pointer, so a missing part is simply
    // skipped.
    m_mirror = nullptr;
    m_coastScenery = nullptr;
    m_decoration = nullptr;
    m_cameraMove = nullptr;
    CTM2ExtLoader* loader = ExistingExtLoader();
    // The reflection needs the loader, its setting and a water detail of at least 2. If its 512 x
    // 256 target can't be made, the scene goes on without a mirror.
    if (loader != nullptr && loader->GetBoolSetting("REFLECTION") && detail > 1) {
        m_mirror = dynamic_cast<CMirrorFeature*>(loader->CallFeature(5));
        if (m_mirror != nullptr && !m_mirror->CreateTarget(512, 256))
            m_mirror = nullptr;
    }
    CWaterSurface::Create(true, battle != nullptr, detail > 1);
    // The water lies over the whole field.
    if (g_pWaterSurface != nullptr && g_pWaterSurface->Water() != nullptr)
        g_pWaterSurface->Water()->Place(FIELD * 0.5f, FIELD * 0.5f, CWaterSurface::Size);
    m_renderer.Init(battle);
    m_renderer.SetDetail(g_GameOptions.block.shipDetail);
    // The scenery follows the battle's field: its rock level in the open sea, 255 at a coast.
    if (loader != nullptr && detail > 0 && battle != nullptr) {
        m_coastScenery = dynamic_cast<CLandscapeGrid*>(loader->CallFeature(7));
        if (m_coastScenery != nullptr)
            m_coastScenery->Setup(battle->GetKindOfField(), -1, 0, 0, 0, 0);
    }
    CParticleEffects::Create(battle);
    if (loader != nullptr && detail > 0) {
        m_decoration = dynamic_cast<CSeaDecoration*>(loader->CallFeature(10));
        if (m_decoration != nullptr)
            m_decoration->Init(5, 15, 5);
    }
    m_cinematic = false;
    m_shipCamera = false;
    // Ticks count from the opening, so Animate has no earlier time to catch up.
    m_nextTick = timeGetTime();
    if (NVantorra::IObjectFactory* f = NVelLib::g_pEngineObjectFactory)
        f->PrepareScene();
    if (battle != nullptr) {
        // A rock's index is also its slot in the renderer. Its two numbers are ground x and z, and
        // the height is 0.
        const float(*rocks)[2] = battle->Rocks();
        for (int i = int(battle->GetRockCount()) - 1; i >= 0; --i)
            m_renderer.ShowObstacle(i, true, rocks[i][0], 0.0f, rocks[i][1]);
        // Listening starts only now, when the water and the particles that the event handlers use
        // have been created.
        Listen(battle, true);
    }
    m_frameCounter = 0;
    m_lastView.fill(0.0f);
    m_open = true;
    NOrvane::Log().Write(
        4, ("SeaBattleView: the scene opens with " + std::to_string(battle ? battle->GetRockCount() : 0) + " rocks\n")
               .c_str());
    return true;
}

// The handle is cleared last, because ReleaseScene still needs it to find the battle and detach
// from it.
void CSeaBattleView::Close()
{
    GetSfxManager().SetMode(5);
    ReleaseScene();
    m_battle = CBattleHandle();
}

// Detaches before anything is taken down, so that no battle event reaches released effects. The
// m_open test makes a second call harmless, and m_battle is left as it was.
void CSeaBattleView::ReleaseScene()
{
    Listen(ResolveBattle(), false);
    if (!m_open)
        return;
    // All slots are hidden, not just the used ones: the battle may no longer be there to ask for
    // its rock count.
    for (int i = 0; i < CShipRenderer::ROCK_SLOTS; ++i)
        m_renderer.ShowObstacle(i, false, 0, 0, 0);
    m_renderer.Release();
    CWaterSurface::Release();
    if (m_mirror != nullptr)
        m_mirror->Release();
    m_mirror = nullptr;
    if (m_coastScenery != nullptr)
        m_coastScenery->Release();
    m_coastScenery = nullptr;
    if (m_decoration != nullptr)
        m_decoration->Release();
    m_decoration = nullptr;
    if (m_cameraMove != nullptr)
        m_cameraMove->Release();
    m_cameraMove = nullptr;
    CParticleEffects::Destroy();
    m_open = false;
}

void CSeaBattleView::SetScreen(int width, int height, int yOffset, int bottomReserve)
{
    g_ViewCamera.SetViewport(float(width), float(height));
    m_width = float(width);
    m_height = float(height);
    m_yOffset = yOffset;
    // Pixels from the offset origin to the middle of the screen: a height of 600 with an offset of
    // 20 gives 280. SetViewport scales it by the zoom.
    m_halfHeight = float(height) * 0.5f - float(yOffset);
    m_bottomReserve = float(bottomReserve);
}

float CSeaBattleView::GetBottomLimit() const
{
    return (m_height - m_bottomReserve) * m_zoom * 0.5f - float(m_yOffset);
}

// Takes the wanted centre in view units and keeps the visible rectangle inside the field. A camera
// move, or a centre that isn't finite, leaves the old centre, but size and limits are still worked
// out again.
void CSeaBattleView::SetViewport(float cx, float cy)
{
    if (!m_cinematic && !m_shipCamera && std::isfinite(cx) && std::isfinite(cy)) {
        m_centreX = cx;
        m_centreY = cy;
    }
    m_viewWidth = m_width * m_zoom;
    m_viewHeight = m_height * m_zoom;
    m_left = m_centreX - m_viewWidth / 2;
    m_top = m_centreY - m_halfHeight * m_zoom;
    // When an edge stops the view, the centre is moved along with it. With a view 400 wide, a
    // centre at 100 would put the left edge at -100; the edge becomes 0 and the centre 200.
    if (m_left < 0) {
        m_left = 0;
        m_centreX = m_viewWidth / 2;
    } else if (m_left + m_viewWidth > m_fieldWidth) {
        m_left = m_fieldWidth - m_viewWidth;
        m_centreX = m_fieldWidth - m_viewWidth / 2;
    }
    if (m_top < 0) {
        m_top = 0;
        m_centreY = m_halfHeight * m_zoom;
    } else if (m_top + m_viewHeight > m_fieldHeight) {
        m_top = m_fieldHeight - m_viewHeight;
        m_centreY = m_top + m_halfHeight * m_zoom;
    }
    // The sound listener lives in ground coordinates, so the centre's view height is turned back
    // into z.
    if (CSeaBattle* battle = ResolveBattle())
        battle->Bullets().Sound().SetListener(m_centreX, ViewToWorldY(m_centreY), m_zoom);
}

// Moves the target by one level, within 0 to 3. Requests are ignored while StepZoom is still on
// its way or a camera move holds the view.
void CSeaBattleView::IncZoomLevel()
{
    if (m_zoomLevel == m_targetZoomLevel && !m_cinematic && !m_shipCamera)
        m_targetZoomLevel = std::min(m_targetZoomLevel + 1, 3);
}

void CSeaBattleView::DecZoomLevel()
{
    if (m_zoomLevel == m_targetZoomLevel && !m_cinematic && !m_shipCamera)
        m_targetZoomLevel = std::max(m_targetZoomLevel - 1, 0);
}

// Goes one fifth of the distance between the two levels per call, so from 1.0 to 0.5 it takes
// steps of 0.1. Once the target is reached or passed, the zoom is set to it exactly and the level
// follows. Returns true whenever the zoom was stepped, so the caller can tell that the view
// rectangle is out of date.
bool CSeaBattleView::StepZoom()
{
    if (m_zoomLevel == m_targetZoomLevel)
        return false;
    const float from = ZOOM_FACTORS[m_zoomLevel], to = ZOOM_FACTORS[m_targetZoomLevel];
    m_zoom += (to - from) * 0.2f;
    if ((to > from && m_zoom >= to) || (to < from && m_zoom <= to)) {
        m_zoom = to;
        m_zoomLevel = m_targetZoomLevel;
    }
    return true;
}

// Kind 0 fires and 1 lifts the fire latch; 2 starts steering and 3 ends it. Any other kind only
// moves the pointer, which still steers while steering is on.
void CSeaBattleView::OnMouse(NVelLib::CPoint point, int kind)
{
    m_mouseX = float(point.x);
    m_mouseY = float(point.y);
    CSeaBattle* battle = ResolveBattle();
    switch (kind) {
    case 0:
        // The latch allows one shot per press: repeated events of kind 0 do nothing until kind 1
        // arrives.
        if (!m_fireLatch && battle != nullptr)
            battle->FirePlayerShip();
        m_fireLatch = true;
        break;
    case 1:
        m_fireLatch = false;
        break;
    case 2:
        m_steering = true;
        break;
    case 3:
        m_steering = false;
        // Leaves early so that letting go doesn't set one more target.
        return;
    default:
        break;
    }
    if (m_steering && battle != nullptr) {
        // The reverse of ProjectToScreen's plain route. With zoom 0.5 and the left edge at 100, a
        // pointer at 200 gives x = 200.
        const float x = m_zoom * m_mouseX + m_left;
        const float z = ViewToWorldY(m_zoom * (m_mouseY - float(m_yOffset)) + m_top);
        if (std::isfinite(x) && std::isfinite(z))
            battle->SetPlayerShipTarget(x, z);
    }
}

// A null ship stands for the one the battle says is controlled. Returns 0 if a move is already
// running or no local ship with a finite position is found.
int CSeaBattleView::StartCinematic(const CShipBase* ship, std::uint8_t direction, std::uint32_t durationMs)
{
    if (m_cinematic)
        return 0;
    CSeaBattle* battle = ResolveBattle();
    if (ship == nullptr && battle != nullptr)
        ship = battle->FindControlledShip();
    const auto* local = dynamic_cast<const CShipLocal*>(ship);
    if (local == nullptr || !std::isfinite(local->motion.x) || !std::isfinite(local->motion.y))
        return 0;
    // The ship is remembered by slot and looked up again for each frame, so no pointer to it is
    // held during the move.
    m_cinematicSlot = local->slot;
    m_cinematicDirection = direction;
    m_cinematicZoom = m_zoom;
    // The camera starts from the ground point under the screen's middle, where it looks now.
    m_cinematicFrom[0] = m_left + m_zoom * m_width * 0.5f;
    m_cinematicFrom[1] = 0.0f;
    m_cinematicFrom[2] = ViewToWorldY(m_top + m_zoom * (m_height * 0.5f - float(m_yOffset)));
    m_cinematicStart = timeGetTime();
    // At least 1 ms, because CinematicCamera divides by it.
    m_cinematicDuration = std::max<std::uint32_t>(durationMs, 1);
    m_cinematic = true;
    // ProjectToScreen keeps to the plain route until HandCamera has saved the move's first
    // matrices.
    m_cinematicDrawn = false;
    // The engine's camera-move object is made by the scene's first move and started for each.
    CTM2ExtLoader* loader = ExistingExtLoader();
    if (m_cameraMove == nullptr && loader != nullptr)
        m_cameraMove = dynamic_cast<CCameraMoveFeature*>(loader->CallFeature(4));
    // Without the engine's object the matrices from CinematicCamera carry the move alone, and that
    // counts as started.
    const bool started = m_cameraMove == nullptr || m_cameraMove->Start();
    NOrvane::Log().Write(4, ("SeaBattleView: the camera moves round the ship of slot " +
                             std::to_string(m_cinematicSlot) + " for " + std::to_string(m_cinematicDuration) + " ms\n")
                                .c_str());
    return started ? 1 : 0;
}

void CSeaBattleView::FollowShip(std::uint8_t slot, std::uint32_t mode, std::uint32_t time)
{
    const CSeaBattle* battle = ResolveBattle();
    const CShipLocal* ship = battle != nullptr ? battle->GetLocal(slot) : nullptr;
    if (ship != nullptr)
        StartCinematic(ship, std::uint8_t(mode), time);
}

// Builds the matrices of the running move for the given time; with no move it returns false and
// leaves both untouched. If the ship can't be found, the start point serves as the target, so the
// camera looks there while tilt, turn and zoom go on.
bool CSeaBattleView::CinematicCamera(std::uint32_t now, SCameraMatrix& view, SCameraMatrix& projection) const
{
    if (!m_cinematic)
        return false;
    const CSeaBattle* battle = ResolveBattle();
    const CShipLocal* ship = battle != nullptr ? battle->GetLocal(m_cinematicSlot) : nullptr;
    float target[3] = {m_cinematicFrom[0], 0.0f, m_cinematicFrom[2]};
    if (ship != nullptr && std::isfinite(ship->motion.x) && std::isfinite(ship->motion.y)) {
        target[0] = ship->motion.x;
        target[2] = ship->motion.y;
    }
    // Capped at 1, so after the duration the camera holds its final pose on the ship.
    const float t = std::min(float(now - m_cinematicStart) / float(m_cinematicDuration), 1.0f);
    // A cosine ease, slow at both ends. The root lets the position run ahead of the rest: at half
    // time s is about 0.5 and w about 0.71, so 71% of the way is covered with half of the turn
    // done.
    const float s = (1.0f - std::cos(3.1415f * t)) * 0.5f;
    const float w = std::sqrt(s);
    float at[3];
    for (int i = 0; i < 3; ++i)
        at[i] = m_cinematicFrom[i] + (target[i] - m_cinematicFrom[i]) * w;
    // The sine is 21/34, the ratio of the two tilt constants, or about 38 degrees. The move
    // flattens it to 0.4 radians, about 23 degrees.
    const float tilt0 = std::asin(0.6176470f);
    const float tilt = tilt0 + (0.4f - tilt0) * s;
    // The distance 475 x (0.75 - (0.75 - start zoom) x (1 - s)) of the move, as the ortho zoom.
    const float zoom = 0.75f - (0.75f - m_cinematicZoom) * (1.0f - s);
    // About 270 degrees over the whole move; direction 0 turns the negative way, any other value
    // the positive.
    const float turn = 4.7122498f * s * (m_cinematicDirection == 0 ? -1.0f : 1.0f);
    // The axes of the camera: forward looks down by the tilt, turned about the upright.
    const float ct = std::cos(tilt), st = std::sin(tilt), cp = std::cos(turn), sp = std::sin(turn);
    const float forward[3] = {ct * sp, -st, ct * cp};
    const float right[3] = {cp, 0.0f, -sp};
    // The cross product of forward and right. At turn 0 it gives (0, ct, st), which points upwards
    // as it should.
    const float up[3] = {forward[1] * right[2] - forward[2] * right[1], forward[2] * right[0] - forward[0] * right[2],
                         forward[0] * right[1] - forward[1] * right[0]};
    view = SCameraMatrix();
    // The axes stand in the columns because points are multiplied as rows from the left. The last
    // row moves the looked-at point to the camera's origin.
    for (int i = 0; i < 3; ++i) {
        view.m[i][0] = right[i];
        view.m[i][1] = up[i];
        view.m[i][2] = forward[i];
    }
    const auto dot = [&at](const float(&v)[3]) { return at[0] * v[0] + at[1] * v[1] + at[2] * v[2]; };
    view.m[3][0] = -dot(right);
    view.m[3][1] = -dot(up);
    view.m[3][2] = -dot(forward);
    view.m[3][3] = 1.0f;
    // The camera's orthographic projection at the move's zoom, deep enough for the whole field.
    projection = CViewCamera::BuildOrtho(m_width * zoom, m_height * zoom, -5500.0f, 5500.0f);
    return true;
}

// View y runs downwards: z = 0 lies at m_fieldHeight, the bottom edge, and the far end of the
// field at 0.
float CSeaBattleView::WorldToViewY(float z) const
{
    return m_fieldHeight - z * g_ViewCamera.m_sin;
}

// The inverse of WorldToViewY; a sine of 0 gives 0 instead of a division by zero.
float CSeaBattleView::ViewToWorldY(float y) const
{
    const float s = g_ViewCamera.m_sin;
    return s != 0.0f ? (m_fieldHeight - y) / s : 0.0f;
}

// Finds the pixel of a ground point at height 0. Results that aren't finite become a point far off
// the screen, and the others are clamped before rounding so that they fit an int.
NVelLib::CPoint CSeaBattleView::ProjectToScreen(float x, float z) const
{
    if (m_cinematicDrawn) {
        // Through the moving camera of the last frame drawn.
        float v[4] = {}, c[4] = {};
        const float p[4] = {x, 0.0f, z, 1.0f};
        for (int j = 0; j < 4; ++j)
            for (int i = 0; i < 4; ++i)
                v[j] += p[i] * m_lastView[std::size_t(i * 4 + j)];
        for (int j = 0; j < 4; ++j)
            for (int i = 0; i < 4; ++i)
                c[j] += v[i] * m_lastProjection[std::size_t(i * 4 + j)];
        const float wv = c[3] != 0.0f ? c[3] : 1.0f;
        // Clip coordinates run from -1 to 1 with y upwards, hence the flip: (0, 0) lands in the
        // middle of the view.
        const float sx = (c[0] / wv + 1.0f) * 0.5f * m_width, sy = (1.0f - c[1] / wv) * 0.5f * m_height;
        if (!std::isfinite(sx) || !std::isfinite(sy))
            return NVelLib::CPoint(-100000, -100000);
        return NVelLib::CPoint(int(std::lround(std::clamp(sx, -100000.0f, 100000.0f))),
                               int(std::lround(std::clamp(sy, -100000.0f, 100000.0f))));
    }
    // Where the frame's camera puts the point: the view's left and top corner at the zoom.
    const float sx = (x - m_left) / m_zoom;
    const float sy = (WorldToViewY(z) - m_top) / m_zoom + float(m_yOffset);
    if (!std::isfinite(sx) || !std::isfinite(sy))
        return NVelLib::CPoint(-100000, -100000);
    return NVelLib::CPoint(int(std::lround(std::clamp(sx, -100000.0f, 100000.0f))),
                           int(std::lround(std::clamp(sy, -100000.0f, 100000.0f))));
}

// Runs the scene in fixed steps of TICK_MS, as many as the elapsed time calls for, then updates
// the renderer from the battle once.
void CSeaBattleView::Animate(std::uint32_t now)
{
    if (!m_open)
        return;
    // The signed difference keeps the comparison right when the millisecond clock wraps round.
    while (std::int32_t(now - m_nextTick) > 0) {
        // A lag of more than a second is dropped: the schedule jumps to now, this pass does a
        // single tick and the loop ends.
        if (now - m_nextTick > 1000)
            m_nextTick = now;
        m_nextTick += TICK_MS;
        ++m_ticks;
        CWaterSurface::Step();
        CParticleEffects::Tick();
        if (m_cameraMove != nullptr)
            m_cameraMove->Tick();
        if (m_decoration != nullptr)
            m_decoration->Tick();
    }
    if (const CSeaBattle* battle = ResolveBattle())
        m_renderer.Update(*battle);
}

void CSeaBattleView::HandCamera()
{
    // The camera is a global object that others may have changed, so all its settings are applied
    // again, with UpdateView last to work out the matrices.
    g_ViewCamera.SetViewport(m_width, m_height);
    g_ViewCamera.SetRange(m_fieldWidth, m_fieldHeight);
    g_ViewCamera.SetTilt(TILT_A, TILT_B);
    g_ViewCamera.SetPosition(m_centreX, m_centreY);
    g_ViewCamera.SetZoom(m_zoom);
    g_ViewCamera.UpdateView();
    SCameraMatrix view = g_ViewCamera.m_view, projection = g_ViewCamera.m_projection;
    float nearPlane = g_ViewCamera.m_near;
    // A running camera move replaces the tilted camera's matrices.
    m_cinematicDrawn = CinematicCamera(timeGetTime(), view, projection);
    // Matches the near plane of the projection that CinematicCamera builds.
    if (m_cinematicDrawn)
        nearPlane = -5500.0f;
    // Kept so that ProjectToScreen can place points exactly as this frame shows them.
    std::copy(Flat(view), Flat(view) + 16, m_lastView.begin());
    std::copy(Flat(projection), Flat(projection) + 16, m_lastProjection.begin());
    if (NVantorra::IRenderer3D* r = NVelLib::g_pRenderer3D)
        r->SetMatrices(Flat(projection), Flat(view), nearPlane);
}

void CSeaBattleView::OnDraw(NVelLib::CDrawEvent* event)
{
    // The base class's drawing may end with this view destroyed. The token is tested before
    // m_open, since no member may be touched after that.
    const std::weak_ptr<void> alive = AliveToken();
    NVelLib::CDrawable::OnDraw(event);
    if (alive.expired() || !m_open)
        return;
    Animate(timeGetTime());
    NVelLib::CRenderData* data = event->RenderData();
    NVantorra::IRenderer2D* r2d = data ? data->m_pRenderer2D : nullptr;
    NVantorra::IDevice* device = NVelLib::g_pEngineDevice;
    if (r2d == nullptr || device == nullptr || NVelLib::g_pRenderer3D == nullptr)
        return;
    // The 2D batch is closed before 3D drawing and opened again at the end. The early returns all
    // lie above this line, so the pair stays balanced.
    r2d->EndBatch();
    NVantorra::Viewport viewport;
    viewport.x = data->m_origin.x;
    viewport.y = data->m_origin.y;
    viewport.width = int(m_width);
    viewport.height = int(m_height);
    const NVantorra::Viewport before = device->GetViewport();
    device->SetViewport(viewport);
    device->Clear(NVantorra::CLEAR_TARGET | NVantorra::CLEAR_ZBUFFER, SEA_COLOUR, 1.0f, 0);
    HandCamera();
    // The reflection is drawn first because the water needs it later in the frame. The mirror
    // plane passes through the origin facing up, which is the water level, and only the renderer's
    // objects are drawn into it.
    if (m_mirror != nullptr) {
        const float point[4] = {0, 0, 0, 1}, normal[4] = {0, 1, 0, 0};
        m_mirror->Begin(point, normal);
        m_frameCounter = 2;
        m_renderer.Draw();
        m_mirror->End();
    }
    --m_frameCounter;
    // m_zoom is view units per pixel, while the scenery takes the inverse scale: 0.5 becomes 2.
    if (m_coastScenery != nullptr)
        m_coastScenery->Draw(r2d, m_left, m_top, m_zoom > 0 ? 1.0f / m_zoom : 1.0f);
    if (m_decoration != nullptr)
        m_decoration->Draw();
    CWaterSurface::Draw(m_mirror);
    m_renderer.Draw();
    if (m_cameraMove != nullptr)
        m_cameraMove->Draw();
    CParticleEffects::Draw();
    device->SetViewport(before);
    r2d->BeginBatch();
}

// Follows the battle's own steps, unlike CWaterSurface::Step, which Animate drives by the clock.
void CSeaBattleView::OnBattleStep()
{
    CWaterSurface::Tick();
}

void CSeaBattleView::OnShot(const SVec3& from, std::uint8_t munition)
{
    (void)munition;
    if (++m_shots == 1)
        NOrvane::Log().Write(4, "SeaBattleView: a shot is fired, the first of the battle\n");
    CParticleEffects::Spawn(from, CParticleEffects::SMOKE, 1.5f);
}

void CSeaBattleView::OnSplash(const SVec3& at)
{
    ++m_splashes;
    CParticleEffects::Spawn(at, CParticleEffects::SPLASH, 1.0f);
    // The impulse is given at height 0, the water's level, whatever height the splash was reported
    // at.
    CWaterSurface::AddImpulse(at.x, 0.0f, at.z);
}

void CSeaBattleView::OnCoastHit(const SVec3& at)
{
    CParticleEffects::Spawn(at, CParticleEffects::CHIMNEY, 1.0f);
    CParticleEffects::Spawn(at, CParticleEffects::COAST_HIT, 1.0f);
}

void CSeaBattleView::OnTowerDamage(std::uint8_t /*column*/, std::uint8_t /*row*/, float /*percent*/)
{
    // The open sea has no gun towers: only the town view draws them.
}

void CSeaBattleView::OnStrike(const SVec3& at, std::uint8_t slot, bool hull)
{
    ++m_strikes;
    if (hull) {
        // Keeps the log short: hull hits 1, 25, 50 and so on are written, while the effect below
        // appears for each strike.
        if (++m_hullStrikes == 1 || m_hullStrikes % 25 == 0)
            NOrvane::Log().Write(4, ("SeaBattleView: a ship is hit in the hull (slot " + std::to_string(slot) + ", " +
                                     std::to_string(m_hullStrikes) + " hits)\n")
                                        .c_str());
    }
    CParticleEffects::SpawnStrike(at, hull);
}

void CSeaBattleView::OnTrail(const SVec3& at, bool rocket)
{
    CParticleEffects::SpawnTrail(at, rocket);
}
