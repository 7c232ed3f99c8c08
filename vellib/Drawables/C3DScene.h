// A rectangle of a 2D screen that shows a scene of the 3D engine: the scene is loaded through
// the client's world manager when the widget is read from a screen file, and every frame the
// widget activates it, sets the engine's viewport to its own screen rectangle, clears the depth
// there and renders the scene through the scene's camera (the engine object of the scene's name).
// It is a 3D object, so the window manager suspends 2D drawing around it.
#pragma once

#include "Src/CDrawable.h"

#include "Vantorra.h"

#include <string>

namespace NVelLib {

class CWorldManager;

class C3DScene : public CDrawable {
public:
    static constexpr std::uint32_t RecordSize = 524;
    // The camera's engine object type and the near-plane value it is projected for.
    static constexpr int CameraType = 13;
    static constexpr float CameraNear = 0.1f;

    explicit C3DScene(const std::string& name = std::string(), CObject* parent = nullptr, int id = ID_NONE);
    ~C3DScene() override;

    const std::string& ClassName() const override;
    bool LoadProperties(CVelFile& file) override;
    bool SaveProperties(CVelFile& file) override;
    void Copy(CDrawable* target) const override;

    static CDrawable* CreateDrawable(const std::string& name, CObject* parent, CVelFile& file);
    static CDrawable* CreateDrawableRaw(const std::string& name, CObject* parent);

    // What a load from a screen file does after the record: takes both names, loads the scene
    // through the client's world manager (an empty file name logs message 29 and loads nothing)
    // and makes the widget a 3D object; false when the world manager cannot load the scene.
    bool LoadScene(const std::string& file, const std::string& name);

    const std::string& SceneFile() const { return m_sceneFile; }
    const std::string& SceneName() const { return m_sceneName; }
    // The camera found in the last frame, or null.
    NVantorra::IEngineObject* Camera() const { return m_camera; }
    const NVantorra::Viewport& LastViewport() const { return m_viewport; }

    void OnDraw(CDrawEvent* event) override;

private:
    CWorldManager* World() const;

    std::string m_sceneFile;
    std::string m_sceneName;
    NVantorra::IEngineObject* m_camera = nullptr;
    NVantorra::Viewport m_viewport;
};

}  // namespace NVelLib
