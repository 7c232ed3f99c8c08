// The duel on screen (drawable type 129, "CFencingView"): a 3D scene of two fencers whose bones
// the character animators move, in front of a background picture, with sparks and hit flashes
// as sprite animations and a refusal picture while the player's input cools down. Each frame it
// runs the fencing rules by the frame's time, writes health and stamina back into the duel and,
// when the fight is decided, tells the duel who won. The fencing mode of the in-game screen
// creates one full-screen view named "FencingView", starts it for a duel, lets the fight begin,
// forwards the player's mouse presses and keys, and shuts it down.
#pragma once

#include "Fencing/CCharacterAnimator.h"
#include "Fencing/CFencingRules.h"
#include "Simulation/Templates/CObjectHandle.h"

#include "Src/CDrawable.h"
#include "Src/CPoint.h"
#include "Vantorra.h"
#include "VantorraShadow.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>

class CDuel;

class CFencingView : public NVelLib::CDrawable, public IFencingHost, public IAnimationListener, public IAnimationClock {
public:
    using TTexture = NVantorra::CResrcButtler<NVantorra::IResrcTexture, NVantorra::RESRC_TEXTURE, 0>;
    using TTarget = NVantorra::CResrcButtler<NVantorra::IResrcTexture, NVantorra::RESRC_RENDERTARGET, 0>;
    static constexpr const char* TRAIL_TARGET = "SpecialFxTexture";
    static constexpr const char* SCENE = "Fechtkampf";
    static constexpr const char* CAMERA = "cameraShape3";
    // The rules' screen: clicks and effect positions are given for 1024 x 768.
    static constexpr int WIDTH = 1024, HEIGHT = 768;

    CFencingView(const std::string& name, NVelLib::CObject* parent, int id);
    ~CFencingView() override;

    static NVelLib::CDrawable* CreateFromFile(const std::string& name, NVelLib::CObject* parent,
                                              NVelLib::CVelFile& file);
    static NVelLib::CDrawable* CreateNew(const std::string& name, NVelLib::CObject* parent);
    using NVelLib::CDrawable::Initialized;

    const std::string& ClassName() const override;
    void OnCreate(NVelLib::CCreateEvent*) override {}
    void OnDestroy(NVelLib::CDestroyEvent* event) override;
    void OnDeviceReset(NVelLib::CDeviceResetEvent*) override {}
    void OnDraw(NVelLib::CDrawEvent* event) override;

    // Loads the effect and pause pictures.
    void Create();
    // Builds the scene for the duel: the fencers' models and animations, the background, the
    // rules' starting values; the fencers stand in their start animations, input is ignored.
    void Start(CBattleHandle duel);
    // The fight begins.
    void Release() { m_rules.Release(); }
    // A mouse press: kind 0 left button down, 2 right button down; others are ignored.
    void OnMouse(NVelLib::CPoint position, int kind);
    // The player's keys: an attack at a target cell (0-8), or a parry.
    void OnAttackKey(int move);
    void OnParryKey();
    bool IsDone() const { return m_viewDone; }
    bool ResultSent() const { return m_resultSent; }
    void Shutdown();
    // One step of the fight by dt seconds (the frame's work without drawing).
    void Advance(float dt);

    const CFencingRules& Rules() const { return m_rules; }
    CFencingRules& Rules() { return m_rules; }
    CBattleHandle GetDuel() const { return m_duel; }
    bool IsStarted() const { return m_started; }
    // Whether the fencers cast their shadow, and how many of their meshes cast it.
    bool CastsShadow() const { return m_shadow != nullptr; }
    int ShadowMeshes() const { return m_shadowMeshes; }
    const std::string& ModelFile(int fencer) const { return m_modelFile[fencer & 1]; }
    const std::string& BackgroundFile() const { return m_backgroundFile; }
    int EffectKind() const { return m_effect.kind; }
    // Whether the sword trail can be drawn: its off-screen picture exists.
    bool TrailAvailable() const { return m_trail.Get() != nullptr; }
    // The frames that drew the player's special attack into the trail.
    int TrailFrames() const { return m_trailFrames; }
    const CharacterAnimator& Animator(int fencer) const { return m_animators[fencer & 1]; }

    // IFencingHost
    void PlayAnimation(int fencer, const std::string& name, float timeScale) override;
    void PlaySound(int row) override;
    void StartEffect(int kind, int x, int y, float delay) override;
    void SetTrail(bool on) override { m_trailOn = on; }
    void SendResult(bool playerWon) override;
    // IAnimationListener: the end notices are not needed.
    void OnAnimationEvent(int, const std::string&) override {}
    // IAnimationClock: the view's own play time.
    std::uint32_t TimeMs() const override { return std::uint32_t(m_playTime * 1000.0); }
    bool IsPaused() const override { return false; }

private:
    struct SEffect {
        int x = 0, y = 0, kind = -1;
        float time = 0.0f;
    };
    class CModel;

    CDuel* ResolveDuel() const;
    NVantorra::ITransformationNode* SceneRoot() const;
    NVantorra::ITransformationNode* FindNode(const char* name) const;
    std::string OpponentModel(const CDuel* duel, int opponentClass, std::uint8_t nation, int seed) const;
    void LoadModel(int fencer, const std::string& file, const char* node);
    void LoadAnimations();
    // The fencers' shadow on the deck: every mesh of both fencers casts it away from the scene's
    // light onto the plane just below the deck's top.
    void CastShadow();
    void ReleaseScene();
    void DrawPicture(NVantorra::IRenderer2D& r2d, NVantorra::IResrcTexture* texture, int x, int y, int sx, int sy,
                     int sw, int sh);
    float FrameTime();
    // The off-screen picture of the trail: made and cleared once, if the engine can draw into one.
    void CreateTrail();
    // Draws the background into the trail picture, fading what it held by the alpha of colour;
    // with the scene too when the player's special attack shows. Then draws onto the screen again.
    void DrawTrail(NVantorra::IRenderer2D& r2d, NVantorra::IRenderer3D* r3d, std::uint32_t colour, bool scene);
    void DrawScene(NVantorra::IRenderer3D& r3d, const NVantorra::Viewport& viewport);

    CBattleHandle m_duel;
    TTexture m_background;
    TTexture m_effects[2];
    TTexture m_pause;
    TTarget m_trail;
    int m_trailFrames = 0;
    CAnimationLibrary m_library;
    CharacterAnimator m_animators[2];
    std::unique_ptr<CModel> m_models[2];
    CFencingRules m_rules;
    std::string m_modelFile[2];
    std::string m_backgroundFile;
    NVantorra::ITransformationNode* m_scene = nullptr;
    NVantorra::IShadow* m_shadow = nullptr;
    int m_shadowMeshes = 0;
    std::uint32_t m_lastTime = 0;
    bool m_firstFrameDone = false;
    double m_playTime = 0.0;
    bool m_viewDone = true;
    bool m_resultSent = false;
    bool m_started = false;
    bool m_trailOn = false;
    SEffect m_effect;
    int m_loggedHealth[2] = {-1, -1};
    // The player's combo window was open at the last step.
    bool m_chainOpen = false;
};
