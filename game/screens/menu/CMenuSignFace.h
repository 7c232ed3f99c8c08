// The face of a menu sign, a message box button or a list row: the menu panel picture over its
// parent's clickable part, inset while the parent button is not under the mouse. It takes no
// clicks. The menus draw it until their signs' own pictures and fonts are in the game's data.
#pragma once

#include "Src/CDrawable.h"

#include "Vantorra.h"

#include <cstdint>
#include <string>

class CMenuSignFace : public NVelLib::CDrawable {
public:
    static constexpr const char* PICTURE = "pages/menupanel.png";

    // A face under the parent, covering it from the given top down, of the picture given.
    static CMenuSignFace* Attach(NVelLib::CDrawable* parent, std::int32_t top, const char* picture = PICTURE);

    CMenuSignFace(const std::string& name, NVelLib::CObject* parent, std::int32_t top, const char* picture);
    const std::string& ClassName() const override;
    void OnHit(NVelLib::CHitEvent* event) override;
    void OnDraw(NVelLib::CDrawEvent* event) override;

private:
    std::int32_t m_top = 0;
    std::string m_pictureName;
    NVantorra::CResrcButtler<NVantorra::IResrcTexture, NVantorra::RESRC_TEXTURE, 0> m_picture;
    bool m_tried = false;
};
