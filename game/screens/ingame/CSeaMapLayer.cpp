/*
 * Keeps a list of drawables at map positions and turns them into places on the screen for the
 * current view. Adding, moving and SetView place the drawables at once, while showing, hiding and
 * stacking wait for Refresh. Refresh remembers the last depth order as pointers into m_entries, so
 * each method that adds or removes entries also clears that order. Remove hands the drawable back
 * to the caller, whereas Clear and RemoveKind destroy theirs.
 */
#include "screens/ingame/CSeaMapLayer.h"

#include "Src/CDrawable.h"

#include <algorithm>

using NVelLib::CPoint;

bool CSeaMapLayer::Add(std::uint32_t key, NVelLib::CDrawable* drawable, CPoint pos, CPoint hotSpot, std::uint32_t kind)
{
    if (key != 0 && (drawable == nullptr || Find(key) != nullptr))
        return false;
    SEntry e;
    e.key = key;
    e.drawable = drawable;
    e.pos = pos;
    e.hotSpot = hotSpot;
    e.kind = kind;
    m_entries.push_back(e);
    m_sorted.clear();
    Place(m_entries.back());
    return true;
}

CSeaMapLayer::SEntry* CSeaMapLayer::Find(std::uint32_t key)
{
    for (SEntry& e : m_entries)
        if (e.key == key)
            return &e;
    return nullptr;
}

NVelLib::CDrawable* CSeaMapLayer::Remove(std::uint32_t key)
{
    const auto at = std::find_if(m_entries.begin(), m_entries.end(), [key](const SEntry& e) { return e.key == key; });
    if (at == m_entries.end())
        return nullptr;
    NVelLib::CDrawable* d = at->drawable;
    m_entries.erase(at);
    m_sorted.clear();
    return d;
}

bool CSeaMapLayer::Move(std::uint32_t key, CPoint pos, CPoint hotSpot)
{
    SEntry* e = Find(key);
    if (!e)
        return false;
    e->pos = pos;
    e->hotSpot = hotSpot;
    Place(*e);
    return true;
}

void CSeaMapLayer::Move(std::uint32_t key, CPoint pos)
{
    if (SEntry* e = Find(key)) {
        e->pos = pos;
        Place(*e);
    }
}

void CSeaMapLayer::Clear()
{
    // The entries leave the layer before the first Destroy, so anything that call sets off finds
    // the layer already empty.
    std::vector<SEntry> old;
    old.swap(m_entries);
    m_sorted.clear();
    for (SEntry& e : old)
        if (e.drawable)
            e.drawable->Destroy();
    depthSort = toBackInView = toFrontInView = false;
    hideOutsideView = true;
}

void CSeaMapLayer::RemoveKind(std::uint32_t kind)
{
    // Destroying waits until the loop is done, because a Destroy that reached back into the layer
    // could invalidate the iterator.
    std::vector<NVelLib::CDrawable*> gone;
    for (auto it = m_entries.begin(); it != m_entries.end();)
        if (it->kind == kind) {
            gone.push_back(it->drawable);
            it = m_entries.erase(it);
        } else {
            ++it;
        }
    m_sorted.clear();
    for (NVelLib::CDrawable* d : gone)
        if (d)
            d->Destroy();
}

std::size_t CSeaMapLayer::CountKind(std::uint32_t kind) const
{
    return std::size_t(
        std::count_if(m_entries.begin(), m_entries.end(), [kind](const SEntry& e) { return e.kind == kind; }));
}

CPoint CSeaMapLayer::ScreenPos(const SEntry& e) const
{
    return CPoint(e.pos.x - m_view.left - e.hotSpot.x, e.pos.y - m_view.top - e.hotSpot.y);
}

void CSeaMapLayer::Place(const SEntry& e) const
{
    if (e.drawable)
        e.drawable->SetPos(ScreenPos(e));
}

void CSeaMapLayer::SetView(const NVelLib::CRect& view)
{
    m_view = view;
    for (const SEntry& e : m_entries)
        Place(e);
}

void CSeaMapLayer::Refresh()
{
    std::vector<SEntry*> inView;
    for (SEntry& e : m_entries) {
        // An entry with visible off is passed over, so its drawable keeps whatever state it had.
        if (!e.visible || !e.drawable)
            continue;
        const CPoint at = ScreenPos(e);
        int w = 0, h = 0;
        e.drawable->Size(w, h);
        const int viewW = m_view.right - m_view.left, viewH = m_view.bottom - m_view.top;
        // In an 800 wide view a drawable 50 wide at x = -30 overlaps by min(20, 800) - 0 = 20 and
        // is seen; at x = -50 the overlap is 0, so merely touching the edge does not count.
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
    // Entries at the same position keep the order in which they were added, so overlapping
    // drawables do not swap places between frames.
    std::stable_sort(inView.begin(), inView.end(), [](const SEntry* a, const SEntry* b) {
        return a->pos.y != b->pos.y ? a->pos.y < b->pos.y : a->pos.x < b->pos.x;
    });
    // The order is set again only when it changed since the last frame.
    if (inView == m_sorted)
        return;
    for (std::size_t i = 1; i < inView.size(); ++i)
        inView[i]->drawable->InsertAfter(inView[i - 1]->drawable);
    m_sorted = std::move(inView);
}
