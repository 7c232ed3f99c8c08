/*
 * Keeps a client's drawables in one table in drawing order, the last entry on top, and runs the
 * frame, hit testing, input routing, focus, capture and drags over it. Additions, deletions and
 * reorders are queued and take effect at the start of DrawLoop, which then refreshes the hover and
 * draws. Focus, hover, capture, pressed drawables and drop targets are remembered as table
 * indices, so whatever removes or moves an entry must correct them. Event handlers may delete
 * drawables or change the table, so code that sends events holds a Ref and looks the index up
 * again afterwards.
 */
#include "Src/CWindowManager.h"

#include "Src/CClipper.h"
#include "Src/CContextManager.h"
#include "Src/CDragObject.h"
#include "Src/CDrawable.h"
#include "Src/CLogger.h"
#include "Src/CPerformanceCounterManager.h"
#include "Src/CRenderData.h"
#include "Src/CTTipDrawable.h"
#include "Src/CTimerManager.h"
#include "Src/CVantorraClient.h"
#include "Src/VelLibEngine.h"

#include "OrvaneLogging.h"

#include <algorithm>

namespace NVelLib {

namespace {

// Position i here is also slot i of m_counters and of m_profile.counters, so a change of order
// changes what a reader of the profile finds in a slot.
const char* const kCounterNames[CWindowManager::kCounterCount] = {
    "AddDrawable",          "AddDrawable2",     "RemoveDrawable",     "RemoveDrawable2",    "ForceRemoveDrawable",
    "DrawLoopAdd",          "DrawLoop_Remove",  "DrawLoop_Order",     "DrawLoop_Draw",      "DrawLoop_CheckHitTime",
    "InternRemoveDrawable", "RegisterDrawable", "UnregisterDrawable", "UnregisterDrawable2"};

}  // namespace

CWindowManager::tagTProfilingValues::tagTProfilingValues() = default;
CWindowManager::tagTProfilingValues::~tagTProfilingValues() = default;

CWindowManager::CWindowManager() : m_toolTips(*this)
{
    if (g_pPerfCounterMgr)
        for (int i = 0; i < kCounterCount; ++i)
            m_counters[i] = g_pPerfCounterMgr->GetCounter(kCounterNames[i]);
    if (CVantorraClient* client = Client())
        client->InstallEventFilter(this);
}

CWindowManager::~CWindowManager()
{
    // Deletions queued before now still run, after the running drag has been dropped. Whatever is
    // left in the queue or the table after that is named in the log but not deleted. The event
    // filter stays installed until the end, so the manager still watches events during those
    // deletions.
    CVantorraClient* client = Client();
    m_toolTips.DropTimer();
    CancelDrag();
    ProcessPendingDeletions();
    if (g_pLogger) {
        for (CDrawable* d : m_pendingAdd)
            g_pLogger->Add(CLogger::ERROR, ".\\Src\\VelWindowManager", 3069, "Drawable %s ist noch im Windowmanager.\n",
                           d->GetName());
        for (CDrawable* d : m_table)
            if (d)
                g_pLogger->Add(CLogger::ERROR, ".\\Src\\VelWindowManager", 3077,
                               "Drawable %s ist noch im Windowmanager.\n", d->GetName());
    }
    if (client)
        client->RemoveEventFilter(this);
}

bool CWindowManager::Init()
{
    return true;
}

void CWindowManager::DeInit()
{
}

CVantorraClient* CWindowManager::Client() const
{
    return Context().Get();
}

bool CWindowManager::PostTo(CObject* target, CEvent* event)
{
    // Callers build events on the stack and read their accepted flags right after this call, so
    // delivery has to be complete when it returns.
    if (CVantorraClient* client = Client())
        return client->PostEvent(target, event);
    return Post(target, event);
}

CDrawable* CWindowManager::At(int index) const
{
    // Index -1, the value for nobody, gives null, as does an entry that RemoveAt blanked during a
    // frame.
    if (index < 0 || static_cast<std::size_t>(index) >= m_table.size())
        return nullptr;
    return m_table[static_cast<std::size_t>(index)];
}

// Pairs the pointer with a life guard taken while the drawable exists. After an event has been
// sent, ask the guard before using the pointer.
CWindowManager::Ref CWindowManager::RefOf(CDrawable* d)
{
    Ref r;
    if (d) {
        r.p = d;
        r.alive = CObject::CLifeGuard(d);
    }
    return r;
}

CWindowManager::Ref CWindowManager::RefAt(int index) const
{
    return RefOf(At(index));
}

int CWindowManager::IndexOf(const CDrawable* d) const
{
    if (!d)
        return -1;
    // If a drawable has been added twice, the lowest of its entries is the one found.
    for (std::size_t i = 0; i < m_table.size(); ++i)
        if (m_table[i] == d)
            return static_cast<int>(i);
    return -1;
}

int CWindowManager::IndexOf(const Ref& r) const
{
    // The guard is asked first because a new drawable may sit at the address of a deleted one and
    // would be found in its place.
    return r.Alive() ? IndexOf(r.p) : -1;
}

// ---- Registry ----------------------------------------------------------------------------

CDrawable* CWindowManager::FindDrawable(const unsigned int& id)
{
    for (CDrawable* d : m_table)
        if (d && d->DrawableId() == id)
            return d;
    // A drawable that was added but has not yet been through a DrawLoop is found here.
    for (CDrawable* d : m_pendingAdd)
        if (d->DrawableId() == id)
            return d;
    return nullptr;
}

CDrawable* CWindowManager::FindDrawable(const char* name, unsigned long nameHash)
{
    return FindDrawable(std::string(name ? name : ""), nameHash);
}

std::uint32_t CWindowManager::RegisterDrawable(unsigned long nameHash, const std::string&, CDrawable* drawable)
{
    const std::uint32_t id = NextDrawableId();
    // The id is set before the registry is asked; a result of 0 means that the registry refused
    // the entry.
    drawable->DrawableId(id);
    return m_registry.Add(id, nameHash, drawable) ? id : 0;
}

// ---- Pending changes ---------------------------------------------------------------------

void CWindowManager::AddDrawable(unsigned int id)
{
    CDrawable* drawable = m_registry.ById(id);
    if (!drawable)
        return;
    m_pendingAdd.push_back(drawable);
    // This entry marks the addition in the reorder queue; DrawLoop skips it, since the drawable is
    // appended from m_pendingAdd.
    m_pendingReorder.push_back({drawable, nullptr, kOrderAddition});
}

void CWindowManager::AddDrawableByHash(unsigned long nameHash)
{
    CDrawable* drawable = m_registry.FirstByHash(nameHash);
    if (!drawable)
        return;
    m_pendingAdd.push_back(drawable);
    m_pendingReorder.push_back({drawable, nullptr, kOrderAddition});
}

void CWindowManager::RemoveDrawable(unsigned int id)
{
    // Queuing the id instead of the pointer makes a repeated request harmless: the set holds it
    // once, and an id that is no longer in the table is simply not found.
    m_pendingDelete.insert(id);
}

void CWindowManager::ReorderWindow(CDrawable* drawable, CDrawable* reference, enWindowOrder order)
{
    m_pendingReorder.push_back({drawable, reference, order});
}

void CWindowManager::ForceRemoveDrawable(CDrawable* drawable)
{
    if (!drawable)
        return;
    // Wipes every trace the manager keeps of the drawable, without deleting it. The mutex is
    // recursive because a handler called from DrawLoop, which already holds it, may end up here on
    // the same thread.
    std::lock_guard<std::recursive_mutex> lock(m_drawLock);
    // The comparison keeps the registration of another drawable that holds this id.
    if (m_registry.ById(drawable->DrawableId()) == drawable)
        m_registry.Unregister(drawable->DrawableId());
    m_pendingAdd.remove(drawable);
    // Entries are blanked, not erased, because DrawLoop may be walking m_reorderWork by index at
    // this moment.
    for (std::vector<Reorder>* list : {&m_pendingReorder, &m_reorderWork})
        for (Reorder& r : *list) {
            if (r.drawable == drawable)
                r.drawable = nullptr;
            if (r.reference == drawable)
                r.drawable = nullptr;  // a reference gone from the table makes the reorder do nothing
        }
    if (m_pPendingFocus == drawable)
        m_pPendingFocus = nullptr;
    m_toolTips.Forget(drawable);
    // Backwards, so that an erased entry does not shift those still to be looked at; a drawable
    // added twice loses both entries.
    for (int i = static_cast<int>(m_table.size()) - 1; i >= 0; --i)
        if (m_table[static_cast<std::size_t>(i)] == drawable)
            RemoveAt(i);
}

void CWindowManager::RemoveAt(int index)
{
    // Whoever remembered this entry now remembers nobody. The accepting drop target is missing
    // from this list because losing it has to end the whole drag, not just reset an index.
    for (int* remembered :
         {&m_focus, &m_imTarget, &m_hover, &m_leftPressed, &m_otherPressed, &m_capture, &m_dropCandidate})
        if (*remembered == index)
            *remembered = -1;
    if (m_acceptingDropTarget == index)
        CancelDrag();  // the drag ends with its target
    CDrawable* removed = m_table[static_cast<std::size_t>(index)];
    m_toolTips.Left(removed);
    if (m_walkDepth > 0) {
        // The frame walks the table by index: blank the entry, compact after the walk.
        m_table[static_cast<std::size_t>(index)] = nullptr;
        m_needsCompact = true;
        return;
    }
    // Entries above the gap move down by one, and the remembered indices with them: after entry 2
    // goes, a focus of 5 becomes 4. While a frame walks the table nothing moves, so this
    // correction waits for CompactTable.
    for (int* remembered : {&m_focus, &m_imTarget, &m_hover, &m_leftPressed, &m_otherPressed, &m_capture,
                            &m_dropCandidate, &m_acceptingDropTarget})
        if (*remembered > index)
            --*remembered;
    m_table.erase(m_table.begin() + index);
}

void CWindowManager::CompactTable()
{
    if (!m_needsCompact || m_walkDepth > 0)
        return;
    m_needsCompact = false;
    // Sends the blanked entries through RemoveAt once more, now with no walk running, so that they
    // are erased and the indices corrected. Going from the end keeps the lower positions valid.
    for (int i = static_cast<int>(m_table.size()) - 1; i >= 0; --i)
        if (!m_table[static_cast<std::size_t>(i)])
            RemoveAt(i);
}

void CWindowManager::MoveTo(int from, int to)
{
    if (from == to || from < 0 || to < 0)
        return;
    // Moves one entry and closes up the others without changing their order. Moving from 0 to 2
    // turns A B C D into B C A D; a remembered 0 then becomes 2, 1 becomes 0, 2 becomes 1, and 3
    // stays.
    if (from < to)
        std::rotate(m_table.begin() + from, m_table.begin() + from + 1, m_table.begin() + to + 1);
    else
        std::rotate(m_table.begin() + to, m_table.begin() + from, m_table.begin() + from + 1);
    for (int* remembered : {&m_focus, &m_imTarget, &m_hover, &m_leftPressed, &m_otherPressed, &m_capture,
                            &m_acceptingDropTarget, &m_dropCandidate}) {
        int& i = *remembered;
        if (i < 0)
            continue;
        if (i == from)
            i = to;
        else if (from < to && i > from && i <= to)
            --i;
        else if (from > to && i >= to && i < from)
            ++i;
    }
}

void CWindowManager::ApplyReorder(const Reorder& r)
{
    // A drawable that is not in the table, or was blanked by ForceRemoveDrawable, is ignored and
    // gets no order event.
    const int from = IndexOf(r.drawable);
    if (from < 0)
        return;
    const int last = static_cast<int>(m_table.size()) - 1;
    // The final index of a drawable placed right after (or right before) the entry at p.
    auto after = [from](int p) { return from < p ? p : p + 1; };
    // Both count positions as they are once the entry has left its old place. From 1 with p at 3,
    // after gives 3 and before gives 2; from 3 with p at 1, after gives 2 and before gives 1.
    auto before = [from](int p) { return from < p ? p - 1 : p; };
    // The back is the place right above the parent if the parent is in the table, so that the
    // parent does not cover its child; otherwise it is index 0.
    auto toBack = [&]() {
        CObject* parent = r.drawable->GetParent();
        const int p = parent && parent->IsDrawableObject() ? IndexOf(static_cast<CDrawable*>(parent)) : -1;
        return p >= 0 ? after(p) : 0;
    };
    int to = -1;
    switch (r.order) {
    case WO_TOP:
        to = last;
        break;
    case WO_BOTTOM:
        to = toBack();
        break;
    case WO_AFTER:
        if (r.reference) {
            const int p = IndexOf(r.reference);
            if (p < 0)
                return;
            // The orders count from the front and the table from the back: WO_AFTER puts the
            // drawable just below its reference, at the lower index, and WO_BEFORE just above it.
            to = before(p);
        } else {
            to = toBack();
        }
        break;
    case WO_BEFORE:
        if (r.reference) {
            const int p = IndexOf(r.reference);
            if (p < 0)
                return;
            to = after(p);
        } else {
            to = last;
        }
        break;
    default:
        return;
    }
    MoveTo(from, std::clamp(to, 0, last));
    COrderEvent event(static_cast<enWindowOrder>(r.order), r.reference);
    PostTo(r.drawable, &event);
    // Another drawable may now lie under a mouse that has not moved.
    m_hoverDirty = true;
}

void CWindowManager::ProcessPendingDeletions()
{
    ++m_deletionPass;
    // Destructors may queue further deletions (through events to parents): take the queue
    // as it stands and go on until it stays empty.
    while (!m_pendingDelete.empty()) {
        // A set of its own is walked, because a destructor that queues an id would otherwise
        // change the set in the middle of the loop.
        std::set<std::uint32_t> ids;
        ids.swap(m_pendingDelete);
        for (std::uint32_t id : ids) {
            // The search starts over after a deletion, since the destructor may have removed
            // further entries and made i worthless. It ends when a full pass finds nothing with
            // this id.
            for (bool again = true; again;) {
                again = false;
                for (std::size_t i = 0; i < m_table.size(); ++i) {
                    CDrawable* d = m_table[i];
                    if (d && d->DrawableId() == id) {
                        // The entry leaves the table before the destructor runs, so handlers that
                        // react to the destruction no longer find the drawable by focus, hover or
                        // index.
                        RemoveAt(static_cast<int>(i));
                        delete d;
                        again = true;
                        break;
                    }
                }
            }
        }
    }
    --m_deletionPass;
}

// ---- Drawing -----------------------------------------------------------------------------

bool CWindowManager::DrawLoop()
{
    CVantorraClient* client = Client();
    CClipper* clipper = client ? client->Clipper() : nullptr;
    CRenderData data(g_pRenderer2D, g_pRenderer3D, clipper, 0, 0);

    if (m_profiling) {
        // The queue sizes must be read here, before the steps below empty the queues.
        m_profile.tableSize = static_cast<std::uint32_t>(m_table.size());
        m_profile.pendingAdditions = static_cast<std::uint32_t>(m_pendingAdd.size());
        m_profile.pendingDeletions = static_cast<std::uint32_t>(m_pendingDelete.size());
        m_profile.pendingReorders = static_cast<std::uint32_t>(m_pendingReorder.size());
        m_profile.idMapSize = static_cast<std::uint32_t>(m_registry.IdCount());
        m_profile.nameRegistrySize = static_cast<std::uint32_t>(m_registry.NameCount());
    }

    // Additions.
    for (CDrawable* d : m_pendingAdd) {
        m_table.push_back(d);
        // SetFocus has already sent EV_SETFOCUS and had it accepted, so just the index is filled
        // in, now that there is one.
        if (d == m_pPendingFocus) {
            m_pPendingFocus = nullptr;
            m_focus = static_cast<int>(m_table.size()) - 1;
        }
    }
    m_pendingAdd.clear();

    // Deletions search the table alone, so they must follow the additions: a drawable added and
    // removed since the last frame would otherwise be missed, and its id dropped from the queue.
    ProcessPendingDeletions();

    // Reorders, in order of request; a handler's new requests wait for the next frame.
    m_reorderWork.swap(m_pendingReorder);
    m_pendingReorder.clear();
    for (std::size_t i = 0; i < m_reorderWork.size(); ++i) {
        // The entry is read when its turn comes, so that a drawable removed by the handler of an
        // earlier reorder shows up as null and is skipped.
        const Reorder r = m_reorderWork[i];
        if (r.drawable && r.order != kOrderAddition)
            ApplyReorder(r);
    }
    m_reorderWork.clear();

    if (m_hoverDirty)
        ReevaluateHover();

    {
        // Keeps a ForceRemoveDrawable on another thread from changing the table while it is being
        // drawn.
        std::lock_guard<std::recursive_mutex> lock(m_drawLock);
        if (clipper && client)
            clipper->ResetClipRect(0, 0, client->DisplayXSize(), client->DisplayYSize());
        if (client) {
            client->m_b3DPassActive = false;
            // The previous frame ends with its 2D batch closed and m_b2DSuspended set; this opens
            // the batch for the new frame.
            if (client->m_b2DSuspended && g_pRenderer2D) {
                g_pRenderer2D->BeginBatch();
                client->m_b2DSuspended = false;
            }
        }
        CRenderData frame(data);
        frame.ResetZBufferValue();
        // From here on RemoveAt blanks entries instead of erasing them, so the index i below keeps
        // its meaning whatever the handlers remove.
        ++m_walkDepth;
        // Reset for each frame, since an exception that leaves DrawDrawable skips the decrement
        // there.
        m_drawDepth = 0;
        try {
            for (std::size_t i = 0; i < m_table.size(); ++i) {
                CDrawable* d = m_table[i];
                // Child drawables are skipped here and reached through their parents in
                // DrawDrawable.
                if (!d || !d->IsVisible() || !d->IsTopLevel())
                    continue;
                // DrawDrawable adds the drawable's position to the origin, so it has to be set
                // back for the next one. The z value is not reset and runs on from drawable to
                // drawable.
                frame.m_origin = CPoint(0, 0);
                DrawDrawable(frame, d, CObject::CLifeGuard(d));
            }
            // The drag image: the drawable alone, at the drag position less its hot spot.
            if (m_pDrag && m_pDrag->Drawable()) {
                // With the drag at (100, 80) and a hot spot of (8, 8), the image starts at (92,
                // 72), which keeps the grabbed point under the mouse.
                frame.m_origin = m_pDrag->DragPos() - m_pDrag->HotSpot();
                frame.PrepareNextDraw();
                m_pDrag->Drawable()->Draw(&frame);
            }
            // The tooltip goes through the full drawing path after the windows and the drag image,
            // and so lies above them.
            if (m_toolTips.Shown()) {
                CTTipDrawable* tip = m_toolTips.Drawable();
                frame.m_origin = CPoint(0, 0);
                DrawDrawable(frame, tip, CObject::CLifeGuard(static_cast<CDrawable*>(tip)));
            }
            // The software cursor, over everything and never clipped.
            if (m_cursor && g_pRenderer2D) {
                // Mode and rectangle are kept and put back after the cursor, so that switching
                // clipping off does not carry over into later drawing.
                const int clipMode = g_pRenderer2D->GetClipMode();
                const NVantorra::ClipRect clipRect = g_pRenderer2D->GetClipRect();
                g_pRenderer2D->SetClipMode(NVantorra::R2D_CLIP_OFF);
                g_pRenderer2D->SetClipRect(NVantorra::ClipRect{0, 0, client ? client->DisplayXSize() : 0,
                                                               client ? client->DisplayYSize() : 0});
                frame.m_origin = m_mouse;
                frame.PrepareNextDraw();
                m_cursor->Draw(&frame);
                g_pRenderer2D->SetClipRect(clipRect);
                g_pRenderer2D->SetClipMode(clipMode);
            }
        } catch (...) {
            // Without this a single exception would leave the walk depth raised for good: RemoveAt
            // would go on blanking entries and CompactTable would never erase them.
            --m_walkDepth;
            CompactTable();
            throw;
        }
        --m_walkDepth;
        CompactTable();
    }

    // Closes the 2D batch at the end of the frame. The two flags record that, and the next
    // DrawLoop opens a new batch.
    if (client && !client->m_b3DPassActive) {
        client->m_b3DPassActive = true;
        if (g_pRenderer2D)
            g_pRenderer2D->EndBatch();
        client->m_b2DSuspended = true;
    }

    if (m_profiling)
        for (int i = 0; i < kCounterCount; ++i)
            if (m_counters[i])
                m_profile.counters[i] = {m_counters[i]->m_callCount, m_counters[i]->m_overallTime,
                                         m_counters[i]->m_lastTime};
    // Tells whether the table still holds an entry, not whether anything was visible.
    return !m_table.empty();
}

void CWindowManager::DrawDrawable(CRenderData& data, CDrawable* d, const CObject::CLifeGuard& alive)
{
    CVantorraClient* client = Client();
    // BeginDrawFrame, the clip event, the draw event and the children can each run code that
    // deletes d, hence a check of the guard after each of them before d is touched again.
    const Ref self{d, alive};
    if (d->Is3DObject()) {
        // 3D drawing needs the 2D batch closed. The flags keep it from being closed or opened
        // twice.
        if (client && !client->m_b3DPassActive) {
            client->m_b3DPassActive = true;
            if (g_pRenderer2D)
                g_pRenderer2D->EndBatch();
            client->m_b2DSuspended = true;
        }
    } else {
        if (client) {
            client->m_b3DPassActive = false;
            if (client->m_b2DSuspended && g_pRenderer2D) {
                g_pRenderer2D->BeginBatch();
                client->m_b2DSuspended = false;
            }
        }
        data.PrepareNextDraw();
    }
    // Kept in a local because d may be gone by the time the 2D batch has to be opened again.
    const bool is3D = d->Is3DObject();
    // data.m_origin was the parent's origin and becomes this drawable's own: parent at (10, 10)
    // and position (5, 0) give (15, 10).
    data.m_origin = data.m_origin + d->m_pos;
    d->BeginDrawFrame(&data);
    if (!self.Alive())
        return;
    bool pushed = false;
    // The drawable decides by accepting the event whether it is clipped. The rectangle is in its
    // own coordinates and is shifted to the screen below: 50 wide at origin x 100 covers 100 to
    // 150.
    CClipEvent clip(CEvent::EV_CLIP, d->Rect());
    PostTo(d, &clip);
    if (self.Alive() && clip.Accepted() && data.m_pClipper) {
        CRect r = clip.ClipRect();
        r.Offset(data.m_origin);
        data.m_pClipper->PushClipRect(r);
        pushed = true;
    }
    if (self.Alive()) {
        d->PostDrawEvent(&data);
        if (self.Alive())
            d->Validate();
    }
    // Goes back to 2D before the children are drawn; a child that is a 3D object switches again by
    // itself.
    if (is3D && client) {
        client->m_b3DPassActive = false;
        if (client->m_b2DSuspended && g_pRenderer2D) {
            g_pRenderer2D->BeginBatch();
            client->m_b2DSuspended = false;
        }
    }
    if (self.Alive()) {
        // The children as they are now; each is checked before it is drawn, since an earlier
        // sibling's handler may delete it. One buffer per nesting depth, kept between frames.
        if (m_childBuffers.size() <= static_cast<std::size_t>(m_drawDepth))
            m_childBuffers.resize(static_cast<std::size_t>(m_drawDepth) + 1);
        std::vector<std::pair<CDrawable*, CObject::CLifeGuard>>& children =
            m_childBuffers[static_cast<std::size_t>(m_drawDepth)];
        children.clear();
        d->CollectDrawableChildren(children);
        ++m_drawDepth;
        for (std::size_t i = 0; i < children.size(); ++i) {
            CDrawable* child = children[i].first;
            if (!children[i].second.Alive() || !self.Alive())
                continue;
            // A top-level child has its own turn in DrawLoop's walk and would otherwise be drawn
            // twice.
            if (!child->IsVisible() || child->IsTopLevel())
                continue;
            // Siblings start from the same parent origin, so each gets its own copy of the data.
            // Just the z value is carried back, so that the next sibling continues where this one
            // and its children stopped.
            CRenderData copy(data);
            DrawDrawable(copy, child, children[i].second);
            data.m_z = copy.m_z;
        }
        --m_drawDepth;
        children.clear();
    }
    // Depends on pushed and not on d being alive: a rectangle left behind by a deleted drawable
    // would clip everything drawn after it.
    if (pushed)
        data.m_pClipper->PopClipRect();
    if (self.Alive())
        d->FinishDrawFrame(&data);
}

// ---- Hit testing -------------------------------------------------------------------------

int CWindowManager::FindHitIndex(const CPoint& point)
{
    CVantorraClient* client = Client();
    const CRect display(0, 0, client ? client->DisplayYSize() : 0x7FFFFFFF,
                        client ? client->DisplayXSize() : 0x7FFFFFFF);
    // Candidates are gathered from the top down before any is tested, because IsHit can run code
    // that changes the table.
    std::vector<Ref> tops;
    for (auto it = m_table.rbegin(); it != m_table.rend(); ++it)
        if (*it && (*it)->IsTopLevel())
            tops.push_back(RefOf(*it));
    for (const Ref& top : tops) {
        if (!top.Alive())
            continue;
        CRect area = top.p->Rect();
        area.Offset(top.p->m_pos);
        if (!(area.top <= point.y && point.y <= area.bottom && area.left <= point.x && point.x <= area.right))
            continue;
        CDrawable* hit = HitTestTree(point, top.p, display, CPoint(0, 0));
        // A top-level drawable whose tree reports no hit lets the search go on to the one beneath
        // it.
        if (hit)
            return IndexOf(hit);
    }
    return -1;
}

CDrawable* CWindowManager::HitTestTree(const CPoint& point, CDrawable* d, const CRect& bounds,
                                       const CPoint& parentOrigin)
{
    // The tooltip lies near the mouse and above the windows; if it could be hit, it would take the
    // hover from the drawable it describes.
    if (!d || d == static_cast<CDrawable*>(m_toolTips.Drawable()))
        return nullptr;
    // This also rules out the children: nothing inside a hidden or disabled drawable can be hit.
    if (!d->IsCreated() || !d->IsVisible() || !d->IsEnabled())
        return nullptr;
    const Ref self = RefOf(d);
    const CPoint origin = parentOrigin + d->m_pos;
    CRect area = d->Rect();
    area.Offset(origin);
    // Cuts the area to the parent's, so parts of a child that stick out cannot be hit: in a parent
    // from 0 to 100, a child from 80 to 140 counts as 80 to 100. The max keeps the upper limit
    // from falling below the lower one, which std::clamp does not allow.
    area.left = std::clamp(area.left, bounds.left, std::max(bounds.left, bounds.right));
    area.right = std::clamp(area.right, bounds.left, std::max(bounds.left, bounds.right));
    area.top = std::clamp(area.top, bounds.top, std::max(bounds.top, bounds.bottom));
    area.bottom = std::clamp(area.bottom, bounds.top, std::max(bounds.top, bounds.bottom));
    if (!(area.top <= point.y && point.y <= area.bottom && area.left <= point.x && point.x <= area.right))
        return nullptr;
    std::vector<Ref> children;
    for (CObject* child : d->Children())
        if (child->IsDrawableObject())
            children.push_back(RefOf(static_cast<CDrawable*>(child)));
    // The last child is drawn last and lies in front, so it is asked first, and children are asked
    // before the drawable itself.
    for (auto it = children.rbegin(); it != children.rend(); ++it) {
        if (!it->Alive())
            continue;
        if (CDrawable* hit = HitTestTree(point, it->p, area, origin))
            return hit;
        if (!self.Alive())
            return nullptr;
    }
    // IsHit receives the point in the drawable's own coordinates and may refuse it, for instance
    // for a shape that does not fill its rectangle.
    if (d->IsHit(point - origin) && self.Alive())
        return d;
    return nullptr;
}

void CWindowManager::ReevaluateHover()
{
    // Cleared before any event goes out, so that a change made by a handler marks the hover again
    // for the next frame.
    m_hoverDirty = false;
    const Ref hit = RefAt(FindHitIndex(m_mouse));
    if (IndexOf(hit) == m_hover)
        return;
    // While a drawable holds the capture, the hover is tracked silently; ReleaseCapture sends the
    // leave and enter events later.
    if (m_capture < 0) {
        const Ref old = RefAt(m_hover);
        if (old.Alive())
            SendMouse(old.p, CEvent::EV_LEAVE, m_buttons, 0, false);
        if (hit.Alive())
            SendMouse(hit.p, CEvent::EV_ENTER, m_buttons, 0, true);
        // Looked up again, because the handlers just called may have moved or deleted the new
        // drawable.
        m_hover = IndexOf(hit);
        m_toolTips.Restart(false);
    } else {
        m_toolTips.Restart(false);
        m_hover = IndexOf(hit);
    }
}

// ---- Mouse and keys ----------------------------------------------------------------------

void CWindowManager::SendMouse(CObject* target, CEvent::EventType type, std::uint32_t buttons, short wheel, bool flag)
{
    // The differences tell how far the mouse is from the last press of each button: a left press
    // at (100, 100) and the mouse at (103, 98) give (3, -2).
    CMouseEvent event(type, buttons, m_mouse, m_mouse - m_leftPress, m_mouse - m_rightPress, m_mouse - m_middlePress,
                      wheel, flag);
    PostTo(target, &event);
}

void CWindowManager::MouseMove(const CPoint& pos)
{
    const Ref hit = RefAt(FindHitIndex(pos));
    // Set before any event goes out, so that the leave and enter events already carry the new
    // position.
    m_mouse = pos;
    const int index = IndexOf(hit);
    if (m_capture < 0) {
        if (index != m_hover) {
            m_toolTips.Restart(false);
            const Ref old = RefAt(m_hover);
            if (old.Alive())
                SendMouse(old.p, CEvent::EV_LEAVE, m_buttons, 0, false);
            if (hit.Alive())
                SendMouse(hit.p, CEvent::EV_ENTER, m_buttons, 0, true);
            m_hover = IndexOf(hit);
        }
        // Read anew after the leave and enter handlers. If nobody is hovered, the client gets the
        // move.
        CDrawable* hovered = At(m_hover);
        SendMouse(hovered ? static_cast<CObject*>(hovered) : Client(), CEvent::EV_MOUSEMOVE, m_buttons, 0, true);
    } else {
        SendMouse(At(m_capture), CEvent::EV_MOUSEMOVE, m_buttons, 0, m_hover == m_capture);
        const int now = IndexOf(hit);
        if (now != m_hover)
            m_toolTips.Restart(false);
        m_hover = now;
    }
    MoveDrag();
}

void CWindowManager::MoveDrag()
{
    CDragObject* drag = m_pDrag;
    if (!drag)
        return;
    drag->DragPos(m_mouse);
    CMouseEvent move(CEvent::EV_MOUSEMOVE, m_buttons, m_mouse, m_mouse - m_leftPress, m_mouse - m_rightPress,
                     m_mouse - m_middlePress, 0, true);
    drag->OnMouseMove(&move);
    // The handler may have ended the drag, which deletes the object, or begun another; the saved
    // pointer is then good for comparing and nothing else.
    if (m_pDrag != drag)
        return;
    // The position is read back from the drag object, since its own move handler may have changed
    // it, for instance to snap or limit it.
    const Ref candidate = RefAt(FindHitIndex(drag->DragPos()));
    const int index = IndexOf(candidate);
    if (index == m_dropCandidate)
        return;
    const Ref old = RefAt(m_dropCandidate);
    // A target counts as accepting only after it has accepted its own EV_DRAGENTER, so the old
    // answer is void once the candidate changes.
    m_acceptingDropTarget = -1;
    if (old.Alive()) {
        CDragEvent left(CEvent::EV_DRAGLEAVE, old.p, drag);
        PostTo(old.p, &left);
        if (m_pDrag != drag)
            return;
    }
    // Set before the enter event, so that a handler which ends the drag resets it through
    // CancelDrag.
    m_dropCandidate = IndexOf(candidate);
    if (candidate.Alive()) {
        CDragEvent entered(CEvent::EV_DRAGENTER, candidate.p, drag);
        PostTo(candidate.p, &entered);
        if (m_pDrag != drag)
            return;
        if (entered.m_accepted && candidate.Alive())
            m_acceptingDropTarget = IndexOf(candidate);
    }
}

CWindowManager* CWindowManager::Current()
{
    if (!g_pContextMgr)
        return nullptr;
    CVantorraClient* client = g_pContextMgr->CurrentContext().Get();
    return client ? client->WindowManager() : nullptr;
}

void CWindowManager::StartDrag(CDragObject* drag)
{
    // This deletes a drag still running, so drag must be a new object, not the current one.
    CancelDrag();
    m_toolTips.Restart(false);
    if (!drag)
        return;
    // The window manager owns it from now on, whoever its parent was.
    if (CObject* parent = drag->GetParent())
        parent->RemoveChild(drag);
    m_pDrag = drag;
    drag->DragPos(m_mouse);
    // The image leaves the table and the queues, so that DrawLoop shows it at the drag position
    // alone.
    if (CDrawable* image = drag->Drawable())
        ForceRemoveDrawable(image);
}

void CWindowManager::CancelDrag()
{
    CDragObject* drag = m_pDrag;
    // All drag state is cleared before the delete, so code run by the destructor sees no drag, and
    // a nested call finds nothing to delete.
    m_pDrag = nullptr;
    m_acceptingDropTarget = -1;
    m_dropCandidate = -1;
    delete drag;
}

void CWindowManager::ButtonDown(std::uint32_t bit, std::uint32_t value, CPoint& press)
{
    if (m_mouseDisabled)
        return;
    m_buttons |= bit;
    // The press takes its position from the last MouseMove, so the caller has to report the move
    // first.
    press = m_mouse;
    // A press outside the drawable that holds the capture ends the capture before the press is
    // sent on.
    if (m_capture >= 0 && m_capture != m_hover)
        ReleaseCapture();
    CDrawable* hovered = At(m_hover);
    const bool toDrawable = hovered && hovered->IsEnabled();
    // Where a press went is in the verbose log: a click that did nothing can be told from one
    // that never came.
    NOrvane::Log().Write(4, ("WindowManager: press " + std::to_string(value) + " at " + std::to_string(m_mouse.x) +
                             "," + std::to_string(m_mouse.y) + " to " +
                             (toDrawable ? "'" + hovered->GetName() + "'" : std::string("the client")) + "\n")
                                .c_str());
    // Taken before the press is sent: the handler may delete the drawable or change the table, and
    // the index is worked out from this afterwards.
    const Ref target = RefOf(toDrawable ? hovered : nullptr);
    if (toDrawable)
        SendMouse(hovered, CEvent::EV_MOUSEDOWN, value, 0, true);
    else
        SendMouse(Client(), CEvent::EV_MOUSEDOWN, value, 0, false);
    // A press that went to the client (nothing hovered, or a disabled drawable) leaves nothing
    // pressed, so that the release and the double click go to the client as well.
    const int pressed = toDrawable ? IndexOf(target) : -1;
    if (bit == 0x1) {
        m_leftPressed = pressed;
        // The left button alone moves the focus. A press over nothing has hover -1, which asks the
        // focused drawable to give it up.
        if (m_hover != m_focus)
            SetFocusIndex(m_hover);
    } else {
        // The right and middle buttons share this index: with both held, the later press decides
        // who gets the releases.
        m_otherPressed = pressed;
        if (m_focus >= 0 && m_focus != m_hover) {
            CFocusEvent lost(CEvent::EV_KILLFOCUS);
            PostTo(At(m_focus), &lost);
        }
    }
}

void CWindowManager::LButtonDown()
{
    ButtonDown(0x1, 1, m_leftPress);
}

void CWindowManager::RButtonDown()
{
    ButtonDown(0x4, 4, m_rightPress);
}

void CWindowManager::MButtonDown()
{
    ButtonDown(0x2, 2, m_middlePress);
}

void CWindowManager::LButtonUp()
{
    if (m_mouseDisabled)
        return;
    if (m_capture >= 0) {
        // Over a target that has accepted the drag, the release counts as a drop, and the pressed
        // drawable gets no EV_MOUSEUP.
        if (m_acceptingDropTarget < 0)
            SendMouse(At(m_capture), CEvent::EV_MOUSEUP, 1, 0, m_capture == m_hover);
    } else if (m_leftPressed >= 0) {
        if (m_acceptingDropTarget < 0)
            SendMouse(At(m_leftPressed), CEvent::EV_MOUSEUP, 1, 0, m_leftPressed == m_hover);
    } else {
        SendMouse(Client(), CEvent::EV_MOUSEUP, 1, 0, m_hover < 0);
    }
    // m_leftPressed is not reset here: Windows sends a double click in place of the second press,
    // and LButtonDblClick finds its target by this index.
    m_buttons &= ~0x1u;
    if (CDragObject* drag = m_pDrag) {
        // The drop goes to the client with the candidate named in the event, even if that
        // candidate did not accept the drag.
        CDragEvent dropped(CEvent::EV_DROP, At(m_dropCandidate), drag);
        if (CVantorraClient* client = Client())
            PostTo(client, &dropped);
        // The drag ends in every case (a handler may have ended it already).
        if (m_pDrag == drag)
            CancelDrag();
    }
}

void CWindowManager::OtherButtonUp(std::uint32_t bit, std::uint32_t value)
{
    if (m_mouseDisabled)
        return;
    if (m_capture >= 0)
        SendMouse(At(m_capture), CEvent::EV_MOUSEUP, value, 0, m_capture == m_hover);
    else if (m_otherPressed >= 0)
        SendMouse(At(m_otherPressed), CEvent::EV_MOUSEUP, value, 0, m_otherPressed == m_hover);
    else
        SendMouse(Client(), CEvent::EV_MOUSEUP, value, 0, false);
    m_buttons &= ~bit;
}

void CWindowManager::RButtonUp()
{
    OtherButtonUp(0x4, 4);
}

void CWindowManager::MButtonUp()
{
    OtherButtonUp(0x2, 2);
}

void CWindowManager::LButtonDblClick()
{
    if (m_mouseDisabled)
        return;
    // A double click counts if the mouse is still over the drawable that took the first press;
    // over any other drawable it is dropped.
    if (m_leftPressed < 0)
        SendMouse(Client(), CEvent::EV_MOUSEDBLCLICK, 1, 0, false);
    else if (m_leftPressed == m_hover && m_acceptingDropTarget < 0)
        SendMouse(At(m_leftPressed), CEvent::EV_MOUSEDBLCLICK, 1, 0, true);
}

void CWindowManager::OtherButtonDblClick(std::uint32_t value)
{
    if (m_mouseDisabled)
        return;
    if (m_otherPressed < 0)
        SendMouse(Client(), CEvent::EV_MOUSEDBLCLICK, value, 0, m_hover < 0);
    else if (m_otherPressed == m_hover && m_acceptingDropTarget < 0)
        SendMouse(At(m_otherPressed), CEvent::EV_MOUSEDBLCLICK, value, 0, true);
}

void CWindowManager::RButtonDblClick()
{
    OtherButtonDblClick(4);
}

void CWindowManager::MButtonDblClick()
{
    OtherButtonDblClick(2);
}

void CWindowManager::MouseWheel(short delta)
{
    // The wheel follows the capture, then the focus, and goes to the client last; the hovered
    // drawable gets it only if it is one of the first two.
    if (m_capture >= 0)
        SendMouse(At(m_capture), CEvent::EV_MOUSEWHEEL, m_buttons, delta, false);
    else if (m_focus >= 0)
        SendMouse(At(m_focus), CEvent::EV_MOUSEWHEEL, m_buttons, delta, m_focus == m_hover);
    else
        SendMouse(Client(), CEvent::EV_MOUSEWHEEL, m_buttons, delta, m_hover < 0);
}

void CWindowManager::KeyDown(unsigned vk, unsigned repeat, unsigned flags)
{
    CKeyboardEvent event(CEvent::EV_KEYDOWN, vk, repeat, flags);
    // Keys go to the focused drawable, wherever the mouse is, and to the client if there is none.
    CDrawable* focused = At(m_focus);
    PostTo(focused ? static_cast<CObject*>(focused) : Client(), &event);
}

void CWindowManager::KeyUp(unsigned vk, unsigned repeat, unsigned flags)
{
    CKeyboardEvent event(CEvent::EV_KEYUP, vk, repeat, flags);
    CDrawable* focused = At(m_focus);
    PostTo(focused ? static_cast<CObject*>(focused) : Client(), &event);
}

// ---- Input methods -----------------------------------------------------------------------

bool CWindowManager::IMStartComposition(CIMEvent* event)
{
    m_toolTips.Restart(false);
    const Ref focused = RefAt(m_focus);
    PostTo(focused.p ? static_cast<CObject*>(focused.p) : Client(), event);
    // Only a drawable that accepts the start becomes the target. Later composition events go to it
    // even if the focus has moved on in the meantime.
    if (focused.Alive() && event->Accepted())
        m_imTarget = IndexOf(focused);
    return event->Accepted();
}

void CWindowManager::IMCompose(CIMEvent* event)
{
    m_toolTips.Restart(false);
    CDrawable* target = At(m_imTarget);
    PostTo(target ? static_cast<CObject*>(target) : Client(), event);
}

void CWindowManager::IMEndComposition(CIMEvent* event)
{
    m_toolTips.Restart(false);
    CDrawable* target = At(m_imTarget);
    PostTo(target ? static_cast<CObject*>(target) : Client(), event);
    // Cleared after the end event has been delivered, since that event still needs the target.
    m_imTarget = -1;
}

void CWindowManager::IMOpenCandidates(CIMEvent* event)
{
    // Candidate events take the same route as the composition text: to the drawable that accepted
    // the start, or else to the client.
    IMCompose(event);
}

void CWindowManager::IMUpdateCandidates(CIMEvent* event)
{
    IMCompose(event);
}

void CWindowManager::IMCloseCandidates(CIMEvent* event)
{
    IMCompose(event);
}

// ---- Focus and capture -------------------------------------------------------------------

void CWindowManager::SetFocusIndex(int index)
{
    if (index < 0) {
        if (m_focus >= 0) {
            CFocusEvent lost(CEvent::EV_KILLFOCUS);
            PostTo(At(m_focus), &lost);
            // The focused drawable may refuse, and then keeps the focus.
            if (lost.m_accepted)
                m_focus = -1;
        }
        return;
    }
    const Ref d = RefAt(index);
    if (!d.p || !d.p->IsEnabled() || index == m_focus)
        return;
    if (m_focus >= 0) {
        CFocusEvent lost(CEvent::EV_KILLFOCUS);
        PostTo(At(m_focus), &lost);
        // The focus changes hands by consent of both sides: the old holder must accept losing it
        // before the new one is asked, and m_focus changes only if that one accepts too.
        if (!lost.m_accepted)
            return;
        if (m_focus >= 0 && !At(m_focus))
            m_focus = -1;
    }
    if (!d.Alive())
        return;
    CFocusEvent gained(CEvent::EV_SETFOCUS);
    PostTo(d.p, &gained);
    // The index is looked up again instead of using the parameter, because the two handlers may
    // have changed the table.
    if (gained.m_accepted && d.Alive())
        m_focus = IndexOf(d);
}

void CWindowManager::SetFocus(CDrawable* drawable)
{
    if (!drawable) {
        SetFocusIndex(-1);
        return;
    }
    const Ref d = RefOf(drawable);
    for (int i = 0; d.Alive() && i < static_cast<int>(m_table.size()); ++i)
        if (m_table[static_cast<std::size_t>(i)] == drawable)
            SetFocusIndex(i);
    if (!d.Alive())
        return;
    // A drawable still waiting to be added has no index to focus. The old focus is given up and
    // the event sent now, and m_pPendingFocus carries the result to DrawLoop. A drawable neither
    // in the table nor queued gets nothing.
    if (std::find(m_pendingAdd.begin(), m_pendingAdd.end(), drawable) != m_pendingAdd.end()) {
        SetFocusIndex(-1);
        if (!d.Alive())
            return;
        CFocusEvent gained(CEvent::EV_SETFOCUS);
        PostTo(drawable, &gained);
        if (gained.m_accepted && d.Alive())
            m_pPendingFocus = drawable;
    }
}

CDrawable* CWindowManager::GetFocus() const
{
    return At(m_focus);
}

CDrawable* CWindowManager::GetHover() const
{
    return At(m_hover);
}

void CWindowManager::SetCapture(CDrawable* drawable)
{
    if (!drawable)
        return;
    const Ref d = RefOf(drawable);
    for (int i = 0; d.Alive() && i < static_cast<int>(m_table.size()); ++i)
        if (m_table[static_cast<std::size_t>(i)] == drawable) {
            // Told before m_capture changes, so an event sent by this handler still follows the
            // previous capture.
            CEvent captured(CEvent::EV_SETCAPTURE);
            PostTo(drawable, &captured);
        }
    const int index = IndexOf(d);
    if (m_capture >= 0 && At(m_capture) != drawable)
        ReleaseCapture();
    // The index is taken after ReleaseCapture, whose handlers may have moved entries. A drawable
    // outside the table cannot hold the capture: any other holder is released and m_capture ends
    // at -1.
    m_capture = IndexOf(d) >= 0 ? IndexOf(d) : index;
}

void CWindowManager::ReleaseCapture()
{
    if (m_capture >= 0) {
        const Ref old = RefAt(m_capture);
        // Reset before the events, so that a handler calling ReleaseCapture again does not start a
        // second round.
        m_capture = -1;
        CEvent released(CEvent::EV_RELEASECAPTURE);
        PostTo(old.p, &released);
        if (old.Alive())
            SendMouse(old.p, CEvent::EV_LEAVE, m_buttons, 0, false);
        // Enter and leave events were held back during the capture. The old holder gets a leave
        // and the hovered drawable an enter, even if they are the same one.
        if (CDrawable* hovered = At(m_hover))
            SendMouse(hovered, CEvent::EV_ENTER, m_buttons, 0, true);
    }
    m_hoverDirty = true;
}

CDrawable* CWindowManager::GetCapture() const
{
    return At(m_capture);
}

// ---- Event filter and timer --------------------------------------------------------------

bool CWindowManager::EventFilter(CObject* target, CEvent* event)
{
    // Watches and never swallows: the result is false for all types. Most cases merely mark the
    // hover, and the hit test runs once in the next DrawLoop however many events arrive before it.
    switch (event->Type()) {
    case CEvent::EV_DESTROY:
        m_toolTips.Destroyed(target);
        m_hoverDirty = true;
        break;
    case CEvent::EV_RESIZE:
    case CEvent::EV_MOVE:
        // A hidden drawable cannot be hit, so its moves do not matter; showing it marks the hover
        // through EV_SHOW.
        if (target && target->IsDrawableObject() && static_cast<CDrawable*>(target)->IsVisible())
            m_hoverDirty = true;
        break;
    case CEvent::EV_CREATE:
    case CEvent::EV_SHOW:
    case CEvent::EV_HIDE:
    case CEvent::EV_ENABLE:
    case CEvent::EV_DISABLE:
        m_hoverDirty = true;
        break;
    case CEvent::EV_DEVICELOST:
    case CEvent::EV_DEVICERESTORED:
        // A device event without a target is meant for everyone. The test also keeps the copies
        // sent below, which have a target, from being spread again if they pass through this
        // filter.
        if (!target) {
            // Queued drawables are included, since they may already hold device resources. The
            // list is built before sending because handlers can change both containers.
            std::vector<Ref> all;
            for (CDrawable* d : m_table)
                if (d)
                    all.push_back(RefOf(d));
            for (CDrawable* d : m_pendingAdd)
                all.push_back(RefOf(d));
            for (const Ref& r : all)
                if (r.Alive())
                    PostTo(r.p, event);
        }
        break;
    default:
        break;
    }
    return false;
}

void CWindowManager::OnTimer(CTimerEvent* event)
{
    m_toolTips.OnTimer(event);
}

void CWindowManager::SetCursor(const CResPtr<RT_CURSOR, CCursor>& cursor)
{
    if (cursor.Get() != m_cursor.Get())
        m_cursor = cursor;
}

bool CWindowManager::ShowCursor(bool show)
{
    // The result tells whether a cursor is set at all, not whether it is now visible; without one,
    // m_cursorShown keeps its value.
    if (!m_cursor)
        return false;
    if (show)
        m_cursor->Start();
    else
        m_cursor->Stop();
    m_cursorShown = show;
    return true;
}

bool CWindowManager::IsCursorShown() const
{
    return m_cursorShown;
}

}  // namespace NVelLib
