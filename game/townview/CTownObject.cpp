/*
 * Draws the objects standing on the town grid, tracks how far a building site has come, and
 * creates objects from a numeric type code. An object's graphics come from GetGfx; coded kinds
 * take theirs from tables shared for the whole run, while owner, progress and animation
 * controllers belong to the object. Drawing runs from a grid cell through ImageBox to unscaled
 * view pixels, and the zoom is applied last. The variant number ties creation, loading and drawing
 * together, so it must be set before GetGfx is asked for an entry to fill, draw or animate.
 */
#include "townview/CTownObject.h"

#include "Simulation/CWelt.h"
#include "Src/VelLibEngine.h"
#include "townview/CLightningView.h"
#include "townview/CViewCamera.h"

#include <algorithm>
#include <array>
#include <cstdio>

// ---- base drawing ----------------------------------------------------------------------------

bool CTownObject::ImageBox(int col, int row, float& x, float& y)
{
    const CLightningView* view = CLightningView::Get();
    if (view == nullptr)
        return false;
    // The cell's world point marks the bottom of the image, and the left edge lies 17 pixels to
    // its left for each unit of FootprintA(). With the point at (500, 300) after the offsets, a
    // FootprintA() of 2 and an image height of 100, the corner is (466, 200).
    float wx = 0, wy = 0;
    CLightningView::TileToWorld(col, row, wx, wy);
    wx += static_cast<float>(view->m_pixelOffsetX);
    wy += static_cast<float>(view->m_pixelOffsetY);
    x = wx - static_cast<float>(FootprintA() * 17);
    y = wy - static_cast<float>(ImageHeight());
    return true;
}

// Expects x and y relative to the visible corner and still unscaled, the texture already selected,
// and a live view and renderer, none of which is checked here. A cut of -1 draws the slices whole.
void CTownObject::DrawSlices(float x, float y, int cut, float shift)
{
    const CLightningView* view = CLightningView::Get();
    NVantorra::IRenderer2D* r = NVelLib::g_pRenderer2D;
    const CTownObjectGfx& gfx = *GetGfx();
    const float s = view->m_inverseZoom;
    for (const SFrameRect& slice : gfx.slices) {
        // Below a cut only the part of the slice under it is drawn.
        if (cut >= 0 && slice.height <= cut)
            continue;
        // The cut counts from the slice's own top. With a height of 100 and a cut of 60, the
        // target starts 60 pixels lower and the source takes the remaining 40 rows.
        const int c = std::max(cut, 0);
        // Both edges are scaled and truncated, and the width is taken from their difference.
        // Neighbouring slices therefore share an edge: at a scale of 0.5, one covering 0 to 33
        // ends at 16 and the next starts at 16. Scaling the widths on their own could leave gaps.
        const int left = static_cast<int>((x + slice.x) * s);
        const int top = static_cast<int>((y + slice.y + c) * s);
        const int right = static_cast<int>((x + slice.x + slice.width) * s);
        const int bottom = static_cast<int>((y + slice.y + slice.height) * s);
        // Depth follows the slice's lower edge on the screen, so objects sort by where they stand.
        // The shift goes into both values, which moves the slice nearer or farther without
        // changing the difference z1 - z2.
        const float z1 = g_ViewCamera.DepthAt(static_cast<float>(bottom), 0.0f) + shift;
        const float z2 = g_ViewCamera.DepthAt(static_cast<float>(bottom), static_cast<float>(bottom - top)) + shift;
        r->DrawSpriteDepth(left, top, z2, right - left, bottom - top, z1 - z2, slice.x, slice.y + c, slice.width,
                           slice.height - c);
    }
}

void CTownObject::Draw(int col, int row, bool /*setColour*/)
{
    const CLightningView* view = CLightningView::Get();
    NVantorra::IRenderer2D* r = NVelLib::g_pRenderer2D;
    float x = 0, y = 0;
    if (r == nullptr || !ImageBox(col, row, x, y))
        return;
    // The visibility test works in unscaled view pixels, before the visible corner is subtracted.
    // No colour is set here, so the image takes the constant colour the renderer already has.
    const CTownObjectGfx& gfx = *GetGfx();
    if (!(x + gfx.imageWidth > view->m_visLeft && y + gfx.imageHeight > view->m_visTop && x < view->m_visRight &&
          y < view->m_visBottom))
        return;
    r->SelectTexture(gfx.mainTexture.Get());
    DrawSlices(x - view->m_visLeft, y - view->m_visTop, -1, 0.0f);
}

// For coded kinds the entry is shared, so a reset reaches every object of the same kind and
// variant.
void CTownObject::ResetGraphics()
{
    GetGfx()->Reset();
}

void CTownObject::DrawFlat(int x, int y, NVantorra::IRenderer2D* renderer, std::uint32_t colour)
{
    const CLightningView* view = CLightningView::Get();
    const CTownObjectGfx& gfx = *GetGfx();
    // The size check also protects the divisions below, where the image's width and height are the
    // divisors.
    if (renderer == nullptr || view == nullptr || gfx.imageWidth == 0 || gfx.imageHeight == 0)
        return;
    const int w0 = gfx.slices.empty() ? 0 : gfx.slices.front().width;
    // The image moves left by one width of the first slice for each footprint unit beyond the
    // first, and its bottom sits at y. With footprintA 3, slices 34 wide and x = 200, the left
    // edge is 132.
    double left = x - (gfx.footprintA - 1) * w0, top = y - gfx.imageHeight;
    double right = left + gfx.imageWidth, bottom = top + gfx.imageHeight;
    double sx = gfx.imageX, sy = gfx.imageY, sw = gfx.imageWidth, sh = gfx.imageHeight;
    const double vl = view->m_rect.left, vt = view->m_rect.top, vr = view->m_rect.right, vb = view->m_rect.bottom;
    if (right <= vl || bottom <= vt || left >= vr || top >= vb)
        return;
    // Cut the destination at the rectangle's edges and the source in proportion.
    const double kx = sw / (right - left), ky = sh / (bottom - top);
    // The ratios kx and ky were taken from the uncut box and must stay so. An image that begins 30
    // pixels left of the rectangle loses 30 source columns: sx grows by 30 and sw shrinks by 30.
    // An image reaching past both sides is cut by both steps in turn.
    if (left < vl) {
        sx += (vl - left) * kx;
        sw -= (vl - left) * kx;
        left = vl;
    }
    if (right > vr) {
        sw -= (right - vr) * kx;
        right = vr;
    }
    if (top < vt) {
        sy += (vt - top) * ky;
        sh -= (vt - top) * ky;
        top = vt;
    }
    if (bottom > vb) {
        sh -= (bottom - vb) * ky;
        bottom = vb;
    }
    renderer->SetColorOp(7);
    renderer->SetConstantColor(colour);
    renderer->SelectTexture(gfx.mainTexture.Get());
    renderer->BlitScaled(static_cast<int>(left), static_cast<int>(top), static_cast<int>(right - left),
                         static_cast<int>(bottom - top), static_cast<int>(sx), static_cast<int>(sy),
                         static_cast<int>(sw), static_cast<int>(sh));
}

// The graphics keep ownership of the returned set; null means they have no shadow.
const CFrameSet* CTownObject::Shadow()
{
    return GetGfx()->shadow.get();
}

bool CTownObject::Load(const char* fileName)
{
    return ReadLet(fileName, *GetGfx());
}

// ---- build progress --------------------------------------------------------------------------

void CBuildProgress::Set(int built, int total)
{
    // Both counts are stored in 16 bits, so callers must keep them between 0 and 65535.
    if (built != m_built || total != m_total) {
        m_built = static_cast<std::uint16_t>(built);
        m_total = static_cast<std::uint16_t>(total);
    }
}

int CBuildProgress::VisibleHeight(const CTownObjectGfx& gfx) const
{
    // A building without a total shows whole.
    if (m_total == 0)
        return gfx.imageHeight;
    // Multiplying before dividing keeps the integer result useful: a height of 200 with 30 of 120
    // built gives 50, where dividing first would give 0.
    return gfx.imageHeight * m_built / m_total;
}

// Without construction graphics the result is empty and the three output arguments keep the
// caller's values. With graphics but no frames, only rect keeps its value.
TTownTexture CBuildProgress::ConstructionImage(const CTownObjectGfx& gfx, SFrameRect& rect, int& offsetX,
                                               int& offsetY) const
{
    if (!gfx.construction)
        return {};
    if (!gfx.construction->frames.empty())
        rect = gfx.construction->frames.front();
    offsetX = gfx.construction->offsetX;
    offsetY = gfx.construction->offsetY;
    return gfx.construction->texture;
}

void CTownBuilding::SetBuildProgress(int built, int total, int /*x*/, int /*y*/, int /*extra*/)
{
    CBuildProgress::Set(built, total);
}

bool CTownBuilding::AnimationsEnabled() const
{
    const CLightningView* view = CLightningView::Get();
    return view != nullptr && view->m_animationSwitch != 0;
}

void CTownBuilding::SetOwnerColour()
{
    CLightningView* view = CLightningView::Get();
    // Owner 1 is drawn half transparent everywhere, owner 2 only in a land battle. The colour is
    // also recorded in the view so that its note agrees with the renderer.
    const bool translucent = m_owner == 1 || (m_owner == 2 && view != nullptr && view->m_landBattle);
    const std::uint32_t colour = translucent ? 0x80FFFFFFu : 0xFFFFFFFFu;
    if (NVelLib::g_pRenderer2D != nullptr)
        NVelLib::g_pRenderer2D->SetConstantColor(colour);
    if (view != nullptr)
        view->m_currentColour = colour;
}

// Returns true when the site has been dealt with and the caller must not draw the ordinary image,
// even if nothing reached the screen. Equal counts, including 0 of 0, or missing construction
// graphics return false and leave the drawing to the caller.
bool CTownBuilding::DrawSite(int col, int row)
{
    CTownObjectGfx& gfx = *GetGfx();
    if (m_built == m_total || !gfx.construction)
        return false;
    CLightningView* view = CLightningView::Get();
    NVantorra::IRenderer2D* r = NVelLib::g_pRenderer2D;
    static constexpr std::array<std::uint32_t, 6> barCodes = {30, 33, 34, 39, 59, 61};
    // Owner 2 gets a bar for any type, other owners only for the listed codes. The bar is added
    // before the visibility test, so a site outside the visible part is reported too.
    if (m_owner == 2 || std::find(barCodes.begin(), barCodes.end(), gfx.typeCode) != barCodes.end())
        view->AddProgressBar(static_cast<int>(gfx.typeCode), col, row, m_built, m_total);
    // The cut is the number of rows still hidden at the top. An image 200 high with 50 of 200
    // built gives 150, leaving the lowest 50 rows. With nothing built the cut equals the image
    // height and only the scaffolding shows. If built exceeds total the result is negative, which
    // is raised to 0 before drawing.
    const int cut = m_total == 0 ? 0 : gfx.imageHeight - gfx.imageHeight * m_built / m_total;
    float x = 0, y = 0;
    if (r == nullptr || !ImageBox(col, row, x, y))
        return true;
    const bool visible = x + gfx.imageWidth > view->m_visLeft && y + gfx.imageHeight > view->m_visTop &&
                         x <= view->m_visRight && y <= view->m_visBottom;
    if (!visible)
        return true;
    r->SelectTexture(gfx.construction->texture.Get());
    DrawSlices(x - view->m_visLeft, y - view->m_visTop, -1, 0.0f);
    // The finished image grows from the ground, just in front of the scaffolding.
    r->SelectTexture(gfx.mainTexture.Get());
    // Both images stand at the same foot, so without this small offset they would compete for the
    // same depth.
    const float shift = -0.001f / view->m_zoom;
    DrawSlices(x - view->m_visLeft, y - view->m_visTop, std::max(cut, 0), shift);
    return true;
}

void CTownBuilding::Draw(int col, int row, bool setColour)
{
    // The colour has to be set first because the scaffolding, the growing image and the ordinary
    // image all use it.
    if (setColour)
        SetOwnerColour();
    if (IsActive() && DrawSite(col, row))
        return;
    CTownObject::Draw(col, row, setColour);
}

void CTownBuilding::DrawAnimations(int col, int row, bool setColour)
{
    if (setColour)
        SetOwnerColour();
    // A site with construction graphics shows no animation, but the owner colour above has been
    // set by then all the same.
    if (IsActive() && GetGfx()->construction)
        return;
    DrawCurrentFrames(col, row);
}

void CTownBuilding::AttachAnimations(CTownObjectGfx* gfx)
{
    // Slot i belongs to group i of the graphics. An empty group leaves a null slot instead of
    // being skipped, because stepping and drawing use the same index for both lists.
    m_animations.clear();
    if (gfx == nullptr || gfx->listA.empty())
        return;
    m_animations.resize(gfx->listA.size());
    for (std::size_t i = 0; i < gfx->listA.size(); ++i)
        if (!gfx->listA[i].empty())
            m_animations[i] = CreateAnimController(*gfx->listA[i].front());
}

void CTownBuilding::DetachAnimations(CTownObjectGfx* /*gfx*/)
{
    while (!m_animations.empty())
        m_animations.pop_back();
}

void CTownBuilding::StepAnimations(int col, int row)
{
    if (IsActive() || m_animations.empty())
        return;
    CTownObjectGfx& gfx = *GetGfx();
    // The switch does not stop the stepping; it is passed on, and each controller gets its call
    // either way.
    const bool enabled = AnimationsEnabled();
    // The controllers were made for the graphics' groups; a group the graphics no longer has
    // is not stepped.
    const std::size_t n = std::min(m_animations.size(), gfx.listA.size());
    for (std::size_t i = 0; i < n; ++i)
        if (m_animations[i] != nullptr)
            m_animations[i]->Step(gfx.listA[i], col, row, gfx, enabled);
}

void CTownBuilding::DrawCurrentFrames(int col, int row)
{
    const CLightningView* view = CLightningView::Get();
    NVantorra::IRenderer2D* r = NVelLib::g_pRenderer2D;
    if (view == nullptr || r == nullptr || view->m_townDetail == 0)
        return;
    CTownObjectGfx& gfx = *GetGfx();
    const std::size_t n = std::min(m_animations.size(), gfx.listA.size());
    for (std::size_t i = 0; i < n; ++i) {
        // The controller's sequence and frame are checked against the graphics as they are now,
        // since these are shared and can be reset or read again while the controller lives on.
        const CAnimController* c = m_animations[i].get();
        if (c == nullptr || c->IsHidden() || std::size_t(c->Sequence()) >= gfx.listA[i].size())
            continue;
        const CFrameSet& f = *gfx.listA[i][std::size_t(c->Sequence())];
        if (c->Frame() >= f.frames.size() || !f.texture)
            continue;
        const SFrameRect& frame = f.frames[c->Frame()];
        float wx = 0, wy = 0;
        CLightningView::TileToWorld(col, row, wx, wy);
        // The image's corner is found as in ImageBox, then the frame set's own offset places the
        // moving part inside the image.
        const float x = wx + static_cast<float>(view->m_pixelOffsetX) - static_cast<float>(gfx.footprintA * 17) +
                        static_cast<float>(f.offsetX);
        const float y = wy + static_cast<float>(view->m_pixelOffsetY) - static_cast<float>(gfx.imageHeight) +
                        static_cast<float>(f.offsetY);
        const float w = frame.width, h = frame.height;
        if (!(x + w > view->m_visLeft && y + h > view->m_visTop && x <= view->m_visRight && y <= view->m_visBottom))
            continue;
        const float s = view->m_inverseZoom;
        const int left = static_cast<int>((x - view->m_visLeft) * s);
        const int top = static_cast<int>((y - view->m_visTop) * s);
        const int right = static_cast<int>((x + w - view->m_visLeft) * s);
        const int bottom = static_cast<int>((y + h - view->m_visTop) * s);
        const float foot = (y + h - view->m_visTop) * s;
        const float z1 = g_ViewCamera.DepthAt(foot, 0.0f);
        const float z2 = g_ViewCamera.DepthAt(foot, foot - static_cast<float>(top));
        r->SelectTexture(f.texture.Get());
        r->SetBlendMode(11);
        r->DrawSpriteDepth(left, top, z2, right - left, bottom - top, z1 - z2, frame.x, frame.y, frame.width,
                           frame.height);
        // The blend mode is put back after each frame, so sprites drawn later do not inherit the
        // one used here.
        r->SetBlendMode(3);
    }
}

// ---- the coded kinds ---------------------------------------------------------------------------

namespace {

// The letters are a file's first, second and third class values, P, Q and R, written from the most
// significant part of the variant to the least.
enum ELoader { L_NONE, L_P, L_QP, L_RQP, L_QR, L_RQ, L_PQ };
enum EPlace {
    P_NONE,
    P_A,
    P_A_36_8,
    P_NATION,
    P_SEAT_NATION,
    P_SEAT_A,
    P_A_NATION,
    P_FLAG_A_NATION,
    P_A_FLAG,
    P_MARKET,
    P_FLAG,
    P_OWNER,
    P_SQUARE
};
// Each name gives the operation that takes the placed value back out of a variant, with the shift
// applied before the mask.
enum EVariant {
    V_ZERO,
    V_ALL,
    V_AND31,
    V_AND7,
    V_AND3,
    V_SHR2_AND3,
    V_SHR2_AND1,
    V_SHR1_AND31,
    V_AND15,
    V_SHR1_AND7,
    V_SHR1,
    V_SHR2
};

}  // namespace

// The loader builds the variant from a file's class values and place builds it from the view and
// the caller's value. For one kind both must use the same layout, because they index the same
// table of graphics entries.
struct CCodedTownObject::SKind {
    int code;
    std::size_t graphics;
    ELoader loader;
    EPlace place;
    EVariant variant;
    bool hasVariant;
};

namespace {

using SKind = CCodedTownObject::SKind;

// A code must stay below 100, the number of tables in GraphicsOf, and needs at least one graphics
// entry because entry 0 is the fallback. The entry count follows from the packing: kind 31 has 3
// seat levels times 4 nations, which makes 12.
const std::array<SKind, 56> kKinds = {{
    {1, 47, L_P, P_A_36_8, V_ALL, true},
    {3, 24, L_P, P_A, V_ALL, true},
    {10, 1, L_NONE, P_NONE, V_ZERO, true},
    {21, 1, L_NONE, P_NONE, V_ZERO, true},
    {32, 1, L_NONE, P_NONE, V_ZERO, true},
    {35, 1, L_NONE, P_NONE, V_ZERO, true},
    {33, 1, L_NONE, P_NONE, V_ZERO, true},
    {59, 1, L_NONE, P_NONE, V_ZERO, true},
    {61, 1, L_NONE, P_NONE, V_ZERO, true},
    {25, 25, L_P, P_A, V_AND31, true},
    {26, 8, L_P, P_A, V_AND7, true},
    {30, 4, L_P, P_NATION, V_ZERO, true},
    {31, 12, L_QP, P_SEAT_NATION, V_ZERO, true},
    {34, 8, L_QP, P_SEAT_A, V_AND3, true},
    {36, 16, L_QP, P_A_NATION, V_SHR2_AND3, true},
    {37, 16, L_RQP, P_FLAG_A_NATION, V_SHR2_AND1, true},
    {38, 36, L_QR, P_A_FLAG, V_SHR1_AND31, true},
    {39, 1, L_NONE, P_NONE, V_ALL, true},
    {41, 9, L_P, P_MARKET, V_AND15, true},
    {45, 16, L_RQ, P_A_FLAG, V_SHR1_AND7, true},
    {46, 2, L_P, P_FLAG, V_ALL, true},
    {47, 4, L_P, P_NATION, V_ZERO, true},
    {60, 2, L_P, P_OWNER, V_ALL, true},
    {62, 22, L_PQ, P_SQUARE, V_SHR1, true},
    {63, 8, L_P, P_A, V_AND7, true},
    {64, 8, L_QP, P_A_NATION, V_SHR2, true},
    {65, 8, L_QP, P_A_NATION, V_SHR2, true},
    {66, 8, L_QP, P_A_NATION, V_SHR2, true},
    {67, 16, L_QP, P_A_NATION, V_SHR2_AND3, true},
    {68, 16, L_QP, P_A_NATION, V_AND3, true},
    {71, 4, L_P, P_A, V_AND3, true},
    {72, 4, L_P, P_A, V_AND3, true},
    {75, 4, L_P, P_A, V_AND3, true},
    {76, 4, L_P, P_A, V_AND3, true},
    {77, 4, L_P, P_A, V_AND3, true},
    {78, 4, L_P, P_A, V_AND3, true},
    {83, 4, L_P, P_A, V_AND3, true},
    {84, 4, L_P, P_A, V_AND3, true},
    {85, 4, L_P, P_A, V_AND3, true},
    {86, 4, L_P, P_A, V_AND3, true},
    {73, 1, L_NONE, P_NONE, V_ZERO, false},
    {74, 1, L_NONE, P_NONE, V_ZERO, false},
    {79, 1, L_NONE, P_NONE, V_ZERO, false},
    {80, 1, L_NONE, P_NONE, V_ZERO, false},
    {81, 1, L_NONE, P_NONE, V_ZERO, false},
    {82, 1, L_NONE, P_NONE, V_ZERO, false},
    {90, 5, L_P, P_A, V_ALL, true},
    {93, 5, L_P, P_A, V_ALL, true},
    {97, 5, L_P, P_A, V_ALL, true},
    {91, 6, L_P, P_A, V_ALL, true},
    {92, 6, L_P, P_A, V_ALL, true},
    {94, 6, L_P, P_A, V_ALL, true},
    {96, 6, L_P, P_A, V_ALL, true},
    {95, 4, L_P, P_A, V_ALL, true},
    {98, 4, L_P, P_A, V_ALL, true},
    {99, 4, L_P, P_A, V_ALL, true},
}};

const SKind* FindKind(int code)
{
    for (const SKind& k : kKinds)
        if (k.code == code)
            return &k;
    return nullptr;
}

// The graphics tables of the kinds, one per code, for the whole run.
std::vector<std::unique_ptr<CTownObjectGfx>>& GraphicsOf(const SKind& kind)
{
    // Never destroyed: objects may outlive the program's static destruction order.
    static auto* tables = new std::array<std::vector<std::unique_ptr<CTownObjectGfx>>, 100>;
    auto& table = (*tables)[static_cast<std::size_t>(kind.code)];
    // The table is filled on first use and not resized here afterwards, so pointers to its entries
    // stay valid.
    if (table.empty()) {
        table.resize(kind.graphics);
        for (auto& g : table)
            g = std::make_unique<CTownObjectGfx>();
    }
    return table;
}

}  // namespace

std::size_t CCodedTownObject::TableSize() const
{
    return m_kind.graphics;
}

CTownObjectGfx* CCodedTownObject::GetGfx()
{
    auto& table = GraphicsOf(m_kind);
    // A variant that names no entry draws entry 0.
    return table[m_variant < table.size() ? m_variant : 0].get();
}

bool CCodedTownObject::Load(const char* fileName)
{
    std::vector<std::uint32_t> values;
    if (!ReadClassValues(fileName, values))
        return false;
    // Missing class values count as 0, so a file with fewer than three can still be packed.
    values.resize(std::max<std::size_t>(values.size(), 3), 0);
    const std::uint32_t p = values[0], q = values[1], r = values[2];
    // The sum is made in 64 bits so that a huge class value cannot wrap round into the valid
    // range: 0x40000000 times 4 would be 0 in 32 bits and would pass the check below.
    std::uint64_t v = 0;
    switch (m_kind.loader) {
    case L_NONE:
        v = 0;
        break;
    case L_P:
        v = p;
        break;
    case L_QP:
        v = std::uint64_t(q) * 4 + p;
        break;
    case L_RQP:
        v = (std::uint64_t(r) * 2 + q) * 4 + p;
        break;
    case L_QR:
        v = std::uint64_t(q) * 2 + r;
        break;
    case L_RQ:
        v = std::uint64_t(r) * 2 + q;
        break;
    case L_PQ:
        v = std::uint64_t(p) * 2 + q;
        break;
    }
    // A file whose class values name no entry of the kind's table is refused.
    if (v >= m_kind.graphics)
        return false;
    // The variant must be stored before the read, because GetGfx uses it to choose the entry that
    // ReadLet fills. If the read then fails, the new variant stays.
    if (m_kind.hasVariant)
        m_variant = static_cast<std::uint32_t>(v);
    return ReadLet(fileName, *GetGfx());
}

// Undoes the packing done at creation, dropping nation, seat or flag. Kind 37 with flag 1, value 1
// and nation 2 has variant 14, and (14 >> 2) & 1 gives 1 again.
std::uint32_t CCodedTownObject::PlacementVariant() const
{
    const std::uint32_t v = m_variant;
    switch (m_kind.variant) {
    case V_ZERO:
        return 0;
    case V_ALL:
        return v;
    case V_AND31:
        return v & 31;
    case V_AND7:
        return v & 7;
    case V_AND3:
        return v & 3;
    case V_SHR2_AND3:
        return (v >> 2) & 3;
    case V_SHR2_AND1:
        return (v >> 2) & 1;
    case V_SHR1_AND31:
        return (v >> 1) & 31;
    case V_AND15:
        return v & 15;
    case V_SHR1_AND7:
        return (v >> 1) & 7;
    case V_SHR1:
        return v >> 1;
    case V_SHR2:
        return v >> 2;
    }
    return 0;
}

namespace {

NVantorra::ITransformationNode* FindNode(const char* name, int type, NVantorra::ITransformationNode* below)
{
    NVantorra::IObjectFactory* f = NVelLib::g_pEngineObjectFactory;
    return f != nullptr ? f->Find(name, type, below) : nullptr;
}

// Shows or hides a shape below a node; a missing node or shape is passed over.
void ShowShape(NVantorra::ITransformationNode* node, const char* shape, bool visible)
{
    if (node == nullptr)
        return;
    if (NVantorra::ITransformationNode* s = FindNode(shape, NVantorra::OBJ_GEOMETRY, node))
        s->SetVisible(visible);
}

}  // namespace

void CCodedTownObject::Draw(int col, int row, bool setColour)
{
    if (m_kind.code != 39) {
        CTownBuilding::Draw(col, row, setColour);
        return;
    }
    // The tower is a 3D model of four nodes named by its cell; nothing of it is drawn in 2D.
    NVantorra::IObjectFactory* f = NVelLib::g_pEngineObjectFactory;
    NVantorra::ITransformationNode* root = f != nullptr ? f->WorldRoot() : nullptr;
    if (root == nullptr)
        return;
    std::array<NVantorra::ITransformationNode*, 4> nodes{};
    // For cell (7, 9) the names are Object_7_9, Object_7_9_1, Object_7_9_2 and Object_7_9_3. A
    // node that is not found stays null, and ShowShape passes over it.
    for (int i = 0; i < 4; ++i) {
        char name[48];
        if (i == 0)
            std::snprintf(name, sizeof name, "Object_%d_%d", col, row);
        else
            std::snprintf(name, sizeof name, "Object_%d_%d_%d", col, row, i);
        nodes[std::size_t(i)] = FindNode(name, NVantorra::OBJ_TRANSFORMATION, root);
    }
    ShowShape(nodes[3], "GischtShape", true);
    // Of the three surface shapes exactly one is switched on: the first when the tower is not
    // active, otherwise the second below half built and the third from half on. The others are
    // hidden each time because visibility persists between draws.
    if (!IsActive()) {
        ShowShape(nodes[0], "polySurfaceShape3", true);
        ShowShape(nodes[1], "polySurfaceShape2", false);
        ShowShape(nodes[2], "polySurfaceShape1", false);
        return;
    }
    ShowShape(nodes[0], "polySurfaceShape3", false);
    // The test for a zero total comes first and prevents the division. At 50 of 100 the share is
    // exactly 0.5, which already counts as the later stage.
    const bool early = m_total == 0 || static_cast<float>(m_built) / static_cast<float>(m_total) < 0.5f;
    ShowShape(nodes[1], "polySurfaceShape2", early);
    ShowShape(nodes[2], "polySurfaceShape1", !early);
    if (m_built != 0)
        if (CLightningView* view = CLightningView::Get())
            view->AddProgressBar(39, col, row, m_built, m_total);
}

void CCodedTownObject::DrawAnimations(int col, int row, bool setColour)
{
    if (m_kind.code != 39)
        CTownBuilding::DrawAnimations(col, row, setColour);
}

// ---- trees -------------------------------------------------------------------------------------

bool CTreeObject::Load(const char* fileName)
{
    std::vector<std::uint32_t> values;
    if (!ReadClassValues(fileName, values))
        return false;
    m_treeKind = values.empty() ? 0 : values.front();
    return ReadLet(fileName, *GetGfx());
}

bool CTreeObject::ReadGroupBlock(CLetCursor& cursor, CTownObjectGfx& gfx)
{
    std::uint32_t kind = 0;
    if (!cursor.U32(kind))
        return false;
    // The kind is only peeked at. Stepping back lets the base reader find the block from its
    // start.
    cursor.Back(4);
    // Kind 4 is not read: every round left sees it again, so the rest of the blocks is passed.
    if (kind == 4)
        return true;
    return CLetReader::ReadGroupBlock(cursor, gfx);
}

void CTreeObject::Draw(int col, int row, bool setColour)
{
    if (!setColour) {
        if (NVelLib::g_pRenderer2D != nullptr)
            NVelLib::g_pRenderer2D->SetConstantColor(0xFFFFFFFFu);
        if (CLightningView* view = CLightningView::Get())
            view->m_currentColour = 0xFFFFFFFFu;
    }
    CTownObject::Draw(col, row, setColour);
}

// The flag's place depends on the packing: bit 3 for kind 37, above the value and the nation, and
// the lowest bit for kinds 38 and 45. Variant 14 of kind 37 therefore gives 1.
std::uint32_t CCodedTownObject::SpecialFlag() const
{
    if (m_kind.code == 37)
        return (m_variant >> 3) & 1;
    if (m_kind.code == 38 || m_kind.code == 45)
        return m_variant & 1;
    return 0;
}

bool IsCodedTownObject(int code)
{
    return FindKind(code) != nullptr;
}

// The caller owns the result, which may be null: always for code 42, and for code 5 or a code
// outside the table unless loading. When loading, a coded object gets neither variant nor
// animations here, since Load supplies the variant from the file.
CTownObject* CreateTownObject(int code, int a, bool loading, int owner)
{
    if (code == 42)
        return nullptr;
    if (code == 5) {
        if (!loading)
            return nullptr;
        auto* tree = new CTreeObject;
        tree->m_typeCode = 5;
        return tree;
    }
    const SKind* kind = FindKind(code);
    if (kind == nullptr) {
        if (!loading)
            return nullptr;
        auto* object = new CGenericTownObject;
        object->m_owner = static_cast<std::uint32_t>(owner);
        object->m_typeCode = static_cast<std::uint32_t>(code);
        return object;
    }
    auto* object = new CCodedTownObject(*kind);
    if (!loading && kind->hasVariant) {
        const CLightningView* view = CLightningView::Get();
        // The mask and the cap keep these values inside the tables, which have room for four
        // nations and three seat levels. Without a view all three count as 0.
        const int nation = view ? view->m_base.m_nation & 3 : 0;
        const int seat = view ? std::min<int>(view->m_base.m_seatLevel, 2) : 0;
        const int flag = view ? (view->m_base.m_specialFlag ? 1 : 0) : 0;
        int v = 0;
        switch (kind->place) {
        case P_NONE:
            v = 0;
            break;
        case P_A:
            v = a;
            break;
        case P_A_36_8:
            v = a == 36 ? 8 : a;
            break;
        case P_NATION:
            v = nation;
            break;
        case P_SEAT_NATION:
            v = seat * 4 + nation;
            break;
        case P_SEAT_A:
            // Only whether there is a seat level matters here, not which: value 2 gives entry 2 at
            // level 0 and entry 6 at any higher level.
            v = (seat != 0 ? 4 : 0) + a;
            break;
        case P_A_NATION:
            v = a * 4 + nation;
            break;
        case P_FLAG_A_NATION:
            v = (flag * 2 + a) * 4 + nation;
            break;
        case P_A_FLAG:
            v = a * 2 + flag;
            break;
        case P_MARKET:
            v = a < 4 ? a + 4 : a;
            break;
        case P_FLAG:
            v = flag;
            break;
        case P_OWNER:
            v = owner == 2 ? 1 : 0;
            break;
        case P_SQUARE: {
            // The date is looked at only when the object is placed. From 24 to 27 December the
            // value 10 replaces the caller's, giving entry 20 or 21 of the 22; the variant is not
            // changed here when the days pass.
            const bool christmas = g_Welt.GetMonth() == 12 && g_Welt.GetDay() >= 24 && g_Welt.GetDay() <= 27;
            v = (christmas ? 10 : a) * 2 + flag;
            break;
        }
        }
        object->SetVariant(static_cast<std::uint32_t>(v));
    }
    object->m_owner = static_cast<std::uint32_t>(owner);
    object->m_typeCode = static_cast<std::uint32_t>(code);
    if (!loading)
        object->AttachAnimations(object->GetGfx());
    return object;
}

void DestroyTownObject(CTownObject*& slot)
{
    if (slot == nullptr)
        return;
    // The controllers are released while the object is still whole, as GetGfx needs a live object.
    // The caller's pointer is then cleared, so a second call with the same slot does nothing.
    slot->DetachAnimations(slot->GetGfx());
    delete slot;
    slot = nullptr;
}
