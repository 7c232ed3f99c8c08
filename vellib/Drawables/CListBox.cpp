/*
 * Keeps a grid of child drawables under an optional header row, scrolls it with two sliders,
 * loads, saves and copies it, and holds a second grid of templates to clone cells from. Cells are
 * children of m_filter, headers and sliders children of the box, and templates have no parent.
 * Changes to the grid or the scroll offset mostly just set LB_SIZES or LB_CHANGED; the next OnDraw
 * then runs calcPos, which measures, places and shows or hides the cells and records the visible
 * rows in m_visible. The filters must exist before cells are made, and the slots are emptied
 * before their drawables are destroyed, because destroying may run handlers.
 */
#include "Drawables/CListBox.h"

#include "Drawables/CListBoxCloning.h"
#include "Drawables/CSlider.h"
#include "Drawables/CWidgetRecord.h"
#include "Drawables/ListBoxLog.h"
#include "Src/CDrawableFactory.h"
#include "Src/CLogger.h"
#include "Src/CVantorraClient.h"
#include "Src/CVelFile.h"
#include "Src/VelLibConstants.h"
#include "Src/VelLibGlobals.h"

#include <algorithm>
#include <cstdlib>
#include <memory>

namespace NVelLib {

namespace {
constexpr const char* kFilterType = "CListboxFilter";
constexpr const char* kFilter2Type = "CListboxFilter2";

// A file's grid may not be larger than this (the pointers of the slots alone would otherwise
// take what the counts ask for).
constexpr std::int32_t kMaxColumns = 256;
constexpr std::int32_t kMaxRows = 65536;
// The two limits above still allow 256 * 65536 = 16777216 slots, so the product has its own cap of
// 1048576. At 256 columns that leaves room for 4096 rows.
constexpr std::int64_t kMaxSlots = 1 << 20;

using NListBoxLog::Error;
using NListBoxLog::ErrorText;
using NListBoxLog::kSource;
using NListBoxLog::Warning;
using NListBoxLog::WarningText;

// The absolute value keeps the size positive for a rectangle whose edges are swapped.
int WidthOf(const CDrawable* d)
{
    const CRect& r = d->Rect();
    return std::abs(r.right - r.left);
}

int HeightOf(const CDrawable* d)
{
    const CRect& r = d->Rect();
    return std::abs(r.bottom - r.top);
}

// Empty slots are skipped, so a row without drawables has height 0.
int Tallest(const CListBox::row& r)
{
    int h = 0;
    for (const CDrawable* d : r.cells)
        if (d)
            h = std::max(h, HeightOf(d));
    return h;
}

// Zero is accepted for either count, so an empty grid can be loaded. Negative counts are refused
// here, whereas SetLayout would quietly turn them into 0.
bool GridFits(std::int32_t columns, std::int32_t rows)
{
    return columns >= 0 && rows >= 0 && columns <= kMaxColumns && rows <= kMaxRows &&
           static_cast<std::int64_t>(columns) * rows <= kMaxSlots;
}

}  // namespace

CListBox::CListBox(const std::string& name, CObject* parent, int id) : CDrawable(name, parent, id)
{
}

CListBox::~CListBox()
{
    // Has to come first, while m_filter2 and the context can still be used to take the filter off
    // the client.
    RemoveWheelFilter();
    // The filters outlive this body (they go with the children) and may still see events of
    // dying cells: they forget the box first.
    if (m_filter)
        m_filter->m_box = nullptr;
    if (m_filter2)
        m_filter2->m_box = nullptr;
    // Both slots capture this box, and the slider outlives this body as a child, so the
    // connections are cut before the members go.
    m_vslValue.disconnect();
    m_vslDragEnd.disconnect();
    // Nothing else would delete the templates, since they have no parent to go with.
    CleanTemplates();
    m_templates.clear();
    // Cells, headers, sliders and filters go with the children; the grids forget them first.
    m_cells.clear();
    m_header.cells.clear();
}

const std::string& CListBox::ClassName() const
{
    return ClassNames::CListBox;
}

// Destroys in one of two ways: a created drawable with a client is hidden and handed to Destroy,
// another one is deleted on the spot. One already marked destroyed is left alone by both branches.
// After the call the pointer must not be used, whichever way was taken.
void CListBox::Kill(CDrawable* d)
{
    if (!d)
        return;
    if (d->IsCreated() && !d->IsDestroyed() && d->Context().Get()) {
        // The window manager deletes it at its next frame: the drawable may be the one whose
        // event is being handled right now.
        d->Show(false);
        d->Destroy();
        return;
    }
    if (!d->IsDestroyed())
        delete d;
}

// Null entries are allowed, as Kill ignores them; RemoveRow relies on this and passes a row's
// slots as they are. Callers take the pointers out of the grid first, so a handler run by
// Show(false) finds no doomed cell there.
void CListBox::KillAll(const std::vector<CDrawable*>& doomed)
{
    for (CDrawable* d : doomed)
        Kill(d);
}

// Empties the slot and collects what it held, without destroying it yet. The caller passes the
// list to KillAll once the grid is consistent again.
void CListBox::Take(CDrawable*& slot, std::vector<CDrawable*>& doomed)
{
    if (slot)
        doomed.push_back(slot);
    slot = nullptr;
}

// The slot is emptied before Kill, so code run by the hiding or destruction can't reach the old
// drawable through the grid.
void CListBox::Replace(CDrawable*& slot)
{
    CDrawable* old = slot;
    slot = nullptr;
    Kill(old);
}

// ---- grid ---------------------------------------------------------------------------------

int CListBox::ColumnCount() const
{
    // Row 0 speaks for the whole grid. With no rows the header remembers the count: after
    // SetLayout(3, 0, ...) this gives 3, and InsertRow then makes a row of three slots.
    return static_cast<int>(m_cells.empty() ? m_header.cells.size() : m_cells[0].cells.size());
}

CDrawable* CListBox::Entry(int column, int r) const
{
    // Null means either a position outside the grid or an empty slot; callers that need to tell
    // them apart must check the range themselves.
    if (r < 0 || r >= RowCount() || column < 0 || column >= static_cast<int>(m_cells[r].cells.size()))
        return nullptr;
    return m_cells[r].cells[column];
}

CDrawable* CListBox::Header(int column) const
{
    if (column < 0 || column >= static_cast<int>(m_header.cells.size()))
        return nullptr;
    return m_header.cells[column];
}

CDrawable* CListBox::TEntry(int column, int r) const
{
    if (r < 0 || r >= TemplateRowCount() || column < 0 || column >= static_cast<int>(m_templates[r].cells.size()))
        return nullptr;
    return m_templates[r].cells[column];
}

int CListBox::RowHeight(int r) const
{
    return r >= 0 && r < RowCount() ? m_cells[r].height : 0;
}

int CListBox::ColumnWidth(int column) const
{
    return column >= 0 && column < static_cast<int>(m_widths.size()) ? m_widths[column] : 0;
}

// Destroys the present cells and headers, then builds empty slots of the new size. Negative counts
// become 0. Widths start at 0 and are filled in by calcCW; ERR(1) stands for success here and in
// the other grid calls.
const CListBox::ERR CListBox::SetLayout(int columns, int rows, bool header, bool)
{
    ResetLayout();
    columns = std::max(columns, 0);
    rows = std::max(rows, 0);
    m_cells.assign(static_cast<std::size_t>(rows), row{});
    for (row& r : m_cells)
        r.cells.assign(static_cast<std::size_t>(columns), nullptr);
    m_header.cells.assign(static_cast<std::size_t>(columns), nullptr);
    m_widths.assign(static_cast<std::size_t>(columns), 0);
    if (header)
        m_flags |= LB_HEADER | LB_CHANGED;
    return ERR(1);
}

void CListBox::ResetLayout()
{
    // Rows are taken from the end, so no remaining row has to move. RemoveRow also destroys the
    // cells.
    while (!m_cells.empty())
        RemoveRow(RowCount() - 1);
    m_widths.clear();
    // The header drawables go but their slots stay, so with the rows gone ColumnCount still gives
    // the old number until SetLayout assigns the new one.
    for (CDrawable*& d : m_header.cells)
        Replace(d);
    m_scroll = CPoint(0, 0);
    m_visible = CPoint(0, 0);
    m_snap = 0;
    m_flags |= LB_SIZES;
}

const CListBox::ERR CListBox::InsertColumn(int index, int width)
{
    const int count = ColumnCount();
    // An index equal to the count appends: with 3 columns, 0 to 3 are accepted and 4 is refused
    // with -2.
    if (index != 0 && (index < 1 || index > count)) {
        Error(250, 17u, GetName(), index, count);
        return ERR(-2);
    }
    // The width list, the rows and the header are separate vectors, so the index is clamped to the
    // length of each; a shorter one gets the new slot at its end instead of an iterator past it.
    m_widths.insert(m_widths.begin() + std::min<std::size_t>(index, m_widths.size()), width);
    for (row& r : m_cells)
        r.cells.insert(r.cells.begin() + std::min<std::size_t>(index, r.cells.size()), nullptr);
    m_header.cells.insert(m_header.cells.begin() + std::min<std::size_t>(index, m_header.cells.size()), nullptr);
    m_flags |= LB_SIZES;
    return ERR(1);
}

const CListBox::ERR CListBox::RemoveColumn(int index)
{
    const int count = ColumnCount();
    if (index < 0 || index >= count) {
        Error(270, 18u, GetName(), index, count);
        return ERR(-1);
    }
    const auto at = static_cast<std::size_t>(index);
    // The column is first erased from the rows, the header and the widths, and only then are its
    // drawables destroyed. A handler that runs during KillAll so sees a grid whose parts agree on
    // the column count.
    std::vector<CDrawable*> doomed;
    for (row& r : m_cells)
        if (at < r.cells.size()) {
            doomed.push_back(r.cells[at]);
            r.cells.erase(r.cells.begin() + static_cast<std::ptrdiff_t>(at));
        }
    if (at < m_header.cells.size()) {
        doomed.push_back(m_header.cells[at]);
        m_header.cells.erase(m_header.cells.begin() + static_cast<std::ptrdiff_t>(at));
    }
    if (at < m_widths.size())
        m_widths.erase(m_widths.begin() + static_cast<std::ptrdiff_t>(at));
    m_flags |= LB_SIZES;
    KillAll(doomed);
    return ERR(1);
}

const CListBox::ERR CListBox::InsertRow(int index, int height)
{
    // An index outside 0..row count is the caller's error: refused like a row to remove.
    if (index < 0 || index > RowCount()) {
        Error(290, 19u, GetName(), index, RowCount());
        return ERR(-3);
    }
    row r;
    // Sized before the insert, because ColumnCount reads row 0, and that is this very row once it
    // is inserted at index 0.
    r.cells.assign(static_cast<std::size_t>(ColumnCount()), nullptr);
    // This height holds until the next calcRH, which replaces it with the height of the tallest
    // cell; calcPos calls that for the rows it places.
    r.height = height;
    m_cells.insert(m_cells.begin() + index, std::move(r));
    m_flags |= LB_SIZES;
    return ERR(1);
}

const CListBox::ERR CListBox::RemoveRow(int index)
{
    if (index < 0 || index >= RowCount()) {
        Error(300, 19u, GetName(), index, RowCount());
        return ERR(-3);
    }
    // The slots are moved out before the row is erased, so the pointers survive for KillAll while
    // the grid no longer holds them.
    const std::vector<CDrawable*> doomed = std::move(m_cells[index].cells);
    m_cells.erase(m_cells.begin() + index);
    m_flags |= LB_SIZES;
    KillAll(doomed);
    return ERR(1);
}

// Destroys the cells of the row but keeps the row and its empty slots, so the indexes of the other
// rows don't change, unlike with RemoveRow.
const CListBox::ERR CListBox::CleanRow(int index)
{
    if (index < 0 || index >= RowCount()) {
        Error(310, 21u, GetName(), index, RowCount());
        return ERR(-4);
    }
    std::vector<CDrawable*> doomed;
    for (CDrawable*& d : m_cells[index].cells)
        Take(d, doomed);
    m_flags |= LB_SIZES;
    KillAll(doomed);
    return ERR(1);
}

// Empties the column in the rows only: the header cell and the column itself stay.
const CListBox::ERR CListBox::CleanColumn(int index)
{
    if (index < 0 || index >= ColumnCount()) {
        Error(320, 20u, GetName(), index, ColumnCount());
        return ERR(-4);
    }
    std::vector<CDrawable*> doomed;
    for (row& r : m_cells)
        if (static_cast<std::size_t>(index) < r.cells.size())
            Take(r.cells[index], doomed);
    m_flags |= LB_SIZES;
    KillAll(doomed);
    return ERR(1);
}

// Empties the header, cell and template slots while the row and column counts stay. With destroy
// false nothing here deletes what the slots held.
void CListBox::Clean(bool destroy)
{
    std::vector<CDrawable*> doomed;
    // The header can have more slots than row 0, so the larger count is walked and each vector is
    // checked for its own length.
    const int columns = static_cast<int>(std::max(m_header.cells.size(), static_cast<std::size_t>(ColumnCount())));
    for (int c = 0; c < columns; ++c) {
        if (static_cast<std::size_t>(c) < m_header.cells.size())
            Take(m_header.cells[c], doomed);
        for (row& r : m_cells)
            if (static_cast<std::size_t>(c) < r.cells.size())
                Take(r.cells[c], doomed);
    }
    // Templates have no parent and are never created: destroying them is deleting them.
    for (row& r : m_templates)
        for (CDrawable*& d : r.cells)
            Take(d, doomed);
    if (destroy)
        KillAll(doomed);
}

// On success the grid takes over the drawable and destroys the one it replaces. On failure nothing
// has changed and the drawable stays with the caller: -6 for a position outside the grid, -5 for
// null, -9 for a parent other than m_filter.
const CListBox::ERR CListBox::SetEntry(int column, int r, CDrawable* d)
{
    if (column < 0 || column >= ColumnCount()) {
        Error(340, 28u, GetName(), column, ColumnCount());
        return ERR(-6);
    }
    if (r < 0 || r >= RowCount()) {
        Error(345, 27u, GetName(), r, RowCount());
        return ERR(-6);
    }
    if (!d) {
        Error(350, 26u, GetName(), column, r);
        return ERR(-5);
    }
    if (d->GetParent() != m_filter || !m_filter) {
        WarningText(355, "Listbox Filter is not parent of DWB. Create it using Listbox->Filter() as parent.\"n");
        return ERR(-9);
    }
    CDrawable* old = m_cells[r].cells[column];
    m_cells[r].cells[column] = d;
    // Must be set before calcCW, which otherwise returns the stored width without looking at the
    // new cell.
    m_flags |= LB_SIZES;
    calcRH(r);
    calcCW(column);
    // The cell it replaces is the list box's own: it is destroyed, not left behind.
    if (old && old != d)
        Kill(old);
    return ERR(1);
}

// Headers must be children of the box itself, where cells must be children of m_filter. A bad
// column or a null drawable is refused without a log entry.
const CListBox::ERR CListBox::SetHeader(int column, CDrawable* d)
{
    if (column < 0 || column >= ColumnCount() || column >= static_cast<int>(m_header.cells.size()))
        return ERR(-2);
    if (!d)
        return ERR(-5);
    if (d->GetParent() != this) {
        WarningText(375, "Listbox is not parent of DWB. Create it using Listbox as parent.\"n");
        return ERR(-9);
    }
    CDrawable* old = m_header.cells[column];
    m_header.cells[column] = d;
    m_flags |= LB_SIZES;
    // Gives 0 as long as LB_HEADER is not set, so a header cell can be put in place before the
    // header is switched on.
    calcHH();
    if (old && old != d)
        Kill(old);
    return ERR(1);
}

// Puts the cells in one by one through SetEntry and stops at the first error. Cells set before it
// stay replaced and the row's value is not taken over. A null cell counts as such an error (-5),
// so the given row must be filled without gaps.
const CListBox::ERR CListBox::SetRow(int index, const row& r)
{
    if (index < 0 || index >= RowCount()) {
        Error(390, 27u, GetName(), index, RowCount());
        return ERR(-6);
    }
    m_cells[index].height = r.height;
    // The cells already in the row are stretched to the new height first, keeping their widths;
    // the new cells come in with the size they have.
    for (CDrawable* d : m_cells[index].cells)
        if (d)
            d->SetSize(WidthOf(d), r.height);
    m_flags |= LB_CHANGED;
    for (std::size_t i = 0; i < r.cells.size(); ++i) {
        const ERR e = SetEntry(static_cast<int>(i), index, r.cells[i]);
        if (!(e == 1))
            return e;
    }
    m_cells[index].value = r.value;
    return ERR(1);
}

// Gives the position as x = column, y = row, or (-1, -1) for null or a drawable that isn't a cell.
// It compares addresses only, which lets calcPos ask about a pointer from its snapshot before
// using it.
CPoint CListBox::findElement(CObject* o) const
{
    for (std::size_t r = 0; r < m_cells.size(); ++r)
        for (std::size_t c = 0; c < m_cells[r].cells.size(); ++c)
            if (o && m_cells[r].cells[c] == o)
                return CPoint(static_cast<int>(c), static_cast<int>(r));
    return CPoint(-1, -1);
}

int CListBox::GetCount() const
{
    int n = 0;
    for (const row& r : m_cells)
        n += static_cast<int>(std::count_if(r.cells.begin(), r.cells.end(), [](CDrawable* d) { return d != nullptr; }));
    return n;
}

// ---- sizes ---------------------------------------------------------------------------------

int CListBox::calcHH()
{
    // A height of 0 is also the sign by which calcPos hides the header cells.
    m_header.height = (m_flags & LB_HEADER) ? Tallest(m_header) : 0;
    return m_header.height;
}

// Spacing is added after each header and taken off once at the end: widths 40 and 60 with spacing
// 5 give 45 + 65 - 5 = 105. The flag keeps a header without drawables at 0 instead of minus the
// spacing.
int CListBox::calcHW() const
{
    int w = 0;
    bool any = false;
    for (const CDrawable* d : m_header.cells)
        if (d) {
            w += WidthOf(d) + m_colSpacing;
            any = true;
        }
    return any ? w - m_colSpacing : 0;
}

int CListBox::calcCW(int column)
{
    if (column < 0 || column >= static_cast<int>(m_widths.size()))
        return 0;
    // Measuring walks the whole column, so without LB_SIZES the stored width is returned as it is.
    // Code that changes a cell's size or place has to set the flag first, or it gets the old
    // width.
    if (!(m_flags & LB_SIZES))
        return m_widths[column];
    // The header counts like a cell: a header of 50 over cells of 30 and 80 gives 80, and over
    // cells of 30 and 40 it gives 50. A column without drawables becomes 0.
    int w = 0;
    if (const CDrawable* h = Header(column))
        w = WidthOf(h);
    for (const row& r : m_cells)
        if (static_cast<std::size_t>(column) < r.cells.size() && r.cells[column])
            w = std::max(w, WidthOf(r.cells[column]));
    m_widths[column] = w;
    return w;
}

int CListBox::calcRH(int r)
{
    if (r < 0 || r >= RowCount())
        return 0;
    // Unlike calcCW this measures on each call, whatever the flags say.
    m_cells[r].height = Tallest(m_cells[r]);
    return m_cells[r].height;
}

int CListBox::calcRW(int r) const
{
    if (r < 0 || r >= RowCount())
        return 0;
    int w = 0;
    bool any = false;
    for (const CDrawable* d : m_cells[r].cells)
        if (d) {
            w += WidthOf(d) + m_colSpacing;
            any = true;
        }
    return any ? w - m_colSpacing : 0;
}

// Empty slots add neither height nor spacing. Heights 20 and 30 with an empty slot between them
// and spacing 4 give 24 + 34 - 4 = 54, so columns of the same grid can differ.
int CListBox::calcCH(int column) const
{
    int h = 0;
    bool any = false;
    for (const row& r : m_cells)
        if (column >= 0 && static_cast<std::size_t>(column) < r.cells.size() && r.cells[column]) {
            h += HeightOf(r.cells[column]) + m_rowSpacing;
            any = true;
        }
    return any ? h - m_rowSpacing : 0;
}

// The highest column stands for the height of the whole content; CheckVSlider derives the slider
// range from it.
int CListBox::calcMCH() const
{
    int h = 0;
    for (int c = 0; c < ColumnCount(); ++c)
        h = std::max(h, calcCH(c));
    return h;
}

int CListBox::calcMRW() const
{
    int w = 0;
    for (int r = 0; r < RowCount(); ++r)
        w = std::max(w, calcRW(r));
    return w;
}

int CListBox::calcCHex(int from, int to) const
{
    int h = 0;
    // The end row is not included: from 0 to 3 adds up the heights of rows 0, 1 and 2. Ends
    // outside the grid are cut to it.
    for (int r = std::max(from, 0); r < to && r < RowCount(); ++r)
        h += Tallest(m_cells[r]);
    if (to + 1 == RowCount())
        h -= m_rowSpacing;
    return h;
}

void CListBox::RecomputeColumnWidths()
{
    // Forces calcCW to measure; without the flag it would hand back the widths already stored.
    m_flags |= LB_SIZES;
    for (int c = 0; c < static_cast<int>(m_widths.size()); ++c)
        calcCW(c);
}

void CListBox::RecomputeRowHeights(int first, int last)
{
    // The last row is included here, unlike in calcCHex. Indexes outside the grid do no harm, as
    // calcRH ignores them.
    for (int r = first; r <= last; ++r)
        calcRH(r);
}

// ---- layout --------------------------------------------------------------------------------

void CListBox::calcPos()
{
    // Show may run a handler that deletes this box. The token tells so afterwards without touching
    // a member, and the function returns at once when it has expired.
    const std::weak_ptr<void> alive = AliveToken();
    // Here x is the first visible row and y the last one, not a point; -1 means that this pass has
    // not found it.
    m_visible = CPoint(-1, -1);
    const int H = m_header.height;
    // Zero covers both a header that is switched off and one without drawables.
    if (H == 0) {
        for (CDrawable* d : m_header.cells)
            if (d && d->IsVisible())
                d->Show(false);
    } else {
        int x = 0;
        for (std::size_t c = 0; c < m_header.cells.size(); ++c) {
            CDrawable* d = m_header.cells[c];
            if (!d)
                continue;
            d->SetPos(x, 0);
            x += calcCW(static_cast<int>(c)) + m_colSpacing;
            d->Show(true);
            if (alive.expired())
                return;
        }
    }
    int w = 0, h = 0;
    Size(w, h);
    const int S = m_rowSpacing;
    // Row 0 starts right below the header and moves up by the scroll offset, so rows scrolled away
    // get positions above the header's lower edge.
    int y = H - m_scroll.y;
    for (int r = 0; r < RowCount(); ++r) {
        const int rh = calcRH(r);
        // The last visible row is the first one whose end, spacing included, reaches the bottom.
        // With a box height of 100, a header of 20, rows of 30 and spacing 2, the rows start at
        // 20, 52 and 84; 84 + 32 = 116 passes 100, so it is row 2.
        if (y <= h && m_visible.y == -1 && y + rh + S >= h)
            m_visible.y = r;
        int x = -m_scroll.x;
        for (std::size_t c = 0; c < m_cells[r].cells.size(); ++c) {
            if (CDrawable* d = m_cells[r].cells[c])
                d->SetPos(x, y);
            x += calcCW(static_cast<int>(c)) + m_colSpacing;
        }
        y += rh + S;
        // The first visible row is the first whose end, spacing included, lies below the header.
        if (y > H && m_visible.x == -1) {
            m_visible.x = r;
            const int t = y - H - rh;
            // The offset that aligns the nearer row edge with the header. With header 20, rows of
            // 30 and spacing 2, a scroll of 10 gives t = -8, within half a row, so the snap is -10
            // and leads back to 0. A scroll of 20 gives t = -18, so the snap is 12 and leads to
            // 32, the start of row 1.
            m_snap = (-t <= rh / 2) ? t - S : t + rh;
        }
    }
    // Without a first row found the range starts at row 0; without a last one, when the rows end
    // above the bottom, it runs to the last row.
    const int first = m_visible.x == -1 ? 0 : m_visible.x;
    const int last = m_visible.y == -1 ? RowCount() - 1 : m_visible.y;
    // Showing a cell may run a handler: walk a snapshot and stop when the box is gone.
    std::vector<std::pair<CDrawable*, bool>> shows;
    for (int r = 0; r < RowCount(); ++r)
        for (CDrawable* d : m_cells[r].cells)
            if (d)
                shows.emplace_back(d, r >= first && r <= last);
    for (const auto& [d, show] : shows) {
        if (alive.expired())
            return;
        // An earlier handler may have removed this cell, so it is looked up in the grid before it
        // is dereferenced; the order of the two tests matters. Cells already in the wanted state
        // are skipped, which spares needless handlers.
        if (findElement(d).x != -1 && d->IsVisible() != show)
            d->Show(show);
    }
}

// ---- load and save -------------------------------------------------------------------------

bool CListBox::initFilter()
{
    // Can be called again at no cost: once both filters exist nothing is made anew, and after a
    // partial failure only the absent one is tried.
    if (m_filter && m_filter2)
        return true;
    if (!g_pDrawableFab)
        return false;
    // The types are registered by the first list box that needs them; later ones find them in the
    // factory. A failed registration is only logged, as the result depends on whether both filters
    // exist at the end.
    if (g_pDrawableFab->StringToTypeId(kFilterType) == TYPEID_INVALID &&
        !g_pDrawableFab->RegisterType(kFilterType, g_pDrawableFab->NextTypeId(), nullptr, &filter::CreateRaw))
        ErrorText(500, "(%s): couldn't create listbox filter!\n", GetName());
    if (g_pDrawableFab->StringToTypeId(kFilter2Type) == TYPEID_INVALID &&
        !g_pDrawableFab->RegisterType(kFilter2Type, g_pDrawableFab->NextTypeId(), nullptr, &filter2::CreateRaw))
        ErrorText(505, "(%s): couldn't create listbox filter2!\n", GetName());
    if (!m_filter)
        m_filter =
            dynamic_cast<filter*>(g_pDrawableFab->CreateTypeRaw(kFilterType, (GetName() + "_filter").c_str(), this));
    if (!m_filter2)
        m_filter2 =
            dynamic_cast<filter2*>(g_pDrawableFab->CreateTypeRaw(kFilter2Type, (GetName() + "_filter2").c_str(), this));
    int w = 0, h = 0;
    Size(w, h);
    // Both filters cover the whole box; OnResize keeps them at its size.
    for (CDrawable* f : {static_cast<CDrawable*>(m_filter), static_cast<CDrawable*>(m_filter2)})
        if (f)
            f->SetSize(w, h);
    return m_filter && m_filter2;
}

void CListBox::DestroySliders()
{
    // The connections are cut before the sliders are deleted. The pointers are then null, which
    // the other methods check before using a slider.
    m_vslValue.disconnect();
    m_vslDragEnd.disconnect();
    delete m_vslider;
    delete m_hslider;
    m_vslider = m_hslider = nullptr;
}

bool CListBox::LoadProperties(CVelFile& file)
{
    if (!CDrawable::LoadProperties(file))
        return false;
    // The filter must be there before the cells are read, because they are created as its
    // children.
    if (!initFilter())
        return false;
    const std::uint32_t version = file.Version().value;
    // Versions below 5 are refused. Versions 5 to 7 take the old path below: they carry their own
    // template grid size and no horizontal slider.
    if (version < 5)
        return false;
    const bool old = version < 8;
    bool result = true;
    // Common exit for a broken record or an exception while reading. Cells already built stay in
    // the box and go with it when the caller drops it.
    auto failed = [&]() {
        DestroySliders();
        ErrorText(530, "(%s): loadproperties failed!\n", GetName());
        return false;
    };
    try {
        CWidgetRecord rec(RecordSize);
        if (!rec.Read(file, GetName(), kSource, 520))
            return failed();
        const std::int32_t columns = rec.I32(8), rows = rec.I32(12);
        // From version 8 on the template grid has the size of the cell grid, as SaveProperties
        // writes it.
        const std::int32_t tcolumns = old ? rec.I32(20) : columns, trows = old ? rec.I32(24) : rows;
        const std::int32_t cellCount = rec.I32(48), templateCount = rec.I32(52);
        // Counts beyond what a list box can hold are refused before anything is built.
        if (!GridFits(columns, rows) || !GridFits(tcolumns, trows) || cellCount < 0 || templateCount < 0)
            return failed();
        m_colSpacing = rec.I32(32);
        m_rowSpacing = rec.I32(36);
        m_opaque = rec.I32(44);
        SetLayout(columns, rows, (rec.U32(40) & LB_HEADER) != 0, false);
        SetTLayout(tcolumns, trows);
        // Comes after SetLayout, whose flag changes would otherwise be mixed into the saved ones.
        // LB_SIZES is forced so the widths get measured, and an LB_CHANGED already set is kept.
        m_flags = rec.U32(40) | LB_SIZES | (m_flags & LB_CHANGED);
        for (std::int32_t i = 0; i < cellCount; ++i) {
            std::int32_t c = 0, r = 0;
            file >> c >> r;
            CDrawable* d = CreateChild(m_filter, file);
            if (!d) {
                Error(545, 15u, GetName(), c, r);
                continue;
            }
            if (r < 0 || r >= RowCount() || c < 0 || c >= ColumnCount()) {
                // A position outside the grid has no slot to fill.
                Error(550, 15u, GetName(), c, r);
                // Without a slot nothing would refer to it, yet it would live on as a child of the
                // filter.
                delete d;
                continue;
            }
            // The first cell read for a position wins; a later duplicate is deleted.
            if (m_cells[r].cells[c]) {
                ErrorText(555, "(%s): dst entry[%d][%d] already exist!\n", GetName(), c, r);
                delete d;
                continue;
            }
            m_cells[r].cells[c] = d;
            if (old) {
                m_widths[c] = WidthOf(d);
                m_flags |= LB_CHANGED;
            }
        }
        for (std::int32_t i = 0; i < templateCount; ++i) {
            std::int32_t c = 0, r = 0;
            file >> c >> r;
            CDrawable* d = CreateChild(nullptr, file);
            if (!d) {
                Error(570, 15u, GetName(), c, r);
                continue;
            }
            // The loaded template is only the source for a copy and is deleted at the end of each
            // pass, also when the pass is cut short by continue.
            std::unique_ptr<CDrawable> loaded(d);
            if (r < 0 || r >= TemplateRowCount() || c < 0 || c >= static_cast<int>(m_templates[r].cells.size())) {
                Error(575, 16u, GetName(), c, r);
                continue;
            }
            if (m_templates[r].cells[c]) {
                ErrorText(580,
                          old ? "(%s): dst template[%d][%d] already exist!\n"
                              : "(%s): dst template[%d][%d] already exist, i kill it!\n",
                          GetName(), c, r);
                continue;
            }
            // The position is part of the name, column first: a box named "list" gives
            // "list_template[2][0]" for column 2, row 0.
            const std::string copyName = GetName() + "_template[" + std::to_string(c) + "][" + std::to_string(r) + "]";
            CDrawable* copy = g_pDrawableFab->CreateTypeCopy(d->ClassName().c_str(), copyName.c_str(), nullptr, d);
            if (!copy)
                Error(590, 16u, GetName(), c, r);
            else
                m_templates[r].cells[c] = copy;
        }
        // The sliders follow the templates in the file, vertical before horizontal. If one fails
        // the load still goes on to the measuring below, but reports false.
        m_vslider = CreateChildOf<CSlider>(this, file);
        if (!m_vslider) {
            if (old)
                Error(600, 13u, GetName());
            else
                ErrorText(600, "(%s): Couldn't create vertical Slider!\n", GetName());
            result = false;
        }
        if (old)
            m_hslider = static_cast<CSlider*>(CSlider::CreateDrawableRaw(GetName() + "_hsl", this));
        else
            m_hslider = CreateChildOf<CSlider>(this, file);
        if (!m_hslider) {
            ErrorText(610,
                      old ? "(%s): Couldn't create Listbox Element HSlider!\n"
                          : "(%s): Couldn't create horizontal Slider!\n",
                      GetName());
            result = false;
        }
    } catch (const NOrvane::CException&) {
        return failed();
    }
    // Measured only now, when the cells and the saved flags are in place; calcHH depends on
    // LB_HEADER.
    calcHH();
    for (int r = 0; r < RowCount(); ++r)
        calcRH(r);
    m_flags |= LB_SIZES;
    for (int c = 0; c < ColumnCount(); ++c)
        calcCW(c);
    for (int r = 0; r < TemplateRowCount(); ++r)
        calcTH(r);
    return result;
}

bool CListBox::SaveProperties(CVelFile& file)
{

    // Both sliders are needed, because LoadProperties expects both in the file.
    if (!CDrawable::SaveProperties(file) || !g_pDrawableFab || !m_vslider || !m_hslider)
        return false;
    const int columns = ColumnCount(), rows = RowCount();
    // The file gives the template grid the cell grid's size: templates outside it are left out.
    std::vector<std::pair<CPoint, CDrawable*>> cells, templates;
    // The entries are collected first, as their number goes into the record that is written ahead
    // of them.
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < columns; ++c)
            if (CDrawable* d = Entry(c, r))
                cells.emplace_back(CPoint(c, r), d);
    for (int r = 0; r < std::min(rows, TemplateRowCount()); ++r)
        for (int c = 0; c < columns; ++c)
            if (CDrawable* d = TEntry(c, r))
                templates.emplace_back(CPoint(c, r), d);
    CWidgetRecord rec(RecordSize);
    rec.I32(8, columns);
    rec.I32(12, rows);
    rec.I32(20, columns);
    rec.I32(24, rows);
    rec.I32(32, m_colSpacing);
    rec.I32(36, m_rowSpacing);
    rec.U32(40, m_flags);
    rec.I32(44, m_opaque);
    rec.I32(48, static_cast<std::int32_t>(cells.size()));
    rec.I32(52, static_cast<std::int32_t>(templates.size()));
    if (!rec.Write(file, GetName(), kSource, 650))
        return false;
    try {
        // Cells before templates, and column, row, drawable for each entry: the order in which
        // LoadProperties reads them back.
        for (const auto* list : {&cells, &templates})
            for (const auto& [p, d] : *list) {
                file << std::int32_t(p.x) << std::int32_t(p.y);
                if (!g_pDrawableFab->SaveType(d->ClassName().c_str(), d, file))
                    return false;
            }
        return g_pDrawableFab->SaveType(m_vslider->ClassName().c_str(), m_vslider, file) &&
               g_pDrawableFab->SaveType(m_hslider->ClassName().c_str(), m_hslider, file);
    } catch (const NOrvane::CException&) {
        return false;
    }
}

CDrawable* CListBox::CreateDrawable(const std::string& name, CObject* parent, CVelFile& file)
{
    // Owned here until the load succeeds, so a failed one deletes the box together with what it
    // has built so far.
    std::unique_ptr<CListBox> box(new CListBox(name, parent, ID_NONE));
    if (!box->LoadProperties(file)) {
        ErrorText(700, "(%s): Can't load Listbox Properties!\n", name);
        return nullptr;
    }
    box->Initialized(true);
    return box.release();
}

// Builds an empty box without a file: filters first, then two raw sliders as children of the box,
// whose names add _vsl and _hsl to its own.
CDrawable* CListBox::CreateDrawableRaw(const std::string& name, CObject* parent)
{
    std::unique_ptr<CListBox> box(new CListBox(name, parent, ID_NONE));
    if (!box->initFilter()) {
        ErrorText(720, "(%s): Couldn't create Listbox filter!\n", name);
        Error(722, 14u, name);
        return nullptr;
    }
    // A raw slider is always made (only memory running out stops it, and that throws).
    box->m_vslider = static_cast<CSlider*>(CSlider::CreateDrawableRaw(name + "_vsl", box.get()));
    box->m_hslider = static_cast<CSlider*>(CSlider::CreateDrawableRaw(name + "_hsl", box.get()));
    box->Initialized(true);
    return box.release();
}

// ---- copy ----------------------------------------------------------------------------------

void CListBox::Copy(CDrawable* target) const
{
    CDrawable::Copy(target);
    auto* t = dynamic_cast<CListBox*>(target);
    // A target of another class gets the base part only, and copying a box onto itself stops here,
    // before Clean would destroy its own cells.
    if (!t || t == this)
        return;
    t->Clean(true);
    t->SetLayout(ColumnCount(), RowCount(), (m_flags & LB_HEADER) != 0, false);
    t->SetTLayout(m_templates.empty() ? 0 : static_cast<int>(m_templates[0].cells.size()), TemplateRowCount());
    // Must follow SetLayout, which sets the widths to 0.
    t->m_widths = m_widths;
    t->m_opaque = m_opaque;
    t->m_colSpacing = m_colSpacing;
    t->m_rowSpacing = m_rowSpacing;
    // Must follow SetLayout too, and come before calcHH below, which reads LB_HEADER from these
    // flags.
    t->m_flags = m_flags;
    if (m_vslider && t->m_vslider)
        m_vslider->Copy(t->m_vslider);
    if (m_hslider && t->m_hslider)
        m_hslider->Copy(t->m_hslider);
    // Both grids of the target have their size by now, so there are slots to copy into.
    CListBoxCloning(*t).CopyCells(*this);
    t->calcHH();
    for (int r = 0; r < t->RowCount(); ++r)
        t->calcRH(r);
    t->m_flags |= LB_CHANGED;
}

// ---- templates and cloning -----------------------------------------------------------------

const CListBox::ERR CListBox::SetTLayout(int columns, int rows)
{
    // The old templates are destroyed first; the assign below would just drop their pointers, and
    // no parent would delete them.
    ResetTLayout();
    m_templates.assign(static_cast<std::size_t>(std::max(rows, 0)), row{});
    for (row& r : m_templates)
        r.cells.assign(static_cast<std::size_t>(std::max(columns, 0)), nullptr);
    return ERR(1);
}

void CListBox::ResetTLayout()
{
    CleanTemplates();
    m_templates.clear();
    m_flags |= LB_SIZES;
}

const CListBox::ERR CListBox::CleanTemplates()
{
    std::vector<CDrawable*> doomed;
    for (row& r : m_templates)
        for (CDrawable*& d : r.cells)
            Take(d, doomed);
    KillAll(doomed);
    return ERR(1);
}

int CListBox::GetTCount() const
{
    int n = 0;
    for (const row& r : m_templates)
        n += static_cast<int>(std::count_if(r.cells.begin(), r.cells.end(), [](CDrawable* d) { return d != nullptr; }));
    return n;
}

int CListBox::calcTH(int r)
{
    if (r < 0 || r >= TemplateRowCount())
        return 0;
    m_templates[r].height = Tallest(m_templates[r]);
    return m_templates[r].height;
}

int CListBox::TemplateHeight(int r) const
{
    return r >= 0 && r < TemplateRowCount() ? Tallest(m_templates[r]) : 0;
}

void CListBox::TemplateHeight(int r, int height)
{
    if (r >= 0 && r < TemplateRowCount())
        m_templates[r].height = height;
}

const CListBox::ERR CListBox::SetTEntry(int column, int r, CDrawable* d)
{
    // The template calls from here on are passed to a temporary CListBoxCloning that works on this
    // box and is gone when the call returns.
    return CListBoxCloning(*this).SetTEntry(column, r, d);
}

const CListBox::ERR CListBox::CloneTRow(int trow, int first, int last, bool overwrite)
{
    return CListBoxCloning(*this).CloneTRow(trow, first, last, overwrite);
}

const CListBox::ERR CListBox::CloneTRowInsert(int trow, int first, int last)
{
    return CListBoxCloning(*this).CloneTRowInsert(trow, first, last);
}

const CListBox::ERR CListBox::CloneTRowToHeader(int trow, bool overwrite)
{
    return CListBoxCloning(*this).CloneTRowToHeader(trow, overwrite);
}

const CListBox::ERR CListBox::CloneTEntry(int tcolumn, int trow, int column, int r, bool overwrite)
{
    return CListBoxCloning(*this).CloneTEntry(tcolumn, trow, column, r, overwrite);
}

const CListBox::ERR CListBox::CloneTEntryToHeader(int tcolumn, int trow, int column)
{
    return CListBoxCloning(*this).CloneTEntryToHeader(tcolumn, trow, column);
}

// ---- scrolling -----------------------------------------------------------------------------

void CListBox::SetDrawOnSignal()
{
    if (m_filter)
        m_filter->Deferred(true);
}

void CListBox::ShowVSlider(bool show)
{
    if (show) {
        m_flags |= LB_VSLIDER;
        if (m_vslider) {
            // Connected once: a second call replaces the connections instead of doubling them.
            m_vslValue.disconnect();
            m_vslDragEnd.disconnect();
            m_vslValue = m_vslider->sig_value.connect([this](int v) { recieve_vsl_poschange(v); });
            m_vslDragEnd = m_vslider->sig_drag_end.connect([this](int v) { recieve_vsl_enddrag(v); });
            m_vslider->Snap(false);
            m_vslider->Show(true);
        }
    } else {
        // The connections stay in place while the slider is hidden, so a change of its value still
        // scrolls the list.
        m_flags &= ~LB_VSLIDER;
        if (m_vslider)
            m_vslider->Show(false);
    }
    m_flags |= LB_CHANGED;
}

void CListBox::ShowHSlider(bool show)
{
    if (show)
        m_flags |= LB_HSLIDER;
    else {
        m_flags &= ~LB_HSLIDER;
        if (m_hslider)
            m_hslider->Show(false);
    }
    m_flags |= LB_CHANGED;
}

// Only notes the new offset. The cells move at the next OnDraw, so several slider steps between
// two draws cost one layout.
void CListBox::recieve_vsl_poschange(int v)
{
    if (v != m_scroll.y) {
        m_scroll.y = v;
        m_flags |= LB_CHANGED;
    }
}

void CListBox::recieve_vsl_enddrag(int v)
{
    if (v != m_scroll.y)
        m_scroll.y = v;
    if (m_flags & LB_SNAP) {
        // The first calcPos works out m_snap for the place where the drag ended; the second one
        // below lays the cells out at the corrected offset. A single pass would snap by the
        // distance of an earlier position.
        calcPos();
        m_scroll.y += m_snap;
    }
    calcPos();
}

void CListBox::recieve_hsl_poschange(int v)
{
    if (v != m_scroll.x) {
        m_scroll.x = v;
        m_flags |= LB_CHANGED;
    }
}

bool CListBox::CheckVSlider()
{
    if (!m_vslider)
        return false;
    const int content = calcMCH();
    // The range is renewed only while a change is pending, which is why OnDraw calls this before
    // it clears the flags.
    if (m_flags & (LB_CHANGED | LB_SIZES)) {
        int w = 0, h = 0;
        Size(w, h);
        const int R = content + m_header.height - h;
        // The range covers what doesn't fit below the header: content 500, header 20 and box
        // height 200 give 320, so 0 to 319. Content that fits gives 0 to 0.
        m_vslider->Range(0, std::max(R - 1, 0));
        m_vslider->SetValueQuietly(m_vslider->CurVal());
    }
    const int c = m_visible.x == -1 ? content + 1 : (m_visible.x == 0 ? content : content - m_visible.x);
    // About a fiftieth of the content height, but at least 1 so a short list still moves. With row
    // 0 as the first visible row, content 1000 gives 20 and content 30 gives 1.
    const int step = std::max(c / 50, 1);
    m_vslider->ButtonDecStep(step);
    m_vslider->ButtonIncStep(step);
    m_vslider->PageSteps(CPoint(step, step));
    return false;
}

bool CListBox::CheckHSlider()
{
    if (!m_hslider || !(m_flags & LB_SIZES))
        return false;
    int w = 0, h = 0;
    Size(w, h);
    // The range is what the widest row has beyond the box: a row of 300 in a box of 200 gives 0 to
    // 100, and a row that fits gives 0 to 0. A page is one box width.
    m_hslider->Range(0, std::max(calcMRW() - w, 0));
    m_hslider->PageStep(w);
    return true;
}

bool CListBox::ScrollUp(bool test)
{
    // m_visible is read next and is only right after pending changes have been laid out.
    if (m_flags & LB_CHANGED)
        calcPos();
    const int before = m_visible.x;
    // A test only tells whether a row lies above the visible ones; it neither scrolls nor emits.
    if (test)
        return before >= 1;
    const std::weak_ptr<void> alive = AliveToken();
    // With m_stype 0 the slider makes the step and its value signal brings the new offset. With 1
    // the box moves by the height of the row just above and then adjusts the slider.
    if (m_stype == 0) {
        if (m_vslider)
            m_vslider->ScrollDec();
    } else if (m_stype == 1 && before > 0) {
        m_scroll.y -= RowHeight(before - 1);
        m_flags |= LB_CHANGED;
        if (m_vslider)
            m_vslider->SetValueQuietly(m_vslider->CurVal() - 1);
    }
    // Moving the slider may run handlers that delete the box, so its own signal is emitted only if
    // it still lives.
    if (!alive.expired())
        sig_scrolled.emit();
    // Tells whether another step up remains after this one: from row 2 the step leads to row 1,
    // which still has a row above it.
    return before >= 2;
}

bool CListBox::ScrollDown(bool test)
{
    if (m_flags & LB_CHANGED)
        calcPos();
    const int before = m_visible.y;
    const int rows = RowCount();
    if (test)
        return before <= rows - 2;
    const std::weak_ptr<void> alive = AliveToken();
    if (m_stype == 0) {
        if (m_vslider)
            m_vslider->ScrollInc();
    } else if (m_stype == 1 && before >= 0 && before < rows - 1) {
        // Scrolls by the height of the first visible row, so that one leaves at the top; row 0 is
        // taken when none was found.
        m_scroll.y += RowHeight(m_visible.x < 0 ? 0 : m_visible.x);
        m_flags |= LB_CHANGED;
        if (m_vslider)
            m_vslider->SetValueQuietly(m_vslider->CurVal() + 1);
    }
    if (!alive.expired())
        sig_scrolled.emit();
    // Tells whether another step down remains. With 10 rows and row 7 as the last visible one, the
    // step shows row 8 and row 9 is still to come; from row 8 it gives false.
    return before < rows - 2;
}

void CListBox::ScrollBottom()
{
    if (m_flags & LB_CHANGED)
        calcPos();
    // Has to run before Max is read, so that the range matches the present content.
    CheckVSlider();
    const std::weak_ptr<void> alive = AliveToken();
    if (m_vslider)
        m_vslider->CurVal(m_vslider->Max() - m_vslider->Min(), true);
    if (!alive.expired())
        sig_scrolled.emit();
}

void CListBox::ScrollToEntry(int r)
{
    if (m_flags & LB_CHANGED)
        calcPos();
    // A negative row is ignored, though pending changes have been laid out by then. A row past the
    // end scrolls by the height of all rows, as calcCHex stops at the last one.
    if (r < 0)
        return;
    CheckVSlider();
    const std::weak_ptr<void> alive = AliveToken();
    if (m_vslider)
        m_vslider->CurVal(calcCHex(0, r), true);
    if (!alive.expired())
        sig_scrolled.emit();
}

void CListBox::reorder()
{
    // The filters move first, because the cells are then placed relative to their parent, which is
    // m_filter.
    for (CDrawable* f : {static_cast<CDrawable*>(m_filter), static_cast<CDrawable*>(m_filter2)})
        if (f)
            f->ToFront();
    for (int c = 0; c < ColumnCount(); ++c) {
        for (row& r : m_cells)
            if (static_cast<std::size_t>(c) < r.cells.size() && r.cells[c])
                r.cells[c]->InsertAfter(static_cast<CDrawable*>(r.cells[c]->GetParent()));
        if (CDrawable* h = Header(c))
            h->InsertBefore(m_vslider);
    }
}

// ---- events and lifecycle ------------------------------------------------------------------

void CListBox::MsgMouseDown(const CPoint& cell, unsigned)
{
    sig_cell_pressed.emit(cell);
}

void CListBox::MsgMouseOver(const CPoint& cell)
{
    sig_cell_hovered.emit(cell);
}

void CListBox::MsgMouseDoubleClick(const CPoint& cell, unsigned)
{
    sig_cell_dblclicked.emit(cell);
}

void CListBox::MsgMouseLeave()
{
    // Done before the signal, since a handler may delete the box; nothing is touched after the
    // emit.
    RemoveWheelFilter();
    sig_left.emit();
}

void CListBox::InstallWheelFilter()
{
    if (!m_filter2 || m_filter2->m_installed)
        return;
    // Without a client nothing is marked as installed, so a later call can try again. The mark
    // keeps the filter from being installed twice.
    if (CVantorraClient* client = Context().Get()) {
        client->InstallEventFilter(m_filter2);
        m_filter2->m_installed = true;
    }
}

void CListBox::RemoveWheelFilter()
{
    if (!m_filter2 || !m_filter2->m_installed)
        return;
    if (CVantorraClient* client = Context().Get())
        client->RemoveEventFilter(m_filter2);
    // Cleared even when there is no client left to remove it from, so that a later install isn't
    // skipped.
    m_filter2->m_installed = false;
}

void CListBox::OnDraw(CDrawEvent* event)
{
    CDrawable::OnDraw(event);
    // Read before the calls below, so that one value decides about the layout for this whole draw.
    const bool changed = (m_flags & (LB_CHANGED | LB_SIZES)) != 0;
    const std::weak_ptr<void> alive = AliveToken();
    CheckVSlider();
    if (changed && !alive.expired()) {
        calcPos();
        // Cleared only after calcPos, which needs LB_SIZES to measure the columns, and only if no
        // handler has deleted the box meanwhile.
        if (!alive.expired())
            m_flags &= ~(LB_CHANGED | LB_SIZES);
    }
}

void CListBox::OnCreate(CCreateEvent* event)
{
    CDrawable::OnCreate(event);
    ShowHSlider(false);
    // The horizontal slider starts hidden and with no area.
    if (m_hslider) {
        m_hslider->SetPos(0, 0);
        m_hslider->SetSize(0, 0);
        m_hslider->RecalcBounds();
    }
    // Also connects the slider's signals when the box is visible; until ShowVSlider(true) has run,
    // moving the slider doesn't reach the scroll offset.
    ShowVSlider(IsVisible());
}

void CListBox::OnResize(CResizeEvent* event)
{
    CDrawable::OnResize(event);
    for (CDrawable* f : {static_cast<CDrawable*>(m_filter), static_cast<CDrawable*>(m_filter2)})
        if (f)
            f->SetSize(event->X(), event->Y());
}

}  // namespace NVelLib
