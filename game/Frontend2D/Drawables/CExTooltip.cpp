/*
 * Sizes a tool tip to its text and places the drawable that shows it. SetTemplate makes the text
 * box and records the largest size, RecalcSize measures the text and resizes both content and tool
 * tip, and OnMove shifts only the content, relative to the tool tip, to keep it within
 * m_keepInside. The text box takes precedence over the plain text drawable, and both are reached
 * through alive tokens, so one destroyed elsewhere reads as null. SetTemplate has to come before
 * RecalcSize for the size limits to be other than 0.
 */
#include "Frontend2D/Drawables/CExTooltip.h"

#include "Drawables/CTextBox.h"
#include "Drawables/CTextBoxEx.h"
#include "Frontend2D/Drawables/GameDrawableTypes.h"
#include "Src/CEvent.h"
#include "Src/StringHelpers.h"
#include "Src/VelLibEngine.h"

#include "OrvaneLogging.h"

#include <algorithm>
#include <memory>

namespace {

const NGameDrawableTypes::CGameDrawableType regExTooltip(99, &CExTooltip::CreateDrawable,
                                                         &CExTooltip::CreateDrawableRaw);

// The content stands 5 pixels above the tool tip's position.
constexpr int kContentRaise = -5;
// Where a text box pushed off the top goes: below the mouse.
constexpr int kBelowTop = 35;

int TextWidth(const NVelLib::CFontPtr& font, const std::u16string& text)
{
    // Without a font or a renderer the width counts as 0, so callers end up with their padding
    // alone.
    if (!font || !NVelLib::g_pRenderer2D)
        return 0;
    NVelLib::CRect r;
    font->GetStrSize(NVelLib::g_pRenderer2D, text.c_str(), r);
    return r.Width();
}

}  // namespace

CExTooltip::CExTooltip(const std::string& name, NVelLib::CObject* parent, int id)
    : NVelLib::CTTipDrawable(name, parent, id)
{
}

CExTooltip::~CExTooltip() = default;

NVelLib::CDrawable* CExTooltip::CreateDrawable(const std::string& name, NVelLib::CObject* parent,
                                               NVelLib::CVelFile& file)
{
    // The unique_ptr destroys the half-made tool tip when loading fails; release hands a finished
    // one to the caller.
    std::unique_ptr<CExTooltip> d(new CExTooltip(name, parent, ID_NONE));
    if (!d->LoadProperties(file))
        return nullptr;
    d->Initialized(true);
    return d.release();
}

NVelLib::CDrawable* CExTooltip::CreateDrawableRaw(const std::string& name, NVelLib::CObject* parent)
{
    auto* d = new CExTooltip(name, parent, ID_NONE);
    d->Initialized(true);
    return d;
}

const std::string& CExTooltip::ClassName() const
{
    static const std::string name = "CExTooltip";
    return name;
}

NVelLib::CTextBoxEx* CExTooltip::TextBox() const
{
    return m_textBoxAlive.expired() ? nullptr : m_textBox;
}

NVelLib::CTextBox* CExTooltip::SimpleText() const
{
    return m_simpleTextAlive.expired() ? nullptr : m_simpleText;
}

NVelLib::CDrawable* CExTooltip::Content() const
{
    if (NVelLib::CTextBoxEx* box = TextBox())
        return box;
    return SimpleText();
}

void CExTooltip::SetSimpleText(NVelLib::CTextBox* text)
{
    m_simpleText = text;
    m_simpleTextAlive = text ? text->AliveToken() : std::weak_ptr<void>();
}

void CExTooltip::SetTemplate(NVelLib::CDrawable* frame)
{
    if (!TextBox()) {
        m_textBox = static_cast<NVelLib::CTextBoxEx*>(NVelLib::CTextBoxEx::CreateDrawableRaw(kTextBoxName, this));
        m_textBoxAlive = m_textBox->AliveToken();
        m_textBox->Create();
    }
    if (!frame)
        return;
    frame->Show(true);
    frame->Copy(m_textBox);
    int w = 0, h = 0;
    frame->Size(w, h);
    m_maxWidth = static_cast<std::uint32_t>(w);
    m_maxHeight = static_cast<std::uint32_t>(h);
}

void CExTooltip::RecalcSize()
{
    if (NVelLib::CTextBoxEx* box = TextBox())
        RecalcWithTextBox(*box);
    else if (NVelLib::CTextBox* text = SimpleText())
        RecalcWithSimpleText(*text);
}

void CExTooltip::RecalcWithTextBox(NVelLib::CTextBoxEx& box)
{
    const std::u16string& text = TTipText();
    const int maxWidth = static_cast<int>(m_maxWidth);
    const int maxHeight = static_cast<int>(m_maxHeight);
    // Laying the text out at the template's full size gives the height that picks the branch
    // below.
    box.SetSize(maxWidth, maxHeight);
    box.Text(text);
    box.FuncCreateSubDrawables();
    const int h = box.LaidOutHeight();
    int w = 0;
    int d = 0;
    if (h > maxHeight || text.find(u'<') != std::u16string::npos) {
        // Wrapped or marked-up text: its real width is measured laid out from the left.
        const int align = box.HorAlign();
        box.HorAlign(NVelLib::CTextBox::HA_LEFT);
        box.FuncCreateSubDrawables();
        box.Text(text);
        box.FuncCreateSubDrawables();
        w = std::min(box.GetWidth(), maxWidth);
        d = h + 4;
        // The box's own alignment comes back before the final layout.
        box.HorAlign(align);
        box.FuncCreateSubDrawables();
    } else {
        // Plain text that fits keeps the template's height: 90 pixels of text in a 200 x 20
        // template gives 98 x 20. Wrapped text laid out 36 high would instead get a height of 40
        // and a width of at most 200.
        w = TextWidth(box.Font(), text) + 8;
        d = maxHeight;
    }
    // The text is laid out once more because the box takes its final size only now.
    box.SetSize(w, d);
    box.Text(text);
    box.FuncCreateSubDrawables();
    box.SetPos(0, 0);
    int bw = 0, bh = 0;
    box.Size(bw, bh);
    SetSize(w, bh);
}

void CExTooltip::RecalcWithSimpleText(NVelLib::CTextBox& text)
{
    const int width = TextWidth(text.Font(), TTipText()) + 10;
    int w = 0, h = 0;
    text.Size(w, h);
    text.SetSize(width, h);
    text.Text(TTipText());
    text.LayoutDirty(true);
    text.SetPos(0, 0);
    text.Size(w, h);
    SetSize(w, h);
}

void CExTooltip::OnMove(NVelLib::CMoveEvent* event)
{
    NVelLib::CDrawable* content = Content();
    if (!content)
        return;
    NVelLib::CPoint o(0, kContentRaise);
    const NVelLib::CRect& r = m_keepInside;
    if (r.right - r.left > 0 && r.bottom - r.top > 0) {
        // q is the content's screen position before any correction; the corrections go into the
        // offset o. With right = 800, a tip moved to x = 760 and content 100 wide, q.x + w is 860,
        // so o.x becomes -60 and the content starts at 700.
        const NVelLib::CPoint q(event->X() + o.x, event->Y() + o.y);
        int w = 0, h = 0;
        content->Size(w, h);
        if (q.x + w > r.right)
            o.x -= q.x + w - r.right;
        if (q.y + h > r.bottom)
            o.y -= q.y + h - r.bottom;
        // For a tip at y = 2 with top = 0, q.y is -3: a text box goes to 2 + 35 = 37, plain text
        // to 0.
        if (q.y < r.top) {
            if (content == TextBox())
                o.y = kBelowTop;
            else
                o.y += r.top - q.y;
        }
    }
    content->SetPos(o);
    // Where the tip's text stands on screen, for the window tests that read it.
    const NVelLib::CPoint at(event->X() + o.x, event->Y() + o.y);
    int w = 0, h = 0;
    content->Size(w, h);
    NOrvane::Log().Write(4,
                         ("Tooltip: '" + NVelLib::WStringToString(TTipText(), 1252) + "' at " + std::to_string(at.x) +
                          " " + std::to_string(at.y) + " " + std::to_string(w) + " " + std::to_string(h) + "\n")
                             .c_str());
}

// OnMove moves the content without moving the tool tip, which is how the content comes to stand
// outside it.
void CExTooltip::OnClip(NVelLib::CClipEvent* event)
{
    // Room for content that stands out of the tool tip's own rectangle.
    NVelLib::CRect r = event->ClipRect();
    r.top -= 100;
    r.left -= 200;
    r.right += 200;
    r.bottom += 200;
    event->ClipRect(r);
    event->Accept();
}
