// The making of a list box's cells from other drawables: a template set into the template grid,
// clones of template rows and entries into rows, cells and the header (each clone a child of
// the cell filter, or of the box for the header, watched by the filter), and the copy of another
// box's headers, cells and templates under this box's name. It works on the box's own grids;
// CListBox forwards its operations of the same names here.
#pragma once

#include "Drawables/CListBox.h"

#include <string>

namespace NVelLib {

class CListBoxCloning {
public:
    using ERR = CListBox::ERR;

    explicit CListBoxCloning(CListBox& box) : m_box(box) {}

    const ERR SetTEntry(int column, int row, CDrawable* d);
    const ERR CloneTRow(int trow, int first, int last, bool overwrite);
    const ERR CloneTRowInsert(int trow, int first, int last);
    const ERR CloneTRowToHeader(int trow, bool overwrite);
    const ERR CloneTEntry(int tcolumn, int trow, int column, int row, bool overwrite);
    const ERR CloneTEntryToHeader(int tcolumn, int trow, int column);
    // Headers, cells and templates of the source copied into the box under the box's name.
    void CopyCells(const CListBox& source);

private:
    // The clone step: a copy of the template into the slot; false when none could be made.
    bool CloneInto(CDrawable* tmpl, CDrawable*& slot, bool header);
    std::string CloneName();

    CListBox& m_box;
};

}  // namespace NVelLib
