// The town view's neighbours that draw with the engine: the view's own town 3D scene and town
// effects. The citizens manager and the rain stay the defaults; a host that adds more
// neighbours (the town map, the remark bubble) derives from it.
#pragma once

#include "townview/ITownViewHooks.h"

class CLightningView;
class CTown3DScene;
class CTownEffects;

class CTownSceneHooks : public ITownViewHooks {
public:
    // The view the scene and the effects draw for (the view's own global one when null).
    explicit CTownSceneHooks(CLightningView* view = nullptr);

    void SceneLoadTemplates() override;
    void SceneReleaseTemplates() override;
    void SceneOpen(bool harbourBattle) override;
    void SceneBuild() override;
    void SceneRelease() override;
    void SceneUpdate(int width, int height, float frameTime) override;
    void SceneDrawCoast(float frameTime) override;
    void SceneDrawShips(float frameTime) override;
    void SceneSetupRenderState() override;
    void SceneSelectTown() override;
    void PlaceTree(int column, int row, int variant) override;
    void RemoveTree(int column, int row) override;
    void PlaceCannonTower(int column, int row) override;
    void RemoveCannonTower(int column, int row) override;
    void MovePlacementGhost(int typeCode, int column, int row, int variant) override;
    void HidePlacementGhost(int typeCode) override;

    void EffectsClear() override;
    void EffectsAddSmoke(float x, float y, float height, std::uint32_t startColour, std::uint32_t endColour) override;
    void EffectsAddBurst(float x, float y) override;
    void EffectsUpdateAndDraw(float frameTime) override;
    void RegisterEffectAnchors(int column, int row, CTownObjectGfx* gfx) override;

private:
    CLightningView* View() const;
    // The view's scene and effects, null without a view.
    CTown3DScene* Scene() const;
    CTownEffects* Effects() const;
    CLightningView* m_view;
    int m_treeGhostVariant = -1;  // the tree kind the ghost shows, -1 while there is none
};
