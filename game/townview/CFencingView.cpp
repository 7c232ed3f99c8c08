/*
 * Shows a fencing duel and runs it frame by frame. Start builds the stage below m_scene, loads
 * both fencers and the animations, and hands the clip lengths to the rules; after that each OnDraw
 * first advances the duel by the time passed and then draws background, sword trail, 3D scene,
 * effect and pause picture in that order. Mouse and key input goes to the rules in their own grid
 * coordinates. The duel is kept only as a handle and looked up again at each use, so it may vanish
 * while the view still runs. ReleaseScene undoes Start and also runs at the beginning of the next
 * one.
 */
#include "townview/CFencingView.h"

#include "Fencing/CDuel.h"
#include "Frontend2D/Drawables/GameDrawableTypes.h"
#include "Simulation/Battles/CBattleArray.h"
#include "Simulation/CNames.h"
#include "services/CSfxManager.h"

#include "OrvaneLogging.h"
#include "Src/CEvent.h"
#include "Src/CRenderData.h"
#include "Src/CWorldManager.h"
#include "Src/VelLibEngine.h"
#include "Win32Compat.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <thread>
#include <utility>

namespace {

// The renderer's blend settings of the effect sprites (added to the picture, as light) and of the
// pause picture (laid over it by its alpha).
constexpr int BLEND_SPRITE = 2;
constexpr int BLEND_FADE = 7;
// The trail's fading: the background laid over it at alpha 48 of 255 each frame.
constexpr std::uint32_t TRAIL_FADE = 0x30ffffffu;

const NGameDrawableTypes::CGameDrawableType g_type(129, &CFencingView::CreateFromFile, &CFencingView::CreateNew);

constexpr int NODE = NVantorra::OBJ_TRANSFORMATION;

// A sheet holds its frames row by row, and width and height are those of one frame. Twelve frames
// in 4 columns make 3 rows, and over 0.5 seconds each frame shows for about 42 milliseconds.
struct SEffectSheet {
    const char* file;
    int frames, columns, width, height;
    float duration;
};
// The index is the effect's kind, and Create loads the pictures into m_effects in the same order.
constexpr SEffectSheet EFFECTS[2] = {{"fechtkampf/anim_funken.aim", 12, 4, 128, 128, 0.5f},
                                     {"fechtkampf/anim_treffer.aim", 15, 4, 128, 128, 0.5f}};

// Takes over the exception: its text is copied before the release, and the caller must not touch
// it afterwards. The line is only a number for the log text.
void Report(NVantorra::IBaseException* e, int line)
{
    const std::string text = e ? e->Text() : "engine error";
    if (e)
        e->Release();
    NOrvane::Log().Write(
        1, ("FencingView: .\\Fencing\\fencingview line " + std::to_string(line) + ": " + text + "\n").c_str());
}

// The format must take exactly one int. A result longer than 63 characters is cut.
std::string Numbered(const char* format, int n)
{
    char name[64];
    std::snprintf(name, sizeof name, format, n);
    return name;
}

// Looks the export up anew at each call and gives null when the engine does not offer it, in which
// case the duel runs without a shadow.
NVantorra::IShadowSystem* Shadows()
{
    const auto get = reinterpret_cast<VantorraShadowsFn>(NVelLib::EngineExport("VantorraShadows"));
    return get != nullptr ? get() : nullptr;
}

// Every mesh below the node (its children and their siblings in order, groups walked into) gets
// the two settings by which it casts the shadow; the first mesh of all also the third.
int MarkShadowMeshes(NVantorra::IShadowSystem& shadows, NVantorra::ITransformationNode* node, bool& first)
{
    int meshes = 0;
    // A null node gives no children and so a count of 0. Only groups are walked into; whatever
    // hangs below a mesh is not visited.
    for (NVantorra::ITransformationNode* n = node ? node->FirstChild() : nullptr; n != nullptr; n = n->NextSibling()) {
        if (n->IsOfType(NVantorra::OBJ_GEOMETRY)) {
            shadows.SetMeshSetting(n, 0, 1);
            shadows.SetMeshSetting(n, 1, 1);
            // The flag is shared by reference through the whole recursion, so it is used up by the
            // first mesh met and stays false from then on.
            if (std::exchange(first, false))
                shadows.SetMeshSetting(n, 2, 1);
            ++meshes;
        } else if (n->IsOfType(NVantorra::OBJ_TRANSFORMATION)) {
            meshes += MarkShadowMeshes(shadows, n, first);
        }
    }
    return meshes;
}

int Random()
{
    return std::rand();
}

// The bone player's object: an engine node.
class CEngineBone : public IAnimatedBone {
public:
    explicit CEngineBone(NVantorra::ITransformationNode* node) : m_node(node) {}
    // The buffer must have room for 16 floats.
    void GetMatrix(float* m) const override { std::copy(m_node->LocalMatrix(), m_node->LocalMatrix() + 16, m); }
    void SetMatrix(const float* m) override { m_node->SetLocalMatrix(m); }

private:
    // Not owned. The node belongs to the scene, so ReleaseScene drops the models with their bones
    // before it destroys the scene.
    NVantorra::ITransformationNode* m_node;
};

}  // namespace

// A fencer's model: the bones found below its node.
class CFencingView::CModel : public IAnimatedModel {
public:
    explicit CModel(NVantorra::ITransformationNode* root) : m_root(root) {}
    IAnimatedBone* FindBone(const std::string& name) override
    {
        NVantorra::IObjectFactory* f = NVelLib::g_pEngineObjectFactory;
        // The search starts at this fencer's own node, so two fencers with equal bone names each
        // get their own bones.
        NVantorra::ITransformationNode* node = f && m_root ? f->Find(name.c_str(), NODE, m_root) : nullptr;
        if (node == nullptr)
            return nullptr;
        // The model owns the bone it returns, and the pointer stays good when the vector grows.
        // Asking twice for one name makes two wrappers of the same node.
        m_bones.push_back(std::make_unique<CEngineBone>(node));
        return m_bones.back().get();
    }

private:
    NVantorra::ITransformationNode* m_root;
    std::vector<std::unique_ptr<CEngineBone>> m_bones;
};

CFencingView::CFencingView(const std::string& name, NVelLib::CObject* parent, int id)
    : NVelLib::CDrawable(name, parent, id), m_rules(*this)
{
    // The rules draw their random numbers from the same std::rand sequence as the model and
    // background choices here.
    m_rules.random = &Random;
    for (CharacterAnimator& a : m_animators) {
        a.SetClock(this);
        a.SetListener(this);
    }
}

CFencingView::~CFencingView()
{
    // After OnDestroy the scene and shadow pointers are already null, so their release is skipped
    // this time.
    ReleaseScene();
}

NVelLib::CDrawable* CFencingView::CreateFromFile(const std::string& name, NVelLib::CObject* parent,
                                                 NVelLib::CVelFile& file)
{
    return NGameDrawableTypes::CreateFromFile<CFencingView>(name, parent, file);
}

NVelLib::CDrawable* CFencingView::CreateNew(const std::string& name, NVelLib::CObject* parent)
{
    return NGameDrawableTypes::CreateRaw<CFencingView>(name, parent);
}

const std::string& CFencingView::ClassName() const
{
    static const std::string name = "CFencingView";
    return name;
}

void CFencingView::OnDestroy(NVelLib::CDestroyEvent* event)
{
    NVelLib::CDrawable::OnDestroy(event);
    ReleaseScene();
    // These pictures come from Create and outlast a single duel, which is why ReleaseScene leaves
    // them alone and they are dropped here.
    for (TTexture& t : m_effects)
        t.Reset();
    m_pause.Reset();
    m_trail.Reset();
}

void CFencingView::Create()
{
    NVantorra::IResourceManager* mgr = NVelLib::g_pEngineResMgr;
    try {
        // A throw ends the remaining loads of this block, yet the trail below is still made.
        // DrawPicture passes over a texture that is null.
        for (int i = 0; i < 2; ++i)
            m_effects[i].Load(mgr, EFFECTS[i].file);
        m_pause.Load(mgr, "fechtkampf/pause.aim");
    } catch (NVantorra::IBaseException* e) {
        Report(e, 792);
    }
    CreateTrail();
}

// Makes the render target in which the sword strokes linger. If this fails at any step before the
// picture is loaded, m_trail stays empty and OnDraw shows the plain background instead.
void CFencingView::CreateTrail()
{
    m_trail.Reset();
    NVantorra::IRenderer3D* r3d = NVelLib::g_pRenderer3D;
    NVantorra::IDevice* device = NVelLib::g_pEngineDevice;
    if (r3d == nullptr || device == nullptr || !r3d->CheckRenderTargetFormat(NVantorra::FORMAT_X8R8G8B8)) {
        NOrvane::Log().Write(4, "FencingView: no render target, the sword trail stays off\n");
        return;
    }
    try {
        NVantorra::TextureParam param;
        param.width = WIDTH;
        param.height = HEIGHT;
        param.format = NVantorra::FORMAT_X8R8G8B8;
        if (!m_trail.Load(NVelLib::g_pEngineResMgr, TRAIL_TARGET, &param))
            return;
        NVantorra::IResrcTexture* screen = device->GetRenderTarget();
        if (device->SetRenderTarget(m_trail.Get())) {
            const NVantorra::Viewport old = device->GetViewport();
            NVantorra::Viewport whole;
            whole.width = WIDTH;
            whole.height = HEIGHT;
            device->SetViewport(whole);
            // A new render target has no defined content, so it is filled with opaque black before
            // anything is blended over it.
            device->Clear(NVantorra::CLEAR_TARGET, 0xff000000u, 1.0f, 0);
            device->SetViewport(old);
            device->SetRenderTarget(screen);
            NOrvane::Log().Write(4, "FencingView: the sword trail's picture is made\n");
        }
    } catch (NVantorra::IBaseException* e) {
        // An empty m_trail is the sign for OnDraw and DrawTrail to do without the trail.
        m_trail.Reset();
        Report(e, 3560);
    }
}

// Gives null when the battle is gone or is no duel; the type test is what makes the cast valid.
// Callers must expect null and should not keep the pointer beyond the current step.
CDuel* CFencingView::ResolveDuel() const
{
    CBattle* b = g_Battles.GetBattle(m_duel);
    return b != nullptr && b->GetType() == CBattle::DUEL ? static_cast<CDuel*>(b) : nullptr;
}

NVantorra::ITransformationNode* CFencingView::SceneRoot() const
{
    return m_scene;
}

NVantorra::ITransformationNode* CFencingView::FindNode(const char* name) const
{
    NVantorra::IObjectFactory* f = NVelLib::g_pEngineObjectFactory;
    return f && m_scene ? f->Find(name, NODE, m_scene) : nullptr;
}

// Picks the opponent's model by class, nation and looks. A seed chooses one of three files: 7
// gives 7 % 3 + 1 = 2, so a pirate becomes Pirat_02.xml. The same looks therefore bring the same
// model each time, except in the default case, which ignores the seed and draws at random.
std::string CFencingView::OpponentModel(const CDuel* duel, int opponentClass, std::uint8_t nation, int seed) const
{
    static const char* const NATIONS[4] = {"EN", "FR", "HO", "SP"};
    switch (opponentClass) {
    case CDuel::CLASS_PIRATE: {
        if (duel != nullptr) {
            std::u16string name;
            // One particular name overrides the seed and gets the third pirate model.
            g_Names.FormatName(9, duel->GetLooks(1).second, name);
            if (name == u"Corvin Sallow")
                return "Pirat_03.xml";
        }
        return Numbered("Pirat_0%d.xml", seed % 3 + 1);
    }
    case CDuel::CLASS_BUCCANEER:
        // A nation outside the table of four falls back to the player's own model, so LoadModel
        // must have run for fencer 0 before this is called.
        return nation < 4 ? std::string("Freibeuter_") + NATIONS[nation] + ".xml" : m_modelFile[0];
    case CDuel::CLASS_SOLDIER:
    case CDuel::CLASS_TOWN:
        return nation < 4 ? std::string("Stadtwache_") + NATIONS[nation] + ".xml" : m_modelFile[0];
    case CDuel::CLASS_TRADER:
        return Numbered("Haendler_0%d.xml", seed % 3 + 1);
    default:
        return Numbered("Haendler_0%d.xml", Random() % 3 + 1);
    }
}

void CFencingView::LoadModel(int fencer, const std::string& file, const char* node)
{
    // Noted before anything can fail, because OpponentModel and the log line in Start read it.
    m_modelFile[fencer] = file;
    NVantorra::IObjectFactory* f = NVelLib::g_pEngineObjectFactory;
    NVantorra::ITransformationNode* root = FindNode(node);
    if (f == nullptr || root == nullptr) {
        NOrvane::Log().Write(1, (std::string("FencingView: no node ") + node + "\n").c_str());
        return;
    }
    try {
        // The file's objects are hung below the named stage node, which is why that node then
        // serves as the root for the bone search. After a failed load the model is still bound to
        // the node, with whatever is below it.
        f->LoadScene((std::string(SCENE) + "/" + file).c_str(), root);
    } catch (NVantorra::IBaseException* e) {
        Report(e, 1594);
    }
    m_models[fencer] = std::make_unique<CModel>(root);
    m_animators[fencer].SetName(fencer == 0 ? "Vorne" : "Hinten");
    // The animator is given plain pointers to the model and the library, so it has to be cleared
    // before either goes.
    m_animators[fencer].Bind(m_models[fencer].get(), &m_library);
}

void CFencingView::LoadAnimations()
{
    // This clip's tracks name the bones that Start registers with both animators.
    m_library.Add("BASIC", "Fechtkampf/Animations/all.cla");
    for (int i = 0; i < CFencingRules::ANIMATIONS; ++i)
        m_library.Add(CFencingRules::AnimationName(i), CFencingRules::AnimationFile(i));
}

void CFencingView::Start(CBattleHandle duelHandle)
{
    ReleaseScene();
    GetSfxManager().SetMode(4);
    m_duel = duelHandle;
    m_viewDone = false;
    m_resultSent = false;
    // Makes the first FrameTime return 0, so the time spent loading is not played as part of the
    // duel.
    m_firstFrameDone = false;
    m_playTime = 0.0;
    m_effect = SEffect();
    CDuel* duel = ResolveDuel();
    const std::int32_t won = duel ? duel->GetDuelsWon() : 6;
    const std::int32_t sceneKind = duel ? duel->GetSceneKind() : 0;
    const bool bonus = duel ? duel->HasHitBonus() : false;
    const int opponentClass = duel ? duel->GetOpponentClass() : CDuel::CLASS_TOWN;
    const std::uint8_t nation = duel ? duel->GetOpponentNation() : 0;

    NVantorra::IObjectFactory* f = NVelLib::g_pEngineObjectFactory;
    if (f != nullptr) {
        try {
            m_scene = static_cast<NVantorra::ITransformationNode*>(f->Create(NODE));
            m_scene->SetName(SCENE);
            f->LoadScene("Fechtkampf/scene.xml", m_scene);
        } catch (NVantorra::IBaseException* e) {
            Report(e, 1594);
        }
    }
    LoadAnimations();
    std::array<float, CFencingRules::ANIMATIONS> lengths{};
    for (int i = 0; i < CFencingRules::ANIMATIONS; ++i) {
        const CAnimationClip* clip = m_library.Find(CFencingRules::AnimationName(i));
        // A missing clip counts as 0 seconds long.
        lengths[std::size_t(i)] = clip ? clip->Length() : 0.0f;
    }
    const int playerSeed = duel ? duel->GetLooks(0).second : Random();
    LoadModel(0, Numbered("Spieler_0%d.xml", playerSeed % 3 + 1), "vorne");
    const int opponentSeed = duel ? duel->GetLooks(1).second : Random();
    LoadModel(1, OpponentModel(duel, opponentClass, nation, opponentSeed), "hinten");
    // The opponent faces the player: its node is turned half round the vertical.
    if (NVantorra::ITransformationNode* back = FindNode("hinten")) {
        float m[16];
        std::copy(back->LocalMatrix(), back->LocalMatrix() + 16, m);
        // Turning by 180 degrees about the vertical flips the x and z axes: an identity matrix
        // becomes one with -1, 1, -1 on its diagonal. The other elements, the node's position
        // among them, stay as they are.
        m[0] = -m[0];
        m[2] = -m[2];
        m[8] = -m[8];
        m[10] = -m[10];
        back->SetLocalMatrix(m);
    }
    // Counts the bones found over both fencers, so 30 tracks present in both models give 60.
    int bones = 0;
    if (const CAnimationClip* basic = m_library.Find("BASIC")) {
        for (const CAnimationTrack& t : basic->Tracks())
            for (CharacterAnimator& a : m_animators)
                bones += a.AddBone(t.name) ? 1 : 0;
    }
    CastShadow();
    if (f != nullptr)
        f->PrepareScene();
    // The scene stays hidden between draws; DrawScene shows it just for its own rendering.
    if (m_scene != nullptr)
        NVelLib::CWorldManager::SwitchVisible(m_scene, false);
    // Kind 0 picks one of two ship pictures, 1 to 4 one of three walls, and any other kind gets
    // the first wall.
    m_backgroundFile = sceneKind == 0                     ? Numbered("fechtkampf/background_ship_%d.aim", Random() % 2)
                       : sceneKind >= 1 && sceneKind <= 4 ? Numbered("fechtkampf/background_wall_%d.aim", Random() % 3)
                                                          : "fechtkampf/background_wall_0.aim";
    m_background.Load(NVelLib::g_pEngineResMgr, m_backgroundFile.c_str());
    m_rules.Start(duel, won, bonus, lengths);
    m_started = true;
    // Counted from 0 again so that the first trail drawn in this duel is logged once.
    m_trailFrames = 0;
    // The trail starts as the plain background.
    if (NVelLib::g_pRenderer2D != nullptr && m_trail)
        DrawTrail(*NVelLib::g_pRenderer2D, nullptr, 0xffffffffu, false);
    NOrvane::Log().Write(4, ("FencingView: the duel starts, the player as " + m_modelFile[0] + " against " +
                             m_modelFile[1] + " before " + m_backgroundFile + ", " + std::to_string(bones) +
                             " bones, " + std::to_string(m_library.Count()) + " animations\n")
                                .c_str());
}

// Gives the stage its shadow from the directional light, thrown on a level plane. It needs both
// models in place, since it marks the meshes below their nodes. Without a shadow system, scene or
// light it returns and the duel goes on unshadowed.
void CFencingView::CastShadow()
{
    static constexpr const char* LIGHT = "dirLight|directShape";
    static const float FIRST[4] = {0.0f, 0.0f, 0.0f, 1.0f};
    static const float SECOND[4] = {1000.0f, 1000.0f, 1000.0f, 0.0f};
    static const float PLANE[4] = {0.0f, 1.0f, 0.0f, 0.05f};
    NVantorra::IObjectFactory* f = NVelLib::g_pEngineObjectFactory;
    NVantorra::IShadowSystem* shadows = Shadows();
    if (f == nullptr || shadows == nullptr || m_scene == nullptr)
        return;
    NVantorra::IEngineObject* light = f->Find(LIGHT, NVantorra::OBJ_LIGHT, m_scene);
    if (light == nullptr) {
        // A stage without its light fences without a shadow.
        NOrvane::Log().Write(1, (std::string("FencingView: .\\Fencing\\fencingview line 1594: Searchname: ") + LIGHT +
                                 "\nSearchroot: " + m_scene->Name() + "\n")
                                    .c_str());
        return;
    }
    m_shadow = shadows->CreateShadow("Shadow", m_scene, FIRST, SECOND);
    if (m_shadow == nullptr)
        return;
    m_shadow->SetLight(light);
    m_shadow->SetPlane(PLANE);
    // Shared by both fencers: only one mesh in the whole scene gets the third setting, normally
    // the front fencer's first.
    bool first = true;
    m_shadowMeshes = 0;
    for (const char* fencer : {"vorne", "hinten"})
        m_shadowMeshes += MarkShadowMeshes(*shadows, FindNode(fencer), first);
    NOrvane::Log().Write(
        4, ("FencingView: the fencers cast their shadow, " + std::to_string(m_shadowMeshes) + " meshes\n").c_str());
}

// Takes down what Start built, users before the things they use: the shadow before its scene, the
// animators before the models and clips they point to, the models before the nodes their bones
// wrap. It copes with a scene that was never built or is already gone.
void CFencingView::ReleaseScene()
{
    // When the shadow system is no longer there, the pointer is only dropped, not released.
    if (m_shadow != nullptr && Shadows() != nullptr)
        m_shadow->Release();
    m_shadow = nullptr;
    m_shadowMeshes = 0;
    for (CharacterAnimator& a : m_animators)
        a.Clear();
    for (auto& m : m_models)
        m.reset();
    m_library.Remove("BASIC");
    for (int i = 0; i < CFencingRules::ANIMATIONS; ++i)
        m_library.Remove(CFencingRules::AnimationName(i));
    m_library.DeleteAll();
    if (m_scene != nullptr && NVelLib::g_pEngineObjectFactory != nullptr)
        NVelLib::g_pEngineObjectFactory->DestroyNode(m_scene);
    m_scene = nullptr;
    m_background.Reset();
    // From here until the next Start, drawing stops after the base class and input is ignored.
    m_started = false;
}

// Ends the duel but keeps the effect, pause and trail pictures for another Start.
void CFencingView::Shutdown()
{
    GetSfxManager().SetMode(5);
    m_duel = CBattleHandle();
    ReleaseScene();
}

void CFencingView::OnMouse(NVelLib::CPoint position, int kind)
{
    if (!m_started)
        return;
    // The rules' grid is laid out for 1024 x 768; a view of another size is scaled to it.
    const int w = std::max(std::abs(Rect().right - Rect().left), 1);
    const int h = std::max(std::abs(Rect().bottom - Rect().top), 1);
    m_rules.OnMouse(position.x * WIDTH / w, position.y * HEIGHT / h, kind);
}

// Turns a move from 0 to 8 into a click on the rules' 3 by 3 grid, counted row by row: move 5 is
// column 2, row 1, so the point 874, 376. These are grid coordinates already and bypass the
// scaling of OnMouse.
void CFencingView::OnAttackKey(int move)
{
    if (!m_started || move < 0 || move > 8)
        return;
    // The middle of the target cell.
    static constexpr int X[3] = {340, 702, 874}, Y[3] = {173, 376, 587};
    m_rules.OnMouse(X[move % 3], Y[move / 3], 0);
}

void CFencingView::OnParryKey()
{
    if (m_started)
        m_rules.OnMouse(0, 0, 2);
}

void CFencingView::PlayAnimation(int fencer, const std::string& name, float timeScale)
{
    // The mask keeps the index within the two animators.
    CharacterAnimator& a = m_animators[fencer & 1];
    NOrvane::Log().Write(4, ("FencingView: fencer " + std::to_string(fencer & 1) + " plays " + name + "\n").c_str());
    a.Stop();
    a.Play(name, timeScale);
}

void CFencingView::PlaySound(int row)
{
    GetSfxManager().Play(row);
}

// There is one effect at a time, and a new one replaces it. The delay is stored as negative time:
// 0.2 starts at -0.2, Advance counts it up, and OnDraw shows nothing before 0. The kind must be an
// index into EFFECTS, or negative for none; x and y are the middle of the sprite.
void CFencingView::StartEffect(int kind, int x, int y, float delay)
{
    m_effect = SEffect{x, y, kind, -delay};
}

void CFencingView::SendResult(bool playerWon)
{
    // Stops the rules from being updated in later frames, while the animations and a running
    // effect play on.
    m_resultSent = true;
    NOrvane::Log().Write(4, playerWon ? "FencingView: the player won the duel\n"
                                      : "FencingView: the player lost the duel\n");
    // The duel is told 0 for a win and 1 for a loss. With no duel left to tell, the view marks
    // itself as done.
    if (CDuel* duel = ResolveDuel())
        duel->OnNotify(playerWon ? 0 : 1);
    else
        m_viewDone = true;
}

// Seconds since the last frame, held to about 40 frames a second. After 10 milliseconds it sleeps
// about 15 more and adds the time that really passed, since a sleep may last longer than asked. A
// stall of 3 seconds counts as 0.5, so the duel does not leap ahead.
float CFencingView::FrameTime()
{
    const std::uint32_t now = timeGetTime();
    if (!m_firstFrameDone) {
        m_firstFrameDone = true;
        m_lastTime = now;
        return 0.0f;
    }
    // The unsigned difference stays right when the millisecond counter wraps to 0.
    float dt = std::min(float(now - m_lastTime) * 0.001f, 0.5f);
    m_lastTime = now;
    if (dt < 0.025f) {
        std::this_thread::sleep_for(std::chrono::milliseconds(int((0.025f - dt) * 1000.0f)));
        const std::uint32_t after = timeGetTime();
        dt += float(after - m_lastTime) * 0.001f;
        m_lastTime = after;
    }
    return dt;
}

// One step of the duel. The play time moves first, then the rules, and the bones last, so that an
// animation the rules start is already posed in the frame drawn next.
void CFencingView::Advance(float dt)
{
    m_playTime += double(dt);
    // Handed over afresh each frame because the duel may have ended since; the rules must cope
    // with null.
    m_rules.SetDuel(ResolveDuel());
    if (!m_resultSent)
        m_rules.Update(dt);
    for (CharacterAnimator& a : m_animators)
        a.UpdateBones();
    if (m_effect.kind >= 0) {
        m_effect.time += dt;
        if (m_effect.time >= EFFECTS[m_effect.kind].duration)
            m_effect.kind = -1;
    }
    // The player's attack ends in its follow-through: from here on an attack chains into the
    // special attack.
    const CFencingRules::SFencer& player = m_rules.Fencer(0);
    const bool chain =
        !m_resultSent && player.running &&
        (player.state == CFencingRules::S_ATTACK_END || player.state == CFencingRules::S_SPECIAL_ATTACK_END) &&
        player.timeLeft <= m_rules.ComboWindow();
    // Logged only at the moment the chance opens, not in each frame it lasts.
    if (chain && !m_chainOpen)
        NOrvane::Log().Write(4, "FencingView: the player may chain a special attack\n");
    m_chainOpen = chain;
    for (int i = 0; i < 2; ++i) {
        const int health = m_rules.Fencer(i).health;
        if (health != m_loggedHealth[i]) {
            m_loggedHealth[i] = health;
            NOrvane::Log().Write(
                4,
                ("FencingView: fencer " + std::to_string(i) + " has health " + std::to_string(health) + "\n").c_str());
        }
    }
}

void CFencingView::DrawPicture(NVantorra::IRenderer2D& r2d, NVantorra::IResrcTexture* texture, int x, int y, int sx,
                               int sy, int sw, int sh)
{
    if (texture == nullptr)
        return;
    // From the rules' 1024 x 768 to the view.
    const int w = std::abs(Rect().right - Rect().left), h = std::abs(Rect().bottom - Rect().top);
    r2d.SelectTexture(texture);
    // Only the target is scaled; the source stays in texture pixels. In a view 1280 wide, the
    // pause picture's x of 21 lands at 21 * 1280 / 1024 = 26.
    r2d.BlitScaled(x * w / WIDTH, y * h / HEIGHT, sw * w / WIDTH, sh * h / HEIGHT, sx, sy, sw, sh);
}

void CFencingView::DrawScene(NVantorra::IRenderer3D& r3d, const NVantorra::Viewport& viewport)
{
    NVantorra::IObjectFactory* f = NVelLib::g_pEngineObjectFactory;
    if (NVelLib::g_pEngineDevice == nullptr || m_scene == nullptr || f == nullptr)
        return;
    NVantorra::IEngineObject* cam = f->Find(CAMERA, NVantorra::OBJ_CAMERA, m_scene);
    NVelLib::g_pEngineDevice->SetViewport(viewport);
    // Only the depth is cleared, so the 2D picture already drawn stays visible behind the fencers.
    NVelLib::g_pEngineDevice->Clear(NVantorra::CLEAR_ZBUFFER, 0, 1.0f, 0);
    if (cam != nullptr) {
        NVelLib::CWorldManager::SwitchVisible(m_scene, true);
        r3d.SetProjection(cam, 0.1f);
        r3d.RenderScene(cam);
        NVelLib::CWorldManager::SwitchVisible(m_scene, false);
    }
}

// Lays the background over the trail picture and, if asked, renders the fencers on top. Each pass
// at the fade colour leaves about 81 percent of an older stroke, so after ten frames roughly an
// eighth remains. Full alpha, as Start passes it, wipes out what an earlier duel left.
void CFencingView::DrawTrail(NVantorra::IRenderer2D& r2d, NVantorra::IRenderer3D* r3d, std::uint32_t colour, bool scene)
{
    NVantorra::IDevice* device = NVelLib::g_pEngineDevice;
    NVantorra::IResrcTexture* bg = m_background.Get();
    if (device == nullptr || !m_trail)
        return;
    NVantorra::IResrcTexture* screen = device->GetRenderTarget();
    const NVantorra::Viewport old = device->GetViewport();
    const NVantorra::ClipRect clip = r2d.GetClipRect();
    const int clipMode = r2d.GetClipMode();
    try {
        // Nothing has been changed at this point, so there is nothing to restore.
        if (!device->SetRenderTarget(m_trail.Get()))
            return;
        r2d.SetClipMode(NVantorra::R2D_CLIP_OFF);
        if (bg != nullptr) {
            // A picture is laid by the renderer's constant colour: its alpha is the fade.
            r2d.SetBlendMode(BLEND_FADE);
            r2d.SetColor(colour);
            const std::uint32_t previous = r2d.SetConstantColor(colour);
            r2d.SelectTexture(bg);
            r2d.BlitScaled(0, 0, WIDTH, HEIGHT, 0, 0, bg->Width(), bg->Height());
            r2d.SetConstantColor(previous);
        }
        if (scene && r3d != nullptr) {
            // The 2D batch is closed before the 3D rendering and opened again after it, so the
            // background goes down first and the caller finds its batch open as before.
            r2d.EndBatch();
            NVantorra::Viewport whole;
            whole.width = WIDTH;
            whole.height = HEIGHT;
            DrawScene(*r3d, whole);
            r2d.BeginBatch();
            if (m_trailFrames++ == 0)
                NOrvane::Log().Write(4, "FencingView: the sword trail is drawn\n");
        }
    } catch (NVantorra::IBaseException* e) {
        Report(e, 1843);
    }
    // Placed after the catch so that it also runs when the engine throws; otherwise the rest of
    // the frame would be drawn into the trail picture.
    device->SetRenderTarget(screen);
    device->SetViewport(old);
    r2d.SetClipRect(clip);
    r2d.SetClipMode(clipMode);
    r2d.SetBlendMode(NVantorra::R2D_BLEND_NORMAL);
    r2d.SetColor(0xffffffffu);
}

void CFencingView::OnDraw(NVelLib::CDrawEvent* event)
{
    // The base class's drawing may destroy this view, so the token is taken first and no member is
    // touched once it has expired.
    const std::weak_ptr<void> alive = AliveToken();
    NVelLib::CDrawable::OnDraw(event);
    if (alive.expired() || !m_started)
        return;
    // The duel moves on even when there is no 2D renderer to draw with.
    Advance(FrameTime());
    NVelLib::CRenderData* data = event->RenderData();
    NVantorra::IRenderer2D* r2d = data ? data->m_pRenderer2D : nullptr;
    if (r2d == nullptr)
        return;
    r2d->SetBlendMode(NVantorra::R2D_BLEND_NORMAL);
    r2d->SetColor(0xffffffffu);
    // The trail picture holds the background with the fading sword strokes over it.
    NVantorra::IResrcTexture* back = m_trail ? m_trail.Get() : m_background.Get();
    if (back != nullptr)
        DrawPicture(*r2d, back, 0, 0, 0, 0, back->Width(), back->Height());
    // The trail is updated after it has been shown, so the screen has the strokes up to the
    // previous frame with the current fencers over them. With m_trailOn false the fading still
    // runs and old strokes die away.
    if (m_trail)
        DrawTrail(*r2d, data->m_pRenderer3D, TRAIL_FADE, m_trailOn);
    r2d->EndBatch();
    if (data->m_pRenderer3D != nullptr) {
        NVantorra::Viewport viewport;
        viewport.x = data->m_origin.x;
        viewport.y = data->m_origin.y;
        viewport.width = std::abs(Rect().right - Rect().left);
        viewport.height = std::abs(Rect().bottom - Rect().top);
        DrawScene(*data->m_pRenderer3D, viewport);
    }
    r2d->BeginBatch();
    r2d->SetBlendMode(BLEND_SPRITE);
    r2d->SetColor(0xffffffffu);
    if (m_effect.kind >= 0 && m_effect.time >= 0.0f) {
        const SEffectSheet& s = EFFECTS[m_effect.kind];
        // Halfway through the sparks, at 0.25 of 0.5 seconds, this is frame 6: column 2, row 1 of
        // the sheet, so the source corner is 256, 128. The upper bound keeps rounding from
        // reaching past the last frame.
        const int frame = std::min(int(m_effect.time / s.duration * float(s.frames)), s.frames - 1);
        DrawPicture(*r2d, m_effects[m_effect.kind].Get(), m_effect.x - s.width / 2, m_effect.y - s.height / 2,
                    frame % s.columns * s.width, frame / s.columns * s.height, s.width, s.height);
    }
    // A cooldown of 0 or more means the pause is on; a negative one hides the picture.
    if (m_rules.Cooldown() >= 0.0f)
        if (NVantorra::IResrcTexture* pause = m_pause.Get()) {
            r2d->SetBlendMode(BLEND_FADE);
            DrawPicture(*r2d, pause, 21, 273, 0, 0, pause->Width(), pause->Height());
        }
    r2d->SetBlendMode(NVantorra::R2D_BLEND_NORMAL);
}
