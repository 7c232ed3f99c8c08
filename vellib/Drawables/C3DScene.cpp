/*
 * Ties a scene of the 3D engine to the widget's life: loading the record has the client's world
 * manager load the scene, drawing activates and renders it, and destruction asks for it to be
 * destroyed. The scene name links these steps, and it also finds the camera among the engine's
 * objects. Creation from a screen file hands out a widget only after both its record and its scene
 * have loaded.
 */
#include "Drawables/C3DScene.h"

#include "Drawables/CWidgetRecord.h"
#include "Src/CLogger.h"
#include "Src/CRenderData.h"
#include "Src/CVantorraClient.h"
#include "Src/CVelFile.h"
#include "Src/CWorldManager.h"
#include "Src/VelLibConstants.h"
#include "Src/VelLibEngine.h"
#include "Src/VelLibGlobals.h"

#include <memory>

namespace NVelLib {

namespace {
constexpr const char* kSource = "VEL3DScene";
constexpr unsigned kMsgFailedCreate = 0;
constexpr unsigned kMsgNoSceneFile = 29;
constexpr unsigned kMsgNoCamera = 30;
}  // namespace

C3DScene::C3DScene(const std::string& name, CObject* parent, int id) : CDrawable(name, parent, id)
{
}

C3DScene::~C3DScene()
{
    if (CWorldManager* world = World())
        world->DestroyScene(m_sceneName);
}

const std::string& C3DScene::ClassName() const
{
    return ClassNames::C3DScene;
}

// Asks the context again on each call and yields null when there is no client, so callers test the
// result.
CWorldManager* C3DScene::World() const
{
    CVantorraClient* client = Context().Get();
    return client ? client->WorldManager() : nullptr;
}

bool C3DScene::LoadProperties(CVelFile& file)
{
    if (!CDrawable::LoadProperties(file))
        return false;
    CWidgetRecord r(RecordSize);
    if (!r.Read(file, GetName(), kSource, 60))
        return false;
    // The two texts lie 256 bytes apart, the file name at 4 and the scene name at 260;
    // SaveProperties has to use the same offsets.
    return LoadScene(r.Text(4), r.Text(260));
}

bool C3DScene::LoadScene(const std::string& file, const std::string& name)
{
    // Both names are stored before the load is tried, so they stay set even when this returns
    // false.
    m_sceneFile = file;
    m_sceneName = name;
    if (m_sceneFile.empty()) {
        if (g_pLogger)
            g_pLogger->Add(CLogger::WARNING, kSource, 70, kMsgNoSceneFile);
    } else {
        CWorldManager* world = World();
        if (!world || !world->LoadScene(m_sceneFile, m_sceneName))
            return false;
        if (g_pEngineObjectFactory)
            g_pEngineObjectFactory->PrepareScene();
    }
    Set3DObject(true);
    return true;
}

bool C3DScene::SaveProperties(CVelFile& file)
{
    if (!CDrawable::SaveProperties(file))
        return false;
    CWidgetRecord r(RecordSize);
    r.Text(4, m_sceneFile);
    r.Text(260, m_sceneName);
    return r.Write(file, GetName(), kSource, 110);
}

void C3DScene::Copy(CDrawable* target) const
{
    CDrawable::Copy(target);
    auto* t = dynamic_cast<C3DScene*>(target);
    if (!t || t == this)
        return;
    t->m_sceneFile = m_sceneFile;
    t->m_sceneName = m_sceneName;
}

CDrawable* C3DScene::CreateDrawable(const std::string& name, CObject* parent, CVelFile& file)
{
    // On failure the unique_ptr deletes the half-loaded widget, which also runs the destructor's
    // DestroyScene; on success release() passes ownership to the caller.
    std::unique_ptr<C3DScene> s(new C3DScene(name, parent, ID_NONE));
    if (!s->LoadProperties(file)) {
        if (g_pLogger)
            g_pLogger->Add(CLogger::ERROR, kSource, 140, kMsgFailedCreate, name);
        return nullptr;
    }
    s->Initialized(true);
    return s.release();
}

CDrawable* C3DScene::CreateDrawableRaw(const std::string& name, CObject* parent)
{
    auto* s = new C3DScene(name, parent, ID_NONE);
    s->Initialized(true);
    return s;
}

void C3DScene::OnDraw(CDrawEvent* event)
{
    if (CWorldManager* world = World())
        world->ActivateScene(m_sceneName);
    // Looked up on each draw and set to null without a factory, so Camera() does not go on
    // reporting an object from an earlier frame.
    m_camera = g_pEngineObjectFactory
                   ? g_pEngineObjectFactory->Find(m_sceneName.c_str(), CameraType, g_pEngineObjectFactory->WorldRoot())
                   : nullptr;
    if (!m_camera) {
        if (g_pLogger)
            g_pLogger->Add(CLogger::WARNING, kSource, 170, kMsgNoCamera, m_sceneName, GetName());
        return;
    }
    CRenderData* data = event ? event->RenderData() : nullptr;
    if (!data || !g_pEngineDevice)
        return;
    // The position comes from the render data, the size from the widget: origin (100, 50) and a
    // 320 by 200 widget give a 320 by 200 viewport at (100, 50).
    const CRect& own = Rect();
    m_viewport.x = data->m_origin.x;
    m_viewport.y = data->m_origin.y;
    m_viewport.width = own.Width();
    m_viewport.height = own.Height();
    m_viewport.minZ = 0.0f;
    m_viewport.maxZ = 1.0f;
    // The viewport has to be set before the clear, which it confines. Only depth is cleared, to
    // the far value 1.0, so colours already drawn stay.
    g_pEngineDevice->SetViewport(m_viewport);
    g_pEngineDevice->Clear(NVantorra::CLEAR_ZBUFFER, 0, 1.0f, 0);
    if (NVantorra::IRenderer3D* r3d = data->m_pRenderer3D) {
        r3d->SetProjection(m_camera, CameraNear);
        r3d->RenderScene(m_camera);
    }
}

}  // namespace NVelLib
