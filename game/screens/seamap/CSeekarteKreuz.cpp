/*
 * Draws a text over an animated static picture and passes the end of the animation on as a signal.
 * SetText only stores the text and sets a flag; the offset is worked out in OnBeginDraw, so it
 * fits the size the picture has when drawn. OnShow starts the animation, and a handler of the
 * signal may delete the object.
 */
#include "screens/seamap/CSeekarteKreuz.h"

#include "Frontend2D/Drawables/GameDrawableTypes.h"

#include "Src/CEvent.h"

namespace {

const NGameDrawableTypes::CGameDrawableType g_type(106, &CSeekarteKreuz::CreateDrawable,
                                                   &CSeekarteKreuz::CreateDrawableRaw);

}  // namespace

CSeekarteKreuz::CSeekarteKreuz(const std::string& name, NVelLib::CObject* parent, int id)
    : NVelLib::CStatic(name, parent, id), m_font(NSeaMap::LoadFont(FONT))
{
}

NVelLib::CDrawable* CSeekarteKreuz::CreateDrawable(const std::string& name, NVelLib::CObject* parent,
                                                   NVelLib::CVelFile& file)
{
    return NGameDrawableTypes::CreateFromFile<CSeekarteKreuz>(name, parent, file);
}

NVelLib::CDrawable* CSeekarteKreuz::CreateDrawableRaw(const std::string& name, NVelLib::CObject* parent)
{
    return NGameDrawableTypes::CreateRaw<CSeekarteKreuz>(name, parent);
}

const std::string& CSeekarteKreuz::ClassName() const
{
    static const std::string name = "CSeekarteKreuz";
    return name;
}

void CSeekarteKreuz::SetText(const std::u16string& text)
{
    m_text = text;
    m_layout = true;
}

void CSeekarteKreuz::LayoutText()
{
    const NVelLib::CRect size = NSeaMap::TextSize(m_font, m_text);
    int w = 0, h = 0;
    Size(w, h);
    // A 20 x 10 text in a 40 x 30 picture gets the offset (10, 20), and OnDraw adds 6 and 3 to it.
    // A text wider than the picture gets a negative x.
    m_textOffset = NVelLib::CPoint((w - size.Width()) / 2, (size.Height() + h) / 2);
}

void CSeekarteKreuz::OnCreate(NVelLib::CCreateEvent* event)
{
    CStatic::OnCreate(event);
    // The signal may destroy this cross; the library keeps the animation alive while it calls.
    GetAnimation().AddAnimFinishedHandler([this] { finished.emit(); });
}

void CSeekarteKreuz::OnShow(NVelLib::CShowEvent* event)
{
    CStatic::OnShow(event);
    // Showing the cross again while its animation runs doesn't restart it.
    if (!GetAnimation().IsRunning())
        GetAnimation().Start(true);
}

void CSeekarteKreuz::OnBeginDraw(NVelLib::CDrawEvent* event)
{
    CStatic::OnBeginDraw(event);
    if (m_layout)
        LayoutText();
}

void CSeekarteKreuz::OnDraw(NVelLib::CDrawEvent* event)
{
    // The token must be taken before the base class draws: if this object is deleted during that
    // call, the expired token is the only thing left to test, and touching a member would read
    // freed memory.
    const std::weak_ptr<void> alive = AliveToken();
    CStatic::OnDraw(event);
    if (alive.expired())
        return;
    NVelLib::CRenderData* data = event->RenderData();
    if (!data || !data->m_pRenderer2D)
        return;
    data->m_pRenderer2D->SetColorOp(6);
    data->m_pRenderer2D->SetTextMode(2);
    if (m_font)
        m_font->DrawTextA(data, m_text.c_str(), NVelLib::CPoint(m_textOffset.x + 6, m_textOffset.y + 3), 0xFFFFFFFFu,
                          false);
}
