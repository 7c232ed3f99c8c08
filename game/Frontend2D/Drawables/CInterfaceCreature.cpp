/*
 * Draws a creature it does not own inside an interface panel, handing it a position worked out
 * from the draw origin. OnClip enlarges the area that drawing may touch; OnDraw lets the base
 * class draw first and the creature after it.
 */
#include "Frontend2D/Drawables/CInterfaceCreature.h"

#include "Frontend2D/Drawables/GameDrawableTypes.h"

#include "Src/CEvent.h"
#include "Src/CRenderData.h"

#include <memory>

namespace {

const NGameDrawableTypes::CGameDrawableType g_type(126, &CInterfaceCreature::CreateDrawable,
                                                   &CInterfaceCreature::CreateDrawableRaw);

}  // namespace

CInterfaceCreature::CInterfaceCreature(const std::string& name, NVelLib::CObject* parent, int id)
    : NVelLib::CDrawable(name, parent, id)
{
}

NVelLib::CDrawable* CInterfaceCreature::CreateDrawable(const std::string& name, NVelLib::CObject* parent,
                                                       NVelLib::CVelFile& file)
{
    return NGameDrawableTypes::CreateFromFile<CInterfaceCreature>(name, parent, file);
}

NVelLib::CDrawable* CInterfaceCreature::CreateDrawableRaw(const std::string& name, NVelLib::CObject* parent)
{
    return NGameDrawableTypes::CreateRaw<CInterfaceCreature>(name, parent);
}

const std::string& CInterfaceCreature::ClassName() const
{
    static const std::string name = "CInterfaceCreature";
    return name;
}

void CInterfaceCreature::OnClip(NVelLib::CClipEvent* event)
{
    CDrawable::OnClip(event);
    // Starts from the rectangle the base class left in the event and writes the result back: left
    // 100 and right 200 become 50 and 250.
    NVelLib::CRect r = event->ClipRect();
    r.top -= CLIP_MARGIN;
    r.left -= CLIP_MARGIN;
    r.bottom += CLIP_MARGIN;
    r.right += CLIP_MARGIN;
    event->ClipRect(r);
}

void CInterfaceCreature::OnDraw(NVelLib::CDrawEvent* event)
{
    // The drawable may be gone once the base OnDraw returns, so the token is taken beforehand and
    // members are read only while it is still alive.
    const std::weak_ptr<void> alive = AliveToken();
    CDrawable::OnDraw(event);
    if (alive.expired())
        return;
    NVelLib::CRenderData* data = event->RenderData();
    if (creature != nullptr && data != nullptr)
        creature->DrawInInterface(data, data->m_origin + offset + offset);
}
