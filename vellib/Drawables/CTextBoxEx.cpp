/*
 * Turns a markup text into child drawables and keeps them in step with the box. Loading and the
 * setters only store values; FuncCreateSubDrawables does the work by deleting the old children,
 * laying the text out into m_runs and building one child for each run it can. OnCreate runs it
 * once, and OnDraw runs it again whenever SF_FONT is set and SF_CHILDREN is clear, while SF_BORDER
 * does the same for the border. Child calls and signal slots may destroy objects, so liveness
 * tokens are tested before an object is used again.
 */
#include "Drawables/CTextBoxEx.h"

#include "Drawables/CMarkupLayout.h"
#include "Drawables/CWidgetRecord.h"
#include "Src/CDrawableFactory.h"
#include "Src/CLogger.h"
#include "Src/CRenderData.h"
#include "Src/CStringManager.h"
#include "Src/CVelFile.h"
#include "Src/VelLibConstants.h"
#include "Src/VelLibGlobals.h"
#include "Support/CResManager.h"

#include <algorithm>
#include <memory>

namespace NVelLib {

namespace {
constexpr const char* kSource = "VELTextBoxExtended";
// Read only at the moment of a layout, so changing it leaves boxes already laid out as they are
// until their next rebuild.
bool s_asian = false;

// The drawable children of an object with their liveness tokens.
std::vector<std::pair<CDrawable*, std::weak_ptr<void>>> DrawablesOf(const CObject& o)
{
    // A copy of the list, because callers delete children while they walk it. A raw pointer in it
    // may be used only while its token has not expired.
    std::vector<std::pair<CDrawable*, std::weak_ptr<void>>> out;
    for (CObject* c : o.Children())
        if (auto* d = dynamic_cast<CDrawable*>(c))
            out.emplace_back(d, d->AliveToken());
    return out;
}
}  // namespace

CTextBoxEx::CTextBoxEx(const std::string& name, CObject* parent, int id) : CDrawable(name, parent, id)
{
}

CTextBoxEx::~CTextBoxEx() = default;

const std::string& CTextBoxEx::ClassName() const
{
    return ClassNames::CTextBoxEx;
}

void CTextBoxEx::IsAsian(bool asian)
{
    s_asian = asian;
}

bool CTextBoxEx::IsAsian()
{
    return s_asian;
}

bool CTextBoxEx::LoadProperties(CVelFile& file)
{
    if (!CDrawable::LoadProperties(file))
        return false;
    // Fields sit at fixed byte offsets, which must stay the same here and in SaveProperties.
    CWidgetRecord r(kRecord);
    if (!r.Read(file, GetName(), kSource, 120))
        return false;
    // The names are kept as the record gives them, apart from the font and text really in use, so
    // a later save writes them back even if neither could be loaded.
    m_fontRecord = r.Text(4);
    m_textRecord = SRecordText{r.Text(260), r.I32(516)};
    // An id of -1 names no string, and m_text then keeps what it held.
    if (const std::int32_t id = r.I32(516); id != -1 && g_pStringMgr)
        g_pStringMgr->LoadStringRes(static_cast<std::uint32_t>(id), m_text);
    m_textColour = r.U32(520);
    m_shadowColour = r.U32(524);
    m_backColour = r.U32(528);
    m_shadowType = r.I32(532);
    m_shadowSize = r.I32(536);
    m_offset = CPoint(r.I32(540), r.I32(544));
    m_horAlign = r.I32(548);
    m_vertAlign = r.I32(552);
    for (std::size_t i = 0; i < 4; ++i) {
        // Two arrays of four lie one after the other: side 0 is read from 556 and 572, side 3 from
        // 568 and 584.
        m_borderColours[i] = r.U32(556 + 4 * i);
        m_borderWidths[i] = r.I32(572 + 4 * i);
    }
    const std::string font = r.Text(4);
    if (font != RESNAME_NONE && !font.empty() && g_pResMgr) {
        try {
            if (auto* f = static_cast<CFont*>(g_pResMgr->CreateRes(RT_FONT, font.c_str(), nullptr))) {
                m_font = CFontPtr::Adopt(f);
                m_fontName = font;
            }
        } catch (const NOrvane::CException&) {
            // No such font: the one held stays.
        }
    }
    // The bit follows m_font and not the outcome of this load: a font held from before keeps it
    // set even if the new name could not be loaded.
    m_state = m_font ? (m_state | SF_FONT) : (m_state & ~SF_FONT);
    return true;
}

// Writes the recorded font name and text key, not m_fontName or m_text, so a text given through
// Text() does not reach this record.
bool CTextBoxEx::SaveProperties(CVelFile& file)
{
    if (!CDrawable::SaveProperties(file))
        return false;
    CWidgetRecord r(kRecord);
    r.Text(4, m_fontRecord);
    r.Text(260, m_textRecord.key);
    r.I32(516, m_textRecord.id);
    r.U32(520, m_textColour);
    r.U32(524, m_shadowColour);
    r.U32(528, m_backColour);
    r.I32(532, m_shadowType);
    r.I32(536, m_shadowSize);
    r.I32(540, m_offset.x);
    r.I32(544, m_offset.y);
    r.I32(548, m_horAlign);
    r.I32(552, m_vertAlign);
    for (std::size_t i = 0; i < 4; ++i) {
        r.U32(556 + 4 * i, m_borderColours[i]);
        r.I32(572 + 4 * i, m_borderWidths[i]);
    }
    return r.Write(file, GetName(), kSource, 160);
}

void CTextBoxEx::DefaultProperties()
{
    m_state &= static_cast<std::uint8_t>(~(SF_FONT | SF_CHILDREN | SF_BORDER));
    SetPos(0, 0);
    SetSize(0, 0);
    m_runs.clear();
    m_text = u"empty";
    m_font.Release();
    m_fontName.clear();
    m_fontRecord.clear();
    m_textRecord = SRecordText();
    m_offset = CPoint();
    m_backColour = 0;
    m_textColour = 0xff000000u;
    m_shadowColour = 0xff000000u;
    m_horAlign = CTextBox::HA_CENTER;
    m_vertAlign = CTextBox::VA_TOP;
    m_borderWidths.fill(0);
    m_borderColours.fill(0xff000000u);
    m_shadowType = CTextBox::SHADOW_NONE;
    m_shadowSize = 0;
    m_laidOutHeight = 0;
    // The children show the old values, so they go too; a created box gets new ones once it has a
    // font again and is drawn.
    DeleteDrawables();
}

// A target of another type gets only the base part. Runs are copied but children are not: those
// belong to this box, and the target builds its own.
void CTextBoxEx::Copy(CDrawable* target) const
{
    CDrawable::Copy(target);
    auto* t = dynamic_cast<CTextBoxEx*>(target);
    if (!t || t == this)
        return;
    t->m_text = m_text;
    t->m_font = m_font;
    t->m_fontName = m_fontName;
    t->m_fontRecord = m_fontRecord;
    t->m_textRecord = m_textRecord;
    // Only the font bit comes from the source. With 7 in the target and 1 here the result is 1, so
    // the target's next draw makes its border and children afresh.
    t->m_state = static_cast<std::uint8_t>((t->m_state & ~(SF_FONT | SF_CHILDREN | SF_BORDER)) | (m_state & SF_FONT));
    t->m_runs = m_runs;
    t->m_offset = m_offset;
    t->m_textColour = m_textColour;
    t->m_shadowColour = m_shadowColour;
    t->m_backColour = m_backColour;
    t->m_horAlign = m_horAlign;
    t->m_vertAlign = m_vertAlign;
    t->m_borderWidths = m_borderWidths;
    t->m_borderColours = m_borderColours;
    t->m_shadowType = m_shadowType;
    t->m_shadowSize = m_shadowSize;
}

CDrawable* CTextBoxEx::CreateDrawable(const std::string& name, CObject* parent, CVelFile& file)
{
    // A record that breaks off leaves the box uninitialised; one whose reading throws (a refused
    // screen) takes the box along, so that nothing of it stays under the parent.
    std::unique_ptr<CTextBoxEx> b(new CTextBoxEx(name, parent, ID_NONE));
    if (b->LoadProperties(file))
        b->Initialized(true);
    // The box is handed over even when its record could not be read, so a non-null result does not
    // mean that it is initialised.
    return b.release();
}

CDrawable* CTextBoxEx::CreateDrawableRaw(const std::string& name, CObject* parent)
{
    auto* b = new CTextBoxEx(name, parent, ID_NONE);
    b->Initialized(true);
    return b;
}

void CTextBoxEx::OnCreate(CCreateEvent* event)
{
    // The base handler may lead to the deletion of this box. The token is a local copy and can
    // still be asked afterwards, when no member may be touched.
    const std::weak_ptr<void> alive = AliveToken();
    CDrawable::OnCreate(event);
    if (alive.expired())
        return;
    FuncCreateSubDrawables();
    if (!alive.expired())
        m_state &= static_cast<std::uint8_t>(~SF_CHILDREN);
}

void CTextBoxEx::OnDraw(CDrawEvent* event)
{
    const std::weak_ptr<void> alive = AliveToken();
    CDrawable::OnDraw(event);
    if (alive.expired())
        return;
    // The bit means that the border has been dealt with, even if all widths are zero, so this is
    // not tried at every draw.
    if (!(m_state & SF_BORDER))
        CreateBorderSubDrawable();
    CRenderData* data = event->RenderData();
    if (data && data->m_pRenderer2D) {
        int w = 0, h = 0;
        Size(w, h);
        // Sides run top, right, bottom, left. With widths 1, 2, 3, 4 a box of 100 by 40 is filled
        // from (4, 1) with 94 by 36, leaving the border area free.
        const int t = m_borderWidths[0], r = m_borderWidths[1], b = m_borderWidths[2], l = m_borderWidths[3];
        data->m_pRenderer2D->SetColor(m_backColour);
        data->m_pRenderer2D->FillRect(data->m_origin.x + l, data->m_origin.y + t, w - r - l, h - b - t);
    }
    if ((m_state & SF_FONT) && !(m_state & SF_CHILDREN)) {
        // The rebuild also deletes the border and clears SF_BORDER, so the next draw makes the
        // border again. A slot of sig_laid_out may delete the box, hence the test before m_state
        // is written.
        FuncCreateSubDrawables();
        if (!alive.expired())
            m_state |= SF_CHILDREN;
    }
}

void CTextBoxEx::DeleteDrawables()
{
    std::vector<CTextBox*> texts;
    // The member list is emptied before the deletions, so it never holds a pointer to a text box
    // already deleted here.
    texts.swap(m_textChildren);
    for (CTextBox* t : texts)
        delete t;
    // What is left (pictures, the border and drawables added from outside) is hidden, destroyed
    // and removed.
    for (const auto& [child, alive] : DrawablesOf(*this)) {
        if (alive.expired())
            continue;
        // Hiding or destroying one child may delete it or a sibling, so the token is asked again
        // before each step.
        child->Show(false);
        if (!alive.expired())
            child->Destroy();
        if (!alive.expired())
            delete child;
    }
    m_state &= static_cast<std::uint8_t>(~(SF_CHILDREN | SF_BORDER));
}

// The border is a text box over the whole area with colours and background set to 0. It is not
// entered in m_textChildren, so DeleteDrawables removes it in its second loop.
bool CTextBoxEx::CreateBorderSubDrawable()
{
    const bool any = std::any_of(m_borderWidths.begin(), m_borderWidths.end(), [](int w) { return w != 0; });
    if (any && g_pDrawableFab) {
        const std::string name = GetName() + "_TEXBOXEX_SUB_BORDER";
        auto* b =
            dynamic_cast<CTextBox*>(g_pDrawableFab->CreateTypeRaw(ClassNames::CTextBox.c_str(), name.c_str(), this));
        if (b) {
            b->Font(m_font);
            b->HorAlign(CTextBox::HA_LEFT);
            b->VertAlign(CTextBox::VA_BOTTOM);
            b->TextOffset(0, 0);
            b->Colour(0, 0);
            b->Colour(1, 0);
            b->BackColour(0);
            for (int i = 0; i < 4; ++i) {
                b->BorderColour(i, m_borderColours[static_cast<std::size_t>(i)]);
                b->BorderWidth(i, m_borderWidths[static_cast<std::size_t>(i)]);
            }
            int w = 0, h = 0;
            Size(w, h);
            b->SetPos(0, 0);
            b->SetSize(w, h);
            if (IsCreated())
                b->Create();
            b->Show(true);
        }
    }
    m_state |= SF_BORDER;
    return true;
}

// Does nothing before the box is created; OnCreate makes up for that, so values may be set earlier
// in any order.
void CTextBoxEx::FuncCreateSubDrawables()
{
    if (!IsCreated())
        return;
    DeleteDrawables();
    m_runs.clear();
    SMarkupBox box;
    box.name = GetName();
    Size(box.width, box.height);
    box.offset = m_offset;
    box.font = m_font;
    box.horAlign = m_horAlign;
    box.vertAlign = m_vertAlign;
    box.textColour = m_textColour;
    box.shadowColour = m_shadowColour;
    box.shadowType = m_shadowType;
    box.shadowSize = m_shadowSize;
    CMarkupLayout layout(box, m_runs);
    // The layout works on the size, font and colours copied into the box structure above; a later
    // change to a member needs another call.
    m_laidOutHeight = s_asian ? layout.LayOutChars(m_text) : layout.LayOutWords(m_text);
    CreateSubDrawables();
    // Comes last, so that slots find the height and the children finished. Callers must test their
    // token before they use the box again.
    sig_laid_out.emit();
}

// Adds children for m_runs without removing earlier ones, so DeleteDrawables has to come first. A
// run whose drawable cannot be made is skipped and the rest still appear.
bool CTextBoxEx::CreateSubDrawables()
{
    if (!g_pDrawableFab)
        return true;
    std::vector<std::pair<CDrawable*, std::weak_ptr<void>>> behind;
    for (const CMarkupRun& run : m_runs) {
        CDrawable* made = nullptr;
        if (!run.IsPicture()) {
            auto* t = dynamic_cast<CTextBox*>(
                g_pDrawableFab->CreateTypeRaw(ClassNames::CTextBox.c_str(), run.name.c_str(), this));
            if (!t)
                continue;
            t->DefaultProperties();
            t->Text(run.text);
            t->Font(run.font);
            t->HorAlign(CTextBox::HA_LEFT);
            t->VertAlign(CTextBox::VA_BOTTOM);
            t->TextOffset(0, 0);
            t->Colour(0, run.textColour);
            t->BackColour(0);
            t->SetPos(run.left, run.top);
            t->SetSize(run.Width(), run.Height());
            t->ShadowType(run.shadowType);
            t->ShadowSize(run.shadowSize);
            t->Colour(1, run.shadowColour);
            t->BorderWidth(0, 0, 0, 0);
            if (IsCreated())
                t->Create();
            t->Show(true);
            m_textChildren.push_back(t);
            made = t;
        } else {
            std::string narrow;
            // For a picture the run's text is the template's name. Characters below 0x100 become
            // one byte (U+00E9 gives 0xE9), others become '?'.
            for (char16_t c : run.text)
                narrow.push_back(static_cast<char>(c < 0x100 ? c : '?'));
            // The template lives only for this pass: its type and properties go to a new child,
            // and the pointer deletes it on every way out.
            std::unique_ptr<CDrawable> tmpl;
            try {
                tmpl.reset(g_pDrawableFab->CreateType(nullptr, narrow.c_str(), nullptr, ""));
            } catch (const NOrvane::CException&) {
                continue;
            }
            if (!tmpl)
                continue;
            CDrawable* p = g_pDrawableFab->CreateTypeRaw(tmpl->ClassName().c_str(), run.name.c_str(), this);
            if (!p)
                continue;
            tmpl->Copy(p);
            // Set after Copy, so that the run's place wins over any position copied from the
            // template. The run's size is not applied, unlike for text.
            p->SetPos(run.left, run.top);
            p->Create();
            p->Show(true);
            made = p;
        }
        if (made && (run.flags & CMarkupRun::RF_BEHIND))
            behind.emplace_back(made, made->AliveToken());
    }
    // Moved only when all runs have their drawables, since children made later could otherwise
    // change the order. Creating a later child may have deleted one of these, hence the token.
    for (const auto& [d, alive] : behind)
        if (!alive.expired())
            d->ToBack();
    m_state |= SF_CHILDREN;
    return true;
}

// Takes the largest x plus width and never less than 0: children at 10 with width 50 and at 40
// with width 30 give 70.
int CTextBoxEx::GetWidth() const
{
    int width = 0;
    for (const auto& [child, alive] : DrawablesOf(*this)) {
        if (alive.expired())
            continue;
        CPoint p;
        child->Pos(p);
        int w = 0, h = 0;
        child->Size(w, h);
        width = std::max(width, p.x + w);
    }
    return width;
}

}  // namespace NVelLib
