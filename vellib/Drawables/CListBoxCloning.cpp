/*
 * Fills a list box's header, cell and template slots with copies made by the drawable factory,
 * working directly on the grids of the box it was given. Templates stay outside the drawable tree,
 * without a parent; the clone operations copy one into a header or cell slot through a single
 * shared step, which also names, parents and shows the clone. The public operations check the
 * template indices first and the target indices second, then empty the slot, clone and recompute
 * sizes. They return 1 when done and a negative code for a refusal, which is also logged. Copying
 * a whole box takes a separate path that keeps the source's names apart from their prefix.
 */
#include "Drawables/CListBoxCloning.h"

#include "Drawables/CListBoxFilters.h"
#include "Drawables/CSlider.h"
#include "Drawables/ListBoxLog.h"
#include "Src/CDrawableFactory.h"

#include <algorithm>
#include <string>
#include <vector>

namespace NVelLib {

namespace {
using NListBoxLog::Error;
using NListBoxLog::Warning;
using NListBoxLog::WarningText;

// The name of a copy: the source's name with its first characters, as many as the source box's
// name has, replaced by the target box's name.
std::string CopyName(const std::string& name, const std::string& from, const std::string& to)
{
    // With from "list" and to "box2", "list_e_3" becomes "box2_e_3". The prefix is cut by length
    // alone and not compared, and the min keeps substr in range when the name is shorter than the
    // prefix, leaving just the new box name.
    return to + name.substr(std::min(name.size(), from.size()));
}
}  // namespace

// The grids of the box must already have their size: whatever lies beyond either box's bounds is
// left out. Slots are assigned without destroying earlier content, so they are expected to be
// empty. A failed copy logs a warning, leaves its slot null and does not stop the rest. Without a
// factory nothing is copied, heights included.
void CListBoxCloning::CopyCells(const CListBox& source)
{
    if (!g_pDrawableFab)
        return;
    auto copyOf = [&](CDrawable* d, CObject* parent) {
        const std::string name = CopyName(d->GetName(), source.GetName(), m_box.GetName());
        return g_pDrawableFab->CreateTypeCopy(d->ClassName().c_str(), name.c_str(), parent, d);
    };
    for (std::size_t c = 0; c < source.m_header.cells.size() && c < m_box.m_header.cells.size(); ++c)
        if (CDrawable* d = source.m_header.cells[c]) {
            if (!(m_box.m_header.cells[c] = copyOf(d, &m_box)))
                Warning(760, 10u, m_box.GetName(), static_cast<int>(c));
        }
    m_box.m_header.height = source.m_header.height;
    for (std::size_t r = 0; r < source.m_cells.size() && r < m_box.m_cells.size(); ++r) {
        for (std::size_t c = 0; c < source.m_cells[r].cells.size() && c < m_box.m_cells[r].cells.size(); ++c)
            if (CDrawable* d = source.m_cells[r].cells[c]) {
                // Cells hang under the cell filter, so it has to exist before this runs; header
                // copies belong to the box itself.
                if (!(m_box.m_cells[r].cells[c] = copyOf(d, m_box.m_filter)))
                    Warning(770, 11u, m_box.GetName(), static_cast<int>(c), static_cast<int>(r));
            }
        m_box.m_cells[r].height = source.m_cells[r].height;
    }
    for (std::size_t r = 0; r < source.m_templates.size() && r < m_box.m_templates.size(); ++r) {
        for (std::size_t c = 0; c < source.m_templates[r].cells.size() && c < m_box.m_templates[r].cells.size(); ++c)
            if (CDrawable* d = source.m_templates[r].cells[c]) {
                // Templates get no parent, the same rule SetTEntry enforces.
                if (!(m_box.m_templates[r].cells[c] = copyOf(d, nullptr)))
                    Warning(780, 11u, m_box.GetName(), static_cast<int>(c), static_cast<int>(r));
            }
        m_box.m_templates[r].height = source.m_templates[r].height;
    }
}

// On success the box owns the drawable and will delete it when the entry is replaced. On a
// negative code nothing has changed and the drawable remains the caller's.
const CListBox::ERR CListBoxCloning::SetTEntry(int column, int r, CDrawable* d)
{
    if (!d) {
        Error(850, 34u, m_box.GetName(), column, r);
        return CListBox::ERR(-5);
    }
    // The row is checked before the column because the column limit is read from that row's own
    // slots.
    if (r < 0 || r >= m_box.TemplateRowCount()) {
        Error(855, 35u, m_box.GetName(), r, m_box.TemplateRowCount());
        return CListBox::ERR(-6);
    }
    if (column < 0 || column >= static_cast<int>(m_box.m_templates[r].cells.size())) {
        Error(860, 36u, m_box.GetName(), column, static_cast<int>(m_box.m_templates[r].cells.size()));
        return CListBox::ERR(-6);
    }
    if (d->GetParent()) {
        WarningText(865, "Listbox Templates may not have a parent. Create it using NULL as parent.\n");
        return CListBox::ERR(-9);
    }
    CDrawable* old = m_box.m_templates[r].cells[column];
    m_box.m_templates[r].cells[column] = d;
    m_box.m_flags |= CListBox::LB_SIZES;
    m_box.calcTH(r);
    // Setting the drawable that is already in the slot must not delete it, hence the comparison.
    if (old && old != d)
        delete old;
    return CListBox::ERR(1);
}

// For a box named "list" with the counter at 3 this gives "list_e_3". The counter moves on only
// after a successful clone, so a failed attempt leaves its number to the next one.
std::string CListBoxCloning::CloneName()
{
    return m_box.GetName() + "_e_" + std::to_string(m_box.m_cloneCounter);
}

// The slot must be empty on entry, since it is overwritten without a look at its content; callers
// run Replace first. On failure it is left as it was, and the counter is unchanged. A cell clone
// needs the cell filter as parent and fails without one.
bool CListBoxCloning::CloneInto(CDrawable* tmpl, CDrawable*& slot, bool header)
{
    CDrawable* parent = header ? static_cast<CDrawable*>(&m_box) : static_cast<CDrawable*>(m_box.m_filter);
    CDrawable* clone = g_pDrawableFab && parent ? g_pDrawableFab->CreateTypeCopy(tmpl->ClassName().c_str(),
                                                                                 CloneName().c_str(), parent, tmpl)
                                                : nullptr;
    if (!clone) {
        Error(890, 22u, m_box.GetName());
        return false;
    }
    slot = clone;
    ++m_box.m_cloneCounter;
    // In a box not yet created the clone is only placed in the tree; creating and showing it here
    // is for clones that join a box already created.
    if (m_box.IsCreated()) {
        clone->Create();
        clone->Show(m_box.IsVisible());
    }
    if (header)
        clone->InsertBefore(m_box.m_vslider);
    else
        clone->InsertAfter(m_box.m_filter);
    // Header clones are watched too, although their parent is the box and not the filter.
    clone->InstallEventFilter(m_box.m_filter);
    return true;
}

// A range with last below first is empty and passes the row checks, so first 0 and last -1 returns
// 1 even on a box without rows. A clone that fails is logged, but the result is still 1.
const CListBox::ERR CListBoxCloning::CloneTRow(int trow, int first, int last, bool overwrite)
{
    if (trow < 0 || trow >= m_box.TemplateRowCount()) {
        Error(910, 23u, m_box.GetName(), trow, m_box.TemplateRowCount());
        return CListBox::ERR(-3);
    }
    if (last >= first && (first < 0 || first >= m_box.RowCount())) {
        Error(915, 24u, m_box.GetName(), first, m_box.RowCount());
        return CListBox::ERR(-4);
    }
    if (last >= first && last >= m_box.RowCount()) {
        Error(920, 25u, m_box.GetName(), last, m_box.RowCount());
        return CListBox::ERR(-4);
    }
    const int columns = m_box.ColumnCount();
    if (columns == 0)
        return CListBox::ERR(1);
    // Template rows may be longer or shorter than the grid; the surplus on either side is left
    // alone.
    const int n = std::min(static_cast<int>(m_box.m_templates[trow].cells.size()), columns);
    bool cloned = false;
    for (int r = first; r <= last; ++r)
        for (int c = 0; c < n; ++c) {
            CDrawable* tmpl = m_box.m_templates[trow].cells[c];
            if (!tmpl) {
                WarningText(930, "templateentry[%i, %i] doesn't exist. skipping!\n", c, r);
                continue;
            }
            CDrawable*& slot = m_box.m_cells[r].cells[c];
            if (slot && !overwrite)
                continue;
            m_box.Replace(slot);
            // The |= evaluates the call for each cell; a short-circuiting || would stop cloning
            // after the first success.
            cloned |= CloneInto(tmpl, slot, false);
        }
    // Sizes are recomputed once for the whole range, and not at all when no slot received a clone.
    if (cloned) {
        m_box.RecomputeColumnWidths();
        m_box.RecomputeRowHeights(first, last);
    }
    return CListBox::ERR(1);
}

// Unlike CloneTRow, an empty box is refused: both ends must name rows that exist before anything
// is inserted.
const CListBox::ERR CListBoxCloning::CloneTRowInsert(int trow, int first, int last)
{
    if (trow < 0 || trow >= m_box.TemplateRowCount()) {
        Error(960, 23u, m_box.GetName(), trow, m_box.TemplateRowCount());
        return CListBox::ERR(-3);
    }
    if (first < 0 || first >= m_box.RowCount()) {
        Error(965, 24u, m_box.GetName(), first, m_box.RowCount());
        return CListBox::ERR(-4);
    }
    if (last < 0 || last >= m_box.RowCount()) {
        Error(970, 25u, m_box.GetName(), last, m_box.RowCount());
        return CListBox::ERR(-4);
    }
    // New rows start with height 0; the recomputation at the end covers them along with the rest
    // of the range.
    for (int i = 0; i < last - first; ++i)
        m_box.InsertRow(first, 0);
    const int columns = m_box.ColumnCount();
    for (int r = first; r <= last; ++r)
        for (int c = 0; c < static_cast<int>(m_box.m_templates[trow].cells.size()); ++c) {
            CDrawable* tmpl = m_box.m_templates[trow].cells[c];
            if (!tmpl) {
                Warning(980, 12u, m_box.GetName(), c, r);
                continue;
            }
            // A template beyond the grid's columns has no slot to go to.
            if (c >= columns)
                continue;
            // A cell already in the slot is the list box's own: destroyed, not left behind.
            m_box.Replace(m_box.m_cells[r].cells[c]);
            CloneInto(tmpl, m_box.m_cells[r].cells[c], false);
        }
    m_box.RecomputeColumnWidths();
    m_box.RecomputeRowHeights(first, last);
    return CListBox::ERR(1);
}

// Slots already filled are kept unless overwrite is set, and null templates are skipped with a
// warning. The sizes are brought up to date even if nothing was cloned.
const CListBox::ERR CListBoxCloning::CloneTRowToHeader(int trow, bool overwrite)
{
    if (trow < 0 || trow >= m_box.TemplateRowCount()) {
        Error(1000, 23u, m_box.GetName(), trow, m_box.TemplateRowCount());
        return CListBox::ERR(-3);
    }
    // A template row longer than the header row clones only what has a header slot.
    const int n = std::min(m_box.m_templates[trow].cells.size(), m_box.m_header.cells.size());
    for (int c = 0; c < n; ++c) {
        CDrawable* tmpl = m_box.m_templates[trow].cells[c];
        if (!tmpl) {
            Warning(1010, 12u, m_box.GetName(), c, trow);
            continue;
        }
        CDrawable*& slot = m_box.m_header.cells[c];
        if (slot && !overwrite)
            continue;
        m_box.Replace(slot);
        CloneInto(tmpl, slot, true);
    }
    m_box.m_flags |= CListBox::LB_SIZES;
    m_box.calcHH();
    m_box.RecomputeColumnWidths();
    return CListBox::ERR(1);
}

// A code of -3 points at the template indices, -4 at the target cell, -5 at an empty template
// entry and -7 at a failed copy. An empty entry is an error here, while the row operations skip
// it.
const CListBox::ERR CListBoxCloning::CloneTEntry(int tcolumn, int trow, int column, int r, bool overwrite)
{
    if (trow < 0 || trow >= m_box.TemplateRowCount()) {
        Error(1040, 23u, m_box.GetName(), trow, m_box.TemplateRowCount());
        return CListBox::ERR(-3);
    }
    const int tcols = static_cast<int>(m_box.m_templates[trow].cells.size());
    if (tcolumn < 0 || tcolumn >= tcols) {
        Error(1045, 31u, m_box.GetName(), tcolumn, tcols);
        return CListBox::ERR(-3);
    }
    if (column < 0 || column >= m_box.ColumnCount()) {
        Error(1050, 32u, m_box.GetName(), column, m_box.ColumnCount());
        return CListBox::ERR(-4);
    }
    if (r < 0 || r >= m_box.RowCount()) {
        Error(1055, 33u, m_box.GetName(), r, m_box.RowCount());
        return CListBox::ERR(-4);
    }
    CDrawable* tmpl = m_box.m_templates[trow].cells[tcolumn];
    if (!tmpl) {
        Error(1060, 22u, m_box.GetName());
        return CListBox::ERR(-5);
    }
    // Without overwrite the cell is replaced all the same; it is the list box's own and is
    // destroyed rather than left behind.
    (void)overwrite;
    // The old cell goes before the copy is tried, so a return of -7 leaves the slot empty and the
    // sizes not recomputed.
    m_box.Replace(m_box.m_cells[r].cells[column]);
    if (!CloneInto(tmpl, m_box.m_cells[r].cells[column], false))
        return CListBox::ERR(-7);
    m_box.m_flags |= CListBox::LB_SIZES;
    m_box.calcRH(r);
    m_box.calcCW(column);
    return CListBox::ERR(1);
}

// Uses the same codes as CloneTEntry, and likewise loses the old header drawable when the copy
// fails.
const CListBox::ERR CListBoxCloning::CloneTEntryToHeader(int tcolumn, int trow, int column)
{
    if (trow < 0 || trow >= m_box.TemplateRowCount()) {
        Error(1080, 23u, m_box.GetName(), trow, m_box.TemplateRowCount());
        return CListBox::ERR(-3);
    }
    const int tcols = static_cast<int>(m_box.m_templates[trow].cells.size());
    if (tcolumn < 0 || tcolumn >= tcols) {
        Error(1085, 31u, m_box.GetName(), tcolumn, tcols);
        return CListBox::ERR(-3);
    }
    // The header row has its own slot count, so the column must fit it as well as the grid.
    if (column < 0 || column >= m_box.ColumnCount() || column >= static_cast<int>(m_box.m_header.cells.size())) {
        Error(1090, 32u, m_box.GetName(), column, m_box.ColumnCount());
        return CListBox::ERR(-4);
    }
    CDrawable* tmpl = m_box.m_templates[trow].cells[tcolumn];
    if (!tmpl) {
        Error(1095, 22u, m_box.GetName());
        return CListBox::ERR(-5);
    }
    m_box.Replace(m_box.m_header.cells[column]);
    if (!CloneInto(tmpl, m_box.m_header.cells[column], true))
        return CListBox::ERR(-7);
    m_box.calcHH();
    m_box.m_flags |= CListBox::LB_SIZES;
    m_box.calcCW(column);
    return CListBox::ERR(1);
}

}  // namespace NVelLib
