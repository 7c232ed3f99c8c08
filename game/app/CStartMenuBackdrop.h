// What the start menu shows until its menu screens exist: the backdrop picture over the whole
// display and the menu panel in its middle.
#pragma once

#include "Src/CDrawable.h"

#include "Vantorra.h"

class CStartMenuBackdrop : public NVelLib::CDrawable {
public:
    static constexpr const char* BackdropTexture = "pages/startmenu.png";
    static constexpr const char* PanelTexture = "pages/menupanel.png";

    CStartMenuBackdrop(int width, int height);

protected:
    void OnDraw(NVelLib::CDrawEvent* event) override;

private:
    using Texture = NVantorra::CResrcButtler<NVantorra::IResrcTexture, NVantorra::RESRC_TEXTURE, 0>;
    Texture m_backdrop;
    Texture m_panel;
};
