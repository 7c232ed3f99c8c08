// The engine's world manager: one world at a time below the world's root.
#include "VantorraEngine.h"

#include "OrvaneLogging.h"

namespace NVantorra::NEngine {

// The world is found again by name at each call, so no node pointer is held between calls; an
// empty name means no world.
ITransformationNode* CWorlds::LoadedWorld() const
{
    if (m_worldNode.empty())
        return nullptr;
    return m_objects.Find(m_worldNode.c_str(), OBJ_TRANSFORMATION, nullptr);
}

void CWorlds::LoadWorld(ITransformationNode* target, const char* name)
{
    // The old world goes first and the new name is stored last, so a failed load leaves the
    // manager with no world.
    DestroyWorld();
    const std::string world = name != nullptr ? name : "";
    auto* node = static_cast<ITransformationNode*>(m_objects.Create(OBJ_TRANSFORMATION));
    if (node == nullptr)
        Throw(ERR_GENERIC, "VantorraWorlds", __LINE__);
    node->SetName((world + "_world").c_str());
    if (target != nullptr && target != m_objects.WorldRoot())
        m_objects.Attach(node, target);
    try {
        m_objects.LoadScene(("worlds/" + world + ".scn").c_str(), node);
    } catch (IBaseException*) {
        // The node may be partly filled; it is removed before the same exception goes on to the
        // caller.
        m_objects.DestroyNode(node);
        throw;
    }
    // Hidden until Activate shows it.
    node->SetVisible(false);
    m_worldNode = world + "_world";
}

void CWorlds::Activate()
{
    if (ITransformationNode* node = LoadedWorld()) {
        node->SetVisible(true);
        m_objects.PrepareScene();
    }
}

void CWorlds::DestroyWorld()
{
    if (ITransformationNode* node = LoadedWorld())
        m_objects.DestroyNode(node);
    m_worldNode.clear();
}

void CWorlds::Report(IBaseException* exception)
{
    if (exception == nullptr)
        return;
    // The text is copied before Release, which may free the exception it belongs to.
    m_lastReport = exception->Text() != nullptr ? exception->Text() : "";
    NOrvane::Log().Write(1, ("Vantorra: world manager: " + m_lastReport + "\n").c_str());
    exception->Release();
}

}  // namespace NVantorra::NEngine
