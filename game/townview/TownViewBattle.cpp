// The town view in the battles: the harbour battle's shift of the view, the gates closed for the
// land battle, the ships' markers, the target cross, and the harbour towers with their damage.
#include "townview/CLightningView.h"

#include "SeaBattle/CSeaBattle.h"
#include "Simulation/Towns/CHouseMap.h"
#include "Src/VelLibEngine.h"
#include "services/CSfxManager.h"
#include "townview/CViewCamera.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

// Switches the view to the land battle. The steps work without a house map too: then the view
// keeps its place, and the gates are closed all the same.
void CLightningView::EnterLandBattle()
{
    m_landBattle = true;
    m_mapDirty = true;
    ForEachCreature([](CCreature& c) { c.m_selected = false; });
    if (const CHouseMap* map = m_base.m_houseMap) {
        // For column 40 and row 61 this gives x = 1360 + 17 + 17 = 1394 and y = 630 + 11 + 11 - 70
        // = 582.
        const int c = map->battlefield.x, r = map->battlefield.y;
        // The cell's centre on the staggered grid (rows in pairs), the view 70 units above it.
        const int x = c * 34 + (r % 2) * 17 + 17, y = (r / 2) * 21 + (r % 2) * 11 + 11 - 70;
        m_centreX = static_cast<float>(x);
        m_centreY = static_cast<float>(y);
        // Scrolling by nothing clamps the new centre to the map and hands it to the camera;
        // setting the two members alone would leave the camera where it was.
        Scroll(0, 0);
    }
    CloseGates();
    RemoveAll();
    m_hooks->CitizensResetCounts(m_citizens);
    GetSfxManager().SetMode(1);
}

namespace {

// Harbour-battle shifts by town index: 76 towns, then four places on each side for the islands.
const std::int16_t kHarbourShift[76][2] = {
    {42, 90},   {62, 0},    {0, 100},   {0, 94},    {-60, 0},  {-60, 0},  {52, -74}, {62, 0},   {50, -92},  {0, -102},
    {-50, -92}, {0, -112},  {62, 0},    {62, 0},    {0, 100},  {44, 82},  {62, 0},   {62, 0},   {0, 110},   {-62, 0},
    {0, -112},  {-48, -84}, {-56, -94}, {-50, -84}, {52, -74}, {0, -100}, {0, 106},  {50, -84}, {0, -110},  {0, 90},
    {8, -106},  {-62, 0},   {0, 92},    {0, -100},  {0, 96},   {0, -112}, {0, -100}, {0, -100}, {-48, 100}, {52, 88},
    {-52, 90},  {-56, -90}, {-48, -84}, {-48, -84}, {-60, 0},  {-62, 0},  {54, 0},   {52, 84},  {-62, 0},   {-62, 0},
    {62, 0},    {-46, -94}, {0, -112},  {0, 100},   {0, -112}, {0, -94},  {62, 0},   {0, -110}, {0, -108},  {0, -100},
    {62, 0},    {0, 100},   {-60, 0},   {62, 0},    {0, 100},  {0, -108}, {62, 0},   {62, 0},   {0, -108},  {-60, 0},
    {0, 100},   {0, 100},   {62, 0},    {0, -108},  {-60, 0},  {0, -108}};

}  // namespace

// Indices 76 to 91 are sixteen places, four to a side, so index 83 gives (83 - 76) / 4 = 1 and the
// shift {62, 0}. Both outputs are set in every case, to zero for an index outside 0 to 91.
void CLightningView::HarbourBattleShift(int townIndex, int& column, int& row)
{
    column = row = 0;
    if (townIndex < 0 || townIndex >= 92)
        return;  // no such place: no shift
    if (townIndex < 76) {
        column = kHarbourShift[townIndex][0];
        row = kHarbourShift[townIndex][1];
        return;
    }
    static const std::int16_t sides[4][2] = {{0, -102}, {62, 0}, {0, 100}, {-62, 0}};
    column = sides[(townIndex - 76) / 4][0];
    row = sides[(townIndex - 76) / 4][1];
}

namespace {

// Gates of one state become gates of another, each at its cell.
void SwapGates(CLightningView& view, std::initializer_list<std::pair<int, int>> states)
{
    // The gates are collected before anything changes, since the second loop removes and places
    // nodes. Each gate keeps the target state found here, so one already swapped is not matched
    // again by another pair of the list.
    std::vector<std::pair<SPlacedNode*, int>> gates;
    for (const SPlacedNode& n : view.Nodes())
        for (const auto& [from, to] : states)
            if (n.typeCode == 45 && n.variant == from)
                gates.emplace_back(const_cast<SPlacedNode*>(&n), to);
    for (const auto& [node, state] : gates) {
        // The cell is copied out first, because the node must not be read once RemoveNode has
        // taken it.
        const int column = node->column, row = node->row;
        view.RemoveNode(node);
        view.PlaceObject(column, row, 45, state, 0);
    }
}

}  // namespace

void CLightningView::CloseGates()
{
    // Only variants 1 and 4 change; gates of other variants stay as they are. DrawHealthBars looks
    // for the resulting states 6 and 7 when it shows a gate's strength.
    SwapGates(*this, {{1, 6}, {4, 7}});
}

void CLightningView::OpenGates()
{
    // The exact reverse of the pairs in CloseGates; a pair changed there must be changed here too.
    SwapGates(*this, {{6, 1}, {7, 4}});
}

// With reset the markers are built anew, one for each ship with a handle; without it only the
// positions of the existing ones are updated. Outside a harbour battle nothing happens.
void CLightningView::PlaceBattleMarkers(bool reset)
{
    const CSeaBattle* sea = m_harbourBattle ? m_base.BattleScene() : nullptr;
    if (sea == nullptr)
        return;
    if (reset)
        ResetMarkers();
    for (std::uint8_t slot = 0; slot < CSeaBattle::SLOTS; ++slot) {
        const CShipLocal* ship = sea->GetLocal(slot);
        // The first slot without a ship ends the walk, while a ship with an empty handle only
        // loses its own marker.
        if (ship == nullptr)
            break;
        if (ship->GetShipHandle().IsEmpty())
            continue;
        if (reset)
            AddMarker(slot);
        // Converting a NaN, an infinity or a float too large for int is undefined in C++, so such
        // a position is dropped before the casts below. The marker then gets no new position in
        // this call.
        if (!std::isfinite(ship->motion.x) || !std::isfinite(ship->motion.y))
            continue;
        const float y = g_ViewCamera.WorldToViewY(ship->motion.y);
        if (std::fabs(ship->motion.x) < 1e6f && std::fabs(y) < 1e6f)
            SetMarker(slot, int(ship->motion.x), int(y), CShipBase::IsOffTheField(ship->state) ? -1 : 1);
    }
}

// Starts the cross at a map point for 1.5 seconds. DrawTargetCross runs the time down, and another
// call moves the cross and starts the time again.
void CLightningView::SetBattleCentre(int x, int y)
{
    m_crossX = x;
    m_crossY = y;
    m_crossTime = 1.5f;
}

void CLightningView::DrawTargetCross()
{
    if (m_crossTime <= 0)
        return;
    // The time runs on even when there is no renderer or symbol, so a late one does not show an
    // old cross.
    m_crossTime = std::max(0.0f, m_crossTime - m_frameTime);
    NVantorra::IRenderer2D* r = NVelLib::g_pRenderer2D;
    if (r == nullptr || m_crossSymbol == nullptr)
        return;
    const float t = m_crossTime;
    // Shown three times: above 1.2, from 0.6 to 0.9 and up to 0.3.
    const bool shown = t > 1.2f || (t >= 0.6f && t <= 0.9f) || t <= 0.3f;
    // The hidden phases still draw, but with alpha 0. Each phase lasts 0.3 s, and the last frame,
    // at time 0, is a shown one.
    const std::uint32_t old = r->SetConstantColor(shown ? 0xffffffffu : 0x00ffffffu);
    r->SelectTexture(m_crossSymbol);
    const int size = static_cast<int>(32 * m_inverseZoom);
    r->BlitScaled(static_cast<int>((static_cast<float>(m_crossX - 16) - m_visLeft) * m_inverseZoom),
                  static_cast<int>((static_cast<float>(m_crossY - 16) - m_visTop) * m_inverseZoom), size, size, 0, 0,
                  m_crossSymbol->Width(), m_crossSymbol->Height());
    r->SetConstantColor(old);
}

// Keeps pointers to at most 20 tower nodes, so the list must be gathered again once nodes were
// removed. DrawObjectPass fills the same list while it draws.
void CLightningView::CollectTowers()
{
    m_towers.clear();
    for (SPlacedNode& n : m_nodes)
        if (n.typeCode == 39 && m_towers.size() < 20)
            m_towers.push_back(&n);
}

// Works on the towers that DrawObjectPass gathered earlier in the frame: smoke and timers first,
// then the removal of destroyed towers, then the bars. Towers under construction take no part in
// it.
void CLightningView::DrawTowerDamage(float dt)
{
    if (!m_harbourBattle)
        return;
    struct SBar {
        int x, y, w, fill;
    };
    std::vector<SBar> bars;
    std::vector<SPlacedNode*> ended;
    for (SPlacedNode* n : m_towers) {
        auto* tower = dynamic_cast<CCodedTownObject*>(At(n->slot));
        if (tower == nullptr || tower->IsUnderConstruction())
            continue;
        float tx = 0, ty = 0;
        TileToWorld(n->column, n->row, tx, ty);
        if (tower->m_smokeTimer > 0)
            tower->m_smokeTimer -= dt;
        const float health = tower->m_health;
        if (health < 100 && tower->m_smokeTimer <= 0) {
            // The smoke thickens with the damage: health 99 gives alpha 2, health 30 gives 71 and
            // health 0 gives 101. The clamp keeps a strongly negative health from spilling out of
            // the alpha byte.
            const std::uint32_t alpha = static_cast<std::uint32_t>(std::clamp(101 - static_cast<int>(health), 0, 255));
            m_hooks->EffectsAddSmoke(tx, ty, 70, alpha << 24 | 0x646464u, 0x00646464u);
            // Adding instead of setting keeps the overshoot, so the rate stays near ten puffs a
            // second: a timer at -0.012 goes on from 0.088.
            tower->m_smokeTimer += 0.1f;
        }
        if (health > 0) {
            const int w = static_cast<int>(96 * m_inverseZoom);
            // At inverse zoom 1 a health of 50 fills 48 of the 96 pixels; a tower that still
            // stands shows at least one.
            const int fill = std::max(1, static_cast<int>(health * m_inverseZoom * 0.96f));
            const int x =
                static_cast<int>((tx + static_cast<float>(m_pixelOffsetX) - m_visLeft) * m_inverseZoom) - w / 2;
            // Neighbouring towers get bars at different heights, 0, 3 or 6 pixels up, by bits of
            // their cell: column 6 and row 3 give 3 * (1 + 1) = 6.
            const int y = static_cast<int>((ty + static_cast<float>(m_pixelOffsetY) - 95 - m_visTop) * m_inverseZoom) -
                          3 * (((n->column >> 1) & 1) + (n->row & 1));
            bars.push_back(SBar{x, y, w, fill});
        } else {
            m_hooks->EffectsAddBurst(tx, ty);
            // Destroyed towers are removed after the loop, so that no node goes away while the
            // loop still uses it.
            ended.push_back(n);
        }
    }
    for (SPlacedNode* n : ended)
        RemoveNode(n);
    // Going from top to bottom, a bar gives way only to bars already settled. The test uses its
    // original height: three bars at y 100 over the same x end at 100, 103 and 106.
    std::stable_sort(bars.begin(), bars.end(), [](const SBar& a, const SBar& b) { return a.y < b.y; });
    for (std::size_t i = 0; i < bars.size(); ++i) {
        const SBar original = bars[i];
        for (std::size_t j = 0; j < i; ++j) {
            const SBar& e = bars[j];
            const bool overlapX = original.x < e.x + e.w && e.x < original.x + original.w;
            if (overlapX && std::abs(original.y - e.y) <= 3)
                bars[i].y += 3;
        }
    }
    // Tested only here, so the smoke and the removal of destroyed towers do not depend on a
    // renderer.
    NVantorra::IRenderer2D* r = NVelLib::g_pRenderer2D;
    if (r == nullptr)
        return;
    for (const SBar& b : bars) {
        r->SetColor(0xff000000u);
        // A black frame one pixel wide lies around a bar two pixels high; dark red is the lost
        // health, orange the rest.
        r->FillRect(b.x - 1, b.y - 1, b.w + 2, 4);
        r->SetColor(0xff640000u);
        r->FillRect(b.x, b.y, b.w, 2);
        r->SetColor(0xffff8000u);
        r->FillRect(b.x, b.y, b.fill, 2);
    }
}
