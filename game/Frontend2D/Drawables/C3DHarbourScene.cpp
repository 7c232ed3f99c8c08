#include "Frontend2D/Drawables/C3DHarbourScene.h"

#include "Frontend2D/Drawables/GameDrawableTypes.h"

#include "Src/CEvent.h"
#include "Src/CVelFile.h"

#include "OrvaneLogging.h"

#include <memory>

namespace {

const NGameDrawableTypes::CGameDrawableType g_type(128, &C3DHarbourScene::CreateDrawable,
                                                   &C3DHarbourScene::CreateDrawableRaw);

}  // namespace

C3DHarbourScene::C3DHarbourScene(const std::string& name, NVelLib::CObject* parent, int id)
    : NVelLib::C3DScene(name, parent, id)
{
}

NVelLib::CDrawable* C3DHarbourScene::CreateDrawable(const std::string& name, NVelLib::CObject* parent,
                                                    NVelLib::CVelFile& file)
{
    // The record is the drawable's own; the scene is always the harbour's.
    std::unique_ptr<C3DHarbourScene> d(new C3DHarbourScene(name, parent, ID_NONE));
    if (!d->NVelLib::CDrawable::LoadProperties(file))
        return nullptr;
    d->Initialized(true);
    return d.release();
}

NVelLib::CDrawable* C3DHarbourScene::CreateDrawableRaw(const std::string& name, NVelLib::CObject* parent)
{
    auto* d = new C3DHarbourScene(name, parent, ID_NONE);
    d->Initialized(true);
    return d;
}

const std::string& C3DHarbourScene::ClassName() const
{
    static const std::string name = "C3DHarbourScene";
    return name;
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

void C3DHarbourScene::OnDraw(NVelLib::CDrawEvent* event)
{
    if (!m_setUp)
        return;
    NVelLib::C3DScene::OnDraw(event);
    // A harbour that went just before this one was set up gives the shared scene back when it
    // is deleted, after this one found it loaded: load it again (once; a file that no longer
    // loads ends the drawing).
    if (!Camera() && !m_reloaded) {
        m_reloaded = true;
        m_setUp = LoadScene(SCENE_FILE, CAMERA);
        if (m_setUp)
            NVelLib::C3DScene::OnDraw(event);
    }
}

bool C3DHarbourScene::SetupScene()
{
    if (m_setUp || m_tried)
        return m_setUp;
    m_tried = true;
    m_setUp = LoadScene(SCENE_FILE, CAMERA);
    if (!m_setUp)
        NOrvane::Log().Write(1, "C3DHarbourScene: the harbour scene did not load\n");
    return m_setUp;
}

void C3DHarbourScene::ReleaseScene()
{
    m_setUp = false;
}
