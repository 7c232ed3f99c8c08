/*
 * Shows goods records as a grid of icon buttons, using one fixed button per good and placing it by
 * the record's position in m_entries. The records belong to the caller and are held by pointer, so
 * they must outlive their display here. A press on a good starts a drag and arms the partner
 * windows; mouse moves then shift the insertion line. The owner must pass the drop to HandleDrop
 * in every window and call EndDrag afterwards. The window rearranges only its own entries; moves
 * between windows and blocking are announced by signal and left to the listener.
 */
#include "screens/trade/CAutoTradeGoodsWindow.h"

#include "Frontend2D/Drawables/CIconButton.h"
#include "Frontend2D/TextFormat.h"
#include "services/IApplication.h"

#include "Src/CContextObject.h"
#include "Src/CDragObject.h"
#include "Src/CDrawable.h"
#include "Src/CDrawableFactory.h"
#include "Src/CEvent.h"
#include "Src/CRect.h"
#include "Src/CVantorraClient.h"
#include "Src/CWindowManager.h"
#include "Src/VelLibGlobals.h"

#include <algorithm>
#include <cstdio>

void CAutoTradeClientFilter::Install(NVelLib::CObject* filter)
{
    // Drops an earlier registration, so the object watches one client with one filter at a time.
    Remove();
    const NVelLib::CContextObject context;
    NVelLib::CVantorraClient* client = context.Context().Get();
    if (client == nullptr)
        return;
    m_client = client;
    m_filter = filter;
    // The client may be deleted before the filter. Clearing the pointer then keeps Remove from
    // calling into a dead client.
    m_clientDeleted = client->signalDeleted.connect([this] {
        m_clientDeleted.disconnect();
        m_client = nullptr;
    });
    client->InstallEventFilter(filter);
}

// May be called repeatedly: after the first call both pointers are null and no client is touched.
void CAutoTradeClientFilter::Remove()
{
    if (m_client != nullptr && m_filter != nullptr)
        m_client->RemoveEventFilter(m_filter);
    m_clientDeleted.disconnect();
    m_client = nullptr;
    m_filter = nullptr;
}

namespace {
void SetCursor(int id)
{
    if (g_pApplication != nullptr)
        g_pApplication->SetCursor(id);
}
}  // namespace

CAutoTradeGoodsWindow::CAutoTradeGoodsWindow() = default;

CAutoTradeGoodsWindow::~CAutoTradeGoodsWindow() = default;

void CAutoTradeGoodsWindow::Create(NVelLib::CObject* parent)
{
    SetupFromFile(parent, SCREEN);
    Bind();
}

void CAutoTradeGoodsWindow::CreateFromScreen(const std::string& instanceName, const std::string& file,
                                             NVelLib::CObject* parent)
{
    CBaseControl::CreateFromScreen(instanceName, file, parent);
    // Bind looks up children by name, which needs the screen's root.
    if (GetRoot() != nullptr)
        Bind();
}

void CAutoTradeGoodsWindow::Bind()
{
    for (int i = 0; i < GOODS; ++i) {
        char part[32];
        // Names count from 01 but goods from 0, so good 4 is found as AHW_WareBtn_05. A missing
        // button stays null in the array, and the uses below allow for that.
        std::snprintf(part, sizeof part, "AHW_WareBtn_%02d", i + 1);
        auto* button = dynamic_cast<CIconButton*>(FindNamedChild(part));
        m_buttons[i] = button;
        if (button == nullptr)
            continue;
        button->Show(false);
        button->sig_clicked.connect([this, i] { ToggleBlock(i); });
        button->SetTTip("TTGRP_OPTIONAL", FormatGoodName(std::uint8_t(i)));
    }
    // The first button marks the origin of the grid. It has to be read here, before Update starts
    // placing buttons by list position.
    if (m_buttons[0] != nullptr)
        m_buttons[0]->Pos(m_origin);
    for (const char* part : {"AHW_Symbol_M_Tmpl", "AHW_Symbol_STOP_Tmpl", "AHW_Symbol_P_Tmpl"})
        if (NVelLib::CDrawable* d = FindNamedChild(part))
            d->Show(false);
    // The marks' templates lie over the first button, so their distance from it serves for every
    // button: with the origin at 10,20 a template at 34,44 gives the offset 24,24.
    NVelLib::CPoint p;
    if (NVelLib::CDrawable* d = FindNamedChild("AHW_Symbol_STOP_Tmpl")) {
        d->Pos(p);
        m_excludedOffset = p - m_origin;
    }
    if (NVelLib::CDrawable* d = FindNamedChild("AHW_Symbol_P_Tmpl")) {
        d->Pos(p);
        m_producedOffset = p - m_origin;
    }
    m_insert = FindNamedChild("AHW_DragInsert");
    if (m_insert != nullptr)
        m_insert->Show(false);
    m_filter.Install(this);
}

void CAutoTradeGoodsWindow::Destroy()
{
    // Hides buttons through the entries' pointers, so it must precede the base class's Destroy.
    Reset();
    m_filter.Remove();
    SetCursor(NORMAL_CURSOR);
    // Only the window that started the drag cancels it; an armed partner leaves it running.
    if (m_dragging)
        NVelLib::CDragObject::CancelDrag();
    m_dragging = false;
    m_armed = false;
    m_partners.clear();
    std::fill(std::begin(m_buttons), std::end(m_buttons), nullptr);
    m_insert = nullptr;
    CBaseControl::Destroy();
}

void CAutoTradeGoodsWindow::Reset()
{
    for (const SEntry& e : m_entries)
        if (e.button != nullptr)
            e.button->Show(false);
    m_entries.clear();
}

int CAutoTradeGoodsWindow::Index(int good) const
{
    for (std::size_t i = 0; i < m_entries.size(); ++i)
        if (m_entries[i].record->good == good)
            return int(i);
    return -1;
}

// Rebuilds the display from the given records. Nulls, numbers outside the range and repeated goods
// are skipped, the first of a repeated good being kept. A good without a button still gets an
// entry and takes up a cell.
void CAutoTradeGoodsWindow::Fill(const std::vector<CAutoTradeEditGood*>& records)
{
    Reset();
    for (CAutoTradeEditGood* r : records) {
        if (r == nullptr || r->good < 0 || r->good >= GOODS || Has(r->good))
            continue;
        CIconButton* button = m_buttons[r->good];
        if (button != nullptr)
            button->Show(true);
        m_entries.push_back({button, r});
    }
    // An ordered window keeps the caller's order; any other sorts by good number, so 7, 2, 5 is
    // shown as 2, 5, 7.
    if (!m_ordered)
        std::stable_sort(m_entries.begin(), m_entries.end(),
                         [](const SEntry& a, const SEntry& b) { return a.record->good < b.record->good; });
    Update();
}

void CAutoTradeGoodsWindow::SetList(const CAutoTradeGoodList& list)
{
    std::vector<CAutoTradeEditGood*> records;
    for (const auto& g : list)
        records.push_back(g.get());
    Fill(records);
}

// Keeps pointers into the array, which therefore must not move or be freed while it is shown.
void CAutoTradeGoodsWindow::SetGoods(CAutoTradeEditGood* records, int count)
{
    std::vector<CAutoTradeEditGood*> all;
    for (int i = 0; i < count; ++i)
        all.push_back(&records[i]);
    Fill(all);
}

// Gives the records in the order shown, which after a reordering drop differs from the list last
// set.
std::vector<CAutoTradeEditGood*> CAutoTradeGoodsWindow::GetList() const
{
    std::vector<CAutoTradeEditGood*> records;
    for (const SEntry& e : m_entries)
        records.push_back(e.record);
    return records;
}

void CAutoTradeGoodsWindow::SetDraggable(bool on)
{
    m_draggable = on;
    for (CIconButton* b : m_buttons)
        if (b != nullptr)
            b->SetHoverCursor(on ? DRAG_CURSOR : NORMAL_CURSOR);
}

// Draggable is tested only now, so SetDraggable must be called on the partner beforehand. The
// pointer is kept without ownership until Destroy.
void CAutoTradeGoodsWindow::AddPartner(CAutoTradeGoodsWindow* partner)
{
    if (partner != nullptr && partner != this && partner->Draggable() &&
        std::find(m_partners.begin(), m_partners.end(), partner) == m_partners.end())
        m_partners.push_back(partner);
}

// The size of a button plus one pixel, so a button 40 wide makes a cell of 41. The result is at
// least 1 even without a button, because SlotAt divides by it.
void CAutoTradeGoodsWindow::Cell(int& width, int& height) const
{
    width = height = 1;
    if (m_buttons[0] == nullptr)
        return;
    m_buttons[0]->Size(width, height);
    width = std::max(width, 0) + 1;
    height = std::max(height, 0) + 1;
}

// Fills row by row: with cells of 41 by 41 and the origin at 10,20, index 1 lies at 51,20 and
// index COLUMNS at 10,61.
NVelLib::CPoint CAutoTradeGoodsWindow::CellPos(std::size_t index) const
{
    int cw = 0, ch = 0;
    Cell(cw, ch);
    return {m_origin.x + cw * int(index % COLUMNS), m_origin.y + ch * int(index / COLUMNS)};
}

void CAutoTradeGoodsWindow::Update()
{
    for (std::size_t i = 0; i < m_entries.size(); ++i) {
        CIconButton* b = m_entries[i].button;
        if (b == nullptr)
            continue;
        b->SetPos(CellPos(i));
        const CAutoTradeEditGood& r = *m_entries[i].record;
        // Both mark layers are set in either case, since the button may still carry a mark from a
        // record shown earlier.
        if (r.excluded != 0 && !m_hideExcluded)
            b->SetIcon(1, EXCLUDED_ICON, &m_excludedOffset, true, true);
        else
            b->SetIcon(1, -1, nullptr, true, true);
        if (r.townMark != 0)
            b->SetIcon(2, PRODUCED_ICON, &m_producedOffset, true, true);
        else
            b->SetIcon(2, -1, nullptr, true, true);
    }
}

// Finds the entry behind which a drop at this point goes, -1 for the front, and moves the
// insertion line there as a side effect.
int CAutoTradeGoodsWindow::SlotAt(const NVelLib::CPoint& p)
{
    int cw = 0, ch = 0;
    Cell(cw, ch);
    int bw = 0, bh = 0;
    if (m_buttons[0] != nullptr)
        m_buttons[0]->Size(bw, bh);
    // Half a button is added so that the gap changes at the middle of a button. With the origin at
    // 10, buttons 40 wide and cells of 41, x 15 gives 25 / 41 - 1 = -1, and x 45 gives 55 / 41 - 1
    // = 0, behind the first good.
    const int col = std::clamp((bw / 2 - m_origin.x + p.x) / cw - 1, -1, COLUMNS - 1);
    const int row = std::clamp((p.y - m_origin.y) / ch, 0, 1);
    if (m_insert != nullptr)
        m_insert->SetPos(cw * (col + 1) + m_origin.x - 6, ch * row + m_origin.y - 2);
    // Points beyond the last good count as behind it: 3 entries give at most 2, and an empty
    // window gives -1. Column -1 of the second row is the end of the first.
    return std::min(col + COLUMNS * row, int(m_entries.size()) - 1);
}

void CAutoTradeGoodsWindow::StartDrag(int good, const NVelLib::CPoint& mouse)
{
    CIconButton* button = GoodButton(good);
    NVelLib::CDrawable* root = GetRoot();
    if (button == nullptr || root == nullptr || NVelLib::g_pDrawableFab == nullptr)
        return;
    // The good's number travels as the user value, from which HandleDrop learns what was dropped.
    auto* drag = new NVelLib::CDragObject("CIconButton", "myDragObject", nullptr, unsigned(good));
    NVelLib::CDrawable* image = NVelLib::g_pDrawableFab->CreateTypeCopy("CIconButton", "AHW_DragCopy", nullptr, button);
    NVelLib::CPoint at;
    button->AbsPos(at);
    if (image != nullptr) {
        image->Create();
        image->Show(false);
        // The distance from the button's corner to the mouse keeps the picture under the pointer
        // where it was grabbed.
        drag->Drawable(image, mouse - at);
    }
    // The bounds are those of the parent's area, not of this window, so the drag can reach
    // partners beside it.
    if (auto* area = dynamic_cast<NVelLib::CDrawable*>(root->GetParent())) {
        NVelLib::CPoint origin;
        area->AbsPos(origin);
        int w = 0, h = 0;
        area->Size(w, h);
        drag->BoundingRect(NVelLib::CRect(origin.x, origin.y, origin.x + w, origin.y + h));
    }
    drag->DragCopy();
    m_dragging = true;
    // A partner takes part in moves and drops only while armed, and while armed it starts no drag
    // of its own.
    for (CAutoTradeGoodsWindow* p : m_partners)
        p->m_armed = true;
}

void CAutoTradeGoodsWindow::EndDrag()
{
    SetCursor(NORMAL_CURSOR);
    m_dragging = false;
    if (m_insert != nullptr)
        m_insert->Show(false);
    for (CAutoTradeGoodsWindow* p : m_partners)
        p->m_armed = false;
}

// Hidden buttons of goods not listed here do not count, hence the test with Has.
int CAutoTradeGoodsWindow::GoodUnder(NVelLib::CObject* source) const
{
    for (int i = 0; i < GOODS; ++i)
        if (m_buttons[i] != nullptr && static_cast<NVelLib::CObject*>(m_buttons[i]) == source && Has(i))
            return i;
    return -1;
}

// Only watches: it returns false throughout, so the buttons still get their events. A hidden
// window, or one neither draggable nor ordered, ignores the mouse.
bool CAutoTradeGoodsWindow::EventFilter(NVelLib::CObject* source, NVelLib::CEvent* event)
{
    NVelLib::CDrawable* root = GetRoot();
    if (root == nullptr || !root->IsVisible() || (!m_draggable && !m_ordered))
        return false;
    auto* mouse = dynamic_cast<NVelLib::CMouseEvent*>(event);
    if (mouse == nullptr)
        return false;
    const bool left = (mouse->Buttons() & 1u) != 0;
    if (event->Type() == NVelLib::CEvent::EV_MOUSEDOWN) {
        const int good = GoodUnder(source);
        if (left && good >= 0 && !m_dragging && !m_armed)
            StartDrag(good, mouse->Pos());
    } else if (event->Type() == NVelLib::CEvent::EV_MOUSEMOVE) {
        if (m_armed || m_dragging) {
            const NVelLib::CPoint p = root->AbsToRel(mouse->Pos());
            // Called for its side effect of placing the insertion line; the slot itself is worked
            // out anew at the drop.
            SlotAt(p);
            int w = 0, h = 0;
            root->Size(w, h);
            // The line appears only in an ordered window, as elsewhere the good number decides the
            // place.
            if (m_insert != nullptr)
                m_insert->Show(m_ordered && p.x >= 0 && p.y >= 0 && p.x < w && p.y < h);
            SetCursor(DRAG_CURSOR);
        } else if (const int good = GoodUnder(source); left && good >= 0) {
            StartDrag(good, mouse->Pos());
        }
    }
    return false;
}

void CAutoTradeGoodsWindow::HandleDrop(const NVelLib::CDragObject* drag)
{
    NVelLib::CDrawable* root = GetRoot();
    NVelLib::CWindowManager* wm = CurrentWindowManager();
    if ((!m_dragging && !m_armed) || drag == nullptr || root == nullptr || wm == nullptr)
        return;
    const NVelLib::CPoint p = root->AbsToRel(wm->GetMousePos());
    int w = 0, h = 0;
    root->Size(w, h);
    // Every window is offered the drop; only the one under the mouse goes on.
    if (p.x < 0 || p.y < 0 || p.x >= w || p.y >= h)
        return;
    const int slot = SlotAt(p);
    const int good = int(drag->UserValue());
    const int at = Index(good);
    if (at >= 0) {
        if (m_ordered && slot != at) {
            const SEntry moved = m_entries[std::size_t(at)];
            // Taking the entry out shifts those behind it down by one, so a slot beyond it is
            // lowered. In A B C D, dropping A behind C has at 0 and slot 2, so after is 1 and the
            // result is B C A D. Dropping D behind A keeps slot 0 and gives A D B C.
            const int after = slot < 0 ? -1 : (slot < at ? slot : slot - 1);
            m_entries.erase(m_entries.begin() + at);
            m_entries.insert(m_entries.begin() + (after + 1), moved);
            const std::weak_ptr<void> alive = AliveToken();
            auto signal = OrderChanged;
            signal.emit();
            if (alive.expired())
                return;
        }
    } else if (m_draggable) {
        // The good comes from another window. This one leaves its entries alone and only announces
        // the move; the listener changes the lists and sets them again.
        for (CAutoTradeGoodsWindow* source : m_partners) {
            if (!source->Has(good))
                continue;
            const std::weak_ptr<void> alive = AliveToken();
            auto signal = GoodMoved;
            signal.emit(this, source, good, slot + 1);
            if (alive.expired())
                return;
            // Leaves the loop at once, since a good is taken from one partner only.
            break;
        }
    }
    Update();
}

// Changes nothing in the record itself: the listener decides, and Update then shows the marks as
// the record has them. If the listener destroyed the window, the redraw is skipped.
void CAutoTradeGoodsWindow::ToggleBlock(int good)
{
    if (!m_blockByClick)
        return;
    const int i = Index(good);
    if (i < 0)
        return;
    CAutoTradeEditGood* record = m_entries[std::size_t(i)].record;
    const std::weak_ptr<void> alive = AliveToken();
    auto signal = BlockToggled;
    signal.emit(record);
    if (!alive.expired())
        Update();
}
