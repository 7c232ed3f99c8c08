/*
 * Copies a block of 32-bit pixels into a texture made for it and scales that texture over the
 * parent's area on each draw. SetPixels must have succeeded before anything shows: it drops the
 * old texture first, so after a failure OnDraw finds none and leaves the area as it was.
 */
#include "screens/menu/CMenuStill.h"

#include "Src/CEvent.h"
#include "Src/CRenderData.h"
#include "Src/VelLibEngine.h"

#include <cstring>

CMenuStill::CMenuStill(const std::string& name, NVelLib::CObject* parent) : NVelLib::CDrawable(name, parent, ID_NONE)
{
}

const std::string& CMenuStill::ClassName() const
{
    static const std::string name = "CMenuStill";
    return name;
}

bool CMenuStill::SetPixels(const std::uint32_t* pixels, int width, int height)
{
    m_texture.Reset();
    if (!pixels || width <= 0 || height <= 0)
        return false;
    // Each still is a texture of its own name: the engine keeps textures by name.
    static unsigned serial = 0;
    const std::string name = "MenuStill_" + std::to_string(++serial);
    NVantorra::TextureParam param;
    param.width = width;
    param.height = height;
    param.format = 21;
    param.levels = 1;
    if (!m_texture.Load(NVelLib::g_pEngineResMgr, name.c_str(), &param))
        return false;
    std::uint32_t* target = m_texture->Lock();
    if (!target) {
        m_texture.Reset();
        return false;
    }
    // One block copy for the whole picture: it relies on the locked rows lying end to end, width
    // times four bytes each.
    std::memcpy(target, pixels,
                static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * sizeof(std::uint32_t));
    m_texture->Unlock();
    return true;
}

void CMenuStill::OnHit(NVelLib::CHitEvent*)
{
    // Clicks go to what lies beneath.
}

void CMenuStill::OnDraw(NVelLib::CDrawEvent* event)
{
    CDrawable::OnDraw(event);
    NVelLib::CRenderData* data = event->RenderData();
    if (!data || !data->m_pRenderer2D || !m_texture)
        return;
    NVantorra::IRenderer2D* r = data->m_pRenderer2D;
    // Over the whole of its parent, whatever size the parent takes.
    int w = 0, h = 0;
    // A parent that is no drawable has no size to ask for, so the still falls back to its own.
    if (auto* parent = dynamic_cast<NVelLib::CDrawable*>(GetParent()))
        parent->Size(w, h);
    else
        Size(w, h);
    r->SelectTexture(m_texture.Get());
    r->BlitScaled(data->m_origin.x, data->m_origin.y, w, h, 0, 0, m_texture->Width(), m_texture->Height());
}
