// The town view's frame: the ground layers, the flat ground objects, the shadows, the placement
// aids, the buildings and props with their animations, the creatures, the effects, the rain and
// the overlays of the battles and of the town, in this order every frame.
#include "Src/CRenderData.h"
#include "Src/VelLibEngine.h"
#include "services/CGameOptions.h"
#include "townview/CLightningView.h"
#include "townview/CSoldierCreature.h"
#include "townview/CViewCamera.h"

#include <algorithm>

// The visible part of the map in map units, on which the conversions between display and map rest:
// map = pixel * m_zoom + m_visLeft. A display 800 wide at zoom 1.5 around centre 1000 sees 400 to
// 1600. It must be computed again after the centre, the zoom or the display size changes.
void CLightningView::VisibleRect()
{
    const float w = static_cast<float>(m_displayWidth) * m_zoom, h = static_cast<float>(m_displayHeight) * m_zoom;
    m_visLeft = m_centreX - w / 2;
    m_visTop = m_centreY - h / 2;
    m_visRight = m_visLeft + w;
    m_visBottom = m_visTop + h;
}

// Covers the display with one quad per layer. Without a usable detail texture for layer 0 no
// ground is drawn at all, since its size scales the detail of every layer.
void CLightningView::DrawGround(NVantorra::IRenderer2D* r)
{
    NVantorra::IResrcTexture* detail0 = DetailLayer(0);
    if (detail0 == nullptr || detail0->Width() <= 0 || detail0->Height() <= 0)
        return;
    const float dw = static_cast<float>(detail0->Width()), dh = static_cast<float>(detail0->Height());
    const float w = static_cast<float>(m_displayWidth), h = static_cast<float>(m_displayHeight);
    const float l = m_visLeft / MAP_WIDTH, rt = m_visRight / MAP_WIDTH, t = m_visTop / MAP_HEIGHT,
                b = m_visBottom / MAP_HEIGHT;
    // Each corner has two pairs of texture coordinates: the first spreads the town texture once
    // over the whole map, the second counts repeats of the detail texture. With a detail 256 wide,
    // a left edge at 600 gives 2.34. Both come from the visible rectangle, so the ground moves
    // with the view.
    const NVantorra::GroundVertex corners[4] = {
        {0, 0, 0.999999f, l, t, m_visLeft / dw, m_visTop / dh, 0xFFFFFFFFu},
        {w, 0, 0.999999f, rt, t, m_visRight / dw, m_visTop / dh, 0xFFFFFFFFu},
        {w, h, 0.999999f, rt, b, m_visRight / dw, m_visBottom / dh, 0xFFFFFFFFu},
        {0, h, 0.999999f, l, b, m_visLeft / dw, m_visBottom / dh, 0xFFFFFFFFu}};
    static const std::uint16_t quad[4] = {0, 1, 2, 3};
    for (int layer = 0; layer < static_cast<int>(GROUND_LAYERS); ++layer) {
        // Layers 0 and 2 always; 1 and the streets from detail 1; 3 only at detail 2; no
        // streets in the harbour battle.
        if ((layer == 1 && m_townDetail < 1) || (layer == 3 && m_townDetail < 2) ||
            (layer == 4 && (m_townDetail < 1 || m_harbourBattle)))
            continue;
        NVantorra::IResrcTexture* town = GroundLayer(layer);
        NVantorra::IResrcTexture* detail = DetailLayer(layer);
        // A missing texture costs only its own layer.
        if (town == nullptr || detail == nullptr)
            continue;
        r->DrawGroundQuads(town, detail, corners, quad, 4, 1);
    }
}

// Draws the objects of types 25 and 26 straight on the ground, below coast, shadows and creatures.
// DrawObjectPass skips the same two types; the two tests must agree, or an object is drawn twice
// or not at all.
void CLightningView::DrawFlatObjects(NVantorra::IRenderer2D* r)
{
    r->SetConstantColor(0xFFFFFFFFu);
    for (const SPlacedNode& n : m_nodes) {
        if (n.typeCode != 25 && n.typeCode != 26)
            continue;
        CTownObject* o = At(n.slot);
        if (o == nullptr || !o->MainTexture())
            continue;
        float x = 0, y = 0;
        TileToWorld(n.column, n.row, x, y);
        const float w = static_cast<float>(o->ImageWidth()), h = static_cast<float>(o->ImageHeight());
        // The cell's point is the bottom of the picture, and its left edge lies 17 units further
        // left for each unit of footprint A. DrawShadows, PickAt and the placement ghost use the
        // same rule, so they must change together.
        x += static_cast<float>(m_pixelOffsetX - 17 * o->FootprintA());
        y += static_cast<float>(m_pixelOffsetY) - h;
        if (Culled(x, y, w, h))
            continue;
        r->SelectTexture(o->MainTexture().Get());
        r->BlitScaled(static_cast<int>((x - m_visLeft) * m_inverseZoom),
                      static_cast<int>((y - m_visTop) * m_inverseZoom), static_cast<int>(w * m_inverseZoom),
                      static_cast<int>(h * m_inverseZoom), 0, 0, o->ImageWidth(), o->ImageHeight());
    }
}

// Draws the objects' shadows, then the creatures', and counts the trees whose shadow was in view.
// Draw leaves this call out at town detail 0, and the count then keeps its last value.
void CLightningView::DrawShadows(NVantorra::IRenderer2D* r)
{
    const float rain = m_rain.Intensity();
    // Rain fades the shadows: alpha 100 when dry, 50 at intensity 0.5 and 0 at full rain.
    r->SetConstantColor(0x00ffffffu | static_cast<std::uint32_t>(static_cast<int>((1 - rain) * 100)) << 24);
    m_treesDrawn = 0;
    for (const SPlacedNode& n : m_nodes) {
        CTownObject* o = At(n.slot);
        const CFrameSet* shadow = o != nullptr ? o->Shadow() : nullptr;
        if (shadow == nullptr || shadow->frames.empty() || !shadow->texture)
            continue;
        // Only the first frame of the shadow's set is used, placed by the set's offset from the
        // object's picture.
        const float w = shadow->frames.front().width, h = shadow->frames.front().height;
        float x = 0, y = 0;
        TileToWorld(n.column, n.row, x, y);
        x += static_cast<float>(m_pixelOffsetX - 17 * o->FootprintA() + shadow->offsetX);
        y += static_cast<float>(m_pixelOffsetY - o->ImageHeight() + shadow->offsetY);
        if (Culled(x, y, w, h))
            continue;
        r->SelectTexture(shadow->texture.Get());
        r->BlitScaled(static_cast<int>((x - m_visLeft) * m_inverseZoom),
                      static_cast<int>((y - m_visTop) * m_inverseZoom), static_cast<int>(w * m_inverseZoom),
                      static_cast<int>(h * m_inverseZoom), 0, 0, static_cast<int>(w), static_cast<int>(h));
        if (n.typeCode == 5)
            ++m_treesDrawn;
    }
    // Then every creature's shadow.
    ForEachCreature([](CCreature& c) { c.DrawShadow(); });
}

namespace {

// The additive overlay of a lit object.
template <class F>
void Lit(NVantorra::IRenderer2D* r, std::uint32_t colour, std::uint32_t restore, F&& draw)
{
    // The blend mode found here is put back afterwards, while the constant colour goes to the
    // caller's restore value, so a caller has to pass the colour its next draw expects.
    const int blend = r->SetBlendMode(NVantorra::R2D_BLEND_ADDITIVE);
    r->SetConstantColor(colour);
    draw();
    r->SetBlendMode(blend);
    r->SetConstantColor(restore);
}

}  // namespace

// Empties the tower list first, because the object pass below appends to it; otherwise old
// pointers would pile up frame by frame.
void CLightningView::DrawTownObjects()
{
    NVantorra::IRenderer2D* r = NVelLib::g_pRenderer2D;
    if (r == nullptr)
        return;
    m_towers.clear();
    m_hooks->SceneSelectTown();
    DrawObjectPass(r, false);
}

// Walks the nodes for one of two passes. Draw runs the pictures first, then the creatures, then
// the animations, so the animations lie over both. Flash timers and the tower list belong to the
// picture pass alone.
void CLightningView::DrawObjectPass(NVantorra::IRenderer2D* r, bool animations)
{
    const bool battle = m_landBattle || m_harbourBattle;
    // The pass's part of the object: its pictures, or the animations over them.
    auto draw = [&](CTownObject* o, const SPlacedNode& n, bool transparency) {
        if (animations)
            o->DrawAnimations(n.column, n.row, transparency);
        else
            o->Draw(n.column, n.row, transparency);
    };
    for (SPlacedNode& n : m_nodes) {
        CTownObject* o = At(n.slot);
        if (o == nullptr || n.typeCode == 25 || n.typeCode == 26)
            continue;
        if (n.column == m_markedColumn && n.row == m_markedRow) {
            // The colour is also kept in m_currentColour, because Lit and the placement drawing
            // set the renderer back to that value.
            r->SetConstantColor(m_currentColour = 0xff64ff64u);
            draw(o, n, m_transparency);
            r->SetConstantColor(m_currentColour = 0xffffffffu);
        } else {
            draw(o, n, m_transparency);
        }
        // The hovered house lights up: drawn once more, added in dark grey.
        if (!battle && m_hover != nullptr && m_hover->originColumn == n.originColumn &&
            m_hover->originRow == n.originRow)
            Lit(r, 0xff404040u, m_currentColour, [&] { draw(o, n, false); });
        // Past this point a second visit in the same frame would run the gate's flash down twice
        // and list each tower twice.
        if (animations)
            continue;
        // A hovered or clicked gate of the land battle flashes.
        if (m_landBattle && n.typeCode == 45) {
            auto* gate = dynamic_cast<CCodedTownObject*>(o);
            if (gate != nullptr && gate->m_flashState == 1) {
                Lit(r, 0xffb4b4b4u, m_currentColour, [&] { draw(o, n, false); });
            } else if (gate != nullptr && gate->m_flashState == 2) {
                gate->m_flashTime -= m_frameTime;
                if (gate->m_flashTime < 0) {
                    gate->m_flashState = 0;
                    gate->m_flashTime = 0;
                } else {
                    // The flash fades with its remaining time: 0.3 s gives a grey of about 255,
                    // 0.15 s about 127. PickAt starts it at 0.3 s.
                    const std::uint32_t grey =
                        static_cast<std::uint32_t>(static_cast<int>(gate->m_flashTime * 3.3333333f * 255)) & 0xff;
                    Lit(r, 0xff000000u | grey << 16 | grey << 8 | grey, m_currentColour, [&] { draw(o, n, false); });
                }
            }
        }
        // The same type and limit of 20 as in CollectTowers; DrawTowerDamage uses the list later
        // in the frame.
        if (n.typeCode == 39 && m_towers.size() < 20)
            m_towers.push_back(&n);
    }
}

// Types 36 and 37 get blues, the others reds. The mouse is tested before the selection, so a
// soldier that is both shows the hover colour.
std::uint32_t CLightningView::SoldierOutlineColour(const CSoldierCreature& soldier)
{
    const bool own = soldier.GetTypeCode() == 36 || soldier.GetTypeCode() == 37;
    if (soldier.m_hovered != 0)
        return own ? 0xffa9c5e5u : 0xffec9191u;
    if (soldier.m_selected != 0)
        return own ? 0xff5098e8u : 0xfff03838u;
    return own ? 0xff0a53a5u : 0xffb00000u;
}

void CLightningView::DrawCreatures(NVantorra::IRenderer2D* r)
{
    // In the land battle every soldier first draws its outline in its army's colour, lighter
    // when it is selected and lighter still under the mouse.
    if (m_landBattle)
        ForEachCreature([&](CCreature& c) {
            // All outlines are drawn before the first body, so no outline covers the body of a
            // soldier standing close by.
            if (auto* soldier = dynamic_cast<CSoldierCreature*>(&c)) {
                r->SetConstantColor(SoldierOutlineColour(*soldier));
                soldier->DrawTint();
            }
        });
    // Every creature but the ambient ones, in index order.
    ForEachCreature([this](CCreature& c) {
        // Draw shows the ambient creatures itself, later and with another blend; here they would
        // appear a second time.
        if (std::find(m_ambient.begin(), m_ambient.end(), &c) == m_ambient.end())
            c.DrawBody(0, 0, false);
    });
}

// Draws one frame from the ground up. The order is the layering: whatever comes later covers what
// came before, and several steps use what an earlier one left in members, such as the visible
// rectangle, the hover and the tower list.
void CLightningView::Draw(NVelLib::CRenderData* data)
{
    if (!IsVisible())
        return;
    NVantorra::IRenderer2D* r =
        data != nullptr && data->m_pRenderer2D != nullptr ? data->m_pRenderer2D : NVelLib::g_pRenderer2D;
    if (r == nullptr)
        return;
    // The hover is found anew each frame, since the view or a creature can move under a resting
    // mouse. MouseLeft sets the point to -1, which stops this.
    if (m_lastMouse.x > 0 && m_lastMouse.y > 0)
        PickAt(static_cast<float>(m_lastMouse.x), static_cast<float>(m_lastMouse.y), 1);
    const bool battle = m_landBattle || m_harbourBattle;
    // PickAt may have set a hover just now; in a battle it is dropped, so no house lights up or
    // gets labels.
    if (battle)
        m_hover = nullptr;
    // Needed even though PickAt computes it too, because PickAt runs only while the mouse is in
    // the view.
    VisibleRect();
    m_creatureBlend = NVantorra::R2D_BLEND_BODY;
    const int blend = r->SetBlendMode(NVantorra::R2D_BLEND_BODY);
    // The 3D models' level of detail follows the ship detail option.
    if (NVelLib::g_pRenderer3D != nullptr)
        NVelLib::g_pRenderer3D->SetLevelOfDetail(LevelOfDetail(g_GameOptions.block.shipDetail));
    m_hooks->SceneUpdate(m_displayWidth, m_displayHeight, m_frameTime);
    DrawGround(r);
    DrawFlatObjects(r);
    m_hooks->SceneDrawCoast(m_frameTime);
    // Clearing the depth buffer keeps the depths of the coast from hiding what is drawn next;
    // after the shadows the same is done again.
    if (NVelLib::g_pEngineDevice != nullptr)
        NVelLib::g_pEngineDevice->Clear(NVantorra::CLEAR_ZBUFFER, 0, 1.0f, 0);
    if (m_townDetail > 0) {
        DrawShadows(r);
        if (NVelLib::g_pEngineDevice != nullptr)
            NVelLib::g_pEngineDevice->Clear(NVantorra::CLEAR_ZBUFFER, 0, 1.0f, 0);
    }
    if (m_base.BuildMapValid())
        DrawPlacementGrid();
    // The footprint lies under the buildings, while the ghost of the building itself is drawn near
    // the end, over them.
    if (m_placing && !battle)
        DrawPlacementFootprint();
    if (!m_harbourBattle)
        DrawSelectionMarks();
    m_hooks->SceneDrawShips(m_frameTime);
    m_progressBars.clear();
    r->SetBlendMode(NVantorra::R2D_BLEND_NORMAL);
    DrawTownObjects();
    m_hooks->SceneSetupRenderState();
    DrawCreatures(r);
    DrawObjectPass(r, true);
    if (!battle)
        DrawTileAnims(r);
    DrawTargetCross();
    // Colour and blend are set before the loop for the ambient creatures, which come after the
    // animations and so lie over the buildings.
    m_creatureColour = 0xffffffffu;
    m_creatureBlend = NVantorra::R2D_BLEND_OVERLAY;
    for (CCreature* c : m_ambient)
        if (c != nullptr)
            c->DrawBody(0, 0, false);
    m_creatureColour = 0xffffffffu;
    m_hooks->EffectsUpdateAndDraw(m_frameTime);
    if (m_dragActive)
        DrawDragRect();
    if (m_placing && !battle)
        DrawPlacementGhost();
    m_rain.Draw(r, m_frameTime, m_displayWidth, m_displayHeight);
    // A harbour battle shows the towers' bars in place of the town's overlays. A land battle keeps
    // the remark box but leaves out the progress and ship bars.
    if (m_harbourBattle) {
        DrawTowerDamage(m_frameTime);
    } else {
        if (!m_landBattle) {
            DrawProgressBars();
            DrawHarbourShipBars();
        }
        PlaceRemarkBox();
        if (m_base.Town() != nullptr && m_base.m_battleScene == nullptr) {
            DrawOfferMarkers();
            DrawOfficeWarnings();
            m_hooks->DrawTownSymbols();
        }
    }
    if (m_landBattle)
        DrawHealthBars();
    if (m_hover != nullptr && !battle && m_tooltips)
        DrawHouseLabels();
    // Puts back the blend mode found at the start, so the next user of the renderer does not
    // inherit the view's.
    r->SetBlendMode(blend);
    r->EndBatch();
}
