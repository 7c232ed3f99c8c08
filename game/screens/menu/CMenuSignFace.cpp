#include "screens/menu/CMenuSignFace.h"

#include "Drawables/CButton.h"

#include "Src/CEvent.h"
#include "Src/CRenderData.h"
#include "Src/VelLibEngine.h"

CMenuSignFace* CMenuSignFace::Attach(NVelLib::CDrawable* parent, std::int32_t top, const char* picture)
{
    if (!parent)
        return nullptr;
    auto* face = new CMenuSignFace(parent->GetName() + "_Face", parent, top, picture);
    face->Create();
    return face;
}

CMenuSignFace::CMenuSignFace(const std::string& name, NVelLib::CObject* parent, std::int32_t top, const char* picture)
    : NVelLib::CDrawable(name, parent, ID_NONE), m_top(top), m_pictureName(picture ? picture : PICTURE)
{
    Initialized(true);
}

const std::string& CMenuSignFace::ClassName() const
{
    static const std::string name = "CMenuSignFace";
    return name;
}

void CMenuSignFace::OnHit(NVelLib::CHitEvent* event)
{
    event->Ignore();
}

void CMenuSignFace::OnDraw(NVelLib::CDrawEvent* event)
{
    NVelLib::CDrawable::OnDraw(event);
    auto* parent = dynamic_cast<NVelLib::CDrawable*>(GetParent());
    NVelLib::CRenderData* data = event->RenderData();
    if (!parent || !data || !data->m_pRenderer2D)
        return;
    if (!m_tried) {
        m_tried = true;
        m_picture.Load(NVelLib::g_pEngineResMgr, m_pictureName.c_str());
    }
    if (!m_picture)
        return;
    int w = 0, h = 0;
    parent->Size(w, h);
    SetSize(w, h);
    const auto* button = dynamic_cast<NVelLib::CButton*>(parent);
    const bool lit = button && (button->State() == NVelLib::CButton::ST_HOVER || button->State() == NVelLib::CButton::ST_PRESSED);
    const bool off = button && button->State() == NVelLib::CButton::ST_DISABLED;
    const int inset = lit || !button ? 0 : 4;
    NVantorra::IRenderer2D* r = data->m_pRenderer2D;
    r->SelectTexture(m_picture.Get());
    const std::uint32_t before = r->SetConstantColor(off ? 0xff808080u : 0xffffffffu);
    r->BlitScaled(data->m_origin.x + inset, data->m_origin.y + m_top + inset, w - 2 * inset, h - m_top - 2 * inset, 0, 0,
                  m_picture->Width(), m_picture->Height());
    r->SetConstantColor(before);
}
