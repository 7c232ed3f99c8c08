// The face of a menu sign, a message box, a button or a list row: a picture over its parent's
// clickable part with a line of text in the menu's font on it. A button's face shows the
// button's text, lighter while the button is under the mouse and inset while it is not; a
// face without a button shows the text it is given. It sits behind its siblings and takes no
// clicks. The fonts are the menu fonts of the game's data.
#pragma once

#include "Drawables/CTextBox.h"

#include "Vantorra.h"

#include <cstdint>
#include <string>

class CMenuSignFace : public NVelLib::CTextBox {
public:
    static constexpr const char* PICTURE = "pages/menupanel.png";
    static constexpr const char* SIGN_PICTURE = "pages/menusign.png";
    static constexpr const char* FONT = "fonts\\menu.fnt";
    static constexpr const char* SMALL_FONT = "fonts\\menu_small.fnt";
    static constexpr const char* TITLE_FONT = "fonts\\title.fnt";
    // Dark text for the sand panels, light text for the wooden signs.
    static constexpr std::uint32_t INK = 0xff2a1a0cu;
    static constexpr std::uint32_t LIGHT_INK = 0xfff6e7c1u;
    static constexpr std::uint32_t LIT_INK = 0xffffd86au;

    // A face under the parent, covering it from the given top down, of the picture given; with
    // FRAME_ONLY it is only the dark frame, and what the parent draws itself stays visible (an
    // edit box's text).
    static constexpr const char* FRAME_ONLY = "";
    static CMenuSignFace* Attach(NVelLib::CDrawable* parent, std::int32_t top, const char* picture = PICTURE);

    // The sand panel behind a page's drawables, attached once.
    static CMenuSignFace* Panel(NVelLib::CDrawable* page);

    // Gives a text box, an extended text box or an edit box of a menu screen the menu's font,
    // the ink and the text; a place of another class is left alone. False then.
    static bool Label(NVelLib::CDrawable* place, const std::u16string& text, bool small = true,
                      std::uint32_t ink = INK);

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
