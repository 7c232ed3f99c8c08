// What the town view asks of its neighbours each frame and when it binds a town: the citizens
// manager (walkers and birds), the rain, the town 3D scene (trees, cannon towers, the harbour),
// the town effects (fire and smoke) and the town map of the in-game screen. Each neighbour
// overrides what it offers; with no hooks installed the view does without them, and
// rains with the town's own rain.
#pragma once

#include "Simulation/Templates/CObjectHandle.h"
#include "townview/CTownRain.h"

#include <cstdint>

class CBuergerVerwaltung;
class CTownObjectGfx;

class ITownViewHooks {
public:
    virtual ~ITownViewHooks() = default;

    // Citizens manager: by default the view's own, which the view hands in.
    virtual void CitizensSetTown(CBuergerVerwaltung& citizens, CStadtHandle town);
    virtual void CitizensPopulate(CBuergerVerwaltung& citizens, int detail);
    virtual void CitizensSpawnTick(CBuergerVerwaltung& citizens, int detail);
    virtual void CitizensSpawnBirds(CBuergerVerwaltung& citizens);
    virtual void CitizensResetCounts(CBuergerVerwaltung& citizens);

    // Rain: idle (not active), fading in, raining or fading out; by default the view's own,
    // which the view hands in.
    virtual bool RainActive(CTownRain& rain) { return rain.IsActive(); }
    virtual void RainFadeIn(CTownRain& rain) { rain.StartFadeIn(); }
    virtual void RainFadeOut(CTownRain& rain) { rain.StartFadeOut(); }
    virtual void RainReset(CTownRain& rain) { rain.Reset(); }

    // Town 3D scene.
    virtual void SceneLoadTemplates() {}
    virtual void SceneReleaseTemplates() {}
    virtual void SceneOpen(bool /*harbourBattle*/) {}
    virtual void SceneBuild() {}
    virtual void SceneRelease() {}
    // The frame's three scene passes: the coast, the ships, the render state of the models.
    virtual void SceneUpdate(int /*width*/, int /*height*/, float /*frameTime*/) {}
    virtual void SceneDrawCoast(float /*frameTime*/) {}
    virtual void SceneDrawShips(float /*frameTime*/) {}
    virtual void SceneSetupRenderState() {}
    // The buildings' pass draws into the town's scene of trees and cannon towers: it selects it.
    virtual void SceneSelectTown() {}
    virtual void PlaceTree(int /*column*/, int /*row*/, int /*variant*/) {}
    virtual void RemoveTree(int /*column*/, int /*row*/) {}
    virtual void PlaceCannonTower(int /*column*/, int /*row*/) {}
    virtual void RemoveCannonTower(int /*column*/, int /*row*/) {}
    // The one 3D ghost of a tree (type code 5) or cannon tower (39) placement: moved to the cell
    // under the mouse (made on its first move), and taken away when the placement ends.
    virtual void MovePlacementGhost(int /*typeCode*/, int /*column*/, int /*row*/, int /*variant*/) {}
    virtual void HidePlacementGhost(int /*typeCode*/) {}

    // Town effects.
    virtual void EffectsClear() {}
    virtual void EffectsAddSmoke(float /*x*/, float /*y*/, float /*height*/, std::uint32_t /*startColour*/,
                                 std::uint32_t /*endColour*/)
    {
    }
    virtual void EffectsAddBurst(float /*x*/, float /*y*/) {}
    virtual void EffectsUpdateAndDraw(float /*frameTime*/) {}
    virtual void RegisterEffectAnchors(int /*column*/, int /*row*/, CTownObjectGfx* /*gfx*/) {}

    // Town map: by default the interface's (CTownMap::Current): set up for the new town, its
    // objects and markers repainted once a second, its objects when the town changed.
    virtual void TownMapRebuild();
    virtual void TownMapSecond();
    virtual void TownMapRedraw();

    // The town's own symbols over its buildings (the building manager's and the player's trading
    // office's), drawn last each frame outside the battles.
    virtual void DrawTownSymbols() {}

    // The speech bubble of an inhabitant's remark: shown with its bottom centre at (x, y) of the
    // view, or hidden.
    virtual void PlaceRemarkBubble(int /*x*/, int /*y*/) {}
    virtual void HideRemarkBubble() {}
    // A citizen was clicked at (x, y) of the view: the host shows his remark.
    virtual void ShowCitizenRemark(int /*x*/, int /*y*/) {}
};
