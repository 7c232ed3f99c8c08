/*
 * Passes the town view's requests on to its 3D scene and its effects. Each hook looks its target
 * up through View(), Scene() or Effects() when it is called and does nothing when there is no
 * view. The object itself remembers only the view it was given and the tree kind of the placement
 * ghost, which MovePlacementGhost and HidePlacementGhost keep in step.
 */
#include "townview/CTownSceneHooks.h"

#include "townview/CLightningView.h"
#include "townview/CTown3DScene.h"
#include "townview/CTownEffects.h"
#include "townview/CTownObjectGfx.h"

#include "Src/VelLibEngine.h"

// The hooks find their view's scene and effects at each call: hooks may be made before any view
// exists (a program's own at its static start).
CTownSceneHooks::CTownSceneHooks(CLightningView* view) : m_view(view)
{
}

CLightningView* CTownSceneHooks::View() const
{
    // The global view is asked for anew at each call and not stored, so a hooks object made with
    // null follows whichever view Get() returns at that moment.
    return m_view != nullptr ? m_view : CLightningView::Get();
}

CTown3DScene* CTownSceneHooks::Scene() const
{
    CLightningView* view = View();
    return view != nullptr ? &view->Scene3D() : nullptr;
}

CTownEffects* CTownSceneHooks::Effects() const
{
    CLightningView* view = View();
    return view != nullptr ? &view->Effects() : nullptr;
}

void CTownSceneHooks::SceneLoadTemplates()
{
    if (CTown3DScene* scene = Scene())
        scene->LoadTemplates();
}

void CTownSceneHooks::SceneReleaseTemplates()
{
    if (CTown3DScene* scene = Scene())
        scene->ReleaseTemplates();
}

void CTownSceneHooks::SceneOpen(bool harbourBattle)
{
    if (CTown3DScene* scene = Scene())
        scene->Open(harbourBattle);
}

void CTownSceneHooks::SceneBuild()
{
    if (CTown3DScene* scene = Scene())
        scene->BuildScene();
}

// Lets the scene go and then clears the effects. The two lookups are separate, so each part is
// handled only if it can be reached.
void CTownSceneHooks::SceneRelease()
{
    if (CTown3DScene* scene = Scene()) {
        scene->Close();
        scene->ReleaseScene();
    }
    if (CTownEffects* effects = Effects())
        effects->Clear();
}

// The size and the frame time are not used: the scene's update takes no arguments.
void CTownSceneHooks::SceneUpdate(int /*width*/, int /*height*/, float /*frameTime*/)
{
    if (CTown3DScene* scene = Scene())
        scene->Update();
}

void CTownSceneHooks::SceneDrawCoast(float /*frameTime*/)
{
    if (CTown3DScene* scene = Scene())
        scene->DrawCoast();
}

void CTownSceneHooks::SceneDrawShips(float /*frameTime*/)
{
    if (CTown3DScene* scene = Scene())
        scene->DrawShips();
}

void CTownSceneHooks::SceneSetupRenderState()
{
    if (CTown3DScene* scene = Scene())
        scene->SetupRenderState();
}

// The last argument, false here, tells a placed tree from the ghost, for which MovePlacementGhost
// passes true.
void CTownSceneHooks::PlaceTree(int column, int row, int variant)
{
    if (CTown3DScene* scene = Scene())
        scene->AddTree(column, row, variant, false);
}

void CTownSceneHooks::RemoveTree(int column, int row)
{
    if (CTown3DScene* scene = Scene())
        scene->RemoveTree(column, row, false);
}

void CTownSceneHooks::PlaceCannonTower(int column, int row)
{
    if (CTown3DScene* scene = Scene())
        scene->AddCannonTower(column, row, false);
}

void CTownSceneHooks::RemoveCannonTower(int column, int row)
{
    if (CTown3DScene* scene = Scene())
        scene->RemoveCannonTower(column, row, false);
}

// Code 39 moves the cannon tower ghost and 5 the tree ghost; other codes are ignored. Only trees
// come in variants, so the tower branch leaves m_treeGhostVariant alone.
void CTownSceneHooks::MovePlacementGhost(int typeCode, int column, int row, int variant)
{
    if (typeCode == 39) {
        if (CTown3DScene* scene = Scene())
            scene->AddCannonTower(column, row, true);
        return;
    }
    if (typeCode != 5)
        return;
    // Another kind of tree under the mouse: the ghost is made anew with its model.
    if (variant != m_treeGhostVariant)
        HidePlacementGhost(5);
    // The variant is noted only after AddTree returned something other than 0. If a change from
    // kind 2 to kind 4 fails, the field stays at the -1 set by the hiding, so the next move counts
    // as a change again and starts afresh.
    if (CTown3DScene* scene = Scene(); scene != nullptr && scene->AddTree(column, row, variant, true) != 0)
        m_treeGhostVariant = variant;
}

// The ghost is removed by its flag, with the cell given as 0, 0, so callers need not know where it
// stands.
void CTownSceneHooks::HidePlacementGhost(int typeCode)
{
    CTown3DScene* scene = Scene();
    if (typeCode == 39) {
        if (scene != nullptr)
            scene->RemoveCannonTower(0, 0, true);
    } else if (typeCode == 5) {
        if (scene != nullptr)
            scene->RemoveTree(0, 0, true);
        // Reset even without a scene, so that the next move with a variant of 0 or more counts as
        // a new kind.
        m_treeGhostVariant = -1;
    }
}

void CTownSceneHooks::EffectsClear()
{
    // A town set up or let go: its fires and smoke go, the textures are read anew (the release
    // of the scene that follows a town's release gives them back).
    if (CTownEffects* effects = Effects()) {
        effects->Clear();
        effects->LoadTextures();
    }
}

void CTownSceneHooks::EffectsAddSmoke(float x, float y, float height, std::uint32_t startColour,
                                      std::uint32_t endColour)
{
    if (CTownEffects* effects = Effects())
        effects->AddSmoke(x, y, height, startColour, endColour);
}

void CTownSceneHooks::EffectsAddBurst(float x, float y)
{
    if (CTownEffects* effects = Effects())
        effects->AddBurst(x, y);
}

// Copies the view's zoom, offsets, visible corner and display size into one place for this frame,
// so the effects draw with the view's current values. It uses View() directly because it needs the
// view itself as well as its effects.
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
    view->Effects().UpdateAndDraw(frameTime, NVelLib::g_pRenderer2D, place);
}

// Adds one fire for each usable entry of listB, placed by the offsets of that entry's first frame.
void CTownSceneHooks::RegisterEffectAnchors(int column, int row, CTownObjectGfx* gfx)
{
    CTownEffects* effects = Effects();
    if (gfx == nullptr || effects == nullptr)
        return;
    float wx = 0, wy = 0;
    CLightningView::TileToWorld(column, row, wx, wy);
    for (std::size_t i = 0; i < gfx->listB.size(); ++i) {
        // A skipped entry still uses up its index, so the keys of the later fires do not shift.
        if (gfx->listB[i].empty() || gfx->listB[i].front() == nullptr)
            continue;
        const CFrameSet& f = *gfx->listB[i].front();
        // The left edge lies 17 units per footprintA left of the tile's point: a footprint of 2
        // starts 34 units to the left. The frame's offset counts from there, and in y from
        // imageHeight above the point.
        const float x = wx - static_cast<float>(gfx->footprintA) * 17.0f + static_cast<float>(f.offsetX);
        const float y = wy - static_cast<float>(gfx->imageHeight) + static_cast<float>(f.offsetY);
        // The key packs column, row and entry: column 3, row 2, entry 1 give 3 + 512 + 65536 =
        // 66051. Column and row must stay within 0 to 255, or their bits run into the next field.
        // The last argument is the tile's own wy, not the fire's raised y.
        effects->AddFire(column | row << 8 | static_cast<int>(i) << 16, x, y, 0.0f, wy);
    }
}

void CTownSceneHooks::SceneSelectTown()
{
    if (CTown3DScene* scene = Scene())
        scene->SelectTownScene();
}
