/*
 * Draws a static picture through a constant tint colour and turns mouse presses into two signals.
 * The type object hands the two creation functions to the game's drawable types, for building from
 * a file or raw. OnDraw sets the tint only around its own drawing, and OnHit decides whether the
 * mouse sees the picture at all.
 */
#include "Frontend2D/Drawables/CColorStatic.h"

#include "Frontend2D/Drawables/GameDrawableTypes.h"

#include "Src/CEvent.h"
#include "Src/CRenderData.h"

namespace {

// A namespace-scope object, so it is constructed during static initialisation without anyone
// calling it.
const NGameDrawableTypes::CGameDrawableType g_type(113, &CColorStatic::CreateDrawable,
                                                   &CColorStatic::CreateDrawableRaw);

}  // namespace

CColorStatic::CColorStatic(const std::string& name, NVelLib::CObject* parent, int id)
    : NVelLib::CStatic(name, parent, id)
{
}

NVelLib::CDrawable* CColorStatic::CreateDrawable(const std::string& name, NVelLib::CObject* parent,
                                                 NVelLib::CVelFile& file)
{
    return NGameDrawableTypes::CreateFromFile<CColorStatic>(name, parent, file);
}

NVelLib::CDrawable* CColorStatic::CreateDrawableRaw(const std::string& name, NVelLib::CObject* parent)
{
    return NGameDrawableTypes::CreateRaw<CColorStatic>(name, parent);
}

const std::string& CColorStatic::ClassName() const
{
    static const std::string name = "CColorStatic";
    return name;
}

void CColorStatic::Copy(NVelLib::CDrawable* target) const
{
    // The base copies its own properties first. A target of another class gets only those, as it
    // has no tint to receive.
    CStatic::Copy(target);
    if (auto* t = dynamic_cast<CColorStatic*>(target); t && t != this)
        t->tint = tint;
}

void CColorStatic::OnMouseDown(NVelLib::CMouseEvent* event)
{
    // Only the lowest bit is tested: a button mask of 1 or 3 emits pressed, a mask of 2 emits
    // rightPressed, never both.
    if ((event->Buttons() & 1u) != 0)
        pressed.emit();
    else
        rightPressed.emit();
}

void CColorStatic::OnDraw(NVelLib::CDrawEvent* event)
{
    NVelLib::CRenderData* data = event->RenderData();
    if (!data || !data->m_pRenderer2D)
        return;
    data->m_pRenderer2D->SetColorOp(GetColorOp());
    const std::uint32_t oldColour = static_cast<std::uint32_t>(data->SetConstantColor(tint));
    // Started on demand by drawing, so an animation that has stopped is started again at the next
    // draw.
    if (!GetAnimation().IsRunning())
        GetAnimation().Start(true);
    NVelLib::CPoint origin;
    GetAnimation().DrawAt(data, origin);
    // The tint is given back, so no drawable after this one is tinted by it.
    data->SetConstantColor(oldColour);
}

void CColorStatic::OnHit(NVelLib::CHitEvent* event)
{
    if (hitTest)
        CStatic::OnHit(event);
    else
        event->Ignore();
}
