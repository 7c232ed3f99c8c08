/*
 * Draws a list of entries as rows of fixed height and turns mouse points into row indices. A press
 * stores its row, and a release emits the signal only if it lands on that same row. The owner
 * fills the list and must then set the size: the background and IsOver go by the size, while RowAt
 * and the drawing of rows go by the number of entries.
 */
#include "screens/seamap/CSeekarteMiniSelection.h"

#include "Frontend2D/Drawables/DrawSupport.h"
#include "Frontend2D/Drawables/GameDrawableTypes.h"

#include "Src/CEvent.h"

#include <cstdio>

namespace {

const NGameDrawableTypes::CGameDrawableType g_type(117, &CSeekarteMiniSelection::CreateDrawable,
                                                   &CSeekarteMiniSelection::CreateDrawableRaw);

// Indexed by an entry's kind, so the order here fixes what the values 0 to 6 show.
const char* const kKindIcons[7] = {
    "imagesSD\\Tm2_Seekarte_SchiffInfo_England.aim", "imagesSD\\Tm2_Seekarte_SchiffInfo_Frankreich.aim",
    "imagesSD\\Tm2_Seekarte_SchiffInfo_Holland.aim", "imagesSD\\Tm2_Seekarte_SchiffInfo_Spanien.aim",
    "imagesSD\\Seekarte_Schiff_Flagge_Blau.aim",     "imagesSD\\Seekarte_Schiff_Flagge_Rot.aim",
    "imagesSD\\Tm2_Seekarte_SchiffInfo_Pirat.aim"};

}  // namespace

CSeekarteMiniSelection::CSeekarteMiniSelection(const std::string& name, NVelLib::CObject* parent, int id)
    : NVelLib::CDrawable(name, parent, id), m_font(NSeaMap::LoadFont(FONT))
{
    for (int i = 0; i < 7; ++i)
        m_kinds[std::size_t(i)].TryMap(kKindIcons[i]);
    for (int i = 0; i < 10; ++i) {
        char part[64];
        // File numbers start at 01 and the array at 0: i = 9 maps the file with 10. OnDraw undoes
        // the shift with group - 1.
        std::snprintf(part, sizeof part, "imagesSD\\Seekarte_Schiff_%02d_Icn.aim", i + 1);
        m_numbers[std::size_t(i)].TryMap(part);
    }
}

NVelLib::CDrawable* CSeekarteMiniSelection::CreateDrawable(const std::string& name, NVelLib::CObject* parent,
                                                           NVelLib::CVelFile& file)
{
    return NGameDrawableTypes::CreateFromFile<CSeekarteMiniSelection>(name, parent, file);
}

NVelLib::CDrawable* CSeekarteMiniSelection::CreateDrawableRaw(const std::string& name, NVelLib::CObject* parent)
{
    return NGameDrawableTypes::CreateRaw<CSeekarteMiniSelection>(name, parent);
}

const std::string& CSeekarteMiniSelection::ClassName() const
{
    static const std::string name = "CSeekarteMiniSelection";
    return name;
}

void CSeekarteMiniSelection::Clear()
{
    // The list owns its entries, so pointers taken from it end here. The stored row indices are
    // reset too, as they would point past the empty list.
    m_entries.clear();
    m_pressed = m_hovered = -1;
    SetSize(ROW_WIDTH, 0);
}

int CSeekarteMiniSelection::RowAt(int x, int y)
{
    NVelLib::CPoint o;
    AbsPos(o);
    // Division cuts toward zero: offsets 0 to 159 give 0 and 160 gives 1, which is rejected.
    // Offsets -159 to -1 give 0 as well, so x needs the further test against o.x below.
    if ((x - o.x) / ROW_WIDTH != 0)
        return -1;
    // An offset of 35 gives 35 / 16 = 2, the third row, which counts only if the list has at least
    // three entries.
    const int row = (y - o.y) / ROW_HEIGHT;
    // Points just above the top also divide to row 0: they lie outside.
    if (y < o.y || x < o.x || row < 0 || row >= static_cast<int>(m_entries.size()))
        return -1;
    return row;
}

bool CSeekarteMiniSelection::IsOver(const NVelLib::CPoint& p)
{
    NVelLib::CPoint o;
    AbsPos(o);
    int w = 0, h = 0;
    Size(w, h);
    // The right and bottom edges lie outside, so after Clear, with a height of 0, no point is over
    // the drawable.
    return p.x >= o.x && p.y >= o.y && p.x < o.x + w && p.y < o.y + h;
}

void CSeekarteMiniSelection::OnMouseMove(NVelLib::CMouseEvent* event)
{
    // While button bit 1 or 4 is held the hovered row stays as it was, so dragging doesn't move
    // the highlight.
    if (IsOver(event->Pos()) && (event->Buttons() & 5u) == 0)
        m_hovered = RowAt(event->Pos().x, event->Pos().y);
}

void CSeekarteMiniSelection::OnMouseDown(NVelLib::CMouseEvent* event)
{
    // A press inside the drawable but on no row stores -1, which OnMouseUp can't match because it
    // rejects negative rows first.
    if (IsOver(event->Pos()))
        m_pressed = RowAt(event->Pos().x, event->Pos().y);
}

void CSeekarteMiniSelection::OnMouseUp(NVelLib::CMouseEvent* event)
{
    if (!IsOver(event->Pos()))
        return;
    const int row = RowAt(event->Pos().x, event->Pos().y);
    if (row < 0 || row != m_pressed)
        return;
    const CObjectHandle handle = m_entries[std::size_t(row)]->convoy;
    // A handle of another type is replaced by the empty value of type 2, so receivers can read the
    // number as type 2 in either case. No member is read after the emit, so a handler may call
    // Clear.
    const std::uint32_t value = handle.GetTypeId() == 2 ? handle.GetValue() : CObjectHandle::EmptyValue(2);
    entryChosen.emit((event->Buttons() & 1u) == 0 ? 1 : 0, value);
}

void CSeekarteMiniSelection::OnEnter(NVelLib::CMouseEvent*)
{
    m_inside = true;
}

void CSeekarteMiniSelection::OnLeave(NVelLib::CMouseEvent*)
{
    m_inside = false;
}

void CSeekarteMiniSelection::OnDraw(NVelLib::CDrawEvent* event)
{
    CDrawable::OnDraw(event);
    NVelLib::CRenderData* data = event->RenderData();
    if (!data || !data->m_pRenderer2D)
        return;
    NVantorra::IRenderer2D* r = data->m_pRenderer2D;
    r->SetColorOp(6);
    int w = 0, h = 0;
    Size(w, h);
    const NVelLib::CPoint o = data->m_origin;
    r->SetColor(backgroundColour);
    r->FillRect(o.x, o.y, w, h);
    // All four strips lie inside the row, the last ones at x + 159 and y + 15, so neighbouring
    // rows don't paint over each other. Where strips of both colours meet, the second colour wins
    // because it is filled later.
    auto frame = [&](int x, int y, std::uint32_t topLeft, std::uint32_t bottomRight) {
        r->SetColor(topLeft);
        r->FillRect(x, y, ROW_WIDTH, 1);
        r->FillRect(x, y, 1, ROW_HEIGHT);
        r->SetColor(bottomRight);
        r->FillRect(x + ROW_WIDTH - 1, y, 1, ROW_HEIGHT);
        r->FillRect(x, y + ROW_HEIGHT - 1, ROW_WIDTH, 1);
    };
    for (std::size_t i = 0; i < m_entries.size(); ++i) {
        const CMiniSelectionEntry& e = *m_entries[i];
        const int top = static_cast<int>(i) * ROW_HEIGHT;
        frame(o.x, o.y + top, 0xFF000000u, 0xFF808080u);
        // Leaving the drawable keeps m_hovered, so m_inside is what hides the highlight. It is
        // drawn after the normal frame and covers it.
        if (static_cast<int>(i) == m_hovered && m_inside)
            frame(o.x, o.y + top, highlightColour, highlightColour);
        data->SetConstantColor(0xFFFFFFFFu);
        // x is the left edge for the next item. With a kind icon 20 wide and a number icon 12
        // wide, the number is drawn at 21 and the name at 33; with neither, the name starts at 0.
        int x = 0;
        if (e.kind < 7) {
            const NSeaMap::SPagePart& icon = m_kinds[e.kind];
            icon.Draw(data, 1, top + 1);
            x = icon.width;
        }
        if (e.group >= 1 && e.group <= 10) {
            const NSeaMap::SPagePart& icon = m_numbers[std::size_t(e.group - 1)];
            icon.Draw(data, x + 1, top + 1);
            x += icon.width + 1;
        }
        if (m_font) {
            const NVelLib::CRect size = NSeaMap::TextSize(m_font, e.name);
            m_font->DrawTextA(data, e.name.c_str(), NVelLib::CPoint(x, top + size.Height()), textColour, false);
        }
    }
}
