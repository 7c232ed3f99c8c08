// A picture loaded at run time rather than from a screen file: a picture of the data archives,
// of a file on disc or in memory, or raw pixels, turned into an engine texture and drawn with a
// fade, a colour and an optional clip rectangle.
#pragma once

#include "Frontend2D/CTimedValue.h"
#include "Frontend2D/Drawables/DrawSupport.h"

#include "Src/CDrawable.h"
#include "Src/CRect.h"

#include "Vantorra.h"

#include <sigc++/sigc++.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class CDynamicImg : public NVelLib::CDrawable {
public:
    // A decoded picture handed to a load's process slot before the texture is made.
    using SPicture = NDrawSupport::SPicture;
    using ProcessSlot = sigc::slot<void(SPicture&)>;
    using Texture = NVantorra::CResrcButtler<NVantorra::IResrcTexture, NVantorra::RESRC_BLANKTEXTURE, 0>;

    CDynamicImg(const std::string& name, NVelLib::CObject* parent, int id);
    ~CDynamicImg() override;

    static NVelLib::CDrawable* CreateDrawable(const std::string& name, NVelLib::CObject* parent,
                                              NVelLib::CVelFile& file);
    static NVelLib::CDrawable* CreateDrawableRaw(const std::string& name, NVelLib::CObject* parent);
    const std::string& ClassName() const override;
    using NVelLib::CDrawable::Initialized;

    // A picture of the data archives (PNG or a Windows bitmap, decoded by the engine's image
    // reader); false (nothing changed) when it cannot be read.
    bool LoadImage(const std::string& file, const ProcessSlot* process = nullptr);
    // A picture file on disc by its path (the player's own flag and logo). A file that cannot be
    // read gives false; one that cannot be decoded is logged as a warning and empties the image.
    bool LoadImageFromDisk(const std::string& file, const ProcessSlot* process = nullptr);
    // A picture in memory, its format named by the type ("?.bmp", ".png"; empty to tell it from
    // the bytes); the texture is named "CDynamicImg". False (nothing changed) for bytes that are
    // no picture.
    bool LoadImageFromMemory(const void* data, std::size_t size, const std::string& type);
    // 32-bit ARGB pixels with the given bytes per row; a texture named "CDynamicImg_<w>_<h>".
    bool CreateImage(const std::uint32_t* pixels, int width, int height, int pitch);
    void SetRect(const NVelLib::CRect& rect) { m_pictureRect = rect; }
    void FadeIn(std::uint32_t ms);
    void FadeOut(std::uint32_t ms);
    void ReleaseTexture();

    NVantorra::IResrcTexture* GetTexture() const { return m_texture ? m_texture->Get() : nullptr; }
    const NVelLib::CRect& PictureRect() const { return m_pictureRect; }
    const std::string& FileName() const { return m_fileName; }
    std::uint32_t Colour() const { return m_colour; }
    // The colour the picture is drawn with (its alpha fades it).
    void SetColour(std::uint32_t colour) { m_colour = colour; }

    // Written by owners: the clip rectangle (drawable coordinates, all 0 = none), the filter
    // and colour operation handed to the renderer while drawing.
    NVelLib::CRect clip;
    int filter = 1;
    int colourOp = 7;
    CTimedValue fade;

    void OnDraw(NVelLib::CDrawEvent* event) override;
    void OnDestroy(NVelLib::CDestroyEvent* event) override;

private:
    bool MakeTexture(const std::string& name, const SPicture& picture);
    // Runs the process slot, then makes the texture of the picture.
    bool Finish(const std::string& textureName, SPicture& picture, const ProcessSlot* process);

    std::unique_ptr<Texture> m_texture;
    NVelLib::CRect m_pictureRect;
    std::uint32_t m_colour = 0xFFFFFFFFu;
    std::string m_fileName;
};
