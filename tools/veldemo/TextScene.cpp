/*
 * Builds two separate 800 x 600 pages of text widgets, one to show text styles and one to type
 * into. Label makes the framed box that both share, and callers change only what differs through
 * the pointer it returns. Widgets take the page as their parent; the page has none and goes to the
 * caller.
 */
#include "veldemo/TextScene.h"

#include "Drawables/CEditBox.h"
#include "Drawables/CTTipSimple.h"
#include "Drawables/CTextBox.h"
#include "Drawables/CTextBoxEx.h"
#include "veldemo/DemoFonts.h"

using namespace NVelLib;

namespace {

// Colours are ARGB. The border's widths are set in one call, its colours side by side through
// indexes 0 to 3.
CTextBox* Label(CDrawable* parent, const char* name, const std::u16string& text, const CFontPtr& font, int x, int y,
                int w, int h)
{
    auto* b = new CTextBox(name, parent, CDrawable::ID_NONE);
    b->SetPos(x, y);
    b->SetSize(w, h);
    b->Text(text);
    b->Font(font);
    b->Colour(0, 0xffffffffu);
    b->BackColour(0xff203050u);
    b->BorderWidth(2, 2, 2, 2);
    b->BorderColour(0, 0xffd0b060u);
    b->BorderColour(1, 0xffd0b060u);
    b->BorderColour(2, 0xffd0b060u);
    b->BorderColour(3, 0xffd0b060u);
    return b;
}

}  // namespace

CDrawable* BuildTextScene()
{
    const CFontPtr font(NVelDemo::kTextFont, nullptr);
    auto* page = new CTextBox("TextPage", nullptr, CDrawable::ID_NONE);
    page->SetSize(800, 600);
    page->BackColour(0xff102030u);

    // The rows start 50 apart and are 40 high, which leaves gaps of 10.
    Label(page, "Left", u"Left aligned", font, 20, 20, 360, 40)->HorAlign(CTextBox::HA_LEFT);
    Label(page, "Centred", u"Centred", font, 20, 70, 360, 40)->HorAlign(CTextBox::HA_CENTER);
    Label(page, "Right", u"Right aligned", font, 20, 120, 360, 40)->HorAlign(CTextBox::HA_RIGHT);
    CTextBox* justified = Label(page, "Justified", u"spread over the box", font, 20, 170, 360, 40);
    justified->HorAlign(CTextBox::HA_JUSTIFIED);
    CTextBox* shadow = Label(page, "Shadow", u"Outlined", font, 20, 220, 360, 40);
    shadow->ShadowType(CTextBox::SHADOW_OUTLINE);
    shadow->ShadowSize(1);
    // Slot 1 colours the outline; the face keeps Label's white in slot 0.
    shadow->Colour(1, 0xffc03020u);
    // Taller than the other rows, so that there is spare height to show the top alignment.
    CTextBox* top = Label(page, "Top", u"Top right", font, 20, 270, 360, 60);
    top->HorAlign(CTextBox::HA_RIGHT);
    top->VertAlign(CTextBox::VA_TOP);

    auto* markup = new CTextBoxEx("Markup", page, CDrawable::ID_NONE);
    markup->SetPos(420, 20);
    markup->SetSize(360, 320);
    markup->Font(font);
    markup->HorAlign(CTextBox::HA_LEFT);
    markup->TextOffset(CPoint(8, 8));
    markup->BackColour(0xff2a2a2au);
    for (int side = 0; side < 4; ++side) {
        markup->BorderWidth(side, 3);
        markup->BorderColour(side, 0xff60a0e0u);
    }
    markup->Colour(0, 0xffe0e0e0u);
    // A tag with a colour opens a coloured run and the bare one closes it.
    markup->Text(u"<C><O:0xffffd040>The Hanse<O><N><L>Ships carry <O:0xff80ff80>cloth<O>, "
                 u"<O:0xffff8080>salt<O> and <O:0xff80c0ff>fish<O> between the towns of the "
                 u"north.<N><R>Right aligned line<N><B>Justified text is spread so that every line "
                 u"of it ends at the right edge of the box.<N><TS:40><TS:200><L><T>tab one<T>tab two");

    auto* tip = new CTTipSimple("Tip", page, CDrawable::ID_NONE);
    tip->SetPos(420, 380);
    tip->SetFont(font);
    tip->TTipText(u"A simple tool tip");
    // Comes after the font and the text, since the size follows from both.
    tip->RecalcSize();
    return page;
}

// The box handed out is a child of the page, so the pointer is good only while the page lives.
CDrawable* BuildEditScene(CEditBox*& edit)
{
    const CFontPtr font(NVelDemo::kTextFont, nullptr);
    auto* page = new CTextBox("EditPage", nullptr, CDrawable::ID_NONE);
    page->SetSize(800, 600);
    page->BackColour(0xff102030u);
    Label(page, "Prompt", u"Name your ship", font, 100, 220, 600, 40);
    edit = new CEditBox("ShipName", page, CDrawable::ID_NONE);
    edit->SetPos(100, 280);
    edit->SetSize(600, 40);
    edit->Font(CFontPtr(NVelDemo::kFixedFont, nullptr));
    edit->TextHAlign(0);
    // Here the colour comes first and the slot second, the reverse of CTextBox::Colour.
    edit->Colour(0xffffffffu, 0);
    edit->Colour(0xffffffffu, 1);
    return page;
}
