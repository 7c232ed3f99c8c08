/*
 * Fills a rectangle of any size with nine texture parts. Setting a piece, by name or by page, ends
 * in Layout, as does a resize; Layout turns the part sizes and the widget size into one rectangle
 * per piece, and OnDraw stretches the parts into these rectangles. Loading goes through
 * SetPartByName, so a screen file takes the same path as a call from code. Page, index, rectangle
 * and name of a piece sit at the same position in four parallel arrays.
 */
#include "Frontend2D/Drawables/CStretchBg.h"

#include "Frontend2D/Drawables/GameDrawableTypes.h"

#include "Drawables/CWidgetRecord.h"
#include "Src/CEvent.h"
#include "Src/CRenderData.h"

#include <algorithm>

namespace {

const NGameDrawableTypes::CGameDrawableType g_type(100, &CStretchBg::CreateDrawable, &CStretchBg::CreateDrawableRaw);

constexpr const char* kSource = "CStretchBg";
// The record holds nine name fields from byte 4 on, followed by nine 32-bit indexes. Reading and
// writing share these offsets, so a change here changes the file format.
constexpr std::size_t kNames = 4;
constexpr std::size_t kIndexes = 4 + CStretchBg::PIECES * NVelLib::CWidgetRecord::NameField;

}  // namespace

CStretchBg::CStretchBg(const std::string& name, NVelLib::CObject* parent, int id) : NVelLib::CDrawable(name, parent, id)
{
    // Value initialisation leaves 0, which is a valid part index; -1 marks a piece as unset.
    m_index.fill(-1);
}

NVelLib::CDrawable* CStretchBg::CreateDrawable(const std::string& name, NVelLib::CObject* parent,
                                               NVelLib::CVelFile& file)
{
    return NGameDrawableTypes::CreateFromFile<CStretchBg>(name, parent, file);
}

NVelLib::CDrawable* CStretchBg::CreateDrawableRaw(const std::string& name, NVelLib::CObject* parent)
{
    return NGameDrawableTypes::CreateRaw<CStretchBg>(name, parent);
}

const std::string& CStretchBg::ClassName() const
{
    static const std::string name = "CStretchBg";
    return name;
}

// Leaves the recorded name alone; callers that want it gone clear it themselves.
void CStretchBg::ClearPiece(int piece)
{
    const auto i = static_cast<std::size_t>(piece);
    m_pages[i].Release();
    m_index[i] = -1;
}

void CStretchBg::ClearParts()
{
    for (int p = 0; p < PIECES; ++p) {
        ClearPiece(p);
        m_names[static_cast<std::size_t>(p)].clear();
    }
}

bool CStretchBg::LoadProperties(NVelLib::CVelFile& file)
{
    // Clearing comes before any reading, so a failed load does not keep pieces of an earlier one.
    ClearParts();
    if (!CDrawable::LoadProperties(file))
        return false;
    NVelLib::CWidgetRecord r(RecordSize);
    if (!r.Read(file, GetName(), kSource, 60))
        return false;
    for (int p = 0; p < PIECES; ++p) {
        const std::string name = r.Text(kNames + static_cast<std::size_t>(p) * NVelLib::CWidgetRecord::NameField);
        // Indexes are four bytes apart, so piece 4 is read at kIndexes + 16.
        const int index = r.I32(kIndexes + static_cast<std::size_t>(p) * 4);
        if (!name.empty())
            SetPartByName(p, name, index);
    }
    return true;
}

bool CStretchBg::SaveProperties(NVelLib::CVelFile& file)
{
    if (!CDrawable::SaveProperties(file))
        return false;
    NVelLib::CWidgetRecord r(RecordSize);
    for (int p = 0; p < PIECES; ++p) {
        const auto i = static_cast<std::size_t>(p);
        r.Text(kNames + i * NVelLib::CWidgetRecord::NameField, m_names[i]);
        // A piece without a name is written with index 0; loading ignores the index when the name
        // is empty.
        r.I32(kIndexes + i * 4, m_names[i].empty() ? 0 : m_index[i]);
    }
    return r.Write(file, GetName(), kSource, 80);
}

void CStretchBg::SetPartByName(int piece, const std::string& pageName, int index)
{
    if (piece < 0 || piece >= PIECES)
        return;
    // An empty name or a negative index falls through to the clearing below, which drops the page,
    // the index and the name.
    if (!pageName.empty() && index >= 0) {
        const NVelLib::CResPtr<NVelLib::RT_TEXTUREPAGE, NVelLib::CTexturePage> page(pageName.c_str(), nullptr);
        m_names[static_cast<std::size_t>(piece)] = pageName;
        SetPart(piece, page, index);
        return;
    }
    ClearPiece(piece);
    m_names[static_cast<std::size_t>(piece)].clear();
    int w = 0, h = 0;
    Size(w, h);
    Layout(w, h);
}

void CStretchBg::SetPart(int piece, const NVelLib::CResPtr<NVelLib::RT_TEXTUREPAGE, NVelLib::CTexturePage>& page,
                         int index)
{
    if (piece < 0 || piece >= PIECES)
        return;
    const auto i = static_cast<std::size_t>(piece);
    m_pages[i] = page;
    m_index[i] = page ? index : -1;
    int w = 0, h = 0;
    Size(w, h);
    // Layout asks the page for the part's size, so an index the page does not hold shows up here
    // as an exception, which is passed on to the caller.
    try {
        Layout(w, h);
    } catch (...) {
        // A part the page does not hold leaves the piece unset.
        ClearPiece(piece);
        throw;
    }
}

void CStretchBg::OnResize(NVelLib::CResizeEvent* event)
{
    CDrawable::OnResize(event);
    // The event's X and Y serve as the new width and height.
    Layout(event->X(), event->Y());
}

// The order of the steps matters: edges and middle are sized from the corner rectangles, so the
// corners must be computed first. CRect takes top, left, bottom, right. A piece that is not set
// keeps the rectangle it had.
void CStretchBg::Layout(int A, int B)
{
    // The part size of a piece that is set, else null.
    auto part = [this](int piece, int& w, int& h) {
        const auto i = static_cast<std::size_t>(piece);
        if (!m_pages[i] || m_index[i] < 0)
            return false;
        NVelLib::CRect r;
        m_pages[i]->GetPart(m_index[i], r);
        w = r.Width();
        h = r.Height();
        return true;
    };
    auto rect = [this](int piece) -> NVelLib::CRect& { return m_rects[static_cast<std::size_t>(piece)]; };
    int w = 0, h = 0;
    if (part(TOP_LEFT, w, h))
        rect(TOP_LEFT) = NVelLib::CRect(0, 0, h, w);
    const int W0 = rect(TOP_LEFT).Width(), H0 = rect(TOP_LEFT).Height();
    if (part(TOP_RIGHT, w, h))
        rect(TOP_RIGHT) = NVelLib::CRect(0, A - w, h, A);
    const int W2 = rect(TOP_RIGHT).Width(), H2 = rect(TOP_RIGHT).Height();
    // The top edge fills the gap between the corners: with A = 200, W0 = 20 and W2 = 30 it runs
    // from 20 to 170.
    if (part(TOP, w, h))
        rect(TOP) = NVelLib::CRect(0, W0, h, W0 + (A - W0 - W2));
    if (part(BOTTOM_LEFT, w, h))
        rect(BOTTOM_LEFT) = NVelLib::CRect(B - h, 0, B, w);
    const int W6 = rect(BOTTOM_LEFT).Width(), H6 = rect(BOTTOM_LEFT).Height();
    if (part(BOTTOM_RIGHT, w, h))
        rect(BOTTOM_RIGHT) = NVelLib::CRect(B - h, A - w, B, A);
    const int W8 = rect(BOTTOM_RIGHT).Width(), H8 = rect(BOTTOM_RIGHT).Height();
    // When corners differ in size, the middle starts at the smaller one and takes the larger gap:
    // with A = 100, W0 = W2 = 20 and W6 = W8 = 10 it starts at 10 and is 80 wide.
    if (part(MIDDLE, w, h)) {
        const int top = std::min(H0, H2);
        const int left = std::min(W0, W6);
        const int width = std::max(A - W0 - W2, A - W6 - W8);
        const int height = std::max(B - H0 - H6, B - H2 - H8);
        rect(MIDDLE) = NVelLib::CRect(top, left, top + height, left + width);
    }
    if (part(LEFT, w, h))
        rect(LEFT) = NVelLib::CRect(H0, 0, H0 + (B - H0 - H6), w);
    if (part(RIGHT, w, h))
        rect(RIGHT) = NVelLib::CRect(H2, A - w, H2 + (B - H2 - H8), A);
    if (part(BOTTOM, w, h))
        rect(BOTTOM) = NVelLib::CRect(B - h, W6, B, W6 + (A - W6 - W8));
}

void CStretchBg::OnDraw(NVelLib::CDrawEvent* event)
{
    CDrawable::OnDraw(event);
    NVelLib::CRenderData* data = event->RenderData();
    if (!data || !data->m_pRenderer2D)
        return;
    for (int p = 0; p < PIECES; ++p) {
        const auto i = static_cast<std::size_t>(p);
        if (m_index[i] < 0 || !m_pages[i])
            continue;
        // A widget smaller than its corners gives negative sizes: 40 wide with two corners of 30
        // leaves the top edge -20.
        const NVelLib::CRect& r = m_rects[i];
        // An empty rectangle draws nothing (-1 would mean the part's own size to the page).
        if (r.Width() <= 0 || r.Height() <= 0)
            continue;
        m_pages[i]->DrawPart(m_index[i], data->m_pRenderer2D, data->m_origin.x + r.left, data->m_origin.y + r.top,
                             r.Width(), r.Height(), NVelLib::CTexturePage::DRAW_STRETCH);
    }
}
