// The live harbour behind the start menu (drawable type 128): an engine scene of its own, loaded
// from "Hauptmenu.xml" under a new name at each set-up and drawn into the drawable's rectangle
// through the scene's camera "cameraShape1"; the engine extension's water (with a mirror image
// when "REFLECTION" is on), the fire burning at the lighthouse beacon "leuchtfeuerShape" and now
// and then a seagull under one of the five gull nodes, flying along the key tracks of its file.
// Each frame the harbour is first drawn reflected in the water's plane into the mirror image,
// which the water then shows.
// Animation (water, particles, the gull's tracks) runs in fixed 40 ms steps of the
// millisecond clock, only while the drawable is drawn; after a stall of more than a second it
// jumps to the present with a single step. It takes no clicks.
#pragma once

#include "Frontend2D/CRuntimeRand.h"

#include "Drawables/CStatic.h"

#include <cstdint>
#include <string>

namespace NVantorra {
class IEngineObject;
class ITransformationNode;
}  // namespace NVantorra
class CWaterFeature;
class CMirrorFeature;
class CParticleFeature;
class CEffectsFeature;

class C3DHarbourScene : public NVelLib::CStatic {
public:
    static constexpr const char* SCENE_FILE = "Hauptmenu.xml";
    static constexpr const char* CAMERA = "cameraShape1";
    static constexpr const char* BEACON = "leuchtfeuerShape";
    static constexpr const char* WATER_FILE = "TM2Water/MainMenue.dat";
    static constexpr const char* FIRE_FILE = "TM2Particle/MainMenueFire.txt";
    static constexpr const char* GULL_NODE = "moevenanimation";
    static constexpr const char* GULL_FILE = "moeve/Moeve8.xml";
    static constexpr std::uint32_t STEP_MS = 40;
    static constexpr std::uint32_t GULL_MS = 9600;

    C3DHarbourScene(const std::string& name, NVelLib::CObject* parent, int id);
    ~C3DHarbourScene() override;

    static NVelLib::CDrawable* CreateDrawable(const std::string& name, NVelLib::CObject* parent,
                                              NVelLib::CVelFile& file);
    static NVelLib::CDrawable* CreateDrawableRaw(const std::string& name, NVelLib::CObject* parent);

    const std::string& ClassName() const override;
    using NVelLib::CDrawable::Initialized;
    void OnCreate(NVelLib::CCreateEvent* event) override;
    void OnDestroy(NVelLib::CDestroyEvent* event) override;
    void OnDeviceReset(NVelLib::CDeviceResetEvent*) override {}
    void OnHit(NVelLib::CHitEvent* event) override;
    void OnDraw(NVelLib::CDrawEvent* event) override;

    // Builds the scene. An object the scene file lacks (the camera, the beacon) throws the
    // engine's error (code 10, "Searchname: <name>\nSearchroot: <root>") and ends the set-up
    // there; without its camera the harbour is not drawn.
    virtual void SetupScene();
    // Gives back everything the set-up made.
    virtual void ReleaseScene();
    void SpawnGull();
    // What a drawn frame runs before drawing: the animation's due steps and the gull's leave
    // and draw for the next one. Once a frame: the draw that follows in the same frame does not
    // run it again (nor does one after EndFrame). Answers whether what the scene shows moved.
    bool Advance();
    void EndFrame();
    void RemoveGull();

    bool IsSetUp() const { return m_hasRoot && m_hasCamera; }
    const std::string& SceneName() const { return m_sceneName; }
    // The scene's objects, looked up by name (null once the engine's world lost them).
    NVantorra::ITransformationNode* Root() const;
    NVantorra::IEngineObject* Camera() const;
    NVantorra::ITransformationNode* Gull() const;
    std::uint32_t StepTime() const { return m_stepTime; }
    std::uint32_t GullTime() const { return m_gullTime; }
    // The number the next set-up puts into its scene name.
    static int SceneCounter();

private:
    NVantorra::ITransformationNode* FindNode(const char* name, int type) const;

    bool m_hasCamera = false;
    // The extension's features are asked for anew at each use: the extension may end before the
    // drawable does.
    bool m_water = false;
    bool m_mirror = false;
    std::uint32_t m_stepTime = 0;
    std::string m_sceneName;
    bool m_hasRoot = false;
    bool m_particles = false;
    bool m_effects = false;
    int m_fire = 0;
    int m_fireEmitter = 0;
    bool m_hasGull = false;
    // The gull's draws, seeded at each set-up with the clock.
    CRuntimeRand m_rand;
    std::uint32_t m_gullTime = 0;
    bool m_advanced = false;
};
