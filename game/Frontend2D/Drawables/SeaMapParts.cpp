/*
 * Wraps texture page parts, fonts, image textures and clip areas for drawing code that should
 * carry on when a resource is absent. Map throws on failure, while TryMap, LoadFont and
 * LoadImageTexture turn engine failures into an empty result that the drawing functions skip. Both
 * drawing functions add the render data's origin to the position they are given.
 */
#include "Frontend2D/Drawables/SeaMapParts.h"
#include "Frontend2D/Drawables/DrawSupport.h"

#include "Src/CEvent.h"
#include "Src/VelLibEngine.h"
#include "Support/CPartMapper.h"

#include "OrvaneException.h"

#include <cstring>
#include <filesystem>

namespace NSeaMap {

void SPagePart::Map(const char* name)
{
    // The part is emptied first and filled only after GetPart has passed, so a throw at any step
    // leaves it empty and never showing the previous picture.
    page.Release();
    index = -1;
    width = height = 0;
    if (NVelLib::g_pPartMapper == nullptr)
        throw NVelLib::CPMExceptionTextureNotFound(name);
    int i = -1;
    auto p = NVelLib::g_pPartMapper->MapPartToTex(name, &i);
    NVelLib::CRect r;
    if (p)
        p->GetPart(i, r);  // throws for an index outside the page
    page = p;
    index = p ? i : -1;
    width = r.Width();
    height = r.Height();
}

bool SPagePart::TryMap(const char* name)
{
    try {
        Map(name);
    } catch (const NOrvane::CException&) {
        page.Release();
        index = -1;
        width = height = 0;
    }
    return Valid();
}

void SPagePart::Draw(NVelLib::CRenderData* data, int x, int y) const
{
    if (!Valid() || data == nullptr || data->m_pRenderer2D == nullptr)
        return;
    page->DrawPart(index, data->m_pRenderer2D, data->m_origin.x + x, data->m_origin.y + y, -1, -1,
                   NVelLib::CTexturePage::DRAW_PLAIN);
}

FontPtr LoadFont(const char* name)
{
    // Only NOrvane exceptions become an empty pointer; an exception of another type still reaches
    // the caller.
    try {
        return FontPtr(name, nullptr);
    } catch (const NOrvane::CException&) {
        return FontPtr();
    }
}

NVelLib::CRect TextSize(const FontPtr& font, const std::u16string& text)
{
    NVelLib::CRect r;
    if (font)
        font->GetStrSize(NVelLib::g_pRenderer2D, text.c_str(), r);
    return r;
}

bool LoadImageTexture(const std::string& file, const std::string& textureName, TexturePtr& texture)
{
    texture.Reset();
    // A full path names a file of the disc (the player's logo in the run folder), which the data
    // set cannot hold; other names are files of the data set.
    PicturePtr source;
    // Both picture holders stand outside the branches because pixels points into one of them until
    // the copy is done.
    NDrawSupport::SPicture disc;
    const std::uint32_t* pixels = nullptr;
    int w = 0, h = 0;
    if (std::filesystem::path(file).is_absolute()) {
        int code = 0;
        if (!NDrawSupport::ReadDiscPicture(file, disc, code))
            return false;
        pixels = disc.pixels.data();
        w = disc.width;
        h = disc.height;
    } else {
        if (!LoadEnginePicture(source, file.c_str()) || source->Pixels() == nullptr)
            return false;
        pixels = source->Pixels();
        w = source->Width();
        h = source->Height();
    }
    if (w < 1 || h < 1 || w > 1024 || h > 1024)
        return false;
    NVantorra::TextureParam param;
    param.width = w;
    param.height = h;
    if (!texture.Load(NVelLib::g_pEngineResMgr, textureName.c_str(), &param))
        return false;
    std::uint32_t* px = texture->Lock();
    // The copy below is one block of w * h pixels without gaps, so a texture of another size would
    // be overrun or get shifted rows.
    if (px == nullptr || texture->Width() != w || texture->Height() != h) {
        texture.Reset();
        return false;
    }
    // Four bytes per pixel: the largest accepted picture, 1024 x 1024, copies 4 MB.
    std::memcpy(px, pixels, std::size_t(w) * std::size_t(h) * sizeof(std::uint32_t));
    texture->Unlock();
    return true;
}

void DrawTextureScaled(NVelLib::CRenderData* data, NVantorra::IResrcTexture* texture, int x, int y, int w, int h)
{
    if (data == nullptr || data->m_pRenderer2D == nullptr || texture == nullptr)
        return;
    NVantorra::IRenderer2D* r = data->m_pRenderer2D;
    r->SelectTexture(texture);
    r->BlitScaled(data->m_origin.x + x, data->m_origin.y + y, w, h, 0, 0, texture->Width(), texture->Height());
    r->SelectTexture(nullptr);
}

NVelLib::CRect DisplayRect()
{
    std::uint32_t params[14] = {};
    if (NVelLib::g_pEngineDevice != nullptr)
        NVelLib::g_pEngineDevice->GetPresentationParameters(params);
    // The width comes first in params, but CRect takes bottom before right, hence the swapped
    // indices: 1024 x 768 gives CRect(0, 0, 768, 1024). Without a device the zeroed array gives
    // four zeros.
    return NVelLib::CRect(0, 0, static_cast<std::int32_t>(params[1]), static_cast<std::int32_t>(params[0]));
}

void WidenClip(NVelLib::CClipEvent* event, int margin)
{
    // r is a copy, so the widened rectangle has to be written back to the event.
    NVelLib::CRect r = event->ClipRect();
    r.top -= margin;
    r.left -= margin;
    r.bottom += margin;
    r.right += margin;
    event->ClipRect(r);
    event->Accept();
}

}  // namespace NSeaMap
