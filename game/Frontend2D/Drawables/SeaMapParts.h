// What the sea map's drawables share: a picture that is a part of a texture page (found by its
// file name through the part mapper), a font taken from the resource manager, and an engine
// texture made from an image file of the archives or the disk.
#pragma once

#include "Src/CPoint.h"
#include "Src/CRect.h"
#include "Src/CRenderData.h"
#include "Src/VelLibEngine.h"
#include "Support/CFont.h"
#include "Support/CResPtr.h"
#include "Support/CTexturePage.h"

#include "Vantorra.h"

#include <string>

namespace NSeaMap {

struct SPagePart {
    NVelLib::CResPtr<NVelLib::RT_TEXTUREPAGE, NVelLib::CTexturePage> page;
    int index = -1;
    int width = 0;
    int height = 0;

    // Maps the part; an unknown name throws the part mapper's CPMExceptionTextureNotFound, an
    // index outside its page the page's CTPExceptionTexIdxOOB.
    void Map(const char* name);
    // The same, but an unknown or broken part leaves the part empty (drawn as nothing).
    bool TryMap(const char* name);
    bool Valid() const { return page && index >= 0; }
    // Plain at its own size, with its top-left at (x, y) relative to the render data's origin.
    void Draw(NVelLib::CRenderData* data, int x, int y) const;
    // Its rectangle placed at p, both edges inclusive.
    NVelLib::CRect At(NVelLib::CPoint p) const { return NVelLib::CRect(p.y, p.x, p.y + height, p.x + width); }
};

using FontPtr = NVelLib::CResPtr<NVelLib::RT_FONT, NVelLib::CFont>;

// The font of the resource manager, or an empty pointer when it cannot be had.
FontPtr LoadFont(const char* name);
// The font's string size of the text (0 x 0 without a font).
NVelLib::CRect TextSize(const FontPtr& font, const std::u16string& text);

// A counted engine picture read from a file of the archives.
using PicturePtr = NVantorra::CResrcButtler<NVantorra::IResrcTexture, NVantorra::RESRC_TEXTURE, 0>;
// Loads an engine picture by file name; a missing or unreadable file (an engine exception
// included) leaves it empty. True when it loaded.
template <class Ptr>
bool LoadEnginePicture(Ptr& picture, const char* file)
{
    try {
        return picture.Load(NVelLib::g_pEngineResMgr, file);
    } catch (NVantorra::IBaseException* e) {
        if (e)
            e->Release();
        picture.Reset();
        return false;
    }
}

// A counted engine texture.
using TexturePtr = NVantorra::CResrcButtler<NVantorra::IResrcTexture, NVantorra::RESRC_BLANKTEXTURE, 0>;

// Decodes a picture file (PNG or BMP) of the data set, or of the disc when named by its full
// path, into a new engine texture of the picture's size, named textureName. Pictures above
// 1024 pixels either way are refused. False (texture emptied) when there is no such file or it
// does not decode.
bool LoadImageTexture(const std::string& file, const std::string& textureName, TexturePtr& texture);

// Draws a texture scaled into (x, y, w, h) relative to the origin, keeping the renderer's
// selected texture as it was.
void DrawTextureScaled(NVelLib::CRenderData* data, NVantorra::IResrcTexture* texture, int x, int y, int w, int h);

}  // namespace NSeaMap

namespace NVelLib {
class CClipEvent;
class CDrawable;
}  // namespace NVelLib

namespace NSeaMap {

// The part of the screen the sea map is seen in: the whole screen until the interface bar
// tells a smaller one.
NVelLib::CRect DisplayRect();

// The clip rectangle the base drawable gives, widened by margin pixels on every side.
void WidenClip(NVelLib::CClipEvent* event, int margin);

}  // namespace NSeaMap
