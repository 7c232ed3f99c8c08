/*
 * Takes a renderer from the extension loader in the constructor, sets it up in OnCreate and passes
 * each draw on to it. If the loader has no feature, the pointer stays null and the drawable lives
 * on but draws nothing. The folder must be set between construction and OnCreate, which reads it
 * once.
 */
#include "screens/seamap/CSeekarte.h"

#include "Frontend2D/Drawables/GameDrawableTypes.h"
#include "services/CTM2ExtLoader.h"

#include "Src/CEvent.h"

#include "Vantorra.h"

namespace {

const NGameDrawableTypes::CGameDrawableType g_type(102, &CSeekarte::CreateDrawable, &CSeekarte::CreateDrawableRaw);

}  // namespace

CSeekarte::CSeekarte(const std::string& name, NVelLib::CObject* parent, int id) : NVelLib::CDrawable(name, parent, id)
{
    if (CExtFeature* feature = GetExtLoader().CallFeature(0))
        m_renderer = feature->SeaMapRenderer();
}

CSeekarte::~CSeekarte()
{
    ReleaseRenderer();
}

NVelLib::CDrawable* CSeekarte::CreateDrawable(const std::string& name, NVelLib::CObject* parent,
                                              NVelLib::CVelFile& file)
{
    return NGameDrawableTypes::CreateFromFile<CSeekarte>(name, parent, file);
}

NVelLib::CDrawable* CSeekarte::CreateDrawableRaw(const std::string& name, NVelLib::CObject* parent)
{
    return NGameDrawableTypes::CreateRaw<CSeekarte>(name, parent);
}

const std::string& CSeekarte::ClassName() const
{
    static const std::string name = "CSeekarte";
    return name;
}

void CSeekarte::SetSizeParams(int x, int y)
{
    // Only x has a floor: (2, -4) is stored as (5, -4).
    m_scrollX = x < MIN_SCROLL_X ? MIN_SCROLL_X : x;
    m_scrollY = y;
}

void CSeekarte::ReleaseRenderer()
{
    // Clearing the pointer makes a repeated call do nothing, as when the destructor follows
    // OnDestroy, and makes a later OnDraw return early.
    if (m_renderer) {
        m_renderer->Release();
        m_renderer = nullptr;
    }
}

void CSeekarte::OnCreate(NVelLib::CCreateEvent* event)
{
    CDrawable::OnCreate(event);
    if (m_renderer) {
        int w = 0, h = 0;
        Size(w, h);
        m_renderer->Create(m_mapDir.c_str(), w, h, 100);
    }
}

void CSeekarte::OnDraw(NVelLib::CDrawEvent*)
{
    if (!m_renderer)
        return;
    NVelLib::CPoint p;
    Pos(p);
    m_renderer->Draw(m_scrollX, m_scrollY, p.x, p.y);
}

void CSeekarte::OnDestroy(NVelLib::CDestroyEvent* event)
{
    ReleaseRenderer();
    CDrawable::OnDestroy(event);
}

void CSeekarte::OnResize(NVelLib::CResizeEvent*)
{
}
