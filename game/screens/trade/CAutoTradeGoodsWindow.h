// A palette of goods in the route editor: a grid of up to twenty good buttons, ten to a row, one
// per goods entry of a stop's list. Goods are dragged between partner palettes, and in an ordered
// palette moved within it; a good excluded from the route carries the excluded mark and a good
// the stop's town makes the production mark. As the editor's goods overview, a click on a good
// excludes it from the route or allows it again. The palette keeps pointers to the editor's
// records and owns none of them.
#pragma once

#include "Frontend2D/Drawables/CBaseControl.h"
#include "Simulation/Convoys/CAutoTradeEdit.h"

#include "Src/CPoint.h"

#include <sigc++/sigc++.h>

#include <vector>

class CIconButton;
namespace NVelLib {
class CDragObject;
}

// An event filter on the current client's window manager that lets go when the client dies.
class CAutoTradeClientFilter {
public:
    ~CAutoTradeClientFilter() { Remove(); }
    void Install(NVelLib::CObject* filter);
    void Remove();

private:
    NVelLib::CObject* m_client = nullptr;
    NVelLib::CObject* m_filter = nullptr;
    sigc::connection m_clientDeleted;
};

class CAutoTradeGoodsWindow : public CBaseControl {
public:
    static constexpr const char* SCREEN = "AUTOHANDEL_WAREN_800x600.screen";
    static constexpr int GOODS = 20;
    static constexpr int COLUMNS = 10;
    static constexpr int EXCLUDED_ICON = 21, PRODUCED_ICON = 20;
    static constexpr int DRAG_CURSOR = 157, NORMAL_CURSOR = 155;

    CAutoTradeGoodsWindow();
    ~CAutoTradeGoodsWindow() override;

    void Create(NVelLib::CObject* parent) override;
    void CreateFromScreen(const std::string& instanceName, const std::string& file, NVelLib::CObject* parent) override;
    void Destroy() override;
    void Update() override;
    void Reset() override;
    bool EventFilter(NVelLib::CObject* source, NVelLib::CEvent* event) override;

    void SetList(const CAutoTradeGoodList& list);
    void SetGoods(CAutoTradeEditGood* records, int count);
    std::vector<CAutoTradeEditGood*> GetList() const;
    void SetDraggable(bool on);
    void SetOrdered(bool on) { m_ordered = on; }
    void SetBlockByClick(bool on) { m_blockByClick = on; }
    void HideExcludedMarks(bool on) { m_hideExcluded = on; }
    void AddPartner(CAutoTradeGoodsWindow* partner);

    // Ends this window's part of a drag: the cursor, the insertion marker, the partners' arms.
    void EndDrag();
    // A drop at the window manager's mouse position: moves the good within an ordered window or
    // asks for it to be moved here from the partner that holds it.
    void HandleDrop(const NVelLib::CDragObject* drag);
    // The entry after which a good dropped at the point (relative to the root) goes, -1 the
    // front; the insertion marker is placed there.
    int SlotAt(const NVelLib::CPoint& p);
    // The block toggle of a good's button: asks the listener of BlockToggled to turn the good's
    // excluded mark over (the route plan's to change), then shows the mark the record holds.
    void ToggleBlock(int good);

    bool Has(int good) const { return Index(good) >= 0; }
    CIconButton* GoodButton(int good) const { return good >= 0 && good < GOODS ? m_buttons[good] : nullptr; }
    // The cell of the entry at the index, relative to the root.
    NVelLib::CPoint CellPos(std::size_t index) const;
    bool Dragging() const { return m_dragging; }
    bool Armed() const { return m_armed; }
    bool Draggable() const { return m_draggable; }
    NVelLib::CDrawable* InsertMarker() const { return m_insert; }

    sigc::signal<void(CAutoTradeGoodsWindow*, CAutoTradeGoodsWindow*, int, int)> GoodMoved;
    sigc::signal<void(CAutoTradeEditGood*)> BlockToggled;
    sigc::signal<void()> OrderChanged;

private:
    struct SEntry {
        CIconButton* button = nullptr;
        CAutoTradeEditGood* record = nullptr;
    };
    void Bind();
    void Fill(const std::vector<CAutoTradeEditGood*>& records);
    int Index(int good) const;
    int GoodUnder(NVelLib::CObject* source) const;
    void StartDrag(int good, const NVelLib::CPoint& mouse);
    void Cell(int& width, int& height) const;

    std::vector<SEntry> m_entries;
    CIconButton* m_buttons[GOODS] = {};
    NVelLib::CPoint m_origin;
    NVelLib::CPoint m_excludedOffset;
    NVelLib::CPoint m_producedOffset;
    NVelLib::CDrawable* m_insert = nullptr;
    std::vector<CAutoTradeGoodsWindow*> m_partners;
    CAutoTradeClientFilter m_filter;
    bool m_draggable = false;
    bool m_ordered = false;
    bool m_dragging = false;
    bool m_armed = false;
    bool m_blockByClick = false;
    bool m_hideExcluded = false;
};
