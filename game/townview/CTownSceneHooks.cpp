#include "townview/CTownSceneHooks.h"

#include "townview/CLightningView.h"
#include "townview/CTown3DScene.h"
#include "townview/CTownEffects.h"
#include "townview/CTownObjectGfx.h"

#include "Src/VelLibEngine.h"

// The scene learns its view as it opens: hooks may be made before the scene exists (a program's
// own at its static start).
CTownSceneHooks::CTownSceneHooks(CLightningView* view) : m_view(view)
{
}

CLightningView* CTownSceneHooks::View() const
{
    return m_view != nullptr ? m_view : CLightningView::Get();
}

void CTownSceneHooks::SceneLoadTemplates()
{
    g_Town3DScene.LoadTemplates();
}

void CTownSceneHooks::SceneReleaseTemplates()
{
    g_Town3DScene.ReleaseTemplates();
}

void CTownSceneHooks::SceneOpen(bool harbourBattle)
{
    g_Town3DScene.SetView(m_view);
    g_Town3DScene.Open(harbourBattle);
}

void CTownSceneHooks::SceneBuild()
{
    g_Town3DScene.BuildScene();
}

void CTownSceneHooks::SceneRelease()
{
    g_Town3DScene.Close();
    g_Town3DScene.ReleaseScene();
    g_TownEffects.Clear();
}

void CTownSceneHooks::SceneUpdate(int /*width*/, int /*height*/, float /*frameTime*/)
{
    g_Town3DScene.Update();
}

void CTownSceneHooks::SceneDrawCoast(float /*frameTime*/)
{
    g_Town3DScene.DrawCoast();
}

void CTownSceneHooks::SceneDrawShips(float /*frameTime*/)
{
    g_Town3DScene.DrawShips();
}

void CTownSceneHooks::SceneSetupRenderState()
{
    g_Town3DScene.SetupRenderState();
}

void CTownSceneHooks::PlaceTree(int column, int row, int variant)
{
    g_Town3DScene.AddTree(column, row, variant, false);
}

void CTownSceneHooks::RemoveTree(int column, int row)
{
    g_Town3DScene.RemoveTree(column, row, false);
}

void CTownSceneHooks::PlaceCannonTower(int column, int row)
{
    g_Town3DScene.AddCannonTower(column, row, false);
}

void CTownSceneHooks::RemoveCannonTower(int column, int row)
{
    g_Town3DScene.RemoveCannonTower(column, row, false);
}

void CTownSceneHooks::MovePlacementGhost(int typeCode, int column, int row, int variant)
{
    if (typeCode == 39) {
        g_Town3DScene.AddCannonTower(column, row, true);
        return;
    }
    if (typeCode != 5)
        return;
    // Another kind of tree under the mouse: the ghost is made anew with its model.
    if (variant != m_treeGhostVariant)
        HidePlacementGhost(5);
    if (g_Town3DScene.AddTree(column, row, variant, true) != 0)
        m_treeGhostVariant = variant;
}

void CTownSceneHooks::HidePlacementGhost(int typeCode)
{
    if (typeCode == 39) {
        g_Town3DScene.RemoveCannonTower(0, 0, true);
    } else if (typeCode == 5) {
        g_Town3DScene.RemoveTree(0, 0, true);
        m_treeGhostVariant = -1;
    }
}

void CTownSceneHooks::EffectsClear()
{
    // A town set up or let go: its fires and smoke go, the textures are read anew (the release
    // of the scene that follows a town's release gives them back).
    g_TownEffects.Clear();
    g_TownEffects.LoadTextures();
}

void CTownSceneHooks::EffectsAddSmoke(float x, float y, float height, std::uint32_t startColour,
                                      std::uint32_t endColour)
{
    g_TownEffects.AddSmoke(x, y, height, startColour, endColour);
}

void CTownSceneHooks::EffectsAddBurst(float x, float y)
{
    g_TownEffects.AddBurst(x, y);
}

void CTownSceneHooks::EffectsUpdateAndDraw(float frameTime)
{
    CLightningView* view = View();
    if (view == nullptr)
        return;
    CTownEffects::SViewPlace place;
    place.zoom = view->m_zoom;
    place.offsetX = static_cast<float>(view->m_pixelOffsetX);
    place.offsetY = static_cast<float>(view->m_pixelOffsetY);
    place.left = view->m_visLeft;
    place.top = view->m_visTop;
    place.width = view->DisplayWidth();
    place.height = view->DisplayHeight();
    g_TownEffects.UpdateAndDraw(frameTime, NVelLib::g_pRenderer2D, place);
}

void CTownSceneHooks::RegisterEffectAnchors(int column, int row, CTownObjectGfx* gfx)
{
    if (gfx == nullptr)
        return;
    float wx = 0, wy = 0;
    CLightningView::TileToWorld(column, row, wx, wy);
    for (std::size_t i = 0; i < gfx->listB.size(); ++i) {
        if (gfx->listB[i].empty() || gfx->listB[i].front() == nullptr)
            continue;
        const CFrameSet& f = *gfx->listB[i].front();
        const float x = wx - static_cast<float>(gfx->footprintA) * 17.0f + static_cast<float>(f.offsetX);
        const float y = wy - static_cast<float>(gfx->imageHeight) + static_cast<float>(f.offsetY);
        g_TownEffects.AddFire(column | row << 8 | static_cast<int>(i) << 16, x, y, 0.0f, wy);
    }
}

void CTownSceneHooks::SceneSelectTown()
{
    g_Town3DScene.SelectTownScene();
}
