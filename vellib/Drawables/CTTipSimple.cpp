/*
 * Builds, sizes and paints a tool-tip box. A record or the setters supply the style word, colours
 * and font; RecalcSize turns the text, font, border widths and spacing into a box size and a text
 * position, and OnDraw paints from those stored results. Drawing reads the border widths afresh
 * but does not lay out again, so a changed border needs a RecalcSize before box and text agree
 * with it. The text itself goes through the text box's shared shadow routine.
 */
#include "Drawables/CTTipSimple.h"

#include "Drawables/CWidgetRecord.h"
#include "Src/CLogger.h"
#include "Src/CRenderData.h"
#include "Src/CVelFile.h"
#include "Src/VelLibConstants.h"
#include "Src/VelLibEngine.h"
#include "Support/CResManager.h"

#include <cstdlib>
#include <cstring>
#include <memory>

namespace NVelLib {

namespace {
constexpr const char* kSource = "VELTTipSimple";
const std::string kClassName = "CTTipSimple";

// The nibble of each side in the style word: top 0-3, left 4-7, bottom 8-11, right 12-15.
int Shift(CTTipSimple::BORDERS side)
{
    // An explicit mapping is needed because the enum runs top, right, bottom, left while the
    // nibbles run top, left, bottom, right; multiplying the enum value by 4 would swap left and
    // right.
    switch (side) {
    case CTTipSimple::BORDER_TOP:
        return 0;
    case CTTipSimple::BORDER_LEFT:
        return 4;
    case CTTipSimple::BORDER_BOTTOM:
        return 8;
    case CTTipSimple::BORDER_RIGHT:
        return 12;
    }
    // A value outside the enum gives -1, which both Border methods test before shifting, since a
    // shift by a negative count is undefined.
    return -1;
}
}  // namespace

CTTipSimple::CTTipSimple(const std::string& name, CObject* parent, int id) : CTTipDrawable(name, parent, id)
{
}

CTTipSimple::~CTTipSimple() = default;

const std::string& CTTipSimple::ClassName() const
{
    return kClassName;
}

void CTTipSimple::Border(BORDERS side, int width)
{
    const int s = Shift(side);
    if (s < 0)
        return;
    // Clears the side's nibble, then puts the new width in it. Setting the left border to 3 turns
    // the default 0x021f1111 into 0x021f1131. Only the low 4 bits count, so 18 is stored as 2.
    m_style = (m_style & ~(0xfu << s)) | ((static_cast<std::uint32_t>(width) & 0xfu) << s);
}

int CTTipSimple::Border(BORDERS side) const
{
    const int s = Shift(side);
    return s < 0 ? 0 : static_cast<int>((m_style >> s) & 0xfu);
}

bool CTTipSimple::LoadProperties(CVelFile& file)
{
    // A read exception from the base part becomes an ordinary false, so CreateDrawable can log it
    // and discard the object.
    try {
        if (!CTTipDrawable::LoadProperties(file))
            return false;
    } catch (const CVFBaseException&) {
        return false;  // the tool-tip chunk breaks off
    }
    CWidgetRecord r(kRecord);
    if (!r.Read(file, GetName(), kSource, 90))
        return false;
    m_style = r.U32(12);
    m_backColour = r.U32(16);
    m_textColour = r.U32(20);
    m_shadowColour = r.U32(24);
    m_topColour = r.U32(28);
    m_leftColour = r.U32(32);
    m_bottomColour = r.U32(36);
    m_rightColour = r.U32(40);
    const std::string font = r.Text(44);
    const std::string anim = r.Text(300);
    // Either the none name or an empty field means no background, which is not an error; a name
    // that does not load fails the whole widget.
    if (anim != RESNAME_NONE && !anim.empty()) {
        if (!m_background.Load(anim))
            return false;
        m_backgroundName = anim;
    }
    if (font != RESNAME_NONE && !font.empty()) {
        if (g_pResMgr) {
            try {
                if (auto* f = static_cast<CFont*>(g_pResMgr->CreateRes(RT_FONT, font.c_str(), nullptr))) {
                    m_font = CFontPtr::Adopt(f);
                    m_fontName = font;
                }
            } catch (const NOrvane::CException&) {
                // No such font: none is held, and the load fails below.
            }
        }
        // When a font is named, the result is whether one is held. For a newly made tool tip a
        // missing resource manager or an unknown font therefore fails the load, while a record
        // naming no font succeeds and draws a box without text.
        return static_cast<bool>(m_font);
    }
    return true;
}

bool CTTipSimple::SaveProperties(CVelFile& file)
{
    if (!CTTipDrawable::SaveProperties(file))
        return false;
    CWidgetRecord r(kRecord);
    // Copies the seven letters without their terminator, so they stay within the eight bytes in
    // front of the style word at 12.
    std::memcpy(r.Data() + 4, "TTIPSIM", 7);
    r.U32(12, m_style);
    r.U32(16, m_backColour);
    r.U32(20, m_textColour);
    r.U32(24, m_shadowColour);
    r.U32(28, m_topColour);
    r.U32(32, m_leftColour);
    r.U32(36, m_bottomColour);
    r.U32(40, m_rightColour);
    // SetFont does not record a name, so a font given at run time to a tool tip that loaded none
    // is saved as the none name.
    r.Text(44, m_font && !m_fontName.empty() ? m_fontName : RESNAME_NONE);
    r.Text(300, m_backgroundName.empty() ? RESNAME_NONE : m_backgroundName);
    return r.Write(file, GetName(), kSource, 130);
}

CDrawable* CTTipSimple::CreateDrawable(const std::string& name, CObject* parent, CVelFile& file)
{
    std::unique_ptr<CTTipSimple> t(new CTTipSimple(name, parent, ID_NONE));
    if (!t->LoadProperties(file)) {
        if (g_pLogger)
            g_pLogger->Add(CLogger::ERROR, kSource, 150, 0u, name);
        return nullptr;
    }
    t->Initialized(true);
    return t.release();
}

CDrawable* CTTipSimple::CreateDrawableRaw(const std::string& name, CObject* parent)
{
    auto* t = new CTTipSimple(name, parent, ID_NONE);
    t->Initialized(true);
    return t;
}

void CTTipSimple::RecalcSize()
{
    // With no font or no text there is nothing to measure, and the box keeps its former size and
    // text position.
    if (!m_font || TTipText().empty())
        return;
    CRect rc;
    m_font->GetStrSize(g_pRenderer2D, TTipText().c_str(), rc);
    const int width = rc.right - rc.left;
    const int t = Border(BORDER_TOP), l = Border(BORDER_LEFT), b = Border(BORDER_BOTTOM), r = Border(BORDER_RIGHT);
    // Text 50 pixels wide with borders of 1 and the default spacing of 1 gives 1 + 1 + 50 + 2 =
    // 54. The spacing is counted on both sides, and only horizontally.
    const int w = l + r + width + 2 * m_spacing;
    // The absolute value gives the text height whichever of top and bottom is the larger.
    const int h = t + b + std::abs(rc.bottom - rc.top);
    SetSize(w, h);
    m_background.SetSize(w, h);
    m_textPos = CPoint((w + l + r - width) / 2, (rc.top + h - t - b) / 2);
}

void CTTipSimple::OnDraw(CDrawEvent* event)
{
    CRenderData* data = event->RenderData();
    if (!data || !data->m_pRenderer2D)
        return;
    NVantorra::IRenderer2D* r = data->m_pRenderer2D;
    const CPoint o = data->m_origin;
    int w = 0, h = 0;
    Size(w, h);
    // The top byte is the alpha; a fully transparent background is not filled.
    if (m_backColour >> 24) {
        r->SetColor(m_backColour);
        r->FillRect(o.x, o.y, w, h);
    }
    // The bars lie inside the box and are painted in this order, so where two overlap in a corner
    // the later one covers the earlier: the right bar covers the ends of the top and bottom bars.
    const struct {
        int width;
        std::uint32_t colour;
        int x, y, bw, bh;
    } bars[4] = {
        {Border(BORDER_TOP), m_topColour, o.x, o.y, w, Border(BORDER_TOP)},
        {Border(BORDER_LEFT), m_leftColour, o.x, o.y, Border(BORDER_LEFT), h},
        {Border(BORDER_BOTTOM), m_bottomColour, o.x, o.y + h - Border(BORDER_BOTTOM), w, Border(BORDER_BOTTOM)},
        {Border(BORDER_RIGHT), m_rightColour, o.x + w - Border(BORDER_RIGHT), o.y, Border(BORDER_RIGHT), h}};
    for (const auto& bar : bars) {
        if (bar.width == 0)
            continue;
        r->SetColor(bar.colour);
        r->FillRect(bar.x, bar.y, bar.bw, bar.bh);
    }
    if (TTipText().empty() || !m_font)
        return;
    const int s = ShadowSize();
    const int type = ShadowType();
    // The style nibbles can hold values up to 15, so a shadow type outside the three known ones,
    // or a size of 0, is turned into no shadow. The default style has type 2 and size 1: one copy
    // a pixel down and to the right. The text position is passed without the origin, because the
    // font drawing applies that from the render data.
    CTextBox::DrawShadowed(
        *m_font, data, TTipText().c_str(), m_textPos,
        s != 0 && type >= CTextBox::SHADOW_OUTLINE && type <= CTextBox::SHADOW_TL ? type : CTextBox::SHADOW_NONE, s,
        m_shadowColour, m_textColour);
}

}  // namespace NVelLib
