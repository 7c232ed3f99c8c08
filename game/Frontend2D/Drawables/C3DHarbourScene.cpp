/*
 * Builds the harbour scene under a uniquely named root node, animates it on the millisecond clock
 * and draws it between two 2D batches. SetupScene records each part it obtains in a flag, and
 * ReleaseScene, the drawing and the animation touch only the parts whose flag is set. Nodes are
 * not kept as pointers but found again by name through Root. A frame goes through Advance, called
 * ahead by the owner or else by OnDraw, and then the mirror pass, the scene and the particles.
 */
#include "Frontend2D/Drawables/C3DHarbourScene.h"

#include "Frontend2D/Drawables/GameDrawableTypes.h"
#include "services/CTM2ExtLoader.h"

#include "Src/CEvent.h"
#include "Src/CRenderData.h"
#include "Src/CWorldManager.h"
#include "Src/VelLibEngine.h"

#include "OrvaneException.h"
#include "OrvaneLogging.h"
#include "Vantorra.h"
#include "Win32Compat.h"

#include <cstdlib>
#include <memory>
#include <stdexcept>

namespace {

const NGameDrawableTypes::CGameDrawableType g_type(128, &C3DHarbourScene::CreateDrawable,
                                                   &C3DHarbourScene::CreateDrawableRaw);

// Grows with each set-up and is never reset, so no two scenes made in one run share a root name.
int g_sceneCounter = 0;
constexpr int kCameraType = 13;
constexpr int kNodeType = 32;

// The feature of the extension while it exists.
template <class T>
T* Feature(int n)
{
    CTM2ExtLoader* loader = ExistingExtLoader();
    // Null without a loader, or when the feature is not of the type asked for, so each caller
    // tests the result.
    return loader ? dynamic_cast<T*>(loader->CallFeature(n)) : nullptr;
}
CWaterFeature* Water(bool used)
{
    // The flag keeps a drawable that never initialised the water from animating or releasing it;
    // the three helpers below do the same for their features.
    return used ? Feature<CWaterFeature>(2) : nullptr;
}
CMirrorFeature* Mirror(bool used)
{
    return used ? Feature<CMirrorFeature>(5) : nullptr;
}
CParticleFeature* Particles(bool used)
{
    return used ? Feature<CParticleFeature>(8) : nullptr;
}
CEffectsFeature* Effects(bool used)
{
    return used ? Feature<CEffectsFeature>(11) : nullptr;
}

// An engine exception as the game's engine error (code 10) with its text; the engine's object is
// released.
[[noreturn]] void Rethrow(NVantorra::IBaseException* e)
{
    // The text is copied first, because the exception object may be gone after Release.
    const std::string text = e ? e->Text() : "engine error";
    if (e)
        e->Release();
    throw NOrvane::CException(10, "%s", text.c_str());
}

}  // namespace

C3DHarbourScene::C3DHarbourScene(const std::string& name, NVelLib::CObject* parent, int id)
    : NVelLib::CStatic(name, parent, id)
{
}

C3DHarbourScene::~C3DHarbourScene()
{
    // Often the second release after OnDestroy; the cleared flags and empty scene name then leave
    // it nothing to do. Called from a destructor, it runs this class's version even if a derived
    // class overrides it.
    ReleaseScene();
}

NVelLib::CDrawable* C3DHarbourScene::CreateDrawable(const std::string& name, NVelLib::CObject* parent,
                                                    NVelLib::CVelFile& file)
{
    return NGameDrawableTypes::CreateFromFile<C3DHarbourScene>(name, parent, file);
}

NVelLib::CDrawable* C3DHarbourScene::CreateDrawableRaw(const std::string& name, NVelLib::CObject* parent)
{
    return NGameDrawableTypes::CreateRaw<C3DHarbourScene>(name, parent);
}

const std::string& C3DHarbourScene::ClassName() const
{
    static const std::string name = "C3DHarbourScene";
    return name;
}

int C3DHarbourScene::SceneCounter()
{
    return g_sceneCounter;
}

void C3DHarbourScene::OnCreate(NVelLib::CCreateEvent*)
{
    SetupScene();
}

void C3DHarbourScene::OnDestroy(NVelLib::CDestroyEvent*)
{
    ReleaseScene();
}

void C3DHarbourScene::OnHit(NVelLib::CHitEvent* event)
{
    event->Ignore();
}

NVantorra::ITransformationNode* C3DHarbourScene::Root() const
{
    // Looked up by name: a reset of the engine's world takes the scene along.
    NVantorra::IObjectFactory* f = NVelLib::g_pEngineObjectFactory;
    if (!f || m_sceneName.empty() || !m_hasRoot)
        return nullptr;
    return f->Find(m_sceneName.c_str(), kNodeType, f->WorldRoot());
}

// Unlike Root, Camera and Gull, which answer null, this throws when the node, the root or the
// object factory is missing, so its result needs no null test.
NVantorra::ITransformationNode* C3DHarbourScene::FindNode(const char* name, int type) const
{
    NVantorra::IObjectFactory* f = NVelLib::g_pEngineObjectFactory;
    NVantorra::ITransformationNode* root = Root();
    NVantorra::ITransformationNode* node = f && root ? f->Find(name, type, root) : nullptr;
    if (!node)
        throw NOrvane::CException(10, "Searchname: %s\nSearchroot: %s", name,
                                  root != nullptr ? root->Name() : m_sceneName.c_str());
    return node;
}

void C3DHarbourScene::SetupScene()
{
    // A repeated set-up first gives back the previous scene, while its name is still known.
    ReleaseScene();
    m_hasGull = false;
    NVantorra::IObjectFactory* f = NVelLib::g_pEngineObjectFactory;
    m_sceneName = "C3DHarbourScene" + std::to_string(g_sceneCounter++);
    if (!f)
        return;
    // An object the scene file lacks ends the set-up where it is looked up, with the engine's
    // error to the creator; what was made goes with the release.
    {
        // The scene of its own: a node under the world root that holds the file's objects.
        auto* root = dynamic_cast<NVantorra::ITransformationNode*>(f->Create(kNodeType));
        if (!root)
            throw NOrvane::CException(10, "%s", "the engine makes no node");
        // Root finds the node by this name and only while m_hasRoot is set. Both are in place
        // before the file loads, so a failed load still leaves a root that ReleaseScene can find
        // and destroy.
        root->SetName(m_sceneName.c_str());
        m_hasRoot = true;
        try {
            f->LoadScene(SCENE_FILE, root);
        } catch (NVantorra::IBaseException* e) {
            Rethrow(e);
        }
        // Visible only while it draws itself, also when the set-up stops below.
        NVelLib::CWorldManager::SwitchVisible(root, false);
        // A missing camera throws here and leaves the flag false, so IsSetUp stays false and
        // OnDraw stops after the base class's drawing.
        m_hasCamera = FindNode(CAMERA, kCameraType) != nullptr;
        CTM2ExtLoader& ext = GetExtLoader();
        if (CWaterFeature* water = Feature<CWaterFeature>(2)) {
            // Set before Init, so that ReleaseScene also covers a set-up that stops partway.
            m_water = true;
            if (ext.GetBoolSetting("REFLECTION_COMPATIBILITY"))
                water->Init(12.0f, 16, 16, WATER_FILE, 1);
            else
                water->Init(12.0f, 8, 8, WATER_FILE, 0);
        }
        // m_mirror takes CreateTarget's answer: when that is false, drawing leaves out the mirror
        // pass.
        if (ext.GetBoolSetting("REFLECTION"))
            if (CMirrorFeature* mirror = Feature<CMirrorFeature>(5))
                m_mirror = mirror->CreateTarget(1024, 512);
        f->PrepareScene();
        if (CParticleFeature* particles = Feature<CParticleFeature>(8)) {
            m_particles = true;
            particles->Start();
        }
        if (CEffectsFeature* effects = Feature<CEffectsFeature>(11)) {
            m_effects = true;
            m_fire = effects->Load(FIRE_FILE);
            const float* m = FindNode(BEACON, kNodeType)->WorldMatrix();
            // Elements 12 to 14 of the beacon's world matrix are its position; the fire sits 0.02
            // lower in x and 0.05 higher in y. If the beacon is missing, the effect is already
            // loaded but has no emitter, which is why ReleaseScene asks HasEmitter first.
            m_fireEmitter = effects->NewEmitter(m_fire, m[12] - 0.02f, m[13] + 0.05f, m[14], 1.0f);
        }
        m_gullTime = timeGetTime();
        m_rand.Seed(m_gullTime);
    }
}

void C3DHarbourScene::ReleaseScene()
{
    // Comes first because Gull searches below the root, which needs the scene name and m_hasRoot
    // that are cleared further down.
    RemoveGull();
    if (CEffectsFeature* effects = Effects(m_effects)) {
        if (effects->HasEmitter(m_fire, m_fireEmitter))
            effects->RemoveEmitter(m_fireEmitter);
        effects->Release(m_fire);
    }
    m_effects = false;
    m_fire = m_fireEmitter = 0;
    if (CWaterFeature* water = Water(m_water))
        water->Release();
    m_water = false;
    if (CMirrorFeature* mirror = Mirror(m_mirror))
        mirror->Release();
    m_mirror = false;
    m_hasCamera = false;
    // Null if the engine's world has already dropped the scene; then only the flag and the name
    // are cleared.
    if (NVantorra::ITransformationNode* root = Root())
        NVelLib::g_pEngineObjectFactory->DestroyNode(root);
    m_hasRoot = false;
    m_sceneName.clear();
    if (CParticleFeature* particles = Particles(m_particles))
        particles->Stop();
    m_particles = false;
}

void C3DHarbourScene::SpawnGull()
{
    NVantorra::IObjectFactory* f = NVelLib::g_pEngineObjectFactory;
    if (!f || !Root())
        return;
    const std::string name = "moeve_0" + std::to_string(m_rand.Next() % 5);
    try {
        // Looked up before anything is created, so a missing perch leaves no stray node behind.
        NVantorra::ITransformationNode* perch = FindNode(name.c_str(), kNodeType);
        auto* gull = dynamic_cast<NVantorra::ITransformationNode*>(f->Create(kNodeType));
        if (!gull)
            return;
        gull->SetName(GULL_NODE);
        f->Attach(gull, perch);
        // Set before loading, because RemoveGull in the handler below finds the node only through
        // this flag.
        m_hasGull = true;
        try {
            f->LoadScene(GULL_FILE, gull);
        } catch (NVantorra::IBaseException* e) {
            Rethrow(e);
        }
        // Taken after the load, so loading time does not shorten the flight. It also sets the
        // earliest moment for the next gull.
        m_gullTime = timeGetTime();
        f->PrepareScene();
        NOrvane::Log().Write(-1, ("C3DHarbourScene: a gull on " + name + "\n").c_str());
    } catch (const std::exception& e) {
        NOrvane::Log().Write(1, ("C3DHarbourScene: " + std::string(e.what()) + "\n").c_str());
        RemoveGull();
    }
}

NVantorra::ITransformationNode* C3DHarbourScene::Gull() const
{
    NVantorra::ITransformationNode* root = Root();
    return m_hasGull && root ? NVelLib::g_pEngineObjectFactory->Find(GULL_NODE, kNodeType, root) : nullptr;
}

NVantorra::IEngineObject* C3DHarbourScene::Camera() const
{
    NVantorra::ITransformationNode* root = Root();
    return m_hasCamera && root ? NVelLib::g_pEngineObjectFactory->Find(CAMERA, kCameraType, root) : nullptr;
}

void C3DHarbourScene::RemoveGull()
{
    if (NVantorra::ITransformationNode* gull = Gull())
        NVelLib::g_pEngineObjectFactory->DestroyNode(gull);
    m_hasGull = false;
}

bool C3DHarbourScene::Advance()
{
    // Tells the OnDraw of this frame that the steps have already run.
    m_advanced = true;
    const std::uint32_t stepTime = m_stepTime, gullTime = m_gullTime;
    const bool hadGull = m_hasGull;
    // Fixed 40 ms steps; more than a second behind jumps to the present with one step.
    const std::uint32_t now = timeGetTime();
    // With m_stepTime 1000 and now 1100, the loop steps to 1040, 1080 and 1120. The step time may
    // thus end up to 40 ms ahead, and the next step waits until now is past 1160.
    if (now > m_stepTime + STEP_MS && m_stepTime < now) {
        do {
            // Also taken on the first call after construction, where m_stepTime is 0: it moves to
            // now, one step runs and the loop ends.
            if (m_stepTime + 1000 < now)
                m_stepTime = now;
            m_stepTime += STEP_MS;
            if (CWaterFeature* water = Water(m_water))
                water->Animate();
            if (CParticleFeature* particles = Particles(m_particles))
                particles->Step();
            // The flying gull follows its key tracks.
            if (NVantorra::ITransformationNode* gull = Gull())
                NVelLib::g_pEngineObjectFactory->AdvanceTracks(gull, STEP_MS);
        } while (m_stepTime < now);
    }

    // A gull flies for 9.6 s; the next one follows 0 to 255 ms later, drawn anew every frame.
    if (m_gullTime + GULL_MS < timeGetTime() && m_hasGull)
        RemoveGull();
    // For a gull that started at 10000, a draw of 100 lets the next one come once now is past
    // 19700. As each frame draws again, a low number soon turns up, so the wait is usually well
    // short of 255 ms.
    const auto r = static_cast<std::uint32_t>(m_rand.Next()) & 255u;
    if (r + m_gullTime + GULL_MS < now)
        SpawnGull();
    // Compares with the values saved at the top, so a frame with no step due and no gull coming or
    // going answers false.
    return m_stepTime != stepTime || m_gullTime != gullTime || m_hasGull != hadGull;
}

void C3DHarbourScene::EndFrame()
{
    // For a frame that called Advance but was not drawn: without this, the next draw would skip
    // its animation.
    m_advanced = false;
}

void C3DHarbourScene::OnDraw(NVelLib::CDrawEvent* event)
{
    // The base class's drawing may delete this drawable, so the token is tested before any member
    // is read again.
    const std::weak_ptr<void> alive = AliveToken();
    NVelLib::CDrawable::OnDraw(event);
    if (alive.expired() || !IsSetUp())
        return;
    NVelLib::CRenderData* data = event->RenderData();
    NVantorra::IRenderer2D* r2d = data ? data->m_pRenderer2D : nullptr;
    // Closes the running 2D batch before the 3D drawing; it is opened again at the end. The early
    // return above comes before this, so the two calls stay paired.
    if (r2d)
        r2d->EndBatch();

    if (!m_advanced)
        Advance();
    m_advanced = false;

    if (data && NVelLib::g_pEngineDevice) {
        NVantorra::Viewport viewport;
        viewport.x = data->m_origin.x;
        viewport.y = data->m_origin.y;
        viewport.width = std::abs(Rect().right - Rect().left);
        viewport.height = std::abs(Rect().bottom - Rect().top);
        NVelLib::g_pEngineDevice->SetViewport(viewport);
        // Clears depth only: the 2D picture already drawn stays, and its depth values cannot hide
        // the harbour.
        NVelLib::g_pEngineDevice->Clear(NVantorra::CLEAR_ZBUFFER, 0, 1.0f, 0);
        NVantorra::ITransformationNode* root = Root();
        NVantorra::IEngineObject* camera = Camera();
        // The root is hidden at all other times, so other drawing of the shared engine world does
        // not show the harbour.
        NVelLib::CWorldManager::SwitchVisible(root, true);
        if (NVantorra::IRenderer3D* r3d = data->m_pRenderer3D; r3d && camera) {
            r3d->SetProjection(camera, 0.1f);
            // The mirror image: the harbour reflected in the water's plane y = 0, which the
            // water shows where it lies.
            if (CMirrorFeature* mirror = Mirror(m_mirror)) {
                const float point[4] = {0, 0, 0, 1}, normal[4] = {0, 1, 0, 0};
                // Runs before RenderScene, so the water shows this frame's reflection and not the
                // last one's.
                mirror->Begin(point, normal);
                r3d->DrawNode(root);
                mirror->End();
                if (CWaterFeature* water = Water(m_water); water && mirror->Texture())
                    water->SetMirrorTexture(mirror->Texture());
            }
            r3d->RenderScene(camera);
        }
        if (CParticleFeature* particles = Particles(m_particles))
            particles->Draw();
        NVelLib::CWorldManager::SwitchVisible(root, false);
    }
    if (r2d)
        r2d->BeginBatch();
}
