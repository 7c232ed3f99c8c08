// The live harbour behind the start menu (drawable type 128): a scene box that sets its engine
// scene up when it is created, from the harbour scene file of the game's data through the
// scene's camera, and drops it when it is destroyed. It takes no clicks. Water, the beacon's fire
// and the seagull need the engine's effects extension, which the game does not have: the scene
// is the still harbour.
#pragma once

#include "Drawables/C3DScene.h"

#include <string>

namespace NVelLib {
class CVelFile;
}

class C3DHarbourScene : public NVelLib::C3DScene {
public:
    static constexpr const char* SCENE_FILE = "scenes\\Harbour.scn";
    static constexpr const char* CAMERA = "Harbour";

    C3DHarbourScene(const std::string& name, NVelLib::CObject* parent, int id);

    static NVelLib::CDrawable* CreateDrawable(const std::string& name, NVelLib::CObject* parent,
                                              NVelLib::CVelFile& file);
    static NVelLib::CDrawable* CreateDrawableRaw(const std::string& name, NVelLib::CObject* parent);

    const std::string& ClassName() const override;
    void OnCreate(NVelLib::CCreateEvent* event) override;
    void OnDestroy(NVelLib::CDestroyEvent* event) override;
    void OnHit(NVelLib::CHitEvent* event) override;
    void OnDraw(NVelLib::CDrawEvent* event) override;

    // Loads the harbour scene once; false (logged, nothing drawn) when the file does not load.
    virtual bool SetupScene();
    // Stops drawing the scene; the scene box gives the engine scene back when it goes.
    virtual void ReleaseScene();
    bool IsSetUp() const { return m_setUp; }

private:
    bool m_setUp = false;
    bool m_tried = false;
    bool m_reloaded = false;
};
