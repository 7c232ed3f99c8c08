/*
 * Turns mouse events seen on a list box's cells into calls of the box's message handlers, and
 * wheel events into scrolling. The cell filter queues each event with its source and a token
 * telling whether that source still lives, then looks up the cell and calls the box, at once or,
 * when deferred, after drawing. Handlers may destroy the filter, so nothing of it is touched after
 * the queue has run.
 */
#include "Drawables/CListBoxFilters.h"

#include "Src/VelLibConstants.h"

namespace NVelLib {

// ---- the cell filter -----------------------------------------------------------------------

CListBox::filter::filter(const std::string& name, CListBox* box) : CDrawable(name, box, ID_NONE), m_box(box)
{
}

CListBox::filter::~filter() = default;

const std::string& CListBox::filter::ClassName() const
{
    return ClassNames::CListBoxFilter;
}

// A parent that is null or not a list box yields null instead of a filter.
CDrawable* CListBox::filter::CreateRaw(const std::string& name, CObject* parent)
{
    auto* box = dynamic_cast<CListBox*>(parent);
    return box ? new filter(name, box) : nullptr;
}

// The weak token lets HandleQueue learn that a source has died without touching the pointer.
void CListBox::filter::Queue(CObject* source, const std::weak_ptr<void>& alive, int type, std::uint32_t buttons)
{
    m_queue.push_back(SQueued{source, alive, type, buttons, false});
}

// Moves and buttons are credited to the drawable last entered, not to the target of the event. The
// result is false for every event.
bool CListBox::filter::EventFilter(CObject* target, CEvent* event)
{
    if (!m_box)
        return false;
    const auto* mouse = dynamic_cast<CMouseEvent*>(event);
    // Left, middle, right in bits 0, 1, 2 become left, right, middle.
    auto swapped = [&]() -> std::uint32_t {
        const std::uint32_t b = mouse ? mouse->Buttons() : 0;
        // Examples: 2 becomes 4, 4 becomes 2, and 3 becomes 5.
        return (b & ~6u) | ((b & 2u) << 1) | ((b & 4u) >> 1);
    };
    bool queued = true;
    switch (event->Type()) {
    case CEvent::EV_MOUSEMOVE:
        Queue(Current(), m_current, CEvent::EV_MOUSEMOVE, 0);
        break;
    case CEvent::EV_MOUSEDOWN:
    case CEvent::EV_MOUSEUP:
    case CEvent::EV_MOUSEDBLCLICK:
        Queue(Current(), m_current, event->Type(), swapped());
        break;
    case CEvent::EV_ENTER: {
        m_currentPtr = target;
        auto* d = dynamic_cast<CDrawable*>(target);
        // A target that is no drawable gets an empty token, which counts as expired, so its events
        // reach no cell.
        m_current = d ? d->AliveToken() : std::weak_ptr<void>();
        Queue(nullptr, {}, CEvent::EV_ENTER, 0);
        break;
    }
    case CEvent::EV_LEAVE:
        m_currentPtr = nullptr;
        m_current.reset();
        Queue(nullptr, {}, CEvent::EV_LEAVE, 0);
        break;
    default:
        queued = false;
        break;
    }
    // Comes after the switch, so an enter event already counts, and before HandleQueue, which may
    // destroy this filter.
    if (Current())
        m_box->InstallWheelFilter();
    if (queued && !m_deferred)
        HandleQueue();
    return false;
}

void CListBox::filter::HandleQueue()
{
    if (m_queue.empty() || !m_box)
        return;
    // Handlers may delete cells, the list box or the filter itself, and new events may arrive
    // meanwhile: the pass works on the queue as it stands and stops when the filter is gone.
    std::list<SQueued> pass;
    pass.swap(m_queue);
    // A leave queued along with an enter, in either order, is a move between cells and is not
    // reported; a leave without one calls MsgMouseLeave.
    const bool entered =
        std::any_of(pass.begin(), pass.end(), [](const SQueued& e) { return e.type == CEvent::EV_ENTER && !e.source; });
    const std::weak_ptr<void> alive = AliveToken();
    for (SQueued& e : pass) {
        if (e.handled)
            continue;
        e.handled = true;
        // The token is tested first, so a dead source is never looked up and becomes (-1, -1),
        // which no cell handler receives.
        const CPoint cell = e.source && !e.alive.expired() ? m_box->findElement(e.source) : CPoint(-1, -1);
        const bool inGrid = cell.x != -1 && cell.y != -1;
        switch (e.type) {
        case CEvent::EV_MOUSEMOVE:
            if (inGrid)
                m_box->MsgMouseOver(cell);
            break;
        case CEvent::EV_MOUSEDOWN:
            if (inGrid)
                m_box->MsgMouseDown(cell, e.buttons);
            break;
        case CEvent::EV_MOUSEUP:
            if (inGrid)
                m_box->MsgMouseUp(cell, e.buttons);
            break;
        case CEvent::EV_MOUSEDBLCLICK:
            if (inGrid)
                m_box->MsgMouseDoubleClick(cell, e.buttons);
            break;
        case CEvent::EV_LEAVE:
            if (!entered)
                m_box->MsgMouseLeave();
            break;
        default:
            break;
        }
        // Checked after each event, since the next one would use m_box.
        if (alive.expired())
            return;
    }
}

void CListBox::filter::OnClip(CClipEvent* event)
{
    // Cells scrolled under the header or out of the box are cut off.
    if (!m_box)
        return;
    int w = 0, h = 0;
    m_box->Size(w, h);
    // The order is top, left, bottom, right: a box 200 wide and 100 high with a header of 20 gives
    // (20, 0, 100, 200). With a height of 15 the area would be empty, and a one by one rectangle
    // is used instead.
    CRect r(m_box->HeaderHeight(), 0, h, w);
    if (r.bottom <= r.top || r.right <= r.left)
        r = CRect(0, 0, 1, 1);
    event->ClipRect(r);
    event->Accept();
}

// Deferred events run last, once the base class is done, because a handler may delete the filter.
void CListBox::filter::OnFinishDraw(CDrawEvent* event)
{
    CDrawable::OnFinishDraw(event);
    if (m_deferred)
        HandleQueue();
}

// ---- the wheel filter ----------------------------------------------------------------------

CListBox::filter2::filter2(const std::string& name, CListBox* box) : CDrawable(name, box, ID_NONE), m_box(box)
{
}

const std::string& CListBox::filter2::ClassName() const
{
    return ClassNames::CListBoxFilter2;
}

CDrawable* CListBox::filter2::CreateRaw(const std::string& name, CObject* parent)
{
    auto* box = dynamic_cast<CListBox*>(parent);
    return box ? new filter2(name, box) : nullptr;
}

// Only a positive wheel value scrolls up; zero scrolls down like a negative one. The target plays
// no part.
bool CListBox::filter2::EventFilter(CObject*, CEvent* event)
{
    if (m_box && event->Type() == CEvent::EV_MOUSEWHEEL) {
        const auto* mouse = dynamic_cast<CMouseEvent*>(event);
        if (mouse && mouse->Wheel() > 0)
            m_box->ScrollUp(false);
        else
            m_box->ScrollDown(false);
    }
    return false;
}

}  // namespace NVelLib
