/*
 * Runs a vertical list whose entries pair a record with a drawable copied from a template, placed
 * in a scroll area and moved by a slider. The template and AttachScrollbar must come before
 * AddEntry, which needs both template and area. Changes take effect in Refresh, which sorts,
 * fills, stacks and measures the entries and then sets the slider's range. Mouse and key events
 * arrive through a filter on the client and end in the selection, hover and scroll methods, which
 * call the hooks. The list owns the records it has accepted and deletes them on removal.
 */
#include "screens/CScrollListControl.h"

#include "Frontend2D/Drawables/CScrollObject.h"
#include "Frontend2D/Drawables/ScrollListMath.h"

#include "Drawables/CButton.h"
#include "Drawables/CSlider.h"
#include "Drawables/CStatic.h"
#include "Src/CContextObject.h"
#include "Src/CDrawable.h"
#include "Src/CDrawableFactory.h"
#include "Src/CEvent.h"
#include "Src/CVantorraClient.h"
#include "Src/VelLibGlobals.h"

#include <algorithm>
#include <cstdio>

namespace {

// Built from the absolute position, so that areas, entries and mouse points can be compared
// although entries are placed relative to their parent.
NVelLib::CRect AbsRect(NVelLib::CDrawable* d)
{
    NVelLib::CPoint p;
    d->AbsPos(p);
    int w = 0;
    int h = 0;
    d->Size(w, h);
    return NVelLib::CRect::FromXYWH(p.x, p.y, w, h);
}

int HeightOf(const NVelLib::CDrawable* d)
{
    int w = 0;
    int h = 0;
    d->Size(w, h);
    return h;
}

}  // namespace

CScrollListEntry::~CScrollListEntry() = default;

CScrollListControl::CScrollListControl() = default;

CScrollListControl::~CScrollListControl()
{
    // The qualified call runs this class's own Reset, which takes the filter out of the client and
    // deletes the entries. Reset leaves the slider's signal connected, so that is cut separately.
    CScrollListControl::Reset();
    m_barValue.disconnect();
}

// The name doubles as the prefix of the controls inside an entry: id 12 gives "Entry_12_", and its
// part "Price" is then looked up as "Entry_12_Price". The longest id needs 18 characters, well
// within the buffer.
std::string CScrollListControl::EntryName(std::int32_t id)
{
    char name[32];
    std::snprintf(name, sizeof name, "Entry_%i_", static_cast<int>(id));
    return name;
}

// The hooks do nothing by default. Refresh calls SortEntries once and then FillEntry for every
// entry, so FillEntry must cope with being called again on an entry it has already filled.
void CScrollListControl::SortEntries() {}
void CScrollListControl::FillEntry(CScrollListEntry*) {}
void CScrollListControl::OnEntrySelected(CScrollListEntry*) {}
void CScrollListControl::OnEntryDeselected(CScrollListEntry*) {}
void CScrollListControl::OnEntryHoverOn(CScrollListEntry*) {}
void CScrollListControl::OnEntryHoverOff(CScrollListEntry*) {}
void CScrollListControl::OnKey(int) {}

void CScrollListControl::Reset()
{
    // The filter goes first, so that no event can arrive while the entries are being deleted. No
    // deselect or hover hook is called for them.
    LeaveClient();
    if (GetRoot() != nullptr && m_inputOn)
        m_inputOn = false;
    signalActivated.clear();
    RemoveAllEntries();
    CBaseControl::Reset();
}

void CScrollListControl::LeaveClient()
{
    if (m_client != nullptr)
        m_client->RemoveEventFilter(this);
    m_clientDeleted.disconnect();
    m_client = nullptr;
}

// The client is on its way out, so its filter list is not touched; forgetting the pointer keeps a
// later LeaveClient from using it.
void CScrollListControl::OnClientDeleted()
{
    m_clientDeleted.disconnect();
    m_client = nullptr;
}

void CScrollListControl::SetEntryTemplate(NVelLib::CDrawable* entryTemplate)
{
    m_template = entryTemplate;
}

// Stores the values without moving anything: the entries take up a new gap or origin at the next
// Refresh.
void CScrollListControl::SetListLayout(std::int32_t gap, const NVelLib::CPoint& origin, bool alwaysVisible,
                                       std::int32_t bottomPadding, bool shift)
{
    m_gap = gap;
    m_origin = origin;
    m_alwaysVisible = alwaysVisible;
    m_bottomPadding = bottomPadding;
    m_shift = shift;
    if (m_bar != nullptr && m_alwaysVisible)
        m_bar->Show(true);
}

void CScrollListControl::AttachScrollbar(CScrollObject* area, NVelLib::CSlider* bar)
{
    if (GetRoot() == nullptr || bar == nullptr)
        return;
    m_area = area;
    m_bar = bar;
    // Cutting the old connection first keeps a second call from leaving the control tied to the
    // previous slider or connected twice.
    m_barValue.disconnect();
    m_barValue = bar->sig_value.connect(sigc::mem_fun(*this, &CScrollListControl::OnScrolled));
    for (NVelLib::CButton* b : {bar->IncButton(), bar->DecButton()}) {
        if (b == nullptr)
            continue;
        b->Repeat(true);
        b->RepeatRate(200);
        b->RepeatDelay(250);
    }
    bar->BGRepeatRate(200);
    // Leaving the client before installing the filter again keeps events from being handled twice.
    // Without a client the list still lays out and scrolls by its slider, but gets no events.
    LeaveClient();
    const NVelLib::CContextObject context;
    if (NVelLib::CVantorraClient* client = context.Context().Get()) {
        m_client = client;
        m_clientDeleted = client->signalDeleted.connect(sigc::mem_fun(*this, &CScrollListControl::OnClientDeleted));
        client->InstallEventFilter(this);
    }
    Refresh();
}

// The slider counts up from 0 while the area moves up into negative positions: value 120 puts the
// area at -120. Ignored while the content fits.
void CScrollListControl::OnScrolled(int value)
{
    if (m_scrollState && m_area != nullptr)
        m_area->SetPosition(-value);
}

// The slider takes the new height but keeps its width, and its background ends 15 short: a height
// of 300 gives 285. Refresh follows because the overflow depends on the area's height.
void CScrollListControl::SetAreaSize(const NVelLib::CRect& rect)
{
    if (m_bar != nullptr) {
        int w = 0;
        int h = 0;
        m_bar->Size(w, h);
        m_bar->SetSize(w, rect.Height());
        m_bar->RecalcBounds();
        m_bar->RecalcPositions();
        if (NVelLib::CStatic* back = m_bar->Background())
            back->SetSize(w, rect.Height() - 15);
    }
    if (m_area != nullptr)
        m_area->SetSize(rect.Width(), rect.Height());
    Refresh();
}

// Returns the previous state so that a caller can restore it later. Without a root nothing changes
// and the result is false. The mouse wheel works regardless of this switch.
bool CScrollListControl::EnableInput(bool on)
{
    if (GetRoot() == nullptr)
        return false;
    const bool previous = m_inputOn;
    m_inputOn = on;
    return previous;
}

// On true the list owns the record; on false it has not been stored and stays with the caller. The
// id -1 and ids already in the list are refused. When adding many entries, pass refresh as false
// and call Refresh once at the end.
bool CScrollListControl::AddEntry(std::int32_t id, CScrollListEntry* record, bool append, bool refresh)
{
    if (m_template == nullptr || m_area == nullptr || id == -1 || EntryById(id) != nullptr || record == nullptr ||
        NVelLib::g_pDrawableFab == nullptr)
        return false;
    NVelLib::CDrawable* made =
        NVelLib::g_pDrawableFab->CreateTypeCopy("CScreen", EntryName(id).c_str(), m_area, m_template);
    if (!AddMade(record, made, id, append))
        return false;
    if (refresh)
        Refresh();
    return true;
}

// Copies the source with its own class, so no template is needed here. EntriesPerPage and
// ScrollToEntry still measure by the template, and without one they return 0 and do nothing.
bool CScrollListControl::AddEntryFromDrawable(std::int32_t id, NVelLib::CDrawable* source, CScrollListEntry* record,
                                              bool append)
{
    if (source == nullptr || m_area == nullptr || id == -1 || EntryById(id) != nullptr || record == nullptr ||
        NVelLib::g_pDrawableFab == nullptr)
        return false;
    NVelLib::CDrawable* made = NVelLib::g_pDrawableFab->CreateTypeCopy(source->ClassName().c_str(),
                                                                       EntryName(id).c_str(), m_area, source);
    if (!AddMade(record, made, id, append))
        return false;
    Refresh();
    return true;
}

bool CScrollListControl::AddMade(CScrollListEntry* record, NVelLib::CDrawable* made, std::int32_t id, bool append)
{
    if (made == nullptr)
        return false;
    record->drawable = made;
    record->id = id;
    made->Create();
    made->Show(true);
    if (append)
        m_entries.push_back(record);
    else
        m_entries.insert(m_entries.begin(), record);
    return true;
}

void CScrollListControl::RemoveEntry(std::int32_t id, bool refresh)
{
    CScrollListEntry* record = EntryById(id);
    if (record == nullptr)
        return;
    // The hooks run while the record and its drawable still exist. The hover pointer is cleared
    // after its hook, the selection before, so OnEntryDeselected already sees no selected entry.
    if (record == m_hover) {
        OnEntryHoverOff(record);
        m_hover = nullptr;
    }
    if (record == m_selected) {
        m_selected = nullptr;
        OnEntryDeselected(record);
    }
    // The hooks may have removed it already.
    const int index = IndexOf(record);
    if (index < 0)
        return;
    m_entries.erase(m_entries.begin() + index);
    // The cached controls may belong to the drawable destroyed next, so the whole cache is dropped
    // and refills on demand.
    m_entryControls.clear();
    if (record->drawable != nullptr)
        record->drawable->Destroy();
    delete record;
    if (refresh)
        Refresh();
}

void CScrollListControl::RemoveAllEntries()
{
    std::vector<CScrollListEntry*> entries;
    // The list is emptied before anything is destroyed, so code reached from a destructor finds no
    // half-deleted entries.
    entries.swap(m_entries);
    m_entryControls.clear();
    m_hover = nullptr;
    m_selected = nullptr;
    m_deselecting = false;
    for (CScrollListEntry* e : entries) {
        if (e->drawable != nullptr)
            e->drawable->Destroy();
        delete e;
    }
}

// Stacks the entries and returns the full content height, with the origin's y and the gap after
// the last entry included. With origin y 10, gap 5, two entries 40 high without extra gap and
// padding 20, they land at 10 and 55, and the result is 100 + 20 = 120.
std::int32_t CScrollListControl::LayoutEntries()
{
    // The origin's x is a fixed offset from the area's left edge (added once, not at every
    // pass); its y is the top of the first entry.
    std::int32_t y = m_origin.y;
    for (CScrollListEntry* e : m_entries) {
        if (e->drawable == nullptr)
            continue;
        e->drawable->SetPos(m_origin.x, y);
        y += HeightOf(e->drawable) + e->extraGap + m_gap;
    }
    return y + m_bottomPadding;
}

void CScrollListControl::Refresh()
{
    // Sorting and filling come before the layout, since they may change the order and the heights
    // it works with.
    SortEntries();
    for (std::size_t i = 0; i < m_entries.size(); ++i)
        FillEntry(m_entries[i]);
    const std::int32_t total = LayoutEntries();
    // A content height of 120 in an area 100 high overflows by 20, which becomes the slider's
    // maximum. The current value is carried over and clamped to the new range; -1 stands for no
    // value to keep.
    const std::int32_t overflow = total - (m_area != nullptr ? HeightOf(m_area) : 0);
    ShowScrollbar(overflow > 0);
    if (overflow > 0)
        SetScrollRange(overflow, m_bar != nullptr ? m_bar->CurVal() : -1);
}

void CScrollListControl::ShowScrollbar(bool show)
{
    if (m_bar != nullptr) {
        const bool v = show || m_alwaysVisible;
        m_bar->Show(v);
        m_bar->Enable(v);
        for (NVelLib::CButton* b : {m_bar->IncButton(), m_bar->DecButton(), m_bar->DragButton()})
            if (b != nullptr)
                b->Enable(v);
    }
    // m_scrollState records whether the content really overflows, even when the slider is shown
    // regardless. The shift happens only when that state changes, otherwise each Refresh would
    // push the area further: a slider 30 wide moves it 10 left on showing and 10 right on hiding.
    if (show != m_scrollState && m_area != nullptr) {
        m_scrollState = show;
        if (m_shift && m_bar != nullptr && !m_alwaysVisible) {
            int w = 0;
            int h = 0;
            m_bar->Size(w, h);
            NVelLib::CPoint p;
            m_area->Pos(p);
            m_area->SetPos(p.x + (show ? -(w / 3) : w / 3), p.y);
        }
    }
}

void CScrollListControl::SetScrollRange(std::int32_t overflow, int keptValue)
{
    if (m_bar != nullptr) {
        m_bar->Min(0);
        m_bar->Max(std::max(overflow, m_bar->Min()));
    }
    if (m_area != nullptr) {
        std::vector<NVelLib::CDrawable*> drawables;
        for (CScrollListEntry* e : m_entries)
            drawables.push_back(e->drawable);
        m_area->SetChildPositions(drawables);
        // The area's limit is the negated overflow, matching the negative positions ScrollTo sets;
        // ScrollToEntry negates it back.
        m_area->Setup(CScrollObject::ORIENT_VERTICAL, -overflow, 0, 0);
    }
    if (keptValue != -1)
        ScrollTo(keptValue);
}

void CScrollListControl::ScrollTo(int value)
{
    if (m_bar == nullptr)
        return;
    // The inner max keeps the upper bound from falling below the lower one, which std::clamp
    // requires. In a range of 0 to 20 a value of 50 becomes 20, and the area goes to -20.
    const int v = std::clamp(value, m_bar->Min(), std::max(m_bar->Min(), m_bar->Max()));
    m_bar->CurVal(v, false);
    m_bar->RecalcDragbutton();
    if (m_area != nullptr)
        m_area->SetPosition(-v);
}

void CScrollListControl::SelectEntry(CScrollListEntry* entry)
{
    if (entry == m_selected)
        return;
    // While OnEntryDeselected runs, m_selected is null and m_deselecting is true, which lets a
    // hook tell a change of selection from ClearSelection, where the flag is not raised.
    m_deselecting = true;
    CScrollListEntry* old = m_selected;
    m_selected = nullptr;
    if (old != nullptr)
        OnEntryDeselected(old);
    m_deselecting = false;
    m_selected = entry;
    if (entry != nullptr)
        OnEntrySelected(entry);
}

// Repeated calls for the same entry do nothing, so mouse moves within one entry do not fire the
// hooks again.
void CScrollListControl::SetHoverEntry(CScrollListEntry* entry)
{
    if (entry == m_hover)
        return;
    if (m_hover != nullptr)
        OnEntryHoverOff(m_hover);
    m_hover = entry;
    if (entry != nullptr)
        OnEntryHoverOn(entry);
}

void CScrollListControl::ClearSelection()
{
    CScrollListEntry* old = m_selected;
    m_selected = nullptr;
    if (old != nullptr)
        OnEntryDeselected(old);
}

void CScrollListControl::ClearHover()
{
    CScrollListEntry* old = m_hover;
    m_hover = nullptr;
    if (old != nullptr)
        OnEntryHoverOff(old);
}

// Counts by the template's height, so entries of other heights are not measured one by one.
std::uint32_t CScrollListControl::EntriesPerPage() const
{
    if (m_area == nullptr || m_template == nullptr)
        return 0;
    return NScrollList::EntriesPerPage(HeightOf(m_area), HeightOf(m_template), m_gap);
}

void CScrollListControl::ScrollToEntry(CScrollListEntry* entry, int mode, bool force)
{
    if (m_bar == nullptr || !m_scrollState || m_area == nullptr || m_template == nullptr || entry == nullptr ||
        entry->drawable == nullptr || m_entries.size() < EntriesPerPage())
        return;
    const int index = IndexOf(entry);
    if (index < 0)
        return;
    NVelLib::CPoint p;
    entry->drawable->Pos(p);
    const int areaHeight = HeightOf(m_area);
    // An entry in full view is left alone unless force is set. The offset is worked out from the
    // index and the template's height, not from the entry's own position.
    if (!force && NScrollList::FullyVisible(p.y, HeightOf(entry->drawable), areaHeight))
        return;
    const std::int32_t offset =
        NScrollList::OffsetForEntry(index, mode, EntriesPerPage(), static_cast<int>(m_entries.size()),
                                    HeightOf(m_template), m_gap, areaHeight, -m_area->Limit());
    ScrollTo(offset);
}

CScrollListEntry* CScrollListControl::EntryAt(const NVelLib::CPoint& point) const
{
    if (m_area == nullptr)
        return nullptr;
    const NVelLib::CRect area = AbsRect(m_area);
    for (CScrollListEntry* e : m_entries) {
        if (e->drawable == nullptr)
            continue;
        const NVelLib::CRect r = AbsRect(e->drawable);
        // Clipped to the area, so the part of an entry scrolled past the edge cannot be hit: in an
        // area from y 100 to 200, an entry from 190 to 230 reacts only in its upper 10.
        const NVelLib::CRect clipped = area.Intersect(r.left, r.top, r.Width(), r.Height());
        if (clipped.Contains(point))
            return e;
    }
    return nullptr;
}

int CScrollListControl::FirstVisibleEntryIndex() const
{
    for (std::size_t i = 0; i < m_entries.size(); ++i)
        if (m_entries[i]->drawable != nullptr && m_entries[i]->drawable->IsVisible())
            return static_cast<int>(i);
    return -1;
}

int CScrollListControl::LastVisibleEntryIndex() const
{
    // Testing before decrementing lets the unsigned index reach 0 without wrapping: three entries
    // are tried as 2, 1, 0, and an empty list not at all.
    for (std::size_t i = m_entries.size(); i-- > 0;)
        if (m_entries[i]->drawable != nullptr && m_entries[i]->drawable->IsVisible())
            return static_cast<int>(i);
    return -1;
}

namespace {

// Searches depth first: a child's whole subtree comes before its next sibling. The root itself is
// not compared, and children that are not drawables are skipped with all below them.
NVelLib::CDrawable* FindDescendant(NVelLib::CDrawable* root, const std::string& name)
{
    for (NVelLib::CObject* child : root->Children()) {
        if (!child->IsDrawableObject())
            continue;
        auto* d = static_cast<NVelLib::CDrawable*>(child);
        if (d->GetName() == name)
            return d;
        if (NVelLib::CDrawable* found = FindDescendant(d, name))
            return found;
    }
    return nullptr;
}

}  // namespace

NVelLib::CDrawable* CScrollListControl::FindEntryControl(std::int32_t id, const std::string& part)
{
    const std::string name = EntryName(id) + part;
    auto it = m_entryControls.find(name);
    if (it != m_entryControls.end())
        return it->second;
    // Searched among this list's own entry, so that lists with like entry names stay apart.
    CScrollListEntry* entry = EntryById(id);
    if (entry == nullptr || entry->drawable == nullptr)
        return nullptr;
    NVelLib::CDrawable* d = part.empty() ? entry->drawable : FindDescendant(entry->drawable, name);
    // Only hits are cached, so a part created after a failed search can still be found.
    if (d != nullptr)
        m_entryControls[name] = d;
    return d;
}

CScrollListEntry* CScrollListControl::EntryById(std::int32_t id) const
{
    for (CScrollListEntry* e : m_entries)
        if (e->id == id)
            return e;
    return nullptr;
}

// Compares pointers without looking into the record, so callers can ask whether an entry is still
// listed after a hook has run.
int CScrollListControl::IndexOf(const CScrollListEntry* entry) const
{
    const auto it = std::find(m_entries.begin(), m_entries.end(), entry);
    return it == m_entries.end() ? -1 : static_cast<int>(it - m_entries.begin());
}

bool CScrollListControl::InArea(const NVelLib::CPoint& p) const
{
    return m_area != nullptr && AbsRect(m_area).Contains(p);
}

// Moves and presses return false even when they change hover or selection; true is returned for a
// double click on an entry, a wheel step, Enter and an arrow key that finds a target.
bool CScrollListControl::EventFilter(NVelLib::CObject*, NVelLib::CEvent* event)
{
    if (GetRoot() == nullptr || event == nullptr)
        return false;
    if (m_area != nullptr) {
        NVelLib::CObject* parent = m_area->GetParent();
        if (parent != nullptr && parent->IsDrawableObject() && !static_cast<NVelLib::CDrawable*>(parent)->IsVisible())
            return false;
    }
    using E = NVelLib::CEvent;
    switch (event->Type()) {
    case E::EV_MOUSEMOVE: {
        if (!m_inputOn)
            return false;
        const NVelLib::CPoint p = static_cast<NVelLib::CMouseEvent*>(event)->Pos();
        CScrollListEntry* e = InArea(p) ? EntryAt(p) : nullptr;
        if (e != nullptr)
            SetHoverEntry(e);
        else
            ClearHover();
        return false;
    }
    case E::EV_MOUSEDOWN: {
        if (!m_inputOn)
            return false;
        const NVelLib::CPoint p = static_cast<NVelLib::CMouseEvent*>(event)->Pos();
        // A press outside the area, on the slider for instance, keeps the selection, while one on
        // empty space inside it clears the selection.
        if (!InArea(p))
            return false;
        if (CScrollListEntry* e = EntryAt(p))
            SelectEntry(e);
        else
            ClearSelection();
        return false;
    }
    case E::EV_MOUSEDBLCLICK: {
        if (!m_inputOn)
            return false;
        const NVelLib::CPoint p = static_cast<NVelLib::CMouseEvent*>(event)->Pos();
        CScrollListEntry* e = InArea(p) ? EntryAt(p) : nullptr;
        if (e == nullptr)
            return false;
        signalActivated.emit(e);
        return true;
    }
    case E::EV_MOUSEWHEEL: {
        if (m_bar == nullptr || !m_scrollState)
            return false;
        const int delta = static_cast<NVelLib::CMouseEvent*>(event)->Wheel();
        ScrollTo(NScrollList::WheelValue(m_bar->CurVal(), delta, m_bar->ButtonIncStep(), m_bar->ButtonDecStep(),
                                         m_bar->Min(), m_bar->Max()));
        return true;
    }
    case E::EV_KEYDOWN: {
        // All keys need a selected entry, so OnKey is not reached without one either.
        if (!m_keysOn || !m_inputOn || m_selected == nullptr)
            return false;
        const int key = static_cast<int>(static_cast<NVelLib::CKeyboardEvent*>(event)->Key());
        const int index = IndexOf(m_selected);
        const int count = static_cast<int>(m_entries.size());
        const bool overflows = static_cast<std::uint32_t>(count) > EntriesPerPage();
        switch (key) {
        case KEY_DOWN:
        case KEY_UP: {
            const int target = NScrollList::ArrowTarget(index, count, key);
            if (target < 0)
                return false;
            CScrollListEntry* next = m_entries[static_cast<std::size_t>(target)];
            // The selection hooks may destroy this control or remove the entry. The token is
            // tested first, because IndexOf reads members that would be gone with the control.
            const std::weak_ptr<void> alive = AliveToken();
            SelectEntry(next);
            if (!alive.expired() && IndexOf(next) >= 0)
                ScrollToEntry(next, key == KEY_DOWN ? NScrollList::kModeBottom : NScrollList::kModeTop, false);
            return true;
        }
        case KEY_ENTER:
            signalActivated.emit(m_selected);
            return true;
        case KEY_PAGEUP:
        case KEY_PAGEDOWN: {
            // Page keys go to OnKey when the entries fit on one page, and scroll otherwise.
            if (!overflows) {
                OnKey(key);
                return false;
            }
            // Paging turns around the edge entry: page down brings the last visible one to the
            // top, page up the first visible one to the bottom. Force is needed because that entry
            // may already be in full view.
            const int i = key == KEY_PAGEUP ? FirstVisibleEntryIndex() : LastVisibleEntryIndex();
            if (i >= 0)
                ScrollToEntry(m_entries[static_cast<std::size_t>(i)],
                              key == KEY_PAGEUP ? NScrollList::kModeBottom : NScrollList::kModeTop, true);
            return false;
        }
        default:
            OnKey(key);
            return false;
        }
    }
    default:
        return false;
    }
}
