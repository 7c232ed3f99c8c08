/*
 * Lays out and paints one line of text, and reads three generations of its record while writing
 * only the newest. Setters and loads do not measure anything; they mark cached results as stale,
 * and the next draw recomputes what it needs. There are two such caches: the text origin, guarded
 * by a dirty flag, and the justified word list and spacing, for which a negative space width means
 * not computed. Drawing goes background, borders, then text, and the last step is skipped without
 * a font. An outside text, when set, replaces the box's own text in both measuring and drawing.
 */
#include "Drawables/CTextBox.h"

#include "Drawables/CWidgetRecord.h"
#include "Src/CLogger.h"
#include "Src/CRenderData.h"
#include "Src/CStringManager.h"
#include "Src/CVelFile.h"
#include "Src/VelLibConstants.h"
#include "Src/VelLibEngine.h"

#include <cmath>
#include <cstdlib>
#include <memory>

namespace NVelLib {

namespace {
constexpr const char* kSource = "VELTextBox";

// Where the fields of the three record forms lie (0 = the form has no such field).
struct SLayout {
    // Colours, border colours and border widths each name the first of several consecutive 4-byte
    // fields; offset names an x, y pair.
    std::size_t stringId, offset, colours, shadowType, shadowSize, horAlign, vertAlign, borderColours, borderWidths;
};
constexpr SLayout kV1{0, 520, 528, 540, 544, 548, 552, 0, 0};
constexpr SLayout kV2{260, 268, 276, 288, 292, 296, 300, 304, 320};
// Each offset is the one of the second form plus 256, because this form inserts a text key at 260
// in front of the string id.
constexpr SLayout kV3{516, 524, 532, 544, 548, 552, 556, 560, 576};

// Half of a signed sum: the centring formulas' one-bit shift, which for a text wider than the
// box keeps the sign (the unsigned shift placed such text two thousand million pixels away).
int Half(int v)
{
    // Rounds down and not towards zero: -5 gives -3, where a division by 2 would give -2.
    return v >> 1;
}
}  // namespace

CTextBox::CTextBox(const std::string& name, CObject* parent, int id) : CDrawable(name, parent, id)
{
    SetSize(100, 25);
}

CTextBox::~CTextBox() = default;

const std::string& CTextBox::ClassName() const
{
    return ClassNames::CTextBox;
}

void CTextBox::DefaultProperties()
{
    // Resets text, font, record names, looks and geometry. The outside text pointer is not
    // touched, so a text set that way is still the one drawn.
    m_text.clear();
    m_font.Release();
    m_fontRecord = RESNAME_NONE;
    m_textRecord = SRecordText();
    m_shadowType = SHADOW_NONE;
    m_shadowSize = 0;
    m_borderWidths.fill(0);
    m_textColour = 0xff000000u;
    m_shadowColour = 0xff000000u;
    m_backColour = 0;
    m_borderColours.fill(0xff002046u);
    m_words.clear();
    m_wordWidths.clear();
    m_offset = CPoint();
    m_horAlign = HA_CENTER;
    m_vertAlign = VA_CENTER;
    m_spaceFraction = 0.0f;
    Dirty();
    SetPos(0, 0);
    SetSize(100, 25);
}

void CTextBox::LoadFont(const std::string& name, unsigned channel)
{
    // No name leaves the font pointer as it is. The message goes to the channel the caller chose
    // by record version.
    if (name == RESNAME_NONE || name.empty()) {
        if (g_pLogger)
            g_pLogger->Add(channel, kSource, 170, "(%s): Textbox loaded without Font!\n", GetName());
        return;
    }
    if (!g_pResMgr)
        return;
    try {
        if (auto* f = static_cast<CFont*>(g_pResMgr->CreateRes(RT_FONT, name.c_str(), nullptr)))
            m_font = CFontPtr::Adopt(f);
    } catch (const NOrvane::CException&) {
        // No such font: the box keeps the one it had.
    }
}

bool CTextBox::LoadProperties(CVelFile& file)
{
    if (!CDrawable::LoadProperties(file))
        return false;
    const std::uint32_t version = file.Version().value;
    // Any version other than 1 or 2 is read with the newest layout.
    const std::uint32_t size = version == 1 ? kRecordV1 : version == 2 ? kRecordV2 : kRecord;
    const SLayout& at = version == 1 ? kV1 : version == 2 ? kV2 : kV3;
    CWidgetRecord r(size);
    if (!r.Read(file, GetName(), kSource, 120))
        return true;  // a box whose record breaks off keeps what it had
    m_offset = CPoint(r.I32(at.offset), r.I32(at.offset + 4));
    m_textColour = r.U32(at.colours);
    m_shadowColour = r.U32(at.colours + 4);
    m_backColour = r.U32(at.colours + 8);
    m_shadowType = r.I32(at.shadowType);
    // A negative size is ignored and the earlier one stays, the same rule as in the setter and in
    // Copy.
    if (r.I32(at.shadowSize) >= 0)
        m_shadowSize = r.I32(at.shadowSize);
    m_horAlign = r.I32(at.horAlign);
    m_vertAlign = r.I32(at.vertAlign);
    // An offset of 0 marks a form without borders. The widths are then set to zero, so that values
    // from before the load do not remain visible.
    if (at.borderWidths) {
        for (std::size_t i = 0; i < 4; ++i) {
            m_borderColours[i] = r.U32(at.borderColours + 4 * i);
            m_borderWidths[i] = r.I32(at.borderWidths + 4 * i);
        }
    } else {
        m_borderWidths.fill(0);
    }
    // The fields above were assigned directly and not through the setters, so both caches have to
    // be marked stale here.
    Dirty();
    m_fontRecord = r.Text(4);
    // Starts from an empty record text, so a key or id that this version lacks does not survive
    // from an earlier load. Only versions above 2 have the key, and version 1 has no id either.
    m_textRecord = SRecordText();
    if (version > 2)
        m_textRecord.key = r.Text(260);
    if (version != 1)
        m_textRecord.id = r.I32(at.stringId);
    const unsigned oldChannel = CLogger::WARNING;
    // A missing string id or font is a warning for the two older forms and only a notice for the
    // newest.
    const unsigned channel = version <= 2 ? oldChannel : static_cast<unsigned>(CLogger::NOTIFY);
    if (version == 1) {
        if (g_pLogger)
            g_pLogger->Add(CLogger::WARNING, kSource, 150, "(%s): Old format Textbox. Loaded without StringID!\n",
                           GetName());
    } else if (const std::int32_t id = r.I32(at.stringId); id != -1) {
        // An id of -1 means no string. Any other id, other negative values included, is cast to
        // unsigned and looked up. Without a string manager the text stays as it was.
        if (g_pStringMgr)
            g_pStringMgr->LoadStringRes(static_cast<std::uint32_t>(id), m_text);
    } else if (g_pLogger) {
        g_pLogger->Add(channel, kSource, 160, "(%s): Textbox loaded without StringID!\n", GetName());
    }
    LoadFont(r.Text(4), channel);
    return true;
}

bool CTextBox::SaveProperties(CVelFile& file)
{
    if (!CDrawable::SaveProperties(file))
        return false;
    // The newest form is written whatever version the box was loaded from.
    CWidgetRecord r(kRecord);
    const SLayout& at = kV3;
    // Font and text are saved as the names the record held. A font or text set at run time does
    // not reach the file unless RecordTexts is called as well.
    r.Text(4, m_fontRecord);
    r.Text(260, m_textRecord.key);
    r.I32(at.stringId, m_textRecord.id);
    r.I32(at.offset, m_offset.x);
    r.I32(at.offset + 4, m_offset.y);
    r.U32(at.colours, m_textColour);
    r.U32(at.colours + 4, m_shadowColour);
    r.U32(at.colours + 8, m_backColour);
    r.I32(at.shadowType, m_shadowType);
    r.I32(at.shadowSize, m_shadowSize);
    r.I32(at.horAlign, m_horAlign);
    r.I32(at.vertAlign, m_vertAlign);
    for (std::size_t i = 0; i < 4; ++i) {
        r.U32(at.borderColours + 4 * i, m_borderColours[i]);
        r.I32(at.borderWidths + 4 * i, m_borderWidths[i]);
    }
    return r.Write(file, GetName(), kSource, 200);
}

void CTextBox::Copy(CDrawable* target) const
{
    CDrawable::Copy(target);
    // The base part is copied even when the target is another kind of widget; the text fields need
    // a text box, and copying to itself stops here.
    auto* t = dynamic_cast<CTextBox*>(target);
    if (!t || t == this)
        return;
    t->m_text = m_text;
    t->m_font = m_font;
    t->m_fontRecord = m_fontRecord;
    t->m_textRecord = m_textRecord;
    t->m_shadowType = m_shadowType;
    if (m_shadowSize >= 0)
        t->m_shadowSize = m_shadowSize;
    t->m_offset = m_offset;
    t->m_horAlign = m_horAlign;
    t->m_vertAlign = m_vertAlign;
    t->m_textColour = m_textColour;
    t->m_shadowColour = m_shadowColour;
    t->m_backColour = m_backColour;
    t->m_borderWidths = m_borderWidths;
    t->m_borderColours = m_borderColours;
    t->m_spaceWidth = m_spaceWidth;
    t->m_spaceFraction = m_spaceFraction;
    // The word list and the spacing go across together, since a non-negative space width tells the
    // next draw that the words are valid. The origin is marked for recomputing instead of being
    // copied.
    t->m_words = m_words;
    t->m_wordWidths = m_wordWidths;
    t->m_layoutDirty = true;
}

CDrawable* CTextBox::CreateDrawable(const std::string& name, CObject* parent, CVelFile& file)
{
    std::unique_ptr<CTextBox> b(new CTextBox(name, parent, ID_NONE));
    // This fails only when the base part cannot be read, because a text box record that breaks off
    // still counts as loaded.
    if (!b->LoadProperties(file)) {
        if (g_pLogger)
            g_pLogger->Add(CLogger::ERROR, kSource, 230, "(%s): Couldn't load Textbox Properties!\n", name);
        return nullptr;
    }
    b->Initialized(true);
    return b.release();
}

CDrawable* CTextBox::CreateDrawableRaw(const std::string& name, CObject* parent)
{
    auto* b = new CTextBox(name, parent, ID_NONE);
    b->Initialized(true);
    return b;
}

void CTextBox::OnResize(CResizeEvent* event)
{
    // Justified spacing depends on the width; the negative value makes the next justified draw
    // split and measure the words again.
    m_spaceWidth = -1.0f;
    CDrawable::OnResize(event);
}

void CTextBox::DrawShadowed(const CFont& font, CRenderData* rd, const char16_t* text, const CPoint& at, int shadowType,
                            int shadowSize, std::uint32_t shadowColour, std::uint32_t textColour)
{
    const int d = shadowSize;
    // Each shadow copy is the whole text in the shadow colour, moved by dx, dy. The copies come
    // before the text so that the text lies on top.
    auto copy = [&](int dx, int dy) { font.DrawTextA(rd, text, CPoint(at.x + dx, at.y + dy), shadowColour, false); };
    if (shadowType == SHADOW_OUTLINE) {
        // The first element is written as a pair so that the type of the list can be deduced; the
        // plain braces after it take that type. With a size of 2 the copies lie at every
        // combination of -2, 0 and 2 except 0, 0.
        for (const auto& [dx, dy] : {std::pair{-d, -d}, {0, -d}, {d, -d}, {-d, 0}, {d, 0}, {-d, d}, {0, d}, {d, d}})
            copy(dx, dy);
    } else if (shadowType == SHADOW_BR) {
        copy(d, d);
    } else if (shadowType == SHADOW_TL) {
        copy(-d, -d);
    }
    font.DrawTextA(rd, text, at, textColour, false);
}

void CTextBox::DrawBorders(NVantorra::IRenderer2D* r, const CPoint& o) const
{
    int w = 0, h = 0;
    Size(w, h);
    const auto& bw = m_borderWidths;
    // CRect takes top, left, bottom, right, and the bars follow the width array's order of top,
    // right, bottom, left. In a box 25 high a bottom width of 2 covers rows 23 and 24. The left
    // bar is painted last and covers the corners it shares with the top and bottom bars.
    const CRect bars[4] = {CRect(o.y, o.x, o.y + bw[0], o.x + w), CRect(o.y, o.x + w - bw[1], o.y + h, o.x + w),
                           CRect(o.y + h - bw[2], o.x, o.y + h, o.x + w), CRect(o.y, o.x, o.y + h, o.x + bw[3])};
    for (std::size_t i = 0; i < 4; ++i) {
        if (bw[i] == 0)
            continue;
        r->SetColor(m_borderColours[i]);
        r->FillRect(bars[i].left, bars[i].top, bars[i].right - bars[i].left, bars[i].bottom - bars[i].top);
    }
}

void CTextBox::ComputeOrigin()
{
    int w = 0, h = 0;
    Size(w, h);
    CRect rc;
    // Dereferences the font without a test, so the caller must have checked it, as OnDraw does.
    // The rectangle is relative to the baseline, with top counted upwards, which is why top is
    // added below to get from an edge down to the baseline.
    m_font->GetStrSize(g_pRenderer2D, Drawn().c_str(), rc);
    const int width = rc.right;
    const int d = m_shadowSize;
    const int bt = m_borderWidths[0], br = m_borderWidths[1], bb = m_borderWidths[2], bl = m_borderWidths[3];
    switch (m_horAlign) {
    case HA_LEFT:
    case HA_JUSTIFIED:
        // An outline also extends to the left, so the text moves in by its size to keep it off the
        // border. Justified text starts at the same place.
        m_originX = bl + (m_shadowType == SHADOW_OUTLINE ? d : 0);
        break;
    case HA_RIGHT:
        // Leaves room for the shadow at the right edge. With a box of 100, a border of 1, a text
        // of 40 and a down-right shadow of 2 the origin is 57: the text ends at 97, its shadow at
        // 99, and the border begins there.
        m_originX = w - br - width - (m_shadowType != SHADOW_NONE ? d : 0);
        break;
    case HA_CENTER:
        m_originX = Half(w + br + bl - width);
        break;
    default:
        // Alignments come unchecked from the record or a setter; an unknown value starts at 0, to
        // which the offset is still added.
        m_originX = 0;
    }
    switch (m_vertAlign) {
    case VA_CENTER:
        m_originY = Half(h + rc.top - bt - bb);
        break;
    case VA_TOP:
        m_originY = bt + rc.top + (m_shadowType == SHADOW_OUTLINE ? d : 0);
        break;
    case VA_BOTTOM:
        m_originY = h + rc.bottom - bb + 1 - (m_shadowType != SHADOW_NONE ? d : 0);
        break;
    default:
        m_originY = 0;
    }
    // The offset is applied after the alignment, so it shifts the text by the same amount in every
    // mode.
    m_originX += m_offset.x;
    m_originY += m_offset.y;
    m_layoutDirty = false;
}

void CTextBox::CalcSpaceWidth()
{
    m_words.clear();
    m_wordWidths.clear();
    const std::u16string text = Drawn();
    int gaps = 0, total = 0;
    std::size_t consumed = 0;
    std::u16string rest = text;
    while (!text.empty() && consumed < text.size() && !rest.empty()) {
        std::size_t n = 0;
        while (n < rest.size() && rest[n] == u' ')
            ++n;
        const std::size_t blank = rest.find(u' ', n);
        // The word keeps its n leading blanks and only the single blank after it is dropped. "a b
        // c" splits into "a", "b" and " c", so an additional blank is measured and drawn as part
        // of the following word.
        const std::u16string word = rest.substr(0, blank);
        rest = blank == std::u16string::npos ? std::u16string() : rest.substr(blank + 1);
        // Counts the leading blanks and one more for the word. For "a b  c" that is 1 + 1 + 2 = 4,
        // and the divisor below, one less, equals its three blanks.
        gaps += static_cast<int>(n) + 1;
        if (!word.empty()) {
            CRect rc;
            if (m_font)
                m_font->GetStrSize(g_pRenderer2D, word.c_str(), rc);
            const int width = std::abs(rc.right - rc.left);
            total += width;
            m_words.push_back(word);
            m_wordWidths.push_back(width);
            consumed += word.size() + 1;
        }
    }
    int w = 0, h = 0;
    Size(w, h);
    // The room left over is shared among the gaps. Three words totalling 61 pixels in a box of 100
    // without offset or borders give (100 - 61) / 2 = 19.5. A single word has no gap to divide by
    // and takes the other branch.
    if (total < w) {
        if (gaps > 1)
            m_spaceWidth = static_cast<float>(w - 2 * m_offset.x - m_borderWidths[1] - m_borderWidths[3] - total) /
                           static_cast<float>(gaps - 1);
        else
            m_spaceWidth = static_cast<float>(w - total);
    } else {
        // Words that fill or exceed the box get no spacing. Zero also counts as computed, so they
        // are not measured again at every draw.
        m_spaceWidth = 0.0f;
    }
    // Keeps the part of the spacing that whole-pixel steps lose: 19.5 leaves 0.5, and a spacing
    // below 1 is kept entire.
    m_spaceFraction = m_spaceWidth >= 1.0f ? m_spaceWidth - std::floor(m_spaceWidth) : m_spaceWidth;
}

void CTextBox::OnDraw(CDrawEvent* event)
{
    CDrawable::OnDraw(event);
    CRenderData* data = event->RenderData();
    if (!data || !data->m_pRenderer2D)
        return;
    NVantorra::IRenderer2D* r = data->m_pRenderer2D;
    int w = 0, h = 0;
    Size(w, h);
    if (m_backColour >> 24) {
        r->SetColor(m_backColour);
        r->FillRect(data->m_origin.x, data->m_origin.y, w, h);
    }
    DrawBorders(r, data->m_origin);
    if (!m_font)
        return;
    // This comes before the split between modes because justified text too takes its first x and
    // its baseline from the cached origin.
    if (m_layoutDirty)
        ComputeOrigin();
    if (m_horAlign != HA_JUSTIFIED) {
        DrawShadowed(*m_font, data, Drawn().c_str(), CPoint(m_originX, m_originY), m_shadowType, m_shadowSize,
                     m_shadowColour, m_textColour);
        return;
    }
    if (m_spaceWidth < 0.0f)
        CalcSpaceWidth();
    int x = m_originX;
    float carry = 0.0f;
    for (std::size_t i = 0; i < m_words.size(); ++i) {
        const int ww = m_wordWidths[i];
        // The last word is placed from the right edge and not from the running x, so rounding left
        // over from the gaps does not show there.
        if (i + 1 == m_words.size())
            x = w - m_offset.x - ww;
        DrawShadowed(*m_font, data, m_words[i].c_str(), CPoint(x, m_originY), m_shadowType, m_shadowSize,
                     m_shadowColour, m_textColour);
        // Moves on by whole pixels only and collects the fraction in carry. At 19.5 the step is 19
        // and carry goes 0.5, 1.0, 1.5; the comparison is strict, so the extra pixel comes at 1.5,
        // after the third word, and leaves 0.5.
        x += static_cast<int>(m_spaceWidth) + ww;
        carry += m_spaceFraction;
        while (carry > 1.0f) {
            carry -= 1.0f;
            ++x;
        }
    }
}

}  // namespace NVelLib
