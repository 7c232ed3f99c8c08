/*
 * Keeps scenes as base nodes in the engine's world and remembers them in m_scenes. Init has to
 * succeed first, because lookup and creation give up while m_root is null. Loading, activating and
 * destroying turn the scene name into its base-node name and look that up in the engine, not in
 * the list; the list serves to hide the other scenes and to hand LoadScene the node just made.
 */
#include "Src/CWorldManager.h"

#include "Src/CLogger.h"
#include "Src/VelLibEngine.h"

#include "Vantorra.h"

#include <algorithm>

namespace NVelLib {

namespace {

constexpr const char* kSource = ".\\Src\\VELWorldManager";

}  // namespace

CWorldManager::CWorldManager() : CObject(std::string(), nullptr)
{
}

CWorldManager::~CWorldManager() = default;

bool CWorldManager::Init()
{
    m_root = g_pEngineObjectFactory ? g_pEngineObjectFactory->WorldRoot() : nullptr;
    if (!m_root) {
        if (g_pLogger)
            g_pLogger->Add(CLogger::ERROR, kSource, 40, 37u);
        return false;
    }
    return true;
}

void CWorldManager::DeInit()
{
    if (g_pEngineObjectFactory)
        g_pEngineObjectFactory->ResetWorld();
    // These pointers refer to nodes of the world just reset, so they are dropped with it.
    m_scenes.clear();
}

void CWorldManager::SwitchVisible(NVantorra::ITransformationNode* node, bool visible)
{
    if (!node)
        return;
    for (NVantorra::ITransformationNode* child = node->FirstChild(); child; child = child->NextSibling()) {
        // Geometry is switched but not searched further, while nodes are only descended into and
        // keep their own flag. Other types are passed over.
        if (child->Type() == TypeGeometry)
            child->SetVisible(visible);
        else if (child->Type() == TypeNode)
            SwitchVisible(child, visible);
    }
}

NVantorra::ITransformationNode* CWorldManager::FindNode(const std::string& name) const
{
    if (!g_pEngineObjectFactory || !m_root)
        return nullptr;
    return g_pEngineObjectFactory->Find(name.c_str(), TypeNode, m_root);
}

bool CWorldManager::CreateBaseNode(const std::string& name)
{
    // The limit includes the suffix: "_base" takes 5 of the 21 characters, so a scene name of 16
    // passes and one of 17 is refused.
    if (name.size() > MaxBaseName || !g_pEngineObjectFactory || !m_root)
        return false;
    NVantorra::IEngineObject* made = g_pEngineObjectFactory->Create(TypeNode);
    if (!made || made->Type() != TypeNode)
        return false;
    auto* node = static_cast<NVantorra::ITransformationNode*>(made);
    // The engine hangs new nodes below the world's root.
    node->SetName(name.c_str());
    // LoadScene relies on the new node being last, since it loads into m_scenes.back().
    m_scenes.push_back(node);
    return true;
}

bool CWorldManager::LoadScene(std::string file, std::string name)
{
    const std::string base = GetNodeName(name);
    if (FindNode(base)) {
        if (g_pLogger)
            g_pLogger->Add(CLogger::NOTIFY, kSource, 107, 38u, name);
        return true;
    }
    if (!CreateBaseNode(base))
        return false;
    try {
        g_pEngineObjectFactory->LoadScene(file.c_str(), m_scenes.back());
    } catch (NVantorra::IBaseException* e) {
        // The engine throws a pointer, so the handler has to release the exception object.
        if (e)
            e->Release();
        return false;
    }
    return true;
}

void CWorldManager::ActivateScene(std::string name)
{
    if (name.empty())
        name = "no_cam_specified";
    const std::string base = GetNodeName(name);
    NVantorra::ITransformationNode* node = FindNode(base);
    if (!node) {
        if (g_pLogger)
            g_pLogger->Add(CLogger::WARNING, kSource, 154, 39u, base);
        return;
    }
    for (NVantorra::ITransformationNode* scene : m_scenes)
        if (scene != node)
            SwitchVisible(scene, false);
    SwitchVisible(node, true);
}

bool CWorldManager::DestroyScene(std::string& name)
{
    NVantorra::ITransformationNode* node = FindNode(GetNodeName(name));
    if (!node)
        return false;
    // The node leaves the list before the engine destroys it, so that ActivateScene does not walk
    // a dead pointer.
    const auto it = std::find(m_scenes.begin(), m_scenes.end(), node);
    if (it != m_scenes.end())
        m_scenes.erase(it);
    g_pEngineObjectFactory->DestroyNode(node);
    return true;
}

}  // namespace NVelLib
