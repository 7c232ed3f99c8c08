// What a town lays its buildings, squares, gates and streets into when it is shown: the town
// view's grid, reached through this face so that the town needs nothing of the view itself.
#pragma once

#include <cstdint>

// The cells of a footprint on the staggered 128 x 226 grid, walked from its bottom cell: `width`
// lines of `length` cells, each step one row up (and one column left into an odd row); after each
// line the line start goes one row up (and one column right from an odd row). Cells outside the
// grid are skipped; `cell` gets the column, the row and the cell's number in the walk.
template <class Cell>
void ForEachFootprintCell(int column, int row, int length, int width, Cell cell)
{
    int lineColumn = column, lineRow = row;
    for (int w = 0; w < width; ++w) {
        int c = lineColumn, r = lineRow;
        for (int l = 0; l < length; ++l) {
            if (c >= 0 && c < 128 && r >= 0 && r < 226)
                cell(c, r, w * length + l);
            --r;
            if (r & 1)
                --c;
        }
        const bool odd = (lineRow & 1) != 0;
        --lineRow;
        if (odd)
            ++lineColumn;
    }
}

class ITownLayout {
public:
    // Places the object of a view code at a cell with its variant and owner class (0 town,
    // 1 another trader, 2 the player).
    virtual bool PlaceObject(int column, int row, int code, int variant, int owner) = 0;
    virtual void ClearTileArea(int column, int row, int length, int width, bool removeObjects, int flag) = 0;
    virtual void PaintStreet(int column0, int row0, int column1, int row1) = 0;
    // The construction progress of the building at the cell (100 of 100 once finished).
    virtual void SetBuildProgressAt(int column, int row, int built, int total, int extra) = 0;
    // Work shown at a cell: a small frame (an office building's production, frames 0-99) or a
    // large one (0 the palace, 1 the tavern, 2 a busy market or tavern). A layout that draws no
    // work ignores them.
    virtual void DrawSmallTileAnim(int /*column*/, int /*row*/, int /*frame*/) {}
    virtual void DrawLargeTileAnim(int /*column*/, int /*row*/, int /*frame*/) {}
    // The buildings marked under the mouse: the object anchored at the cell is highlighted (its
    // catalogue slot, 0 for none) until the highlights are cleared. A layout without highlights
    // ignores them.
    virtual std::uint16_t HighlightObject(int /*column*/, int /*row*/) { return 0; }
    virtual void ClearHighlights() {}

protected:
    ~ITownLayout() = default;
};
