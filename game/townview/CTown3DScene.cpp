/*
 * Keeps hidden model templates, clones them into a town scene as cannon towers and trees, and
 * draws water, coast, ships and particles around them. LoadTemplates and BuildScene have to run
 * before models are added, because the clones come from the template scene and hang below nodes
 * that BuildScene makes. Open fetches the engine's optional features and leaves a null pointer for
 * one it can't get, which later code tests before use. In a frame Update comes first, moving the
 * clocked animation on and drawing the mirror image and the water. During a sea battle the battle
 * calls the event methods, which turn shots and hits into particles and waves.
 */
#include "townview/CTown3DScene.h"

#include "SeaBattle/CParticleEffects.h"
#include "SeaBattle/CSeaBattle.h"
#include "Simulation/Battles/CBattleArray.h"
#include "Simulation/Towns/CTownData.h"
#include "services/CGameOptions.h"
#include "services/CTM2ExtLoader.h"
#include "townview/CLightningView.h"
#include "townview/CViewCamera.h"
#include "townview/CWaterSurface.h"

#include "Src/VelLibEngine.h"
#include "townview/SceneNodes.h"

#include "OrvaneException.h"
#include "OrvaneLogging.h"
#include "Vantorra.h"
#include "Win32Compat.h"

#include <cmath>
#include <cstdio>
#include <cstring>

namespace {

using NVantorra::ITransformationNode;
constexpr int kNode = NVantorra::OBJ_TRANSFORMATION;
constexpr int kShape = NVantorra::OBJ_GEOMETRY;

// The order here doesn't matter: the models are found later by node name, not by their place in
// this list.
const char* const kTemplateFiles[] = {
    "Stadtansicht3D/Hafenturm.xml", "Stadtansicht3D/S01.xml", "Stadtansicht3D/S02.xml", "Stadtansicht3D/S03.xml",
    "Stadtansicht3D/S04.xml",       "Stadtansicht3D/N01.xml", "Stadtansicht3D/N02.xml", "Stadtansicht3D/N03.xml",
    "Stadtansicht3D/F01.xml",       "Stadtansicht3D/F02.xml", "Stadtansicht3D/F03.xml", "Stadtansicht3D/T01.xml",
    "Stadtansicht3D/T02.xml",       "Stadtansicht3D/T03.xml"};

struct STreeKind {
    const char* model;
    const char* shape;
};
// The index is the kind number given to AddTree, so reordering changes which tree a number plants:
// 0 is s01, 4 is n01, 7 is t01 and 10 is f01.
const STreeKind kTreeKinds[CTown3DScene::TreeKinds] = {
    {"s01", "s01Shape"}, {"s02", "s02Shape"}, {"s03", "s03Shape"}, {"s04", "s04Shape"}, {"n01", "n01Shape"},
    {"n02", "n02Shape"}, {"n03", "n03Shape"}, {"t01", "t01Shape"}, {"t02", "t02Shape"}, {"t03", "t03Shape"},
    {"f01", "f01Shape"}, {"f02", "f02Shape"}, {"f03", "f03Shape"}};

NVantorra::IObjectFactory* Factory()
{
    return NVelLib::g_pEngineObjectFactory;
}

// Null stands for a missing loader, a feature that isn't there and a feature of another type
// alike, so callers need just one test.
template <class T>
T* Feature(int n)
{
    CTM2ExtLoader* loader = ExistingExtLoader();
    return loader != nullptr ? dynamic_cast<T*>(loader->CallFeature(n)) : nullptr;
}

// A null root gives null, so the result of Scene can be passed straight in without a test of its
// own.
ITransformationNode* FindBelow(const char* name, int type, ITransformationNode* root)
{
    NVantorra::IObjectFactory* f = Factory();
    return f != nullptr && root != nullptr ? f->Find(name, type, root) : nullptr;
}

using NSceneNodes::NewNode;
using NSceneNodes::SetVisibleBelow;

// A model that fails to load is logged and skipped, so the rest of the scene is still built. The
// engine throws its exception as a pointer, which has to be released after its text is read.
void LoadModel(const char* file, ITransformationNode* under)
{
    NVantorra::IObjectFactory* f = Factory();
    if (f == nullptr || under == nullptr)
        return;
    try {
        f->LoadScene(file, under);
    } catch (NVantorra::IBaseException* e) {
        NOrvane::Log().Write(
            1, (std::string("Town3DScene: no model ") + file + ": " + (e ? e->Text() : "") + "\n").c_str());
        if (e != nullptr)
            e->Release();
    }
}

// Row-vector matrices: the product a * b.
std::array<float, 16> Multiply(const float* a, const float* b)
{
    // With row vectors a acts first and b second, so view times projection takes a world point to
    // the screen's space.
    std::array<float, 16> m{};
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c) {
            float v = 0;
            for (int k = 0; k < 4; ++k)
                v += a[r * 4 + k] * b[k * 4 + c];
            m[std::size_t(r * 4 + c)] = v;
        }
    return m;
}

// Points into the caller's matrix without copying it, so the matrix has to outlive the use of the
// pointer.
const float* Flat(const SCameraMatrix& m)
{
    return &m.m[0][0];
}

// The name of a model node: the placement's ghost, or the model of the cell.
std::string ModelName(const char* kind, int col, int row, bool drag)
{
    // The ghost's name leaves out the cell: "Baum_Drag" stays the same wherever it is dragged,
    // while a planted tree is "Baum_3_7". That is how the add methods find the ghost again and
    // move it.
    return drag ? std::string(kind) + "_Drag"
                : std::string(kind) + "_" + std::to_string(col) + "_" + std::to_string(row);
}

// The ship feature takes its orders as text, a command word followed by its numbers. Without the
// feature the order is dropped, so callers don't test for it.
void ShipCall(CExtFeature* ships, const std::string& call)
{
    if (ships != nullptr)
        ships->Record(call);
}

}  // namespace

CTown3DScene::~CTown3DScene()
{
    // A battle that goes on after its view hears no more of the scene.
    if (!m_listened.IsEmpty())
        ListenToBattle(false);
    // At exit the engine is gone with its world: the features are only forgotten.
    m_coast = nullptr;
    m_ships = nullptr;
    m_mirror = nullptr;
    m_grid = nullptr;
    m_particles = nullptr;
}

// Can still be null when no view is set and no town view exists, so the callers test the result.
CLightningView* CTown3DScene::View() const
{
    return m_view != nullptr ? m_view : CLightningView::Get();
}

// Looks only at the direct children of the world's root and takes the first with this exact name.
ITransformationNode* CTown3DScene::Scene(const char* name)
{
    NVantorra::IObjectFactory* f = Factory();
    ITransformationNode* root = f != nullptr ? f->WorldRoot() : nullptr;
    if (root == nullptr)
        return nullptr;
    for (ITransformationNode* c = root->FirstChild(); c != nullptr; c = c->NextSibling())
        if (c->IsOfType(kNode) && std::strcmp(c->Name(), name) == 0)
            return c;
    return nullptr;
}

// The old scene goes first, since two scenes of one name would leave Scene finding only the first.
// Node pointers kept from the old scene must not be used afterwards.
ITransformationNode* CTown3DScene::CreateScene(const char* name)
{
    DeleteScene(name);
    return NewNode(name, nullptr);
}

void CTown3DScene::DeleteScene(const char* name)
{
    // A found scene proves that the factory exists, as Scene returns null without one.
    if (ITransformationNode* scene = Scene(name))
        Factory()->DestroyNode(scene);
}

void CTown3DScene::SelectTownScene()
{
    if (NVantorra::IObjectFactory* f = Factory())
        f->SelectScene(TownScene);
}

// Update, DrawCoast, DrawShips and SetupRenderState each call this before they draw, so every one
// of them uses the camera as it stands at that moment.
void CTown3DScene::HandMatrices()
{
    if (NVantorra::IRenderer3D* r = NVelLib::g_pRenderer3D)
        r->SetMatrices(Flat(g_ViewCamera.m_projection), Flat(g_ViewCamera.m_view), g_ViewCamera.m_near);
}

// Has to run before AddCannonTower or AddTree can make a new model, as both clone from here.
// Running it again replaces the whole template scene.
void CTown3DScene::LoadTemplates()
{
    ITransformationNode* scene = CreateScene(PermaScene);
    ITransformationNode* invisible = NewNode("Tarvo_Invisible", scene);
    if (invisible == nullptr)
        return;
    for (const char* file : kTemplateFiles)
        LoadModel(file, invisible);
    Factory()->PrepareScene();
    // The templates are never drawn themselves; their copies are shown.
    SetVisibleBelow(invisible, false);
}

// Afterwards no new tower or tree can be made and the add methods return 0. A ghost that already
// stands in the town scene can still be moved, since that needs no template.
void CTown3DScene::ReleaseTemplates()
{
    ITransformationNode* scene = Scene(PermaScene);
    if (ITransformationNode* invisible = FindBelow("Tarvo_Invisible", kNode, scene))
        Factory()->DestroyNode(invisible);
    DeleteScene(PermaScene);
}

// Building again starts from an empty scene, so towers and trees have to be added anew. m_built
// becomes true only at the end, so a scene that could not be created counts as not built.
void CTown3DScene::BuildScene()
{
    if (m_built)
        ReleaseScene();
    ITransformationNode* scene = CreateScene(TownScene);
    if (scene == nullptr)
        return;
    // Trees go below Tarvo_Visible and towers below Tarvo_Kanonentuerme. The two are kept apart
    // because the mirror pass in Update draws the towers alone.
    ITransformationNode* visible = NewNode("Tarvo_Visible", scene);
    NewNode("Tarvo_Kanonentuerme", scene);
    LoadModel("Stadtansicht3D/sp.xml", visible);
    // The light: the engine lights every model alike from above; the node marks where it is.
    NewNode("Tarvo_MainLight", visible);
    Factory()->PrepareScene();
    m_built = true;
}

// Can be called without a scene: the searches then find nothing and only the flag is cleared.
void CTown3DScene::ReleaseScene()
{
    ITransformationNode* scene = Scene(TownScene);
    for (const char* name : {"Tarvo_Kanonentuerme", "Tarvo_Visible"})
        if (ITransformationNode* node = FindBelow(name, kNode, scene))
            Factory()->DestroyNode(node);
    DeleteScene(TownScene);
    m_built = false;
}

void CTown3DScene::Open(bool seaBattle)
{
    // Whatever an earlier Open left is released first, so the feature pointers below can be
    // overwritten.
    Close();
    // Zero lies far behind the clock, so the first Update jumps to the present instead of making
    // up for all the time since the clock began.
    m_nextStep = 0;
    m_seaBattle = seaBattle;
    CreateScene(ObjectScene);
    CLightningView* view = View();
    const unsigned town = view != nullptr ? view->GetTownIndex() : 255u;
    // A number without a town name leaves the stem null, and the coast is then given back below.
    const char* stem = town < NTownData::CountTownNames() ? NTownData::GetTownName(town) : nullptr;
    const int waterDetail = g_GameOptions.block.waterDetail;
    const int shipDetail = g_GameOptions.block.shipDetail;

    // The coast is kept only when its file loads. Otherwise it is released and set to null, and
    // the later coast calls are skipped.
    m_coast = Feature<CCoastFeature>(3);
    if (m_coast != nullptr) {
        char file[160] = {};
        if (stem != nullptr)
            std::snprintf(file, sizeof file, "towns/Kuesten/%s_Coast.coa", stem);
        if (stem == nullptr || !m_coast->Load(file, "towns/Kuesten/surf.aim")) {
            m_coast->Release();
            m_coast = nullptr;
        }
    }
    CWaterSurface::Create(false, seaBattle, waterDetail > 1);
    m_ships = Feature<CExtFeature>(1);
    ShipCall(m_ships, std::string("Bind ") + (seaBattle ? "battle" : "harbour"));
    ShipCall(m_ships, "SetDetail " + std::to_string(shipDetail));
    // A mirror needs the loader's REFLECTION setting, a water detail above 1 and a target that
    // could be created. If one of them fails, m_mirror is null, Update leaves out the mirror pass
    // and the water is drawn without an image.
    m_mirror = nullptr;
    CTM2ExtLoader* loader = ExistingExtLoader();
    if (loader != nullptr && loader->GetBoolSetting("REFLECTION") && waterDetail > 1) {
        m_mirror = Feature<CMirrorFeature>(5);
        if (m_mirror != nullptr && !m_mirror->CreateTarget(512, 256))
            m_mirror = nullptr;
    }
    const int originX = view != nullptr ? view->m_pixelOffsetX : 0;
    const int originY = view != nullptr ? view->m_pixelOffsetY : 0;
    m_grid = nullptr;
    if (waterDetail > 0) {
        m_grid = Feature<CLandscapeGrid>(7);
        // The last two values are the view's offset in steps of 160, with whole-number division
        // that cuts towards zero. An offset of -480 across gives 3; an offset of 210 down gives
        // 210 * 34 / 21 = 340, then 2.
        if (m_grid != nullptr)
            m_grid->Setup(16, static_cast<int>(town), 27, 24, -originX / 160, (originY * 34 / 21) / 160);
    }
    // The battle's ships stand where the battle has them; without a battle at the town none shows.
    m_shipMask = 0;
    for (auto& p : m_shipPositions)
        p = {0.0f, 0.0f};
    Factory()->PrepareScene();
    // From here on Close has to release the water and the features, which it does only while this
    // flag is set.
    m_open = true;
    // Has to be false before the coast is placed below, since PlaceBattleCoast is what sets it.
    m_battleCoastPlaced = false;
    m_particles = Feature<CParticleFeature>(8);
    if (m_particles != nullptr)
        m_particles->Start();
    // A sea battle at the place: its ships as 3D models, its shots' smoke, splashes and strikes.
    if (CSeaBattle* battle = seaBattle ? Battle() : nullptr) {
        if (m_battleShips.Init(battle))
            m_battleShips.SetDetail(shipDetail);
        // The effects are created before the scene starts to listen, because the battle's events
        // spawn particles through them. Close undoes this in reverse order.
        CParticleEffects::Create(battle);
        ListenToBattle(true);
        // Gives the ships the battle's present state at once, so a draw before the first Update
        // doesn't show them without it.
        m_battleShips.Update(*battle);
    } else if (!seaBattle && m_battleShips.Init(nullptr)) {
        // The ships lying in the harbour, drawn by the same renderer.
        m_battleShips.SetDetail(shipDetail);
        // Set only when the renderer could be prepared for the harbour. When a sea battle was
        // asked for but none is found, neither branch runs and no ships are drawn.
        m_harbour = true;
    }
    // Comes after the ship feature is bound, because the battle's rocks are shown through it. A
    // harbour battle shifts the coast by the view's offset, with the vertical part negated and
    // divided by the camera's m_sin: with m_sin at 0.5, an offset of -100 gives 200. Otherwise the
    // coast lies at the origin.
    if (m_coast != nullptr) {
        if (view != nullptr && view->m_harbourBattle) {
            if (CSeaBattle* battle = seaBattle ? Battle() : nullptr)
                PlaceBattleCoast(*battle, town, originX, originY);
            m_coast->Place(static_cast<float>(originX), static_cast<float>(-originY) / g_ViewCamera.m_sin);
        } else {
            m_coast->Place(0.0f, 0.0f);
        }
    }
    // A countdown of zero makes the first Update draw the mirror image at once, whether the camera
    // has moved or not.
    m_mirrorCountdown = 0;
    m_lastKey.fill(0.0f);
}

// Called by Open with m_coast already loaded, and before the coast itself is shifted; the offset
// goes to the battle's line as separate values.
void CTown3DScene::PlaceBattleCoast(CSeaBattle& battle, unsigned town, int originX, int originY)
{
    // The shore of the shifted town keeps the battle's ships on the water and takes its balls.
    const std::vector<float> records =
        m_coast->ShoreRecords(static_cast<float>(CLightningView::MAP_HEIGHT), 1.0f / g_ViewCamera.m_sin);
    // The line is built only for a side from 0 to 7 and when there are shore records, which are
    // handed over in threes: 30 floats make 10 records. Without a line the rocks are still placed.
    const std::uint8_t side = battle.GetCoastSide();
    if (side <= 7 && !records.empty())
        battle.GetCoastHolder().MakeLine().Build(records.data(), 3, static_cast<std::uint32_t>(records.size() / 3),
                                                 originX, originY, side);
    // The rocks off the coast lie where the town's number puts them, each time alike.
    battle.PlaceCoastObstacles(town * 2654435761u + 97u);
    // The number after the rock's index shows it with 1 and hides it with 0. Close hides indices 0
    // to 7, so a change to the number of rocks has to be matched there.
    for (int w = battle.GetRockCount() - 1; w >= 0; --w)
        ShipCall(m_ships, "ShowObstacle " + std::to_string(w) + " 1 " + std::to_string(battle.Rocks()[w][0]) + " 0 " +
                              std::to_string(battle.Rocks()[w][1]));
    // Switches Update and DrawShips over to the draw orders used for a battle at the coast.
    m_battleCoastPlaced = true;
    // The line is null when none was built, and the log then reports 0 segments.
    const CCoastLine* line = battle.GetCoastHolder().GetLine();
    NOrvane::Log().Write(4, ("TownScene: the battle's coast is placed, " +
                             std::to_string(line != nullptr ? line->GetSegmentCount() : 0u) + " segments, sea side " +
                             std::to_string(side) + ", " + std::to_string(battle.GetRockCount()) + " rocks\n")
                                .c_str());
}

// May be called at any time and more than once: the features are released only while the scene is
// open, and the pointers are null afterwards.
void CTown3DScene::Close()
{
    if (m_open) {
        CWaterSurface::Release();
        if (m_mirror != nullptr)
            m_mirror->Release();
        if (m_grid != nullptr)
            m_grid->Release();
        // The rocks have to be hidden before the Release order, while the feature is still bound.
        for (int i = 0; i < 8; ++i)
            ShipCall(m_ships, "ShowObstacle " + std::to_string(i) + " 0 0 0 0");
        ShipCall(m_ships, "Release");
        if (m_coast != nullptr)
            m_coast->Release();
        if (m_particles != nullptr)
            m_particles->Stop();
        m_open = false;
    }
    // When the battle has ended, Update has already emptied m_listened, but the effects still
    // exist. Ready ships that aren't the harbour's show that a battle was opened, so this test has
    // to come before the ships are released and m_harbour is cleared.
    if (!m_listened.IsEmpty() || (m_battleShips.IsReady() && !m_harbour)) {
        ListenToBattle(false);
        CParticleEffects::Destroy();
    }
    m_battleShips.Release();
    m_harbour = false;
    m_coast = nullptr;
    m_ships = nullptr;
    m_mirror = nullptr;
    m_grid = nullptr;
    m_particles = nullptr;
    DeleteScene(ObjectScene);
}

void CTown3DScene::Update()
{
    if (!m_open)
        return;
    // Without a battle at the town no battle ship shows.
    m_shipMask = 0;

    // Steps are counted by the clock and not by frames. With m_nextStep at 49900 and the clock at
    // 50000, three steps run and m_nextStep ends at 50020.
    const std::uint32_t now = timeGetTime();
    while (m_nextStep < now) {
        // After a gap of more than a second the missed steps are dropped: from 48000 at clock
        // 50000 one step runs and the next is due at 50040. A shorter gap is made up in full,
        // which is 25 steps at most.
        if (m_nextStep + 1000 < now)
            m_nextStep = now;
        m_nextStep += StepMs;
        ++m_steps;
        CWaterSurface::Step();
        if (m_coast != nullptr)
            m_coast->Animate();
        // Only the harbour scene sends this order; in a sea battle the ships take their state from
        // the battle below.
        if (!m_seaBattle)
            ShipCall(m_ships, "Animate");
        if (m_particles != nullptr)
            m_particles->Step();
    }

    // The battle is looked up in each frame because it can end while the scene is open. Once it is
    // gone the scene stops listening, and DrawShips draws no battle ships.
    if (m_seaBattle) {
        if (const CSeaBattle* battle = Battle())
            m_battleShips.Update(*battle);
        else
            ListenToBattle(false);
    }

    HandMatrices();
    // Any change of camera shows up in this product, so one comparison of its bytes tells whether
    // the view moved or zoomed.
    const std::array<float, 16> key = Multiply(Flat(g_ViewCamera.m_view), Flat(g_ViewCamera.m_projection));
    const bool moved = std::memcmp(key.data(), m_lastKey.data(), sizeof key) != 0;
    m_lastKey = key;

    // The image is drawn again when the countdown has run out or the camera has changed, since an
    // image from an old view would not fit the water. The plane goes through the origin and faces
    // up, which puts the water at height 0.
    if (m_mirror != nullptr && (m_mirrorCountdown <= 0 || moved)) {
        const float point[4] = {0, 0, 0, 1}, normal[4] = {0, 1, 0, 0};
        m_mirror->Begin(point, normal);
        ++m_mirrorDraws;
        auto drawTowers = [this] {
            ITransformationNode* towers = FindBelow("Tarvo_Kanonentuerme", kNode, Scene(TownScene));
            // The mirror pass has to be ended before the throw, or it would stay open after the
            // frame's handlers catch the error. With a mirror present, BuildScene must therefore
            // have run before Update.
            if (towers == nullptr) {
                m_mirror->End();
                ITransformationNode* root = Scene(TownScene);
                // The engine's own error, which the frame's handlers catch.
                throw NOrvane::CException(10, "Searchname: Tarvo_Kanonentuerme\nSearchroot: %s",
                                          root != nullptr ? root->Name() : "-");
            }
            if (NVelLib::g_pRenderer3D != nullptr)
                NVelLib::g_pRenderer3D->DrawNode(towers);
        };
        if (!m_battleCoastPlaced) {
            // Together with the decrement below, 3 means a new image in every third frame while
            // the camera rests.
            m_mirrorCountdown = 3;
            if (NVelLib::g_pEngineDevice != nullptr)
                NVelLib::g_pEngineDevice->Clear(NVantorra::CLEAR_ZBUFFER, 0, 1.0f, 0);
            drawTowers();
            ShipCall(m_ships, "Draw 2 1");
        } else if (m_ships != nullptr) {
            // A value of 2 gives a new image in every second frame at rest. The water's own pass
            // comes before the towers. The orders that follow depend on their sequence, because
            // each state holds for the draws after it and has to be set back before the particles
            // are drawn.
            m_mirrorCountdown = 2;
            CWaterSurface::DrawMirrorPass();
            drawTowers();
            // The stencil sequence: the battle's ships through the water's plane.
            for (const char* call :
                 {"ZFUNC GREATEREQUAL", "STENCILENABLE TRUE", "STENCILPASS REPLACE", "STENCILREF 1", "Draw 4 1",
                  "ZFUNC kept", "STENCILFUNC EQUAL", "Draw 4 1", "STENCILENABLE FALSE", "STENCILFUNC kept",
                  "STENCILREF 0", "ZFUNC ALWAYS", "CULLMODE CW", "Draw 2 1", "CULLMODE CCW", "ZFUNC kept"})
                ShipCall(m_ships, call);
        }
        if (m_particles != nullptr)
            m_particles->Draw();
        m_mirror->End();
    }
    // Runs on without a mirror too and can fall below zero, which is why the test above is for
    // zero or less.
    --m_mirrorCountdown;

    CLightningView* view = View();
    if (m_grid != nullptr && view != nullptr)
        m_grid->Draw(NVelLib::g_pRenderer2D, view->m_visLeft, view->m_visTop, view->m_inverseZoom);
    if (g_GameOptions.block.shipDetail > 1 && m_ships != nullptr && m_battleCoastPlaced)
        ShipCall(m_ships, "Draw 12 0");
    // Drawn after the mirror pass, whose image it takes; the mirror is null when there is none.
    CWaterSurface::Draw(m_mirror);
    // The water lies under the town's ground: its depths must not hide the ground drawn next.
    if (NVelLib::g_pEngineDevice != nullptr)
        NVelLib::g_pEngineDevice->Clear(NVantorra::CLEAR_ZBUFFER, 0, 1.0f, 0);
}

void CTown3DScene::DrawCoast()
{
    HandMatrices();
    CLightningView* view = View();
    if (m_coast != nullptr && view != nullptr)
        m_coast->Draw(NVelLib::g_pRenderer2D, view->m_visLeft, view->m_visTop, view->m_inverseZoom, g_ViewCamera.m_sin);
}

// After a battle has ended both branches are skipped, because m_harbour is false in a scene opened
// for a battle. The harbour's ships rock by the clock divided by 8, which is 125 units a second at
// any frame rate.
void CTown3DScene::DrawShips()
{
    HandMatrices();
    ShipCall(m_ships, m_battleCoastPlaced ? "Draw 6 0" : "Draw 2 0");
    // The ship detail changed in the options shows at once.
    m_battleShips.SetDetail(g_GameOptions.block.shipDetail);
    if (m_seaBattle && Battle() != nullptr) {
        m_battleShips.Draw();
    } else if (m_harbour) {
        // The harbour's ships where the view has them now, rocking on the waves of the clock.
        if (const CLightningView* view = View())
            m_battleShips.ShowHarbour(view->HarbourShipPoses(), static_cast<std::int32_t>(timeGetTime() / 8));
        m_battleShips.Draw();
    }
}

// Asks the view each time and keeps nothing, so the pointer must not be stored beyond the current
// call.
CSeaBattle* CTown3DScene::Battle() const
{
    const CLightningView* view = View();
    return view != nullptr ? view->m_base.BattleScene() : nullptr;
}

// Leaves the battle heard so far before it joins another. That battle is found by its handle, as
// it may no longer exist, and it is left alone when something else now receives its events. If no
// battle can be joined, m_listened stays empty.
void CTown3DScene::ListenToBattle(bool on)
{
    if (CSeaBattle* heard = m_listened.IsEmpty() ? nullptr : g_Battles.GetSeaBattle(m_listened);
        heard != nullptr && heard->Bullets().Events() == this)
        heard->Bullets().SetEvents(nullptr);
    m_listened = CBattleHandle();
    const CLightningView* view = View();
    if (!on || view == nullptr)
        return;
    if (CSeaBattle* battle = Battle()) {
        battle->Bullets().SetEvents(this);
        m_listened = view->m_base.m_battle;
    }
}

// Tick follows the battle's own steps, while Step in Update follows the 40 ms clock.
void CTown3DScene::OnBattleStep()
{
    CWaterSurface::Tick();
}

void CTown3DScene::OnShot(const SVec3& from, const SVec3& velocity, std::uint8_t /*munition*/)
{
    // Splashes, coast hits and strikes raise the same counter, so the line is logged only when a
    // shot is the first effect of all.
    if (++m_effects == 1)
        NOrvane::Log().Write(4, "TownScene: a shot is fired at the town\n");
    const SVec3 wave = CParticleEffects::SpawnMuzzleSmoke(from, velocity);
    CWaterSurface::AddImpulse(wave.x, wave.y, wave.z);
}

void CTown3DScene::OnSplash(const SVec3& at)
{
    ++m_effects;
    CParticleEffects::Spawn(at, CParticleEffects::SPLASH, 1.0f);
    // The middle value is 0 and not the ball's height, so the wave starts in the water's plane.
    CWaterSurface::AddImpulse(at.x, 0.0f, at.z);
}

void CTown3DScene::OnCoastHit(const SVec3& at)
{
    // Coast hits have a counter of their own, so the first one is logged whatever effects came
    // before it. No wave is sent, as the ball fell on land.
    if (++m_coastHits == 1)
        NOrvane::Log().Write(4, "TownScene: a ball falls onto the coast\n");
    ++m_effects;
    CParticleEffects::Spawn(at, CParticleEffects::CHIMNEY, 1.0f);
    CParticleEffects::Spawn(at, CParticleEffects::COAST_HIT, 1.0f);
}

void CTown3DScene::OnStrike(const SVec3& at, std::uint8_t /*slot*/, bool hull)
{
    ++m_effects;
    CParticleEffects::SpawnStrike(at, hull);
}

void CTown3DScene::OnTowerDamage(std::uint8_t column, std::uint8_t row, float percent)
{
    if (CLightningView* view = View())
        view->SetObjectState(column, row, percent);
}

// A node that isn't there is skipped here, while the mirror pass in Update throws for missing
// towers. The particles come last, over the finished models.
void CTown3DScene::SetupRenderState()
{
    // The engine keeps no device states of its own: the models draw depth-tested and lit alike.
    HandMatrices();
    ITransformationNode* scene = Scene(TownScene);
    if (NVantorra::IRenderer3D* r = NVelLib::g_pRenderer3D)
        for (const char* name : {"Tarvo_Visible", "Tarvo_Kanonentuerme"})
            if (ITransformationNode* node = FindBelow(name, kNode, scene))
                r->DrawNode(node);
    if (m_particles != nullptr)
        m_particles->Draw();
}

// Returns 1 when the tower stands and 0 when it could not be made. A ghost that exists is only
// moved, so there is one at most. A fixed tower isn't searched for first, so the cell's old tower
// has to be removed before a new one is added.
int CTown3DScene::AddCannonTower(int col, int row, bool drag)
{
    ITransformationNode* towers = FindBelow("Tarvo_Kanonentuerme", kNode, Scene(TownScene));
    if (towers == nullptr)
        return 0;
    const std::string name = ModelName("Kanonenturm", col, row, drag);
    if (ITransformationNode* ghost = drag ? FindBelow(name.c_str(), kNode, Scene(TownScene)) : nullptr) {
        PlaceCannonTower(col, row, ghost);
        return 1;
    }
    ITransformationNode* node = NewNode(name.c_str(), towers);
    if (node == nullptr)
        return 0;
    struct SPart {
        const char* part;
        const char* format;
    };
    // For cell 3, 7 the copies are called Object_3_7_3, Object_3_7, Object_3_7_1 and Object_3_7_2.
    // A ghost's copies keep the names of the cell where it was first made.
    const SPart parts[] = {{"Gischt", "Object_%d_%d_3"},
                           {"Turm", "Object_%d_%d"},
                           {"Turm_Geruest01", "Object_%d_%d_1"},
                           {"Turm_Geruest02", "Object_%d_%d_2"}};
    ITransformationNode* perma = Scene(PermaScene);
    for (const SPart& p : parts) {
        ITransformationNode* part = FindBelow(p.part, kNode, perma);
        char copyName[48];
        std::snprintf(copyName, sizeof copyName, p.format, col, row);
        ITransformationNode* copy = part != nullptr ? Factory()->Clone(part, node, copyName) : nullptr;
        // A tower is complete or not there at all: one missing part removes the node with the
        // copies made so far.
        if (copy == nullptr) {
            Factory()->DestroyNode(node);
            return 0;
        }
        // The template is hidden, so the copy has to be shown explicitly.
        SetVisibleBelow(copy, true);
    }
    PlaceCannonTower(col, row, node);
    return 1;
}

// The seed comes from the cell alone: row 2 and column 3 give 62454 + 1113 = 63567. PlaceTree then
// draws two numbers, so nothing may draw from the view's random numbers in between. Ghost and
// planted tree thus look alike on the same cell.
int CTown3DScene::AddTree(int col, int row, int kind, bool drag)
{
    ITransformationNode* visible = FindBelow("Tarvo_Visible", kNode, Scene(TownScene));
    CLightningView* view = View();
    if (visible == nullptr || view == nullptr)
        return 0;
    // The same cell always gets the same turn, size and sway.
    view->SeedViewRandom(static_cast<std::uint32_t>(row * 31227 + col * 371));
    const std::string name = ModelName("Baum", col, row, drag);
    if (ITransformationNode* ghost = drag ? FindBelow(name.c_str(), kNode, Scene(TownScene)) : nullptr) {
        PlaceTree(col, row, ghost);
        return 1;
    }
    // Tested only after the ghost, so moving a ghost ignores the kind and keeps its first model.
    // To change the kind, the ghost has to be removed first.
    if (kind < 0 || kind >= TreeKinds)
        return 0;
    ITransformationNode* model = FindBelow(kTreeKinds[kind].model, kNode, Scene(PermaScene));
    if (model == nullptr)
        return 0;
    ITransformationNode* node = NewNode(name.c_str(), visible);
    char copyName[48];
    std::snprintf(copyName, sizeof copyName, "Object_%d_%d", col, row);
    ITransformationNode* copy = node != nullptr ? Factory()->Clone(model, node, copyName) : nullptr;
    if (copy == nullptr) {
        if (node != nullptr)
            Factory()->DestroyNode(node);
        return 0;
    }
    SetVisibleBelow(copy, true);
    PlaceTree(col, row, node);
    // The engine's shapes have no animation frames of their own: the trees stand still.
    return 1;
}

// A tower that isn't there is ignored. For the ghost the column and row play no part.
void CTown3DScene::RemoveCannonTower(int col, int row, bool drag)
{
    if (ITransformationNode* node =
            FindBelow(ModelName("Kanonenturm", col, row, drag).c_str(), kNode, Scene(TownScene)))
        Factory()->DestroyNode(node);
}

void CTown3DScene::RemoveTree(int col, int row, bool drag)
{
    if (ITransformationNode* node = FindBelow(ModelName("Baum", col, row, drag).c_str(), kNode, Scene(TownScene)))
        Factory()->DestroyNode(node);
}

// Also works without a view, taking the offset as zero then.
void CTown3DScene::PlaceCannonTower(int col, int row, ITransformationNode* node)
{
    if (node == nullptr)
        return;
    CLightningView* view = View();
    float px = 0, py = 0;
    CLightningView::TileToWorld(col, row, px, py);
    const float x = static_cast<float>(view != nullptr ? view->m_pixelOffsetX : 0) + px;
    const float y = static_cast<float>(view != nullptr ? view->m_pixelOffsetY : 0) + py - 24.0f;
    constexpr float s = 24.04163f;
    // The scale stands on the diagonal and the position in the last row, as row vectors need. The
    // tower is sunk 2 units below the water's plane at height 0.
    const float m[16] = {s, 0, 0, 0, 0, s, 0, 0, 0, 0, s, 0, x, -2.0f, g_ViewCamera.ViewToWorldY(y), 1};
    node->SetLocalMatrix(m);
}

// Relies on AddTree having seeded the view's random numbers for this cell; called alone it would
// take the next two numbers of whatever sequence is running.
void CTown3DScene::PlaceTree(int col, int row, ITransformationNode* node)
{
    CLightningView* view = View();
    if (node == nullptr || view == nullptr)
        return;
    float px = 0, py = 0;
    CLightningView::TileToWorld(col, row, px, py);
    const float x = static_cast<float>(view->m_pixelOffsetX) + px + 9.0f;
    const float y = static_cast<float>(view->m_pixelOffsetY) + py - 15.0f;
    // The turn is drawn first and the size second; swapping the two would change every tree's
    // look. A number of 1000 turns the tree by about 4.19 radians.
    const float turn = static_cast<float>(view->ViewRandom()) * 0.00419174f;
    // A number of 0 gives a scale of 0.7, and 10000 gives 1.152 * 0.7, about 0.81.
    const float s = (static_cast<float>(view->ViewRandom()) * 0.0000152f + 1.0f) * 0.7f;
    const float c = std::cos(turn), n = std::sin(turn);
    // Turned about the y axis, scaled, then moved to the cell.
    const float m[16] = {c * s, 0, -n * s, 0, 0, s, 0, 0, n * s, 0, c * s, 0, x, 0, g_ViewCamera.ViewToWorldY(y), 1};
    node->SetLocalMatrix(m);
}

void CTown3DScene::OnTrail(const SVec3& at, bool rocket)
{
    CParticleEffects::SpawnTrail(at, rocket);
}
