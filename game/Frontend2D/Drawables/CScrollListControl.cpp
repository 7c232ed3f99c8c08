/*
 * Keeps a list of owned entry records, each with a drawable inside a scroll area, and ties the
 * area to a slider. Adding or removing entries leads to Refresh, which sorts, fills and stacks
 * them, then derives the scroll range from the height that does not fit. Input arrives through an
 * event filter on the client rather than on the entries, so positions are tested here against
 * absolute rectangles. Hooks and slots run in the middle of these methods and may change the list,
 * which explains the order of many steps. Slider values are positive, area positions are their
 * negatives.
 */
#include "Frontend2D/Drawables/CScrollListControl.h"

#include "Frontend2D/Drawables/CScrollObject.h"
#include "Frontend2D/ScrollListMath.h"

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

// The entry's drawable while it lives. One that died without the list (with the area or the
// screen, destroyed by the owner first) is forgotten, so that nothing reaches it again.
NVelLib::CDrawable* LiveDrawable(CScrollListEntry* e)
{
    if (e->drawable != nullptr && e->drawableAlive.expired())
        e->drawable = nullptr;
    return e->drawable;
}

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
    // Named with its class because a virtual call in a destructor would not reach a derived
    // override anyway. Reset does not itself cut the slider connection, so that follows here.
    CScrollListControl::Reset();
    m_barValue.disconnect();
}

std::string CScrollListControl::EntryName(std::int32_t id)
{
    // The longest result, for the lowest 32-bit id, has 18 characters, so the buffer is large
    // enough.
    char name[32];
    std::snprintf(name, sizeof name, "Entry_%i_", static_cast<int>(id));
    return name;
}

// Empty here. Refresh calls it before filling and placing, so the order it leaves in m_entries
// becomes the order from top to bottom.
void CScrollListControl::SortEntries()
{
}
void CScrollListControl::FillEntry(CScrollListEntry*)
{
}
void CScrollListControl::OnEntrySelected(CScrollListEntry*)
{
}
void CScrollListControl::OnEntryDeselected(CScrollListEntry*)
{
}
void CScrollListControl::OnEntryHoverOn(CScrollListEntry*)
{
}
void CScrollListControl::OnEntryHoverOff(CScrollListEntry*)
{
}
void CScrollListControl::OnKey(int)
{
}

void CScrollListControl::Reset()
{
    // The client filter goes first, so no input reaches the list while its entries are being taken
    // down.
    LeaveClient();
    if (GetRoot() != nullptr && m_inputOn)
        m_inputOn = false;
    // Listeners are dropped too: an owner that uses the list again after a reset has to connect
    // again.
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

void CScrollListControl::OnClientDeleted()
{
    // The client is already going away here, so it is only forgotten; LeaveClient, by contrast,
    // still calls it to take the filter off.
    m_clientDeleted.disconnect();
    m_client = nullptr;
}

void CScrollListControl::SetEntryTemplate(NVelLib::CDrawable* entryTemplate)
{
    m_template.Set(entryTemplate);
}

void CScrollListControl::SetListLayout(std::int32_t gap, const NVelLib::CPoint& origin, bool alwaysVisible,
                                       std::int32_t bottomPadding, bool shift)
{
    // These values are only stored. Entries already in the list move at the next Refresh.
    m_gap = gap;
    m_origin = origin;
    m_alwaysVisible = alwaysVisible;
    m_bottomPadding = bottomPadding;
    m_shift = shift;
    if (NVelLib::CSlider* bar = Scrollbar(); bar != nullptr && m_alwaysVisible)
        bar->Show(true);
}

void CScrollListControl::AttachScrollbar(CScrollObject* area, NVelLib::CSlider* bar)
{
    if (GetRoot() == nullptr || bar == nullptr)
        return;
    m_area.Set(area);
    m_bar.Set(bar);
    // Attaching again would otherwise leave the previous slider connected and moving the area.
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
    // Leaves the client of an earlier attach before looking for the current one, so the list is
    // not left filtering two clients or the same one twice.
    LeaveClient();
    const NVelLib::CContextObject context;
    if (NVelLib::CVantorraClient* client = context.Context().Get()) {
        m_client = client;
        m_clientDeleted = client->signalDeleted.connect(sigc::mem_fun(*this, &CScrollListControl::OnClientDeleted));
        client->InstallEventFilter(this);
    }
    Refresh();
}

void CScrollListControl::OnScrolled(int value)
{
    // The slider counts down the content while the area moves up: value 40 puts the area at -40.
    // Without overflow the slider is ignored, which matters when it is kept visible all the time.
    if (CScrollObject* area = ScrollArea(); m_scrollState && area != nullptr)
        area->SetPosition(-value);
}

void CScrollListControl::SetAreaSize(const NVelLib::CRect& rect)
{
    if (NVelLib::CSlider* bar = Scrollbar()) {
        int w = 0;
        int h = 0;
        bar->Size(w, h);
        // Only the height follows the rectangle; the slider keeps its own width. Its bounds and
        // positions depend on the size, so they are recomputed afterwards.
        bar->SetSize(w, rect.Height());
        bar->RecalcBounds();
        bar->RecalcPositions();
        if (NVelLib::CStatic* back = bar->Background())
            back->SetSize(w, rect.Height() - 15);
    }
    if (CScrollObject* area = ScrollArea())
        area->SetSize(rect.Width(), rect.Height());
    Refresh();
}

bool CScrollListControl::EnableInput(bool on)
{
    if (GetRoot() == nullptr)
        return false;
    // The old state is returned so that a caller can switch input off for a while and then restore
    // it. Without a root nothing changes and the answer is false.
    const bool previous = m_inputOn;
    m_inputOn = on;
    return previous;
}

bool CScrollListControl::AddEntry(std::int32_t id, CScrollListEntry* record, bool append, bool refresh)
{
    NVelLib::CDrawable* entryTemplate = m_template.Get();
    CScrollObject* area = ScrollArea();
    // Id -1 and ids already in use are refused, since lookups by id return the first match. On
    // false the record still belongs to the caller; on true the list owns it and deletes it on
    // removal.
    if (entryTemplate == nullptr || area == nullptr || id == -1 || EntryById(id) != nullptr || record == nullptr ||
        NVelLib::g_pDrawableFab == nullptr)
        return false;
    NVelLib::CDrawable* made =
        NVelLib::g_pDrawableFab->CreateTypeCopy("CScreen", EntryName(id).c_str(), area, entryTemplate);
    if (!AddMade(record, made, id, append))
        return false;
    // A caller adding many entries can pass false and call Refresh once at the end; until then the
    // new entries are not placed.
    if (refresh)
        Refresh();
    return true;
}

bool CScrollListControl::AddEntryFromDrawable(std::int32_t id, NVelLib::CDrawable* source, CScrollListEntry* record,
                                              bool append)
{
    CScrollObject* area = ScrollArea();
    if (source == nullptr || area == nullptr || id == -1 || EntryById(id) != nullptr || record == nullptr ||
        NVelLib::g_pDrawableFab == nullptr)
        return false;
    // Differs from AddEntry in copying the source with its own class instead of a screen from the
    // template, and in refreshing without being asked.
    NVelLib::CDrawable* made =
        NVelLib::g_pDrawableFab->CreateTypeCopy(source->ClassName().c_str(), EntryName(id).c_str(), area, source);
    if (!AddMade(record, made, id, append))
        return false;
    Refresh();
    return true;
}

bool CScrollListControl::AddMade(CScrollListEntry* record, NVelLib::CDrawable* made, std::int32_t id, bool append)
{
    if (made == nullptr)
        return false;
    // The record is filled only once a drawable exists, so a failed creation leaves it as it came.
    // The token lets LiveDrawable notice when the drawable is destroyed from elsewhere.
    record->drawable = made;
    record->drawableAlive = made->AliveToken();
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
    // Both hooks run before the record is deleted, so they can still read it. In the hover hook
    // m_hover still points to it, while in the deselect hook m_selected is already null.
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
    // The cache may hold controls inside the entry about to be destroyed. It is emptied as a whole
    // and fills up again through FindEntryControl.
    m_entryControls.clear();
    if (NVelLib::CDrawable* d = LiveDrawable(record))
        d->Destroy();
    delete record;
    if (refresh)
        Refresh();
}

void CScrollListControl::RemoveAllEntries()
{
    std::vector<CScrollListEntry*> entries;
    // The member list is empty before the first drawable is destroyed, so code that runs during
    // the destruction finds no half-removed entries. The deselect and hover hooks are not called
    // on this path.
    entries.swap(m_entries);
    m_entryControls.clear();
    m_hover = nullptr;
    m_selected = nullptr;
    m_deselecting = false;
    for (CScrollListEntry* e : entries) {
        if (NVelLib::CDrawable* d = LiveDrawable(e))
            d->Destroy();
        delete e;
    }
}

std::int32_t CScrollListControl::LayoutEntries()
{
    // The origin's x is a fixed offset from the area's left edge (added once, not at every
    // pass); its y is the top of the first entry.
    std::int32_t y = m_origin.y;
    for (CScrollListEntry* e : m_entries) {
        NVelLib::CDrawable* d = LiveDrawable(e);
        if (d == nullptr)
            continue;
        d->SetPos(m_origin.x, y);
        // With origin y 5, two entries 20 high, a gap of 2, no extra gap and a bottom padding of
        // 3, the tops are 5 and 27 and the result is 52. The gap after the last entry is included.
        y += HeightOf(d) + e->extraGap + m_gap;
    }
    return y + m_bottomPadding;
}

void CScrollListControl::Refresh()
{
    // The order matters: sorting decides the sequence, and filling may change an entry's height,
    // which the layout then reads.
    SortEntries();
    for (std::size_t i = 0; i < m_entries.size(); ++i)
        FillEntry(m_entries[i]);
    const std::int32_t total = LayoutEntries();
    // Content of 52 in an area 40 high overflows by 12, which becomes the highest slider value.
    // The current value is passed along, so the list keeps its place after a change as far as the
    // new range allows.
    const std::int32_t overflow = total - (ScrollArea() != nullptr ? HeightOf(ScrollArea()) : 0);
    ShowScrollbar(overflow > 0);
    if (overflow > 0)
        SetScrollRange(overflow, Scrollbar() != nullptr ? Scrollbar()->CurVal() : -1);
}

void CScrollListControl::ShowScrollbar(bool show)
{
    if (Scrollbar() != nullptr) {
        const bool v = show || m_alwaysVisible;
        Scrollbar()->Show(v);
        Scrollbar()->Enable(v);
        for (NVelLib::CButton* b : {Scrollbar()->IncButton(), Scrollbar()->DecButton(), Scrollbar()->DragButton()})
            if (b != nullptr)
                b->Enable(v);
    }
    // The shift is relative, so it must happen only when the state changes; otherwise each Refresh
    // would push the area further. A slider 18 wide moves it 6 to the left on showing and 6 back
    // on hiding.
    if (show != m_scrollState && ScrollArea() != nullptr) {
        m_scrollState = show;
        if (m_shift && Scrollbar() != nullptr && !m_alwaysVisible) {
            int w = 0;
            int h = 0;
            Scrollbar()->Size(w, h);
            NVelLib::CPoint p;
            ScrollArea()->Pos(p);
            ScrollArea()->SetPos(p.x + (show ? -(w / 3) : w / 3), p.y);
        }
    }
}

void CScrollListControl::SetScrollRange(std::int32_t overflow, int keptValue)
{
    if (Scrollbar() != nullptr) {
        // The minimum is set first because the maximum is measured against it.
        Scrollbar()->Min(0);
        Scrollbar()->Max(std::max(overflow, Scrollbar()->Min()));
    }
    if (ScrollArea() != nullptr) {
        std::vector<NVelLib::CDrawable*> drawables;
        for (CScrollListEntry* e : m_entries)
            if (NVelLib::CDrawable* d = LiveDrawable(e))
                drawables.push_back(d);
        // The area gets its children after LayoutEntries has placed them, and entries whose
        // drawable has died are left out. Its limit is the negative overflow, which ScrollToEntry
        // later reads back and negates.
        ScrollArea()->SetChildPositions(drawables);
        ScrollArea()->Setup(CScrollObject::ORIENT_VERTICAL, -overflow, 0, 0);
    }
    // -1 means that there is no value to keep, so the position is left alone.
    if (keptValue != -1)
        ScrollTo(keptValue);
}

void CScrollListControl::ScrollTo(int value)
{
    if (Scrollbar() == nullptr)
        return;
    // std::clamp needs an upper bound that is not below the lower one, hence the inner max. For a
    // range of 0 to 12, 20 becomes 12 and -3 becomes 0.
    const int v = std::clamp(value, Scrollbar()->Min(), std::max(Scrollbar()->Min(), Scrollbar()->Max()));
    Scrollbar()->CurVal(v, false);
    Scrollbar()->RecalcDragbutton();
    // The area is moved directly, so the result does not depend on the slider emitting its value
    // signal.
    if (ScrollArea() != nullptr)
        ScrollArea()->SetPosition(-v);
}

void CScrollListControl::SelectEntry(CScrollListEntry* entry)
{
    if (entry == m_selected)
        return;
    // Lets a deselect hook tell a change to another selection from a plain loss: ClearSelection
    // and RemoveEntry do not set the flag. No entry is selected while the hook runs, and whatever
    // it selects itself is replaced by the assignment below.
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

void CScrollListControl::SetHoverEntry(CScrollListEntry* entry)
{
    if (entry == m_hover)
        return;
    // Unlike the selection, the old entry is still in m_hover while its hook runs.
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
    // Cleared before the hook, so a hook that comes back here finds nothing left to report.
    m_hover = nullptr;
    if (old != nullptr)
        OnEntryHoverOff(old);
}

std::uint32_t CScrollListControl::EntriesPerPage() const
{
    if (ScrollArea() == nullptr || m_template.Get() == nullptr)
        return 0;
    return NScrollList::EntriesPerPage(HeightOf(ScrollArea()), HeightOf(m_template.Get()), m_gap);
}

void CScrollListControl::ScrollToEntry(CScrollListEntry* entry, int mode, bool force)
{
    // Needs a list that overflows and a template, whose height serves as the row height in the
    // calculation below.
    if (Scrollbar() == nullptr || !m_scrollState || ScrollArea() == nullptr || m_template.Get() == nullptr ||
        entry == nullptr || LiveDrawable(entry) == nullptr || m_entries.size() < EntriesPerPage())
        return;
    const int index = IndexOf(entry);
    if (index < 0)
        return;
    NVelLib::CPoint p;
    LiveDrawable(entry)->Pos(p);
    const int areaHeight = HeightOf(ScrollArea());
    // An entry that is entirely in view does not move the list unless force is set, so arrow keys
    // scroll only at the edges.
    if (!force && NScrollList::FullyVisible(p.y, HeightOf(LiveDrawable(entry)), areaHeight))
        return;
    const std::int32_t offset =
        NScrollList::OffsetForEntry(index, mode, EntriesPerPage(), static_cast<int>(m_entries.size()),
                                    HeightOf(m_template.Get()), m_gap, areaHeight, -ScrollArea()->Limit());
    ScrollTo(offset);
}

CScrollListEntry* CScrollListControl::EntryAt(const NVelLib::CPoint& point) const
{
    if (ScrollArea() == nullptr)
        return nullptr;
    const NVelLib::CRect area = AbsRect(ScrollArea());
    for (CScrollListEntry* e : m_entries) {
        NVelLib::CDrawable* d = LiveDrawable(e);
        if (d == nullptr)
            continue;
        const NVelLib::CRect r = AbsRect(d);
        // Only the part inside the area can be hit. With an area from 0 to 100, an entry at 90
        // with height 20 ends at 100 for the mouse. A point in a gap between entries finds none.
        const NVelLib::CRect clipped = area.Intersect(r.left, r.top, r.Width(), r.Height());
        if (clipped.Contains(point))
            return e;
    }
    return nullptr;
}

int CScrollListControl::FirstVisibleEntryIndex() const
{
    for (std::size_t i = 0; i < m_entries.size(); ++i)
        if (const NVelLib::CDrawable* d = LiveDrawable(m_entries[i]); d != nullptr && d->IsVisible())
            return static_cast<int>(i);
    return -1;
}

int CScrollListControl::LastVisibleEntryIndex() const
{
    // The unsigned counter is tested before it is lowered, so the loop ends after index 0 and an
    // empty list makes no pass.
    for (std::size_t i = m_entries.size(); i-- > 0;)
        if (const NVelLib::CDrawable* d = LiveDrawable(m_entries[i]); d != nullptr && d->IsVisible())
            return static_cast<int>(i);
    return -1;
}

NVelLib::CDrawable* CScrollListControl::FindEntryControl(std::int32_t id, const std::string& part)
{
    // Id 7 with the part Title looks for Entry_7_Title; an empty part stands for the entry's own
    // drawable.
    const std::string name = EntryName(id) + part;
    auto it = m_entryControls.find(name);
    if (it != m_entryControls.end()) {
        // A cached control that has since been destroyed is dropped and searched for again. Failed
        // searches are not stored, so a control created later can still be found.
        if (!it->second.second.expired())
            return it->second.first;
        m_entryControls.erase(it);
    }
    // Searched among this list's own entry, so that lists with like entry names stay apart.
    CScrollListEntry* entry = EntryById(id);
    NVelLib::CDrawable* root = entry != nullptr ? LiveDrawable(entry) : nullptr;
    if (root == nullptr)
        return nullptr;
    NVelLib::CDrawable* d = part.empty() ? root : FindDescendant(root, name);
    if (d != nullptr)
        m_entryControls[name] = {d, d->AliveToken()};
    return d;
}

CScrollListEntry* CScrollListControl::EntryById(std::int32_t id) const
{
    for (CScrollListEntry* e : m_entries)
        if (e->id == id)
            return e;
    return nullptr;
}

int CScrollListControl::IndexOf(const CScrollListEntry* entry) const
{
    const auto it = std::find(m_entries.begin(), m_entries.end(), entry);
    return it == m_entries.end() ? -1 : static_cast<int>(it - m_entries.begin());
}

bool CScrollListControl::InArea(const NVelLib::CPoint& p) const
{
    return ScrollArea() != nullptr && AbsRect(ScrollArea()).Contains(p);
}

bool CScrollListControl::EventFilter(NVelLib::CObject*, NVelLib::CEvent* event)
{
    if (GetRoot() == nullptr || event == nullptr)
        return false;
    if (ScrollArea() != nullptr) {
        // The filter sits on the client and so gets events while the panel around the area is
        // hidden; those are let through untouched.
        NVelLib::CObject* parent = ScrollArea()->GetParent();
        if (parent != nullptr && parent->IsDrawableObject() && !static_cast<NVelLib::CDrawable*>(parent)->IsVisible())
            return false;
    }
    using E = NVelLib::CEvent;
    switch (event->Type()) {
    case E::EV_MOUSEMOVE: {
        if (!m_inputOn)
            return false;
        const NVelLib::CPoint p = static_cast<NVelLib::CMouseEvent*>(event)->Pos();
        // Being inside the area is tested first, and leaving it ends the hover just as a gap
        // between entries does.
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
        // A press outside the area keeps the selection, while one inside it that meets no entry
        // clears it. Both let the event go on to others.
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
        NVelLib::CSlider* bar = Scrollbar();
        // The wheel depends on there being something to scroll, not on m_inputOn or the mouse
        // position.
        if (bar == nullptr || !m_scrollState)
            return false;
        const int delta = static_cast<NVelLib::CMouseEvent*>(event)->Wheel();
        ScrollTo(NScrollList::WheelValue(bar->CurVal(), delta, bar->ButtonIncStep(), bar->ButtonDecStep(), bar->Min(),
                                         bar->Max()));
        return true;
    }
    case E::EV_KEYDOWN: {
        if (!m_keysOn || !m_inputOn || m_selected == nullptr)
            return false;
        const int key = static_cast<int>(static_cast<NVelLib::CKeyboardEvent*>(event)->Key());
        const int index = IndexOf(m_selected);
        const int count = static_cast<int>(m_entries.size());
        const bool overflows = static_cast<std::uint32_t>(count) > EntriesPerPage();
        switch (key) {
        case KEY_DOWN:
        case KEY_UP: {
            // A negative target means that there is nowhere to go; the key is then passed on
            // instead of being consumed.
            const int target = NScrollList::ArrowTarget(index, count, key);
            if (target < 0)
                return false;
            CScrollListEntry* next = m_entries[static_cast<std::size_t>(target)];
            const std::weak_ptr<void> alive = AliveToken();
            SelectEntry(next);
            // The hooks in SelectEntry may have deleted the list or removed the entry. The token
            // is tested first, because IndexOf already reads members. Going down brings the entry
            // in at the bottom edge, going up at the top.
            if (!alive.expired() && IndexOf(next) >= 0)
                ScrollToEntry(next, key == KEY_DOWN ? NScrollList::kModeBottom : NScrollList::kModeTop, false);
            return true;
        }
        case KEY_ENTER: {
            CScrollListEntry* const selected = m_selected;  // a slot may delete the list
            signalActivated.emit(selected);
            return true;
        }
        case KEY_PAGEUP:
        case KEY_PAGEDOWN: {
            if (!overflows) {
                OnKey(key);
                return false;
            }
            // Paging down moves the last visible entry to the top, paging up moves the first
            // visible one to the bottom, so one row stays in view as a link between pages. That
            // entry is usually in full view already, so force is needed to scroll at all. The
            // selection does not change.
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
