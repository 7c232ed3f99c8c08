/*
 * Draws an animated picture that reacts to the mouse. The mouse handlers emit signals and record
 * hovering; OnDraw reads that state to choose between the hover part and the animation. The finish
 * handler hooked up in OnCreate and OnDraw share m_restart: the handler sets the time of the next
 * run, and OnDraw starts the animation once it is reached. Slots may destroy the widget, so the
 * enter, leave and draw code holds a weak token and returns as soon as it has expired.
 */
#include "Frontend2D/Drawables/CStaticEx.h"

#include "Frontend2D/Drawables/DrawSupport.h"
#include "Frontend2D/Drawables/GameDrawableTypes.h"

#include "services/IApplication.h"

#include "Src/CEvent.h"
#include "Src/CRenderData.h"
#include "Support/CPartMapper.h"

#include "OrvaneException.h"
#include "Win32Compat.h"

#include <memory>

namespace {

const NGameDrawableTypes::CGameDrawableType g_type(123, &CStaticEx::CreateDrawable, &CStaticEx::CreateDrawableRaw);

constexpr int kNormalCursor = 155;

}  // namespace

CStaticEx::CStaticEx(const std::string& name, NVelLib::CObject* parent, int id) : NVelLib::CStatic(name, parent, id)
{
}

CStaticEx::~CStaticEx()
{
    // The handler captures this, so it must be cut off before the object is gone.
    m_finished.disconnect();
}

NVelLib::CDrawable* CStaticEx::CreateDrawable(const std::string& name, NVelLib::CObject* parent,
                                              NVelLib::CVelFile& file)
{
    return NGameDrawableTypes::CreateFromFile<CStaticEx>(name, parent, file);
}

NVelLib::CDrawable* CStaticEx::CreateDrawableRaw(const std::string& name, NVelLib::CObject* parent)
{
    return NGameDrawableTypes::CreateRaw<CStaticEx>(name, parent);
}

const std::string& CStaticEx::ClassName() const
{
    static const std::string name = "CStaticEx";
    return name;
}

void CStaticEx::SetHoverImage(const std::string& partName)
{
    try {
        int index = -1;
        if (NVelLib::g_pPartMapper == nullptr)
            throw NVelLib::CPMExceptionTextureNotFound(partName.c_str());
        NVelLib::CResPtr<NVelLib::RT_TEXTUREPAGE, NVelLib::CTexturePage> page =
            NVelLib::g_pPartMapper->MapPartToTex(partName.c_str(), &index);
        NVelLib::CRect part;
        if (page)
            page->GetPart(index, part);
        // The members change only after GetPart has succeeded, so an exception leaves the former
        // hover picture in place.
        m_hoverPage = page;
        m_hoverIndex = page ? index : -1;
        // CRect takes top, left, bottom, right: a part 40 wide and 20 high is stored as (0, 0, 20,
        // 40).
        m_hoverRect = NVelLib::CRect(0, 0, part.Height(), part.Width());
    } catch (NOrvane::CException& e) {
        e.AddInfo("CStaticEx::SetHoverImage", "Hover-Textur '%s' konnte nicht geladen werden!", partName.c_str());
        throw;
    }
}

void CStaticEx::SetRepeatDelay(int ms)
{
    m_repeatDelay = ms;
    // Switching to looping also drops a pending restart time; with 0 or more it stays until OnDraw
    // reaches it.
    GetAnimation().Repeat(ms < 0);
    if (ms < 0)
        m_restart = 0;
}

void CStaticEx::SetOverlay(bool on, std::uint32_t colour)
{
    m_overlay = on;
    m_overlayColour = colour;
    // A fade may have left a lower alpha in m_colour, so the picture goes back to opaque white.
    m_colour = 0xFFFFFFFFu;
    if (!on)
        fade.Reset();
}

void CStaticEx::OnCreate(NVelLib::CCreateEvent* event)
{
    CStatic::OnCreate(event);
    // Cutting the old connection first keeps a second create event from hooking the handler up
    // twice.
    m_finished.disconnect();
    m_finished = GetAnimation().AddAnimFinishedHandler([this] { OnAnimationFinished(); });
}

void CStaticEx::OnAnimationFinished()
{
    if (m_repeatDelay > 0) {
        // With a delay of 500 and the clock at 10000 the next run is due at 10500.
        m_restart = timeGetTime() + static_cast<std::uint32_t>(m_repeatDelay);
        // A restart time of 0 means none.
        if (m_restart == 0)
            m_restart = 1;
        GetAnimation().Stop();
    } else {
        m_restart = 0;
    }
}

void CStaticEx::OnMouseDown(NVelLib::CMouseEvent*)
{
    pressed.emit();
}

void CStaticEx::OnMouseDblClick(NVelLib::CMouseEvent*)
{
    doubleClicked.emit();
}

void CStaticEx::OnEnter(NVelLib::CMouseEvent* event)
{
    const std::weak_ptr<void> alive = AliveToken();
    CStatic::OnEnter(event);
    if (alive.expired())
        return;
    m_hovered = true;
    entered.emit();
    if (alive.expired())
        return;
    // The cursor is set only when it differs from the one this widget set last; 0 means no hover
    // cursor.
    if (m_hoverCursor != 0 && m_hoverCursor != m_currentCursor) {
        TheApplication().SetCursor(m_hoverCursor);
        m_currentCursor = m_hoverCursor;
    }
}

void CStaticEx::OnLeave(NVelLib::CMouseEvent* event)
{
    const std::weak_ptr<void> alive = AliveToken();
    CStatic::OnLeave(event);
    if (alive.expired())
        return;
    m_hovered = false;
    left.emit();
    if (alive.expired())
        return;
    if (m_hoverCursor != 0) {
        TheApplication().SetCursor(kNormalCursor);
        m_currentCursor = 0;
    }
}

// Empty, so the base class's clip handling does not run for this widget; the same goes for
// OnBeginDraw below.
void CStaticEx::OnClip(NVelLib::CClipEvent*)
{
}

void CStaticEx::OnBeginDraw(NVelLib::CDrawEvent*)
{
}

void CStaticEx::OnHit(NVelLib::CHitEvent* event)
{
    if (clickable)
        CStatic::OnHit(event);
    else
        event->Ignore();
}

void CStaticEx::OnDraw(NVelLib::CDrawEvent* event)
{
    const std::weak_ptr<void> alive = AliveToken();
    if (fade.Direction() != CTimedValue::DIR_IDLE) {
        fade.Step();
        if (alive.expired())
            return;
        // The fade value replaces only the alpha byte: 128 turns 0xFFFFFFFF into 0x80FFFFFF.
        m_colour = (static_cast<std::uint32_t>(fade.Value() & 0xFF) << 24) | (m_colour & 0x00FFFFFFu);
    }
    NVelLib::CRenderData* data = event->RenderData();
    if (!data || !data->m_pRenderer2D) {
        CDrawable::OnDraw(event);
        return;
    }
    NVantorra::IRenderer2D* r = data->m_pRenderer2D;
    const std::uint32_t oldColour = static_cast<std::uint32_t>(data->SetConstantColor(m_colour));
    r->SetColorOp(7);
    NVelLib::CPoint origin;
    if (m_hovered && m_hoverIndex >= 0 && m_hoverPage) {
        CDrawable::OnDraw(event);
        if (alive.expired())
            return;
        const NDrawSupport::CClipScope scope(r);
        r->SetClipMode(NVantorra::R2D_CLIP_OFF);
        int w = 0, h = 0;
        Size(w, h);
        // Centres the part: 20 wide in a widget of 50 starts at 15, and 60 wide in 40 starts at
        // -10, outside the widget, which is why clipping is off here.
        m_hoverPage->DrawPart(m_hoverIndex, r, data->m_origin.x + (w - m_hoverRect.Width()) / 2,
                              data->m_origin.y + (h - m_hoverRect.Height()) / 2, -1, -1,
                              NVelLib::CTexturePage::DRAW_PLAIN);
    } else {
        CDrawable::OnDraw(event);
        if (alive.expired())
            return;
        NVelLib::CAnimation& anim = GetAnimation();
        // The signed difference survives the wrap of the millisecond clock: a restart at 0x10 seen
        // from 0xFFFFFFF0 gives -32, so it is not yet due.
        if (AutoPlay() && !anim.IsRunning() &&
            (m_restart == 0 || static_cast<std::int32_t>(timeGetTime() - m_restart) >= 0)) {
            m_restart = 0;
            anim.Start(true);
        }
        // With an overlay the animation is drawn twice: first in full colour, then tinted, with
        // the fade value as the tint's alpha.
        if (m_overlay)
            data->SetConstantColor(0xFFFFFFFFu);
        anim.DrawAt(data, origin);
        if (m_overlay) {
            m_overlayColour = (static_cast<std::uint32_t>(fade.Value() & 0xFF) << 24) | (m_overlayColour & 0x00FFFFFFu);
            data->SetConstantColor(m_overlayColour);
            anim.DrawAt(data, origin);
        }
    }
    r->SetColorOp(7);
    // The render data is shared with whatever draws next, so the constant colour found on entry is
    // put back.
    data->SetConstantColor(oldColour);
}
