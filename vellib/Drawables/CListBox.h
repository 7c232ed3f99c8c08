// The library's table widget: a grid of cells (any drawables), an optional header row, a grid
// of template drawables from which rows and cells are cloned, a vertical and a horizontal
// slider, and two invisible children that turn mouse events on cloned cells into list-box
// events (the cell filter) and wheel turns into scrolling (the wheel filter). The list box keeps
// no selection: owners react to the cell signals and change cells themselves.
#pragma once

#include "Src/CDrawable.h"

#include <sigc++/sigc++.h>

#include <cstdint>
#include <list>
#include <memory>
#include <string>
#include <vector>

namespace NVelLib {

class CSlider;

class CListBox : public CDrawable {
public:
    static constexpr std::uint32_t RecordSize = 64;

    // Flag bits.
    static constexpr std::uint32_t LB_HEADER = 0x001;
    static constexpr std::uint32_t LB_VSLIDER = 0x002;
    static constexpr std::uint32_t LB_HSLIDER = 0x004;
    static constexpr std::uint32_t LB_SNAP = 0x020;
    static constexpr std::uint32_t LB_SIZES = 0x080;
    static constexpr std::uint32_t LB_CHANGED = 0x100;

    // One row of a grid: one slot per column (null = empty cell) and its height.
    struct row {
        std::int32_t value = 0;
        std::vector<CDrawable*> cells;
        std::int32_t height = 0;
    };

    // The result of a grid operation: 1 done, negative codes for the refusals.
    class ERR {
    public:
        explicit constexpr ERR(std::int32_t code) : m_code(code) {}
        std::int32_t Code() const { return m_code; }
        bool operator==(std::int32_t code) const { return m_code == code; }

    private:
        std::int32_t m_code;
    };

    class filter;
    class filter2;

    explicit CListBox(const std::string& name = std::string(), CObject* parent = nullptr, int id = ID_NONE);
    ~CListBox() override;

    sigc::signal<void(const CPoint&)> sig_cell_pressed;
    sigc::signal<void(const CPoint&)> sig_cell_hovered;
    sigc::signal<void(const CPoint&)> sig_cell_dblclicked;
    sigc::signal<void()> sig_left;
    sigc::signal<void()> sig_scrolled;

    const std::string& ClassName() const override;
    bool LoadProperties(CVelFile& file) override;
    // Writes the drawable header, the record, the cell and template entries and both sliders
    // in the form loading reads.
    bool SaveProperties(CVelFile& file) override;
    void DefaultProperties() override {}
    void Copy(CDrawable* target) const override;
    void OnMouseWheel(CMouseEvent*) override {}
    void OnDraw(CDrawEvent* event) override;
    void OnCreate(CCreateEvent* event) override;
    void OnResize(CResizeEvent* event) override;

    static CDrawable* CreateDrawable(const std::string& name, CObject* parent, CVelFile& file);
    static CDrawable* CreateDrawableRaw(const std::string& name, CObject* parent);

    // The grid.
    virtual const ERR SetLayout(int columns, int rows, bool header, bool unused);
    virtual void ResetLayout();
    virtual const ERR SetTLayout(int columns, int rows);
    virtual void ResetTLayout();
    const ERR InsertColumn(int index, int width);
    const ERR AddColumn(int width) { return InsertColumn(ColumnCount(), width); }
    const ERR RemoveColumn(int index);
    const ERR InsertRow(int index, int height);
    const ERR AddRow(int height) { return InsertRow(RowCount(), height); }
    const ERR RemoveRow(int index);
    // Destroys (or only forgets) every header, cell and template; the grid sizes stay.
    void Clean(bool destroy);
    const ERR SetEntry(int column, int row, CDrawable* d);
    const ERR SetHeader(int column, CDrawable* d);
    const ERR SetRow(int index, const row& r);
    CPoint findElement(CObject* o) const;
    void stype(int type) { m_stype = type; }
    int stype() const { return m_stype; }
    void SetChanged(bool on) { SetFlag(LB_CHANGED, on); }

    // Templates and cloning.
    const ERR SetTEntry(int column, int row, CDrawable* d);
    int TemplateHeight(int row) const;
    void TemplateHeight(int row, int height);
    const ERR CloneTRow(int trow, int first, int last, bool overwrite);
    const ERR CloneTRowInsert(int trow, int first, int last);
    const ERR CloneTRowToHeader(int trow, bool overwrite);
    const ERR CloneTEntry(int tcolumn, int trow, int column, int row, bool overwrite);
    const ERR CloneTEntryToHeader(int tcolumn, int trow, int column);

    // Scrolling.
    void SetDrawOnSignal();
    virtual bool ScrollUp(bool test);
    virtual bool ScrollDown(bool test);
    virtual void ScrollBottom();
    virtual void ScrollTop() { ScrollToEntry(0); }
    virtual void ScrollToEntry(int row);
    void ShowVSlider(bool show);
    void ShowHSlider(bool show);
    virtual void reorder();

    // Readers.
    int ColumnCount() const;
    int RowCount() const { return static_cast<int>(m_cells.size()); }
    int TemplateRowCount() const { return static_cast<int>(m_templates.size()); }
    CDrawable* Entry(int column, int row) const;
    CDrawable* Header(int column) const;
    CDrawable* TEntry(int column, int row) const;
    int RowHeight(int row) const;
    int ColumnWidth(int column) const;
    int HeaderHeight() const { return m_header.height; }
    std::uint32_t Flags() const { return m_flags; }
    void Flags(std::uint32_t flags) { m_flags = flags; }
    int ColumnSpacing() const { return m_colSpacing; }
    void ColumnSpacing(int s) { m_colSpacing = s; }
    int RowSpacing() const { return m_rowSpacing; }
    void RowSpacing(int s) { m_rowSpacing = s; }
    std::int32_t Opaque() const { return m_opaque; }
    void Opaque(std::int32_t v) { m_opaque = v; }
    const CPoint& ScrollPos() const { return m_scroll; }
    const CPoint& VisibleRows() const { return m_visible; }
    int SnapOffset() const { return m_snap; }
    int CloneCounter() const { return m_cloneCounter; }
    CSlider* VSlider() const { return m_vslider; }
    CSlider* HSlider() const { return m_hslider; }
    filter* Filter() const { return m_filter; }
    filter2* Filter2() const { return m_filter2; }

    // The layout and the slider fit (also run by drawing and scrolling).
    void calcPos();
    bool CheckVSlider();
    bool CheckHSlider();

protected:
    friend class filter;
    friend class filter2;
    friend class CListBoxCloning;

    virtual void MsgMouseUp(const CPoint&, unsigned) {}
    virtual void MsgMouseDown(const CPoint& cell, unsigned buttons);
    virtual void MsgMouseOver(const CPoint& cell);
    virtual void MsgMouseLeave();
    virtual void MsgMouseDoubleClick(const CPoint& cell, unsigned buttons);
    virtual void clear_hover() {}
    virtual void clear_click() {}

    const ERR CleanRow(int index);
    const ERR CleanColumn(int index);
    const ERR CleanTemplates();
    int GetCount() const;
    int GetTCount() const;
    int calcHH();
    int calcHW() const;
    int calcCW(int column);
    int calcRH(int row);
    int calcRW(int row) const;
    int calcCH(int column) const;
    int calcMCH() const;
    int calcMRW() const;
    int calcCHex(int from, int to) const;
    int calcTH(int row);
    bool initFilter();

    void recieve_vsl_poschange(int v);
    void recieve_vsl_enddrag(int v);
    void recieve_hsl_poschange(int v);
    void recieve_hsl_enddrag(int) {}

private:
    void SetFlag(std::uint32_t bit, bool on) { m_flags = on ? (m_flags | bit) : (m_flags & ~bit); }
    // Destroys a drawable the list box owns: a created one through the window manager (so that
    // it may be the one whose event is being handled), any other at once.
    static void Kill(CDrawable* d);
    static void KillAll(const std::vector<CDrawable*>& doomed);
    // Moves a present drawable of the slot into the list and empties the slot.
    static void Take(CDrawable*& slot, std::vector<CDrawable*>& doomed);
    // Empties the slot and destroys what it held.
    static void Replace(CDrawable*& slot);
    void DestroySliders();
    void RecomputeColumnWidths();
    void RecomputeRowHeights(int first, int last);
    void RemoveWheelFilter();
    void InstallWheelFilter();

    std::vector<row> m_templates;
    row m_header;
    std::vector<row> m_cells;
    std::vector<std::int32_t> m_widths;
    CSlider* m_vslider = nullptr;
    CSlider* m_hslider = nullptr;
    std::int32_t m_opaque = 0;
    std::int32_t m_colSpacing = 0;
    std::int32_t m_rowSpacing = 0;
    CPoint m_scroll;
    CPoint m_visible{-1, -1};
    std::int32_t m_snap = 0;
    std::uint32_t m_flags = 0;
    std::int32_t m_stype = 0;
    std::int32_t m_cloneCounter = 0;
    filter* m_filter = nullptr;
    filter2* m_filter2 = nullptr;
    sigc::connection m_vslValue;
    sigc::connection m_vslDragEnd;
};

}  // namespace NVelLib

// The list box comes with its two filters.
#include "Drawables/CListBoxFilters.h"
