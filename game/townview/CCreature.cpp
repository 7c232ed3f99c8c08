/*
 * Animates, moves and draws the town view's creatures. Advance picks the next frame when the
 * creature clock says it is due, going through NextAction and SetAction when a run ends. HeadFor
 * turns a target into facing, velocity and travel time. The draw methods share the facing and
 * frame: ScreenQuad places and culls the frame, and DrawDepthQuad gives body and tint the same
 * depth slope, while the shadow lies flat on the ground. Without a view, renderer or template they
 * draw nothing.
 */
#include "townview/CCreature.h"

#include "Src/CFrameClock.h"
#include "Src/CRenderData.h"
#include "Src/CVantorraClient.h"
#include "Src/VelLibEngine.h"
#include "Win32Compat.h"
#include "townview/CLightningView.h"
#include "townview/CViewCamera.h"

#include <climits>
#include <cmath>

namespace {

// Null means no clock is installed, and CreatureClockNow falls back to its other sources.
std::uint32_t (*g_clock)() = nullptr;

constexpr double PI = 3.14159265358979323846;

// 64 bits wide because HeadFor multiplies it by 65536, which overflows 32 bits from a width of
// 32768 on. A view whose size isn't set yet gets the default.
std::int64_t MapWidth(const CLightningView* view)
{
    return view != nullptr && view->m_mapWidth > 0 ? view->m_mapWidth : CLightningView::MAP_WIDTH;
}

std::int64_t MapHeight(const CLightningView* view)
{
    return view != nullptr && view->m_mapHeight > 0 ? view->m_mapHeight : CLightningView::MAP_HEIGHT;
}

// Where a frame record lies on the screen: the view's screen position, its visible corner, the
// harbour battle's shift and its scale.
struct SScreenQuad {
    int x = 0, y = 0, w = 0, h = 0;
};

// False when the quad lies wholly outside the view; touching an edge counts as outside. A lifted
// creature moves up by its altitude and left by a quarter of it, so altitude 40 shifts it 40 up
// and 10 left before scaling.
bool ScreenQuad(const CLightningView& view, const CCreature& c, const SCreatureFrame& f, bool lifted, SScreenQuad& q)
{
    NVelLib::CPoint o;
    view.Pos(o);
    const float s = view.m_inverseZoom;
    const float z = lifted ? static_cast<float>(c.m_altitude) : 0.0f;
    q.x = static_cast<int>((static_cast<float>(c.PixelX() + view.m_pixelOffsetX) - z * 0.25f +
                            static_cast<float>(f.offsetX) - view.m_visLeft + static_cast<float>(o.x)) *
                           s);
    q.y = static_cast<int>((static_cast<float>(c.PixelY() + f.offsetY + view.m_pixelOffsetY) - z - view.m_visTop +
                            static_cast<float>(o.y)) *
                           s);
    q.w = static_cast<int>(static_cast<float>(f.width) * s);
    q.h = static_cast<int>(static_cast<float>(f.height) * s);
    return !(q.x + q.w <= 0 || q.y + q.h <= 0 || q.x >= view.m_rect.right - view.m_rect.left ||
             q.y >= view.m_rect.bottom - view.m_rect.top);
}

// Both depths are taken for the same foot line, at the sprite's height and at the ground, and the
// difference is passed as the slope from top to bottom.
void DrawDepthQuad(NVantorra::IRenderer2D* r, const SScreenQuad& q, const SCreatureFrame& f)
{
    const float foot = static_cast<float>(q.y + q.h);
    const float top = g_ViewCamera.DepthAt(foot, static_cast<float>(q.h));
    const float bottom = g_ViewCamera.DepthAt(foot, 0.0f);
    r->DrawSpriteDepth(q.x, q.y, top, q.w, q.h, bottom - top, f.x, f.y, f.width, f.height);
}

}  // namespace

// The sources can count from different origins, so the time may jump when one replaces another;
// SetAction limits what that does to a waiting frame.
std::uint32_t CreatureClockNow()
{
    if (g_clock != nullptr)
        return g_clock();
    if (const CLightningView* view = CLightningView::Get())
        if (NVelLib::CVantorraClient* client = view->Context().Get())
            if (const NVelLib::CFrameClock* clock = client->FrameClock())
                return clock->TotalTime();
    return timeGetTime();
}

void SetCreatureClock(std::uint32_t (*clock)())
{
    g_clock = clock;
}

// ---- the animation player ----------------------------------------------------------------------

std::uint8_t CCreatureAnimation::FindAction(const CCreatureTemplate* t, std::uint8_t number)
{
    if (t == nullptr)
        return 255;
    // Drops the play mode, so 0x43 looks for action 3. Entries numbered 32 or more never match,
    // and the first of several equal entries wins. The search stops before index 255 because that
    // value means not found.
    number &= 31;
    for (std::size_t i = 0; i < t->actions.size() && i < 255; ++i)
        if ((t->actions[i].number & 31) == number && t->actions[i].number < 32)
            return static_cast<std::uint8_t>(i);
    return 255;
}

std::uint8_t CCreatureAnimation::SetAction(const CCreatureTemplate* t, std::uint8_t action)
{
    const std::uint8_t index = FindAction(t, action);
    // An action the template lacks changes nothing, so the current one goes on.
    if (index == 255)
        return 255;
    m_currentAction = action;
    const std::uint32_t now = CreatureClockNow();
    // Keeps the wait to one frame time at most, so the new action isn't held up by a due time far
    // ahead.
    if (m_nextFrameTime > now + t->frameTime)
        m_nextFrameTime = now + t->frameTime;
    const SCreatureAction& a = t->actions[index];
    const std::uint8_t number = action & 31;
    // Queues what follows this run. Modes 2 and 3 queue each other: 0x43 is followed by 0x63, then
    // 0x43 again. Mode 4 leads to 5 and mode 7 to 6, which hold; the others queue themselves.
    switch (action >> 5) {
    case 2:
        m_nextAction = static_cast<std::uint8_t>(0x60 | number);
        break;
    case 3:
        m_nextAction = static_cast<std::uint8_t>(0x40 | number);
        break;
    case 4:
        m_nextAction = static_cast<std::uint8_t>(0xA0 | number);
        break;
    case 7:
        m_nextAction = static_cast<std::uint8_t>(0xC0 | number);
        break;
    default:
        m_nextAction = action;
        break;
    }
    // Odd modes start at the last frame. So mode 5 holds the frame where the forward run of mode 4
    // stopped, and mode 6 the first frame, where mode 7 stopped.
    const bool fromLast = ((action >> 5) & 1) != 0;
    return static_cast<std::uint8_t>(fromLast ? a.last : a.first);
}

std::uint8_t CCreatureAnimation::NextAction(const CCreatureTemplate* t)
{
    // Called first so that it can still change m_nextAction. If the template lacks that action,
    // the current one starts over.
    OnRunEnd(t);
    const std::uint8_t frame = SetAction(t, m_nextAction);
    return frame != 255 ? frame : SetAction(t, m_currentAction);
}

std::uint8_t CCreatureAnimation::Advance(const CCreatureTemplate* t, const CCreature& creature, std::uint8_t* countdown)
{
    std::uint8_t frame = creature.m_frame;
    // An empty template has nothing to animate.
    if (t == nullptr || t->IsEmpty())
        return frame;
    const std::uint32_t d = DirectionIndex(t->directions, creature.m_facing);
    const std::uint32_t now = CreatureClockNow();
    if (now < m_nextFrameTime)
        return frame;
    // Counts frames that came due, not calls; a late call still counts as one.
    if (countdown != nullptr)
        *countdown = static_cast<std::uint8_t>(*countdown - 1);
    const std::uint8_t index = FindAction(t, m_currentAction);
    const std::uint32_t count = t->FrameCount(d);
    // Stays true for the hold modes 5 and 6 and for an action not found, so these go through
    // NextAction, and thus OnRunEnd, at each due time.
    bool ended = true;
    if (index != 255) {
        const SCreatureAction& a = t->actions[index];
        switch (m_currentAction >> 5) {
        case 0:
        case 2:
        case 4:
            frame = static_cast<std::uint8_t>(frame + 1);
            ended = frame >= count || frame > a.last;
            break;
        case 1:
        case 3:
        case 7:
            // Below frame 0 the byte wraps to 255, which the count check catches; the comparison
            // with a.first couldn't when a.first is 0.
            frame = static_cast<std::uint8_t>(frame - 1);
            ended = frame >= count || frame < a.first;
            break;
        default:
            break;
        }
    }
    if (ended)
        frame = NextAction(t);
    // Also catches the 255 that NextAction returns when neither action exists.
    if (frame >= count)
        frame = 0;
    // Compares the whole byte, so only action 6 in mode 0 runs at double speed. Counting from now
    // means that lost time isn't caught up.
    m_nextFrameTime = now + (m_currentAction == 6 ? t->frameTime / 2 : t->frameTime);
    return frame;
}

// ---- the creature ------------------------------------------------------------------------------

std::uint8_t CCreature::GetTypeCode() const
{
    const CCreatureTemplate* t = GetTemplate();
    return t != nullptr ? static_cast<std::uint8_t>(t->typeCode) : 0;
}

NVantorra::IResrcTexture* CCreature::GetMainTexture() const
{
    const CCreatureTemplate* t = GetTemplate();
    NVantorra::IResrcTexture* texture = t != nullptr ? t->mainTexture.Get() : nullptr;
    if (texture != nullptr)
        texture->AddRef();
    return texture;
}

bool CCreature::LoadTemplate(const char* /*fileName*/)
{
    return false;
}

const SCreatureFrame* CCreature::CurrentFrame() const
{
    const CCreatureTemplate* t = GetTemplate();
    if (t == nullptr || t->IsEmpty())
        return nullptr;
    return t->Frame(DirectionIndex(t->directions, m_facing), m_frame);
}

void CCreature::HeadFor(const CCreatureTemplate* t, std::int32_t x, std::int32_t y)
{
    const CLightningView* view = CLightningView::Get();
    // Worked out in 64 bits so that adding 17 pixels to a large x can't overflow before the range
    // check.
    const std::int64_t tx = std::int64_t(x) + 17 * 65536, ty = y;
    if (tx < 0 || tx >= MapWidth(view) * 65536 || ty < 0 || ty >= MapHeight(view) * 65536)
        return;
    m_targetX = static_cast<std::int32_t>(tx);
    m_targetY = static_cast<std::int32_t>(ty);
    const double k = view != nullptr ? view->GridAspect() : CLightningView::GRID_ASPECT;
    // Dividing by the grid aspect undoes the map's vertical squash, so facing and speed are
    // measured on the ground; m_vy multiplies it back in.
    const double dx = double(tx - m_x), dy = double(ty - m_y) / k;
    const double length = std::sqrt(dx * dx + dy * dy);
    if (length == 0) {
        m_vx = m_vy = 0;
        m_travelLeft = 0;
        return;
    }
    // Up gives 0, right a quarter turn and down a half; the mirror for negative dx makes left
    // three quarters. The factor keeps the argument inside acos's range despite rounding.
    double a = std::acos(-dy / length * 0.99999);
    if (dx < 0)
        a = 2 * PI - a;
    const std::uint32_t n = t != nullptr ? t->directions : 0;
    if (n != 0) {
        const std::uint32_t step = 256 / n;
        // Rounds to the nearest direction the model has. With 8 directions the step is 32: an
        // angle of 70 gives 2 steps, facing 64, and 252 gives 8 steps, 256, which wraps to 0 in
        // the byte.
        const double steps = std::floor(a * 256 / (2 * PI) / double(step) + 0.5);
        m_facing = static_cast<std::uint8_t>(static_cast<std::uint32_t>(steps) * step);
    }
    const std::uint32_t speed = t != nullptr ? t->speed : 0;
    // A model without speed stands where it is and never arrives.
    if (speed == 0) {
        m_vx = m_vy = 0;
        m_travelLeft = INT32_MAX;
        return;
    }
    // The share of the way covered per unit of time, so its inverse is the travel time. Speed 100
    // over 50 pixels to the right gives 655.36 / 3276800 = 0.0002, a velocity of 655.36 and a
    // travel time of about 5000.
    const double s = double(speed) * 6553.6 * 0.001 / length;
    m_vx = static_cast<float>(s * dx);
    m_vy = static_cast<float>(k * s * dy);
    const double time = 1 / s;
    // Capped because converting a double beyond the int range is undefined.
    m_travelLeft = time >= double(INT32_MAX) ? INT32_MAX : static_cast<std::int32_t>(time);
}

void CCreature::DrawBody(int /*a*/, int /*b*/, bool highlight)
{
    const CLightningView* view = CLightningView::Get();
    NVantorra::IRenderer2D* r = NVelLib::g_pRenderer2D;
    const CCreatureTemplate* t = GetTemplate();
    const SCreatureFrame* f = CurrentFrame();
    SScreenQuad q;
    // A frame implies a template, so t needs no check of its own below.
    if (view == nullptr || r == nullptr || f == nullptr || !ScreenQuad(*view, *this, *f, true, q))
        return;
    r->SelectTexture(t->mainTexture.Get());
    r->SetConstantColor(view->m_creatureColour);
    r->SetBlendMode(view->m_creatureBlend);
    DrawDepthQuad(r, q, *f);
    if (highlight) {
        // The clamp keeps the grey within one byte per channel: 64 gives 0xFF404040. The second
        // pass then glows over the same quad, and the view's colour and blend are set again, not
        // those from before the call.
        const std::uint32_t g = static_cast<std::uint32_t>(std::clamp(view->m_highlightAlpha, 0, 127));
        r->SetConstantColor(0xFF000000u + g * 0x010101u);
        r->SetBlendMode(NVantorra::R2D_BLEND_GLOW);
        DrawDepthQuad(r, q, *f);
        r->SetBlendMode(view->m_creatureBlend);
        r->SetConstantColor(view->m_creatureColour);
    }
}

void CCreature::DrawShadow()
{
    const CLightningView* view = CLightningView::Get();
    NVantorra::IRenderer2D* r = NVelLib::g_pRenderer2D;
    const CCreatureTemplate* t = GetTemplate();
    if (view == nullptr || r == nullptr || t == nullptr || t->shadowFrames.empty())
        return;
    const SCreatureFrame* f = t->ShadowFrame(DirectionIndex(t->directions, m_facing), m_frame);
    SScreenQuad q;
    if (f == nullptr || !ScreenQuad(*view, *this, *f, false, q))
        return;
    // Rain fades the shadow: intensity 0 gives alpha 100, 0.5 gives 50 and 1 gives 0.
    const std::uint32_t alpha = static_cast<std::uint32_t>((1 - view->Rain().Intensity()) * 100);
    r->SelectTexture(t->shadowTexture.Get());
    const std::uint32_t old = r->SetConstantColor(alpha << 24 | 0xFFFFFFu);
    const int blend = r->SetBlendMode(NVantorra::R2D_BLEND_OVERLAY);
    // One tiny depth with no slope, so the shadow doesn't stand up like the body.
    r->DrawSpriteDepth(q.x, q.y, 0.000001f, q.w, q.h, 0.0f, f->x, f->y, f->width, f->height);
    r->SetBlendMode(blend);
    r->SetConstantColor(old);
}

// Sets no constant colour, so the layer takes the one in force; right after DrawBody that is the
// view's creature colour.
void CCreature::DrawTint()
{
    const CLightningView* view = CLightningView::Get();
    NVantorra::IRenderer2D* r = NVelLib::g_pRenderer2D;
    const CCreatureTemplate* t = GetTemplate();
    if (view == nullptr || r == nullptr || t == nullptr || t->tintFrames.empty())
        return;
    const SCreatureFrame* f = t->TintFrame(DirectionIndex(t->directions, m_facing), m_frame);
    SScreenQuad q;
    if (f == nullptr || !ScreenQuad(*view, *this, *f, true, q))
        return;
    r->SelectTexture(t->tintTexture.Get());
    const int blend = r->SetBlendMode(NVantorra::R2D_BLEND_OVERLAY);
    DrawDepthQuad(r, q, *f);
    r->SetBlendMode(blend);
}

// Ignores the creature's own facing, position and altitude: only the frame number is used, drawn
// unscaled and without depth at the given point. With 8 directions, 192 selects index 6.
void CCreature::DrawInInterface(int x, int y)
{
    const CLightningView* view = CLightningView::Get();
    NVantorra::IRenderer2D* r = NVelLib::g_pRenderer2D;
    const CCreatureTemplate* t = GetTemplate();
    if (view == nullptr || !view->m_landBattle || r == nullptr || t == nullptr || t->IsEmpty())
        return;
    // The figure looks left.
    const SCreatureFrame* f = t->Frame(DirectionIndex(t->directions, 192), m_frame);
    if (f == nullptr)
        return;
    r->SelectTexture(t->mainTexture.Get());
    const std::uint32_t old = r->SetConstantColor(0xFFFFFFFFu);
    const int blend = r->SetBlendMode(NVantorra::R2D_BLEND_OVERLAY);
    r->Blit(x + f->offsetX, y + f->offsetY, f->x, f->y, f->width, f->height);
    r->SetBlendMode(blend);
    r->SetConstantColor(old);
}

void CCreature::DrawInInterface(NVelLib::CRenderData* /*data*/, const NVelLib::CPoint& at)
{
    DrawInInterface(at.x, at.y);
}
