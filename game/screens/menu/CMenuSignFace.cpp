/*
 * Paints a picture and a line of text over a parent drawable and keeps both in step with it.
 * Attach makes the face as a child sized to the parent, and Panel does so only if the page has
 * none yet. OnDraw then follows the parent on every draw: its size and, for a button, its text and
 * state. Label is separate from this: it gives font, ink and text to boxes that already exist.
 */
#include "screens/menu/CMenuSignFace.h"

#include "Drawables/CButton.h"
#include "Drawables/CEditBox.h"
#include "Drawables/CTextBoxEx.h"

#include "Src/CEvent.h"
#include "Src/CRenderData.h"
#include "Src/VelLibEngine.h"

#include <cstring>

CMenuSignFace* CMenuSignFace::Attach(NVelLib::CDrawable* parent, std::int32_t top, const char* picture)
{
    if (!parent)
        return nullptr;
    auto* face = new CMenuSignFace(parent->GetName() + "_Face", parent, top, picture);
    int w = 0, h = 0;
    parent->Size(w, h);
    face->SetPos(0, top);
    // The face covers the parent from top down: a parent 56 high with top 10 gives 46, and one no
    // higher than top gives 0.
    face->SetSize(w, h > top ? h - top : 0);
    face->Create();
    face->ToBack();
    return face;
}

CMenuSignFace* CMenuSignFace::Panel(NVelLib::CDrawable* page)
{
    if (!page)
        return nullptr;
    // Only direct children are searched, and the first face found is returned whatever its
    // picture.
    for (NVelLib::CObject* child : page->Children())
        if (auto* face = dynamic_cast<CMenuSignFace*>(child))
            return face;
    return Attach(page, 0, PICTURE);
}

// The font is set only on a place that has none, so small has no effect on one that brings its
// own. A null place matches none of the classes and gives false.
bool CMenuSignFace::Label(NVelLib::CDrawable* place, const std::u16string& text, bool small, std::uint32_t ink)
{
    if (auto* edit = dynamic_cast<NVelLib::CEditBox*>(place)) {
        if (!edit->Font())
            edit->Font(NVelLib::CFontPtr(small ? SMALL_FONT : FONT, nullptr));
        // An edit box takes the colour first and the index second, the reverse of the text boxes
        // below.
        edit->Colour(ink, 0);
        edit->Colour(ink, 1);
        if (edit->Text() != text)
            edit->Text(text);
        return true;
    }
    if (auto* ex = dynamic_cast<NVelLib::CTextBoxEx*>(place)) {
        if (!ex->Font())
            ex->Font(NVelLib::CFontPtr(small ? SMALL_FONT : FONT, nullptr));
        ex->Colour(0, ink);
        ex->Text(text);
        ex->FuncCreateSubDrawables();
        return true;
    }
    auto* box = dynamic_cast<NVelLib::CTextBox*>(place);
    if (!box)
        return false;
    if (!box->Font())
        box->Font(NVelLib::CFontPtr(small ? SMALL_FONT : FONT, nullptr));
    box->Colour(0, ink);
    if (box->Text() != text)
        box->Text(text);
    return true;
}

CMenuSignFace::CMenuSignFace(const std::string& name, NVelLib::CObject* parent, std::int32_t top, const char* picture)
    : NVelLib::CTextBox(name, parent, ID_NONE), m_top(top), m_pictureName(picture ? picture : PICTURE)
{
    // The sign picture is dark wood and needs light ink with a shadow; any other picture gets dark
    // ink without one.
    const bool wood = std::strcmp(m_pictureName.c_str(), SIGN_PICTURE) == 0;
    Colour(0, wood ? LIGHT_INK : INK);
    Colour(1, 0xff1a0e06u);
    ShadowType(wood ? SHADOW_BR : SHADOW_NONE);
    ShadowSize(2);
    HorAlign(HA_CENTER);
    VertAlign(VA_CENTER);
    // A frame of dark wood round the face.
    BorderWidth(2, 2, 2, 2);
    for (int side = 0; side < 4; ++side)
        BorderColour(side, 0xff3a2414u);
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
    auto* parent = dynamic_cast<NVelLib::CDrawable*>(GetParent());
    NVelLib::CRenderData* data = event->RenderData();
    if (!parent || !data || !data->m_pRenderer2D) {
        NVelLib::CDrawable::OnDraw(event);
        return;
    }
    // Loading waits for the first draw and is tried once, so a picture that cannot be loaded is
    // not asked for again on each draw.
    if (!m_tried) {
        m_tried = true;
        if (!m_pictureName.empty())
            m_picture.Load(NVelLib::g_pEngineResMgr, m_pictureName.c_str());
    }
    int w = 0, h = 0;
    parent->Size(w, h);
    // The same rule as in Attach, applied again because the parent may have been resized since.
    h = h > m_top ? h - m_top : 0;
    int fw = 0, fh = 0;
    Size(fw, fh);
    if (fw != w || fh != h)
        SetSize(w, h);
    const auto* button = dynamic_cast<NVelLib::CButton*>(parent);
    const bool lit =
        button && (button->State() == NVelLib::CButton::ST_HOVER || button->State() == NVelLib::CButton::ST_PRESSED);
    const bool off = button && button->State() == NVelLib::CButton::ST_DISABLED;
    // A button that is not lit is drawn 4 smaller on each side, so it seems to grow under the
    // mouse: a 180 by 56 button shows 172 by 48 at offset 4, 4, and the full size when lit.
    // Without a button there is no inset.
    const int inset = lit || !button ? 0 : 4;
    if (button) {
        // The text is measured only when it changes or no font is set yet, not on each draw.
        if (!Font() || Text() != button->Text(0)) {
            // The sign's font, or the small one for a text longer than the sign.
            Text(button->Text(0));
            // The large font is set again before measuring, so a shorter text gets it back. On a
            // sign 180 wide, a text longer than 164 takes the small one.
            Font(NVelLib::CFontPtr(FONT, nullptr));
            if (Font() && Font()->GetStrLen(data->m_pRenderer2D, Text().c_str()) > w - 16)
                Font(NVelLib::CFontPtr(SMALL_FONT, nullptr));
        }
        const bool wood = m_pictureName == SIGN_PICTURE;
        // Disabled wins over lit, and each remaining state has one ink for wood and one for other
        // pictures.
        Colour(0, off ? 0xff8a7a66u : lit ? (wood ? LIT_INK : 0xff7a2a00u) : (wood ? LIGHT_INK : INK));
    }
    // A button with a picture of its own for the state shows it; the face adds the text.
    const bool pictured = button && button->AnimationLoaded(button->State());
    if (m_picture && !pictured) {
        NVantorra::IRenderer2D* r = data->m_pRenderer2D;
        r->SelectTexture(m_picture.Get());
        // Grey dims the picture of a disabled button. The previous colour is put back after the
        // blit, so the tint does not carry over to later drawing.
        const std::uint32_t before = r->SetConstantColor(off ? 0xff808080u : 0xffffffffu);
        r->BlitScaled(data->m_origin.x + inset, data->m_origin.y + inset, w - 2 * inset, h - 2 * inset, 0, 0,
                      m_picture->Width(), m_picture->Height());
        r->SetConstantColor(before);
    }
    // The text is drawn after the picture, which would otherwise cover it.
    NVelLib::CTextBox::OnDraw(event);
}
