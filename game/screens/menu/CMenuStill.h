// A still picture made at run time from pixels: the captured frame that the in-game menu shows
// behind its pages. It keeps the pixels in a blank texture of the engine and draws it over the
// whole of its parent; it takes no clicks.
#pragma once

#include "Src/CDrawable.h"

#include "Vantorra.h"

#include <cstdint>
#include <string>

class CMenuStill : public NVelLib::CDrawable {
public:
    CMenuStill(const std::string& name, NVelLib::CObject* parent);
    const std::string& ClassName() const override;

    // Makes the texture of width x height pixels (0xAARRGGBB, rows top down); false (and the
    // earlier picture dropped) when the engine cannot make it.
    bool SetPixels(const std::uint32_t* pixels, int width, int height);
    NVantorra::IResrcTexture* Texture() const { return m_texture.Get(); }

    void OnHit(NVelLib::CHitEvent* event) override;
    void OnDraw(NVelLib::CDrawEvent* event) override;

private:
    NVantorra::CResrcButtler<NVantorra::IResrcTexture, NVantorra::RESRC_BLANKTEXTURE, 0> m_texture;
};
