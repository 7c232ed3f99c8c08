// The list box: its grid operations, templates and clones, layout and scrolling, the cell
// events through its filters, its file forms, and handlers that delete what they stand on.
#include "Drawables/CListBox.h"

#include "Drawables/CSlider.h"
#include "Drawables/CStatic.h"
#include "Src/CDrawableFactory.h"
#include "Src/VelLibGlobals.h"
#include "support/LogCapture.h"
#include "support/VelHarness.h"
#include "support/WidgetChunks.h"
#include "support/WidgetFiles.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using namespace NVelLib;
using namespace NTestSupport;

namespace {

// The box has no parent, so the caller owns it and has to delete it or give it to a parent.
CListBox* RawListBox(const std::string& name, int w = 100, int h = 100)
{
    auto* lb = static_cast<CListBox*>(CListBox::CreateDrawableRaw(name, nullptr));
    lb->SetSize(w, h);
    // The vertical slider stands right of the cells, out of their way.
    lb->VSlider()->SetPos(w, 0);
    lb->VSlider()->SetSize(16, h);
    return lb;
}

// Made without a parent because SetTEntry refuses a template that has one. It belongs to the
// caller until a template slot accepts it.
CStatic* Template(const std::string& name, int w, int h)
{
    auto* s = static_cast<CStatic*>(CStatic::CreateDrawableRaw(name, nullptr));
    s->SetSize(w, h);
    return s;
}

// The parent decides where the drawable may go: a cell has to be a child of the box's Filter(),
// while the headers here are children of the box itself. The parent owns it, so a cell that
// SetEntry refuses is still destroyed with the tree.
CDrawable* Cell(CObject* parent, int w, int h)
{
    auto* d = new CDrawable("cell", parent, CDrawable::ID_NONE);
    d->SetSize(w, h);
    return d;
}

// A list box of `rows` rows of one cloned cell of w x h in each of `columns` columns.
CListBox* ClonedList(const std::string& name, int columns, int rows, int w, int h, int boxW = 100, int boxH = 100)
{
    CListBox* lb = RawListBox(name, boxW, boxH);
    // Both grids get their size before anything is put in, since slots outside them are refused.
    // The clones then give the columns and rows their sizes and take the numbers 0 to columns *
    // rows - 1 from the counter.
    lb->SetLayout(columns, rows, false, false);
    lb->SetTLayout(columns, 1);
    for (int c = 0; c < columns; ++c)
        lb->SetTEntry(c, 0, Template("T" + std::to_string(c), w, h));
    // With no rows the last row would be -1, so nothing is cloned.
    if (rows > 0)
        lb->CloneTRow(0, 0, rows - 1, false);
    return lb;
}

}  // namespace

// A Code() of 1 means done and a negative one tells which check refused the call. An insert
// accepts an index equal to the count and so appends; a remove needs an index that exists. The
// refused calls here leave the counts as they were.
TEST(ListBox, GridOperationsCheckTheirIndicesAtTheBoundaries)
{
    CVelHarness h;
    std::unique_ptr<CListBox> lb(RawListBox("Lb"));
    EXPECT_EQ(lb->ColumnCount(), 0);
    EXPECT_EQ(lb->AddColumn(10).Code(), 1);  // index 0 on an empty list box
    EXPECT_EQ(lb->InsertColumn(2, 5).Code(), -2);  // one above the count
    EXPECT_EQ(lb->InsertColumn(1, 7).Code(), 1);  // at the count
    EXPECT_EQ(lb->InsertColumn(0, 3).Code(), 1);
    EXPECT_EQ(lb->ColumnCount(), 3);
    // The columns were added as 10, then 7 at the end, then 3 at the front, so the widths now run
    // 3, 10, 7.
    EXPECT_EQ(lb->ColumnWidth(0), 3);
    EXPECT_EQ(lb->ColumnWidth(2), 7);
    EXPECT_EQ(lb->AddRow(0).Code(), 1);
    EXPECT_EQ(lb->AddRow(0).Code(), 1);
    EXPECT_EQ(lb->InsertRow(3, 0).Code(), -3);  // beyond the row count: the grid stays
    EXPECT_EQ(lb->InsertRow(-1, 0).Code(), -3);
    EXPECT_EQ(lb->RowCount(), 2);
    EXPECT_EQ(lb->RemoveRow(2).Code(), -3);
    EXPECT_EQ(lb->RemoveRow(-1).Code(), -3);

    struct {
        const char* label;
        int column, row;
        bool own;
        bool null;
        int code;
    } cases[] = {
        {"column one beyond", 3, 0, true, false, -6}, {"row one beyond", 0, 2, true, false, -6},
        {"no drawable", 0, 0, true, true, -5},        {"wrong parent", 0, 0, false, false, -9},
        {"last slot", 2, 1, true, false, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        // The cell is made under the filter or, for the wrong parent, under the list box, so the
        // refused ones have an owner too.
        CDrawable* d = c.null ? nullptr : Cell(c.own ? static_cast<CObject*>(lb->Filter()) : lb.get(), 12, 9);
        EXPECT_EQ(lb->SetEntry(c.column, c.row, d).Code(), c.code);
    }
    EXPECT_EQ(lb->Entry(2, 1)->GetName(), "cell");
    // The row began with height 0 and the column with width 7; both grew to the cell of 12 x 9
    // placed in the last slot.
    EXPECT_EQ(lb->RowHeight(1), 9);
    EXPECT_EQ(lb->ColumnWidth(2), 12);
    // A second cell in the same slot replaces the first, which is destroyed.
    const std::weak_ptr<void> first = lb->Entry(2, 1)->AliveToken();
    EXPECT_EQ(lb->SetEntry(2, 1, Cell(lb->Filter(), 14, 4)).Code(), 1);
    EXPECT_TRUE(first.expired());
    // The answer is a point of column and row, with (-1, -1) for an object that is no cell.
    EXPECT_EQ(lb->findElement(lb->Entry(2, 1)), CPoint(2, 1));
    EXPECT_EQ(lb->findElement(lb.get()), CPoint(-1, -1));

    // Unlike a cell, a header is a child of the list box and not of the filter.
    EXPECT_EQ(lb->SetHeader(1, Cell(lb.get(), 20, 11)).Code(), 1);
    EXPECT_EQ(lb->SetHeader(3, Cell(lb.get(), 20, 11)).Code(), -2);
    EXPECT_EQ(lb->RemoveColumn(3).Code(), -1);
    EXPECT_EQ(lb->RemoveColumn(1).Code(), 1);
    EXPECT_EQ(lb->ColumnCount(), 2);
    // The header stood on the removed column 1 and went with it. The column that moved into its
    // place had none.
    EXPECT_EQ(lb->Header(1), nullptr);
    EXPECT_EQ(lb->Entry(1, 1)->GetName(), "cell");  // the former last column moved left
}

TEST(ListBox, TheHeaderRowCountsColumnsWithoutRowsAndItsHeightFollowsTheTallestHeader)
{
    CVelHarness h;
    std::unique_ptr<CListBox> lb(RawListBox("Lb"));
    // The third argument asks for the header row. With no rows in the grid the column count has to
    // come from that header row.
    lb->SetLayout(3, 0, true, false);
    EXPECT_EQ(lb->ColumnCount(), 3);
    EXPECT_EQ(lb->HeaderHeight(), 0);
    EXPECT_TRUE(lb->Flags() & CListBox::LB_HEADER);
    lb->SetHeader(0, Cell(lb.get(), 10, 8));
    lb->SetHeader(2, Cell(lb.get(), 10, 13));
    EXPECT_EQ(lb->HeaderHeight(), 13);
    // Forgetting leaves the drawables alive with their parents; the slots empty.
    CDrawable* header = lb->Header(2);
    const std::weak_ptr<void> alive = header->AliveToken();
    // Clean(false) empties the slots without destroying what stood in them, and the columns stay.
    // The weak token tells whether the header still lives, without touching it.
    lb->Clean(false);
    EXPECT_EQ(lb->Header(2), nullptr);
    ASSERT_FALSE(alive.expired());
    EXPECT_EQ(header->GetParent(), lb.get());
    EXPECT_EQ(lb->ColumnCount(), 3);
}

TEST(ListBox, ClonesAreNamedByTheCounterAndFillOnlyTheGridsColumns)
{
    CVelHarness h;
    std::unique_ptr<CListBox> lb(RawListBox("Lb"));
    lb->SetLayout(2, 2, false, false);
    lb->SetTLayout(3, 2);
    lb->SetTEntry(0, 0, Template("A", 30, 20));
    lb->SetTEntry(1, 0, Template("B", 40, 18));
    lb->SetTEntry(2, 0, Template("C", 50, 25));
    // The tallest of 20, 18 and 25. Template "C" sets this height although its column has no
    // counterpart in the grid, so row 0 further down is 20 and not 25.
    EXPECT_EQ(lb->TemplateHeight(0), 25);
    EXPECT_EQ(lb->CloneTRow(0, 0, 1, false).Code(), 1);
    // The numbers run along a row before going to the next, and the unused third template takes
    // none: two rows of two cells use 0 to 3.
    EXPECT_EQ(lb->Entry(0, 0)->GetName(), "Lb_e_0");
    EXPECT_EQ(lb->Entry(1, 0)->GetName(), "Lb_e_1");
    EXPECT_EQ(lb->Entry(0, 1)->GetName(), "Lb_e_2");
    EXPECT_EQ(lb->Entry(1, 1)->GetName(), "Lb_e_3");
    EXPECT_EQ(lb->Entry(0, 0)->ClassName(), "CStatic");
    EXPECT_EQ(lb->Entry(0, 0)->GetParent(), lb->Filter());
    EXPECT_EQ(lb->ColumnWidth(1), 40);
    EXPECT_EQ(lb->RowHeight(0), 20);

    // Without overwrite the present cells stay; with it they are replaced.
    CDrawable* kept = lb->Entry(1, 1);
    EXPECT_EQ(lb->CloneTRow(0, 1, 1, false).Code(), 1);
    EXPECT_EQ(lb->Entry(1, 1), kept);
    // No clone was made, so no number was used. The overwriting call after it makes two clones, 4
    // and 5, and the second one lands in column 1.
    EXPECT_EQ(lb->CloneCounter(), 4);
    EXPECT_EQ(lb->CloneTRow(0, 1, 1, true).Code(), 1);
    EXPECT_EQ(lb->Entry(1, 1)->GetName(), "Lb_e_5");

    // The counter survives a reset of the grid.
    lb->SetLayout(1, 3, false, false);
    // The arguments are the template's column and row, then the cell's column and row: this makes
    // one clone, in row 2.
    EXPECT_EQ(lb->CloneTEntry(0, 0, 0, 2, false).Code(), 1);
    EXPECT_EQ(lb->Entry(0, 2)->GetName(), "Lb_e_6");

    // An empty template slot leaves its cell empty; the refusals of a single clone.
    EXPECT_EQ(lb->CloneTRow(1, 0, 1, false).Code(), 1);
    EXPECT_EQ(lb->Entry(0, 0), nullptr);
    EXPECT_EQ(lb->CloneTEntry(0, 1, 0, 0, false).Code(), -5);
    EXPECT_EQ(lb->CloneTEntry(0, 2, 0, 0, false).Code(), -3);
    EXPECT_EQ(lb->CloneTEntry(3, 0, 0, 0, false).Code(), -3);
    EXPECT_EQ(lb->CloneTEntry(0, 0, 1, 0, false).Code(), -4);
    EXPECT_EQ(lb->CloneTEntry(0, 0, 0, 3, false).Code(), -4);
    EXPECT_EQ(lb->CloneTRow(2, 0, 0, false).Code(), -3);
    EXPECT_EQ(lb->CloneTRow(0, 0, 3, false).Code(), -4);

    // A template must have no parent, and the slot stays as it was.
    CDrawable* parented = Cell(lb.get(), 5, 5);
    EXPECT_EQ(lb->SetTEntry(1, 1, parented).Code(), -9);  // (the list box owns it as a child)
    EXPECT_EQ(lb->TEntry(1, 1), nullptr);
    // The column is outside the template grid, so the slot does not take the template over and the
    // unique_ptr has to delete it.
    std::unique_ptr<CDrawable> refused(Template("D", 1, 1));  // a refused template stays the caller's
    EXPECT_EQ(lb->SetTEntry(3, 1, refused.get()).Code(), -6);
}

// The call inserts last - first rows at `first` and then clones into rows first to last, one clone
// more than there are new rows. With 4 rows and 1..3 it inserts 2, giving 6, and makes 3 clones;
// the third replaces the cell of the row pushed down to row 3. With 2..2 nothing is inserted and
// one cell is replaced.
TEST(ListBox, CloneTRowInsertInsertsLastMinusFirstRows)
{
    CVelHarness h;
    struct {
        const char* label;
        int rows, first, last, rowsAfter;
    } cases[] = {{"one row: none inserted", 3, 2, 2, 3}, {"rows 1..3: two inserted", 4, 1, 3, 6}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        std::unique_ptr<CListBox> lb(ClonedList("Lb", 1, c.rows, 30, 10));
        const int before = lb->CloneCounter();
        CDrawable* moved = lb->Entry(0, c.first);
        const std::weak_ptr<void> movedAlive = moved->AliveToken();
        EXPECT_EQ(lb->CloneTRowInsert(0, c.first, c.last).Code(), 1);
        EXPECT_EQ(lb->RowCount(), c.rowsAfter);
        EXPECT_EQ(lb->CloneCounter(), before + c.last - c.first + 1);
        for (int r = c.first; r <= c.last; ++r)
            EXPECT_NE(lb->Entry(0, r), nullptr);
        // The former row `first` became row `last` and its cell was replaced: the old cell is gone
        // (its address may already serve one of the new cells, so it is not looked up).
        EXPECT_TRUE(movedAlive.expired());
        // The row count is itself no valid first row, so this insert cannot append.
        EXPECT_EQ(lb->CloneTRowInsert(0, c.rowsAfter, c.rowsAfter).Code(), -4);
        EXPECT_EQ(lb->CloneTRowInsert(1, 0, 0).Code(), -3);
    }
}

TEST(ListBox, AClonesCreationAndVisibilityFollowTheListBox)
{
    CVelHarness h;
    std::unique_ptr<CListBox> lb(ClonedList("Lb", 1, 2, 30, 10));
    CDrawable* early = lb->Entry(0, 0);
    EXPECT_FALSE(early->IsCreated());
    lb->Create();
    EXPECT_TRUE(early->IsCreated());
    lb->Show(false);
    // The box has two rows, so row 2 must exist before a clone can go into it.
    lb->AddRow(0);
    EXPECT_EQ(lb->CloneTEntry(0, 0, 0, 2, false).Code(), 1);
    CDrawable* late = lb->Entry(0, 2);
    // A clone made after the list box was created is created at once and takes over its hidden
    // state; the early one had to wait for Create().
    EXPECT_TRUE(late->IsCreated());
    EXPECT_FALSE(late->IsVisible());
}

// Ten rows of 20 are 200 pixels, 100 more than the box shows, and the slider's maximum is one less
// than that, 99. Rows 0 to 4 fill the 100 pixels.
TEST(ListBox, TenRowsOfTwentyPixelsInAHundredGiveSliderMaximum99AndStep4)
{
    CVelHarness h;
    std::unique_ptr<CListBox> lb(ClonedList("Lb", 1, 10, 80, 20));
    lb->Create();
    h.Frame();
    CSlider* vs = lb->VSlider();
    EXPECT_EQ(vs->Min(), 0);
    EXPECT_EQ(vs->Max(), 99);
    EXPECT_EQ(vs->ButtonIncStep(), 4);
    EXPECT_EQ(vs->ButtonDecStep(), 4);
    EXPECT_EQ(vs->PageIncStep(), 4);
    EXPECT_EQ(lb->VisibleRows(), CPoint(0, 4));

    int scrolled = 0;
    lb->sig_scrolled.connect([&] { ++scrolled; });
    EXPECT_FALSE(lb->ScrollUp(true));
    EXPECT_EQ(scrolled, 0);
    // Row -1 is ignored: the slider stays and sig_scrolled is not emitted.
    lb->ScrollToEntry(-1);
    EXPECT_EQ(vs->CurVal(), 0);
    EXPECT_EQ(scrolled, 0);
    // Row 3 starts at 3 * 20 = 60. The slider and the offset follow at once; the visible rows are
    // read after another frame and cover pixels 60 to 159, rows 3 to 7.
    lb->ScrollToEntry(3);
    EXPECT_EQ(vs->CurVal(), 60);
    EXPECT_EQ(lb->ScrollPos().y, 60);
    EXPECT_EQ(scrolled, 1);
    h.Frame();
    EXPECT_EQ(lb->VisibleRows(), CPoint(3, 7));
    for (int r = 0; r < 10; ++r)
        EXPECT_EQ(lb->Entry(0, r)->IsVisible(), r >= 3 && r <= 7) << "row " << r;
    // With true the call answers whether there is room to scroll and moves nothing: the next
    // scroll starts from 60 and is the second one counted.
    EXPECT_TRUE(lb->ScrollUp(true));

    // By whole rows: the offset moves by the first visible row's height.
    lb->stype(1);
    EXPECT_TRUE(lb->ScrollDown(false));
    EXPECT_EQ(lb->ScrollPos().y, 80);
    // In this mode the slider and the offset part: a step down adds one row of 20 to the offset,
    // 60 to 80, but 1 to the slider, 60 to 61.
    EXPECT_EQ(vs->CurVal(), 61);
    EXPECT_EQ(scrolled, 2);
    lb->ScrollBottom();
    EXPECT_EQ(vs->CurVal(), 99);
    EXPECT_EQ(lb->ScrollPos().y, 99);
}

// Three rows of 20 need 60 of the 100 pixels. The last visible row is then -1, which means that no
// row is cut off and not that none is shown, so code that loops up to it has to treat -1 apart.
TEST(ListBox, RowsThatAllFitLeaveTheLastVisibleRowUnsetAndAreAllShown)
{
    CVelHarness h;
    std::unique_ptr<CListBox> lb(ClonedList("Lb", 2, 3, 30, 20));
    lb->Create();
    h.Frame();
    EXPECT_EQ(lb->VisibleRows(), CPoint(0, -1));
    EXPECT_EQ(lb->VSlider()->Max(), 0);
    for (int r = 0; r < 3; ++r)
        EXPECT_TRUE(lb->Entry(1, r)->IsVisible());
    CPoint p;
    lb->Entry(1, 2)->Pos(p);
    // Column 1 starts after the 30 pixels of column 0, and row 2 after two rows of 20.
    EXPECT_EQ(p, CPoint(30, 40));
}

// With rows of 20, a release at 30 cuts row 1 by 10, exactly half, and still goes back to 20; 31
// cuts it by 11 and goes on to 40. A release at 40 already stands on a row and stays.
TEST(ListBox, ADragEndSnapsBackToARowCutByHalfOrLessAndOnToTheNextOtherwise)
{
    CVelHarness h;
    struct {
        int released, snapped;
    } cases[] = {{29, 20}, {30, 20}, {31, 40}, {40, 40}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.released);
        std::unique_ptr<CListBox> lb(ClonedList("Lb", 1, 10, 80, 20));
        // Snapping depends on this flag; the others are kept by adding it to them.
        lb->Flags(lb->Flags() | CListBox::LB_SNAP);
        lb->Create();
        h.Frame();
        lb->VSlider()->sig_drag_end.emit(c.released);
        EXPECT_EQ(lb->ScrollPos().y, c.snapped);
    }
}

TEST(ListBox, APressOnAClonedCellReportsItsColumnAndRowAndOthersReportNothing)
{
    CVelHarness h;
    // The layout has no header row, so the header set below takes no room and row r starts at 15 *
    // r. A press at (65, 80) is then column 65 / 30 = 2 and row 80 / 15 = 5; the cell set in row 6
    // covers y 90 to 94.
    std::unique_ptr<CListBox> lb(ClonedList("Lb", 3, 6, 30, 15));
    lb->SetHeader(0, Cell(lb.get(), 30, 10));
    // A cell that was set, not cloned, has no event filter.
    lb->AddRow(0);
    lb->SetEntry(0, 6, Cell(lb->Filter(), 30, 5));
    lb->Create();
    h.Frame();
    std::vector<CPoint> pressed;
    lb->sig_cell_pressed.connect([&](const CPoint& p) { pressed.push_back(p); });
    auto press = [&](int x, int y) {
        h.Move(x, y);
        h.Message(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(x, y));
        h.Message(WM_LBUTTONUP, 0, MAKELPARAM(x, y));
        h.Frame();
    };
    press(65, 80);
    EXPECT_EQ(pressed, (std::vector<CPoint>{CPoint(2, 5)}));
    press(5, 92);  // the set cell of row 6
    EXPECT_EQ(pressed.size(), 1u);
    std::vector<CPoint> doubled;
    // Connected after the single presses, so the list holds what the double click reports. (35,
    // 20) is column 35 / 30 = 1 and row 20 / 15 = 1.
    lb->sig_cell_dblclicked.connect([&](const CPoint& p) { doubled.push_back(p); });
    // The window's order of a double click: down, up, double click, up.
    h.Move(35, 20);
    h.Message(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(35, 20));
    h.Message(WM_LBUTTONUP, 0, MAKELPARAM(35, 20));
    h.Message(WM_LBUTTONDBLCLK, MK_LBUTTON, MAKELPARAM(35, 20));
    h.Message(WM_LBUTTONUP, 0, MAKELPARAM(35, 20));
    h.Frame();
    EXPECT_EQ(doubled, (std::vector<CPoint>{CPoint(1, 1)}));
}

// Without SetDrawOnSignal the step from row 0 to row 1 reports "left" before the new hover; with
// it, the hover alone. Leaving the window ends with "left" in both modes.
TEST(ListBox, MovingFromCellToCellLeavesOnlyWithoutDrawingOnSignal)
{
    CVelHarness h;
    for (bool deferred : {false, true}) {
        SCOPED_TRACE(deferred ? "deferred" : "at once");
        std::unique_ptr<CListBox> lb(ClonedList("Lb", 1, 4, 80, 20));
        if (deferred)
            lb->SetDrawOnSignal();
        lb->Create();
        h.Frame();
        std::vector<std::string> seen;
        lb->sig_left.connect([&] { seen.push_back("left"); });
        lb->sig_cell_hovered.connect([&](const CPoint& p) { seen.push_back("hover " + std::to_string(p.y)); });
        h.Move(10, 5);
        h.Frame();
        // Drops what entering the first cell reported, so `seen` holds the step between the cells.
        seen.clear();
        h.Move(10, 25);
        h.Frame();
        if (deferred)
            EXPECT_EQ(seen, (std::vector<std::string>{"hover 1"}));
        else
            EXPECT_EQ(seen, (std::vector<std::string>{"left", "hover 1"}));
        h.Move(-1, -1);
        h.Frame();
        EXPECT_EQ(seen.back(), "left");
        // Filter2() is installed while the pointer is over a cloned cell, as the wheel test shows,
        // and has to be gone once the pointer has left.
        EXPECT_FALSE(lb->Filter2()->Installed());
    }
}

TEST(ListBox, TheWheelOverAClonedCellScrollsTheListByARow)
{
    CVelHarness h;
    std::unique_ptr<CListBox> lb(ClonedList("Lb", 1, 10, 80, 20));
    // Sets scrolling by whole rows, so one notch of 120 moves the offset by a row's 20 pixels.
    lb->stype(1);
    lb->Create();
    h.Frame();
    h.Move(10, 5);
    h.Frame();
    EXPECT_TRUE(lb->Filter2()->Installed());
    h.Wheel(-120);  // away from the user
    EXPECT_EQ(lb->ScrollPos().y, 20);
    h.Frame();
    h.Wheel(120);
    EXPECT_EQ(lb->ScrollPos().y, 0);
}

// Each case gets a fresh tree and the same input: hover over row 1, press, release, wheel, leave.
// The handler under test destroys something in the middle, and the messages that follow must cope
// with what is gone.
TEST(ListBox, HandlersMayDeleteTheListBoxItsRowOrItsParent)
{
    CVelHarness h;
    enum What { Box, Row, Parent, BoxOnWheel, BoxOnHover, BoxDeferred };
    for (What what : {Box, Row, Parent, BoxOnWheel, BoxOnHover, BoxDeferred}) {
        SCOPED_TRACE(what);
        auto* parent = new CDrawable("P", nullptr, CDrawable::ID_NONE);
        parent->SetSize(200, 200);
        std::unique_ptr<CDrawable> owner(parent);
        CListBox* lb = ClonedList("Lb", 1, 10, 80, 20);
        // The parent owns the box from here on. A handler that deletes the box must leave no trace
        // of it in the parent, which is destroyed afterwards.
        parent->AddChild(lb);
        lb->stype(1);
        // `lb` may dangle after the events, so the end of the test asks this token and uses the
        // pointer in the Row case alone.
        const std::weak_ptr<void> alive = lb->AliveToken();
        parent->Create();
        h.Frame();
        switch (what) {
        case Box:
            // The lambda is held by a signal of the box it deletes, so it does nothing after the
            // delete.
            lb->sig_cell_pressed.connect([&](const CPoint&) { delete lb; });
            break;
        case Row:
            lb->sig_cell_pressed.connect([&](const CPoint& p) { lb->RemoveRow(p.y); });
            break;
        case Parent:
            lb->sig_left.connect([&] { owner.reset(); });
            break;
        case BoxOnWheel:
            lb->sig_scrolled.connect([&] { delete lb; });
            break;
        case BoxOnHover:
            lb->sig_cell_hovered.connect([&](const CPoint&) { delete lb; });
            break;
        case BoxDeferred:  // handled after the cell filter has drawn
            lb->SetDrawOnSignal();
            lb->sig_cell_pressed.connect([&](const CPoint&) { delete lb; });
            break;
        }
        h.Move(10, 25);
        h.Frame();
        // Press, release and wheel are sent with no frame between them, so the later ones can
        // arrive when the box is already deleted.
        h.Message(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(10, 25));
        h.Message(WM_LBUTTONUP, 0, MAKELPARAM(10, 25));
        h.Wheel(-120);
        h.Frame();
        h.Move(-1, -1);
        h.Frame();
        h.Frame();
        if (what == Row) {
            EXPECT_EQ(lb->RowCount(), 9);
            // y = 25 lies in row 1. With that row removed, the clone numbered 2 moves up into its
            // place.
            EXPECT_EQ(lb->Entry(0, 1)->GetName(), "Lb_e_2");
        }
        if (what == Parent) {
            EXPECT_EQ(owner, nullptr);
        }
        EXPECT_EQ(alive.expired(), what != Row);
    }
}

// Copy() rebuilds the cells under the target's filter and puts the target's name in front while
// keeping the number: Lb_e_3 becomes Other_e_3. The clone counter is not copied, and a press on a
// copied cell reports nothing.
TEST(ListBox, ACopyTakesTheGridUnderTheTargetsNameAndItsCopiesReportNothing)
{
    CVelHarness h;
    std::unique_ptr<CListBox> lb(ClonedList("Lb", 2, 2, 30, 12));
    lb->RowSpacing(3);
    std::unique_ptr<CListBox> other(RawListBox("Other"));
    lb->Copy(other.get());
    EXPECT_EQ(other->ColumnCount(), 2);
    EXPECT_EQ(other->RowCount(), 2);
    EXPECT_EQ(other->RowSpacing(), 3);
    ASSERT_NE(other->Entry(1, 1), nullptr);
    EXPECT_EQ(other->Entry(1, 1)->GetName(), "Other_e_3");
    EXPECT_EQ(other->Entry(1, 1)->GetParent(), other->Filter());
    EXPECT_EQ(other->RowHeight(1), 12);
    ASSERT_NE(other->TEntry(0, 0), nullptr);
    // As many leading characters as the source box's name has give way to the target's name.
    EXPECT_EQ(other->TEntry(0, 0)->GetName(), "Other");
    EXPECT_EQ(other->CloneCounter(), 0);
    other->Create();
    h.Frame();
    std::vector<CPoint> pressed;
    other->sig_cell_pressed.connect([&](const CPoint& p) { pressed.push_back(p); });
    h.Move(5, 5);
    h.Message(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 5));
    h.Message(WM_LBUTTONUP, 0, MAKELPARAM(5, 5));
    h.Frame();
    EXPECT_TRUE(pressed.empty());
}

// The form gives the templates 1 column and 3 rows, but the cells 2 x 2. Version 7 uses the first
// pair, versions 8 and 14 the second. The template sits at column 0, row 1, which exists in both.
TEST(ListBox, FilesOfVersion5To7TakeTheTemplateGridFromTheirOwnFieldsAndLaterOnesFromTheCellGrid)
{
    CVelHarness h;
    struct {
        std::uint32_t version;
        int templateRows, templateColumns;
    } cases[] = {{7, 3, 1}, {8, 2, 2}, {14, 2, 2}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.version);
        SListBoxForm form;
        form.columns = 2;
        form.rows = 2;
        form.templateColumns = 1;
        form.templateRows = 3;
        form.rowSpacing = 2;
        form.opaque = 9;
        form.cells.push_back({1, 0, [](CVelFile& f) { WriteStaticChunk(f, "c", 0, 0, 25, 14); }});
        form.templates.push_back({0, 1, [](CVelFile& f) { WriteStaticChunk(f, "t", 0, 0, 33, 12); }});
        CWidgetFile file(c.version, [&](CVelFile& f) { WriteListBoxBody(f, "Lb", form); });
        std::unique_ptr<CDrawable> d(CListBox::CreateDrawable("Lb", nullptr, file.in));
        auto* lb = dynamic_cast<CListBox*>(d.get());
        ASSERT_NE(lb, nullptr);
        EXPECT_EQ(lb->TemplateRowCount(), c.templateRows);
        EXPECT_EQ(lb->Entry(1, 0)->GetParent(), lb->Filter());
        // Height 14 and width 25 come from the one loaded cell, which is 25 x 14 and stands in
        // column 1, row 0.
        EXPECT_EQ(lb->RowHeight(0), 14);
        EXPECT_EQ(lb->ColumnWidth(1), 25);
        EXPECT_EQ(lb->RowSpacing(), 2);
        EXPECT_EQ(lb->Opaque(), 9);
        ASSERT_NE(lb->TEntry(0, 1), nullptr);
        // The template's own name "t" gives way to one made of the box's name, the column and the
        // row. Like a template set by hand it has no parent.
        EXPECT_EQ(lb->TEntry(0, 1)->GetName(), "Lb_template[0][1]");
        EXPECT_EQ(lb->TEntry(0, 1)->GetParent(), nullptr);
        ASSERT_NE(lb->HSlider(), nullptr);
        EXPECT_EQ(lb->HSlider()->GetName(), "Lb_hsl");
    }
}

TEST(ListBox, BadFilesAreRefusedAndLeaveNothingBehind)
{
    CVelHarness h;
    // A form of one column and one row that loads; each case changes it in one respect, so a
    // refusal can be traced to that change.
    auto good = [] {
        SListBoxForm form;
        form.columns = 1;
        form.rows = 1;
        return form;
    };
    struct {
        const char* label;
        std::uint32_t version;
        std::function<void(SListBoxForm&)> change;
        bool loads;
    } cases[] = {
        {"version 5 loads", 5, [](SListBoxForm&) {}, true},
        {"version 4 cannot hold a list box", 4, [](SListBoxForm&) {}, false},
        {"negative row count", 14, [](SListBoxForm& f) { f.rows = -1; }, false},
        {"a grid too large to hold", 14, [](SListBoxForm& f) { f.columns = 257; }, false},
        {"largest column count", 14, [](SListBoxForm& f) { f.columns = 256; }, true},
        {"no vertical slider", 14,
         [](SListBoxForm& f) {
             f.vslider = false;
             f.hslider = false;
         },
         false},
        {"an entry outside the grid is dropped", 14,
         [](SListBoxForm& f) {
             f.cells.push_back({3, 0, [](CVelFile& o) { WriteStaticChunk(o, "x", 0, 0, 1, 1); }});
         },
         true},
        {"a second entry in one slot is dropped", 14,
         [](SListBoxForm& f) {
             for (int i = 0; i < 2; ++i)
                 f.cells.push_back({0, 0, [](CVelFile& o) { WriteStaticChunk(o, "x", 0, 0, 1, 1); }});
         },
         true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        SListBoxForm form = good();
        c.change(form);
        CWidgetFile file(c.version, [&](CVelFile& f) { WriteListBoxBody(f, "Lb", form); });
        // Declared before `d`, so it is destroyed after it: a loaded box can still leave its
        // parent's child list.
        CDrawable parent("P", nullptr, CDrawable::ID_NONE);
        std::unique_ptr<CDrawable> d;
        // A refusal may come as a null result or as an exception. Either way `d` stays empty, and
        // the parent is checked for leftovers.
        try {
            d.reset(CListBox::CreateDrawable("Lb", &parent, file.in));
        } catch (const NOrvane::CException&) {
        }
        EXPECT_EQ(d != nullptr, c.loads);
        if (!c.loads) {
            EXPECT_TRUE(parent.Children().empty());
        }
        if (d) {
            auto* lb = static_cast<CListBox*>(d.get());
            // Two cells occur just in the case of the doubled slot. There the first one stays, and
            // the single child of the filter shows that the second was destroyed and not merely
            // left without a slot.
            EXPECT_EQ(lb->Entry(0, 0) != nullptr, form.cells.size() == 2);
            EXPECT_EQ(lb->Filter()->Children().size(), form.cells.size() == 2 ? 1u : 0u);
        }
    }
}

TEST(ListBox, WithoutTheFactoryNoFilterIsMadeAndNothingIsBuiltOrLoaded)
{
    CVelHarness h;
    SListBoxForm form;
    form.columns = 1;
    form.rows = 1;
    // Written while the factory is still there, so the two creations below are what runs without
    // it.
    CWidgetFile file(14, [&](CVelFile& f) { WriteListBoxBody(f, "Lb", form); });
    const CLogCapture log;
    CDrawableFactory* const factory = g_pDrawableFab;
    g_pDrawableFab = nullptr;
    CDrawable parent("P", nullptr, CDrawable::ID_NONE);
    EXPECT_EQ(CListBox::CreateDrawableRaw("Raw", &parent), nullptr);
    EXPECT_EQ(CListBox::CreateDrawable("Lb", &parent, file.in), nullptr);
    g_pDrawableFab = factory;
    // The raw box and the loaded one report the missing filter in different messages, and neither
    // may remain in the parent.
    EXPECT_TRUE(log.Has("VelListBox(720): (Raw): Couldn't create Listbox filter!"));
    EXPECT_TRUE(log.Has("VelListBox(722)"));
    // The loaded one stops after its drawable header, before its own record is read.
    EXPECT_TRUE(log.Has("VelListBox(700): (Lb): Can't load Listbox Properties!"));
    EXPECT_FALSE(log.Has("VelListBox(530)"));
    EXPECT_TRUE(parent.Children().empty());
}

TEST(ListBox, AnEntryOrHeaderOutsideTheGridIsNone)
{
    CVelHarness h;
    std::unique_ptr<CListBox> lb(RawListBox("Lb"));
    lb->SetLayout(2, 2, true, false);
    lb->SetEntry(1, 1, Cell(lb->Filter(), 10, 10));
    lb->SetHeader(1, Cell(lb.get(), 10, 8));
    // Filling the last slot first shows that the null results below come from the index and not
    // from an empty grid. -1 and 2 are the nearest values outside on both axes.
    ASSERT_NE(lb->Entry(1, 1), nullptr);
    ASSERT_NE(lb->Header(1), nullptr);
    const struct {
        int column, row;
    } outside[] = {{-1, 0}, {2, 0}, {0, -1}, {0, 2}};
    for (const auto& c : outside) {
        SCOPED_TRACE(std::to_string(c.column) + "," + std::to_string(c.row));
        EXPECT_EQ(lb->Entry(c.column, c.row), nullptr);
    }
    EXPECT_EQ(lb->Header(-1), nullptr);
    EXPECT_EQ(lb->Header(2), nullptr);
}

// Reads the stream by hand in its order: drawable header, list box record, then the entries, cells
// before templates. The steps are asserted because a failed one would leave the stream at the
// wrong place for the next.
TEST(ListBox, SaveWritesTheRecordAndEntriesInTheFormLoadingReads)
{
    CVelHarness h;
    std::unique_ptr<CListBox> lb(ClonedList("Lb", 2, 1, 30, 20));
    lb->RowSpacing(3);
    lb->Opaque(5);
    CWidgetFile file(14, [&](CVelFile& f) { EXPECT_TRUE(lb->SaveProperties(f)); });
    CVelFile& in = file.in;
    CDrawable header;
    ASSERT_TRUE(header.LoadProperties(in));
    CWidgetRecord r(CListBox::RecordSize);
    ASSERT_TRUE(r.Read(in, "Lb", "test", 1));
    EXPECT_EQ(r.I32(8), 2);
    EXPECT_EQ(r.I32(12), 1);
    EXPECT_EQ(r.I32(36), 3);
    EXPECT_EQ(r.I32(44), 5);
    EXPECT_EQ(r.I32(48), 2);
    EXPECT_EQ(r.I32(52), 2);
    for (const char* expected : {"Lb_e_0", "Lb_e_1", "T0", "T1"}) {
        // An entry begins with its column and row; the drawable's chunk follows, and the factory
        // makes the object of the class stored there. The templates are written under their own
        // names, T0 and T1.
        std::int32_t c = -1, row = -1;
        in >> c >> row;
        std::unique_ptr<CDrawable> d(g_pDrawableFab->CreateType(nullptr, in, nullptr, nullptr));
        ASSERT_NE(d, nullptr);
        EXPECT_EQ(d->GetName(), expected);
        EXPECT_EQ(row, 0);
    }
}

TEST(ListBox, ASavedListBoxLoadsBackWithItsGridCellsTemplatesAndSliders)
{
    CVelHarness h;
    std::unique_ptr<CListBox> lb(ClonedList("Lb", 2, 3, 30, 20));
    lb->SetHeader(1, Cell(lb.get(), 30, 10));
    lb->ColumnSpacing(4);
    lb->Opaque(12);
    // A range the layout would not give: three rows of 20 fit into 100, which makes the maximum 0.
    // The loaded box is neither created nor drawn, so 77 can come from the file alone.
    lb->VSlider()->Range(0, 77);
    CWidgetFile file(14, [&](CVelFile& f) { EXPECT_TRUE(lb->SaveProperties(f)); });
    std::unique_ptr<CDrawable> d(CListBox::CreateDrawable("Lb", nullptr, file.in));
    auto* back = dynamic_cast<CListBox*>(d.get());
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->ColumnCount(), 2);
    EXPECT_EQ(back->RowCount(), 3);
    EXPECT_EQ(back->ColumnSpacing(), 4);
    EXPECT_EQ(back->Opaque(), 12);
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 2; ++c) {
            ASSERT_NE(back->Entry(c, r), nullptr);
            // Cells keep their saved names, while the template saved as T1 is renamed after the
            // box and its slot.
            EXPECT_EQ(back->Entry(c, r)->GetName(), lb->Entry(c, r)->GetName());
        }
    ASSERT_NE(back->TEntry(1, 0), nullptr);
    EXPECT_EQ(back->TEntry(1, 0)->GetName(), "Lb_template[1][0]");
    EXPECT_EQ(back->VSlider()->Max(), 77);
    EXPECT_EQ(back->HSlider()->GetName(), "Lb_hsl");
}
