/*
 * Places drawables by their list position and the view, and orders them on screen. Add, Move and
 * SetView place a drawable at once, while Refresh decides on visibility and drawing order from the
 * positions of the moment. Entries live behind unique_ptr, so raw pointers to them, as in
 * m_sorted, stay good while the vector grows but not once the entry is removed. Before a drawable
 * is touched, the token taken in Add tells whether it still exists.
 */
#include "Frontend2D/CKeyedDrawableList.h"

#include "services/Helpers.h"

#include "Src/CDrawable.h"

#include <algorithm>

using NVelLib::CPoint;

CKeyedDrawableList::CKeyedDrawableList()
{
    Reset();
}

CKeyedDrawableList::~CKeyedDrawableList()
{
    Reset();
}

CKeyedDrawableList::SEntry* CKeyedDrawableList::Find(std::uint32_t key)
{
    for (auto& e : m_entries)
        if (e->key == key)
            return e.get();
    return nullptr;
}

bool CKeyedDrawableList::Add(std::uint32_t key, NVelLib::CDrawable* drawable, const CPoint& position,
                             const CPoint& offset, std::uint32_t kind)
{
    // An entry whose drawable is gone still holds its key, so a key other than 0 stays refused
    // until that entry is removed.
    if (!drawable || (key != 0 && Find(key)))
        return false;
    auto e = std::make_unique<SEntry>();
    e->key = key;
    e->drawable = drawable;
    e->alive = drawable->AliveToken();
    e->position = position;
    e->offset = offset;
    e->kind = kind;
    m_entries.push_back(std::move(e));
    m_sorted.clear();
    Place(*m_entries.back());
    return true;
}

NVelLib::CDrawable* CKeyedDrawableList::Remove(std::uint32_t key)
{
    for (auto it = m_entries.begin(); it != m_entries.end(); ++it)
        if ((*it)->key == key) {
            // Read before the erase, which frees the entry.
            NVelLib::CDrawable* d = (*it)->alive.expired() ? nullptr : (*it)->drawable;
            m_entries.erase(it);
            // m_sorted holds raw entry pointers. If it were kept, a new entry at the freed address
            // could make Refresh take a changed order for the old one.
            m_sorted.clear();
            return d;
        }
    return nullptr;
}

bool CKeyedDrawableList::Move(std::uint32_t key, const CPoint& position, const CPoint& offset)
{
    SEntry* e = Find(key);
    if (!e)
        return false;
    e->position = position;
    e->offset = offset;
    Place(*e);
    return true;
}

bool CKeyedDrawableList::Move(std::uint32_t key, const CPoint& position)
{
    SEntry* e = Find(key);
    return e && Move(key, position, e->offset);
}

void CKeyedDrawableList::RemoveKind(std::uint32_t kind)
{
    std::vector<std::unique_ptr<SEntry>> gone;
    for (auto it = m_entries.begin(); it != m_entries.end();)
        if ((*it)->kind == kind) {
            gone.push_back(std::move(*it));
            it = m_entries.erase(it);
        } else {
            ++it;
        }
    // The entries have left both vectors before the first Destroy, so a handler that reaches the
    // list no longer meets them. Liveness is asked entry by entry, since destroying one drawable
    // may take another with it.
    m_sorted.clear();
    for (auto& e : gone)
        if (Alive(*e))
            e->drawable->Destroy();
}

std::size_t CKeyedDrawableList::CountKind(std::uint32_t kind) const
{
    // Entries whose drawable is gone are counted too.
    return std::size_t(
        std::count_if(m_entries.begin(), m_entries.end(), [kind](const auto& e) { return e->kind == kind; }));
}

void CKeyedDrawableList::DestroyAll()
{
    // Taken out first: a destroyed drawable's handlers may reach the list.
    std::vector<std::unique_ptr<SEntry>> entries;
    entries.swap(m_entries);
    m_sorted.clear();
    for (auto& e : entries)
        if (Alive(*e))
            e->drawable->Destroy();
}

void CKeyedDrawableList::Reset()
{
    DestroyAll();
    viewTop = viewLeft = viewBottom = viewRight = 0;
    depthSort = toBackInView = toFrontInView = false;
    hideOutsideView = true;
    value = 0;
    hit.clear();
}

void CKeyedDrawableList::CollectHits(const CPoint& point, std::vector<SEntry*>& out)
{
    // Hits come in list order, not in drawing order, and are added to what the vector already
    // holds.
    for (auto& e : m_entries)
        if (e->enabled && Alive(*e) && IsPointInDrawable(point, *e->drawable))
            out.push_back(e.get());
}

CPoint CKeyedDrawableList::ScreenPos(const SEntry& e) const
{
    // With origin 10, position 500, scroll 300 and hot spot 16, the drawable stands at 10 + 500 -
    // 300 - 16 = 194.
    return CPoint(origin.x + e.position.x - viewLeft - e.offset.x, origin.y + e.position.y - viewTop - e.offset.y);
}

void CKeyedDrawableList::Place(const SEntry& e) const
{
    if (Alive(e))
        e.drawable->SetPos(ScreenPos(e));
}

void CKeyedDrawableList::SetView(const NVelLib::CRect& view)
{
    viewTop = view.top;
    viewLeft = view.left;
    viewBottom = view.bottom;
    viewRight = view.right;
    for (const auto& e : m_entries)
        Place(*e);
}

void CKeyedDrawableList::Refresh()
{
    std::vector<SEntry*> inView;
    const int viewW = viewRight - viewLeft, viewH = viewBottom - viewTop;
    for (auto& entry : m_entries) {
        SEntry& e = *entry;
        // An entry switched off is skipped altogether: its drawable is not hidden here but stays
        // as it is.
        if (!e.visible || !Alive(e))
            continue;
        const CPoint at = CPoint(ScreenPos(e).x - origin.x, ScreenPos(e).y - origin.y);
        int w = 0, h = 0;
        e.drawable->Size(w, h);
        // Measured from the view's corner. A drawable 32 wide at x = -20 overlaps by 12 and is
        // seen; at x = -32 the overlap is 0 and it is not. An empty view, as after Reset, sees
        // nothing.
        const int overlapW = std::min(at.x + w, viewW) - std::max(at.x, 0);
        const int overlapH = std::min(at.y + h, viewH) - std::max(at.y, 0);
        const bool seen = overlapW > 0 && overlapH > 0;
        const bool shown = seen || !hideOutsideView;
        if (e.drawable->IsVisible() != shown)
            e.drawable->Show(shown);
        if (!seen)
            continue;
        if (toBackInView)
            e.drawable->ToBack();
        if (toFrontInView)
            e.drawable->ToFront();
        if (depthSort)
            inView.push_back(&e);
    }
    if (!depthSort)
        return;
    // Stable, so that entries at the same position keep their list order instead of swapping from
    // frame to frame.
    std::stable_sort(inView.begin(), inView.end(), [](const SEntry* a, const SEntry* b) {
        return a->position.y != b->position.y ? a->position.y < b->position.y : a->position.x < b->position.x;
    });
    // The order is set again only when it changed since the last frame.
    if (inView == m_sorted)
        return;
    // Chains each drawable to the one before it: entries at y 40, 10 and 25 end up in the order
    // 10, 25, 40. Move need not clear m_sorted, because a changed order shows in the comparison
    // above.
    for (std::size_t i = 1; i < inView.size(); ++i)
        inView[i]->drawable->InsertAfter(inView[i - 1]->drawable);
    m_sorted = std::move(inView);
}
