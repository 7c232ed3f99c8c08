// What the town view asks of its neighbours each frame and when it binds a town: the citizens
// manager (walkers and birds), the rain, the town 3D scene (trees, cannon towers, the harbour),
// the town effects (fire and smoke) and the town map of the in-game screen. Each neighbour
// overrides what it offers; with no hooks installed the view does without them.
#pragma once

#include "Simulation/Templates/CObjectHandle.h"

#include <cstdint>

class CTownObjectGfx;

class ITownViewHooks {
public:
    virtual ~ITownViewHooks() = default;

    // Citizens manager: by default the program's own (CBuergerVerwaltung).
    virtual void CitizensSetTown(CStadtHandle town);
    virtual void CitizensPopulate(int detail);
    virtual void CitizensSpawnTick(int detail);
    virtual void CitizensSpawnBirds();
    virtual void CitizensResetCounts();

    // Rain: idle (not active), fading in, raining or fading out.
    virtual bool RainActive() { return false; }
    virtual void RainFadeIn() {}
    virtual void RainFadeOut() {}
    virtual void RainReset() {}

    // Town 3D scene.
    virtual void SceneLoadTemplates() {}
    virtual void SceneReleaseTemplates() {}
    virtual void SceneOpen(bool /*harbourBattle*/) {}
    virtual void SceneBuild() {}
    virtual void SceneRelease() {}
    virtual void PlaceTree(int /*column*/, int /*row*/, int /*variant*/) {}
    virtual void RemoveTree(int /*column*/, int /*row*/) {}
    virtual void PlaceCannonTower(int /*column*/, int /*row*/) {}
    virtual void RemoveCannonTower(int /*column*/, int /*row*/) {}

    // Town effects.
    virtual void EffectsClear() {}
    virtual void EffectsAddSmoke(float /*x*/, float /*y*/, float /*height*/, std::uint32_t /*startColour*/,
                                 std::uint32_t /*endColour*/)
    {
    }
    virtual void EffectsAddBurst(float /*x*/, float /*y*/) {}
    virtual void RegisterEffectAnchors(int /*column*/, int /*row*/, CTownObjectGfx* /*gfx*/) {}

    // Town map.
    virtual void TownMapRebuild() {}
    virtual void TownMapSecond() {}
    virtual void TownMapRedraw() {}

    // The speech bubble of an inhabitant's remark: shown with its bottom centre at (x, y) of the
    // view, or hidden.
    virtual void PlaceRemarkBubble(int /*x*/, int /*y*/) {}
    virtual void HideRemarkBubble() {}
};
