#include "Frontend2D/Drawables/CIconButton.h"

#include "app/CSfxManager.h"

#include "Src/CEvent.h"
#include "Src/CRenderData.h"
#include "Src/VelLibEngine.h"

#include <memory>

CIconButton::CIconButton(const std::string& name, NVelLib::CObject* parent, int id) : NVelLib::CButton(name, parent, id) {}

NVelLib::CDrawable* CIconButton::CreateDrawable(const std::string& name, NVelLib::CObject* parent, NVelLib::CVelFile& file)
{
    std::unique_ptr<CIconButton> b(new CIconButton(name, parent, ID_NONE));
    if (!b->LoadProperties(file))
        return nullptr;
    b->Initialized(true);
    return b.release();
}

NVelLib::CDrawable* CIconButton::CreateDrawableRaw(const std::string& name, NVelLib::CObject* parent)
{
    auto* b = new CIconButton(name, parent, ID_NONE);
    b->Initialized(true);
    return b;
}

const std::string& CIconButton::ClassName() const
{
    static const std::string name = "CIconButton";
    return name;
}

void CIconButton::Copy(NVelLib::CDrawable* target) const
{
    NVelLib::CButton::Copy(target);
    if (auto* t = dynamic_cast<CIconButton*>(target); t && t != this) {
        t->m_hitTop = m_hitTop;
        t->m_clickSound = m_clickSound;
    }
}

bool CIconButton::InHitArea(std::int32_t x, std::int32_t y) const
{
    int w = 0, h = 0;
    Size(w, h);
    return x >= 0 && x < w && y >= m_hitTop && y < h;
}

bool CIconButton::EventInHitArea(NVelLib::CMouseEvent* event) const
{
    NVelLib::CPoint origin;
    const_cast<CIconButton*>(this)->AbsPos(origin);
    return InHitArea(event->Pos().x - origin.x, event->Pos().y - origin.y);
}

void CIconButton::OnMouseDown(NVelLib::CMouseEvent* event)
{
    if (event && !EventInHitArea(event))
        return;
    NVelLib::CButton::OnMouseDown(event);
}

void CIconButton::OnMouseUp(NVelLib::CMouseEvent* event)
{
    const bool down = (Flags() & BF_DOWN) != 0;
    const std::weak_ptr<void> alive = AliveToken();
    const int sound = m_clickSound;
    NVelLib::CButton::OnMouseUp(event);
    if (down && sound >= 0 && !alive.expired())
        GetSfxManager().Play(sound);
}

void CIconButton::OnDraw(NVelLib::CDrawEvent* event)
{
    NVelLib::CButton::OnDraw(event);
    NVelLib::CRenderData* data = event->RenderData();
    if (!data || !data->m_pRenderer2D)
        return;
    if (!m_pictureTried) {
        m_pictureTried = true;
        m_picture.Load(NVelLib::g_pEngineResMgr, PICTURE);
    }
    if (!m_picture)
        return;
    int w = 0, h = 0;
    Size(w, h);
    NVantorra::IRenderer2D* r = data->m_pRenderer2D;
    r->SelectTexture(m_picture.Get());
    const int top = m_hitTop;
    const int inset = State() == ST_HOVER || State() == ST_PRESSED ? 0 : 4;
    r->BlitScaled(data->m_origin.x + inset, data->m_origin.y + top + inset, w - 2 * inset, h - top - 2 * inset, 0, 0,
                  m_picture->Width(), m_picture->Height());
}
