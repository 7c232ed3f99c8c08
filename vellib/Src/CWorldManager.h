// The 3D scenes of a client: each scene is a subtree of the engine's world under a base node
// "<scene>_base" below the world's root. Scenes load from scene files, are destroyed, and one is
// activated at a time: its geometry shown, that of every other loaded scene hidden.
#pragma once

#include "Src/CObject.h"

#include <list>
#include <string>

namespace NVantorra {
class ITransformationNode;
}

namespace NVelLib {

class CWorldManager : public CObject {
public:
    // Engine object types: transformation nodes and visible geometry.
    static constexpr int TypeNode = 32;
    static constexpr int TypeGeometry = 11;
    // The longest base-node name.
    static constexpr std::size_t MaxBaseName = 21;

    CWorldManager();
    ~CWorldManager() override;

    // False (with message 37) when the engine has no world root.
    bool Init();
    // Resets the engine world and forgets every scene.
    void DeInit();

    static std::string GetNodeName(const std::string& name) { return name + "_base"; }
    NVantorra::ITransformationNode* WorldNode() const { return m_root; }
    // Sets the visibility of the geometry below the node (the node itself is left alone).
    static void SwitchVisible(NVantorra::ITransformationNode* node, bool visible);

    // True when the scene is there afterwards (already loaded: message 38, nothing loaded);
    // false for a name over 16 characters or a file the engine cannot load.
    bool LoadScene(std::string file, std::string name);
    // Unknown: message 39 and nothing changes. An empty name stands for "no_cam_specified".
    void ActivateScene(std::string name);
    bool DestroyScene(std::string& name);

    std::size_t SceneCount() const { return m_scenes.size(); }

private:
    NVantorra::ITransformationNode* FindNode(const std::string& name) const;
    bool CreateBaseNode(const std::string& name);

    NVantorra::ITransformationNode* m_root = nullptr;
    std::list<NVantorra::ITransformationNode*> m_scenes;
};

}  // namespace NVelLib
