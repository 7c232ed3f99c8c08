#include "Simulation/Map/CMapObject.h"

#include "Simulation/Templates/CMemStream.h"

#include <unordered_set>
#include <vector>

namespace {

// The map objects that exist; kept on the heap for the whole run so that objects with static
// storage may still leave it at exit.
std::unordered_set<const CMapObject*>& LiveObjects()
{
    static auto* live = new std::unordered_set<const CMapObject*>();
    return *live;
}

}  // namespace

CMapObject::CMapObject()
{
    LiveObjects().insert(this);
}

CMapObject::~CMapObject()
{
    Unlink();
    LiveObjects().erase(this);
}

bool CMapObject::IsAlive(const CMapObject* object)
{
    return object != nullptr && LiveObjects().count(object) != 0;
}

void CMapObject::OnTouch(std::uint32_t, std::int32_t)
{
}

void CMapObject::SetPos(std::int32_t x, std::int32_t y)
{
    Unlink();
    m_x = std::int32_t(std::uint32_t(x) << 16) + 0x7fff;
    m_y = std::int32_t(std::uint32_t(y) << 16) + 0x7fff;
}

void CMapObject::LinkAfter(CMapObject* p)
{
    Join(p, this, p->m_next, &CMapObject::m_next, &CMapObject::m_previous);
    LinkConvoy();
}

void CMapObject::LinkBefore(CMapObject* p)
{
    Join(p->m_previous, this, p, &CMapObject::m_next, &CMapObject::m_previous);
    LinkConvoy();
}

void CMapObject::LinkConvoy()
{
    if (m_isConvoy == 0)
        return;
    JoinNearest(&CMapObject::m_next, &CMapObject::m_previous, &CMapObject::m_nextConvoy, &CMapObject::m_previousConvoy,
                [](const CMapObject* o) { return o->m_isConvoy != 0; });
    if (m_isTrader == 0)
        LinkNonTrader();
}

void CMapObject::LinkNonTrader()
{
    JoinNearest(&CMapObject::m_nextConvoy, &CMapObject::m_previousConvoy, &CMapObject::m_nextNonTrader,
                &CMapObject::m_previousNonTrader, [](const CMapObject* o) { return o->m_isTrader == 0; });
}

template <class Member>
void CMapObject::JoinNearest(Link outerNext, Link outerPrevious, Link next, Link previous, Member member)
{
    CMapObject* before = this->*outerPrevious;
    while (before != nullptr && !member(before))
        before = before->*outerPrevious;
    CMapObject* after = nullptr;
    if (before != nullptr) {
        after = before->*next;
    } else {
        after = this->*outerNext;
        while (after != nullptr && !member(after))
            after = after->*outerNext;
    }
    Join(before, this, after, next, previous);
}

void CMapObject::MarkTrader(bool trader)
{
    if ((m_isTrader != 0) == trader)
        return;
    m_isTrader = trader ? 1 : 0;
    if (m_isConvoy == 0 || !IsLinked())
        return;
    if (trader)
        Leave(&CMapObject::m_nextNonTrader, &CMapObject::m_previousNonTrader);
    else
        LinkNonTrader();
}

void CMapObject::Join(CMapObject* before, CMapObject* o, CMapObject* after, Link next, Link previous)
{
    o->*previous = before;
    o->*next = after;
    if (before != nullptr)
        before->*next = o;
    if (after != nullptr)
        after->*previous = o;
}

void CMapObject::Leave(Link next, Link previous)
{
    CMapObject* before = this->*previous;
    CMapObject* after = this->*next;
    if (before != nullptr)
        before->*next = after;
    if (after != nullptr)
        after->*previous = before;
    this->*next = this->*previous = nullptr;
}

void CMapObject::SwapWithPrevious()
{
    CMapObject* p = m_previous;
    p->Leave(&CMapObject::m_next, &CMapObject::m_previous);
    Join(this, p, m_next, &CMapObject::m_next, &CMapObject::m_previous);
    // A convoy that passes another object keeps its place among the convoys, unless the other
    // is a convoy too: then the two are neighbours in the convoy chain as well.
    // The same holds for the chain of the convoys that are no traders'.
    if (m_isConvoy != 0 && p->m_isConvoy != 0) {
        p->Leave(&CMapObject::m_nextConvoy, &CMapObject::m_previousConvoy);
        Join(this, p, m_nextConvoy, &CMapObject::m_nextConvoy, &CMapObject::m_previousConvoy);
        if (m_isTrader == 0 && p->m_isTrader == 0) {
            p->Leave(&CMapObject::m_nextNonTrader, &CMapObject::m_previousNonTrader);
            Join(this, p, m_nextNonTrader, &CMapObject::m_nextNonTrader, &CMapObject::m_previousNonTrader);
        }
    }
}

void CMapObject::InsertSorted(CMapObject* start)
{
    Unlink();
    if (start == nullptr || start == this)
        return;
    CMapObject* p = start;
    if (start->m_x < m_x) {
        while (p->m_next != nullptr && p->m_next->m_x < m_x)
            p = p->m_next;
        LinkAfter(p);
    } else {
        while (p->m_previous != nullptr && p->m_previous->m_x > m_x)
            p = p->m_previous;
        LinkBefore(p);
    }
}

void CMapObject::InsertSorted(CMapObject* start, CMapObject* near)
{
    if (near == nullptr || near == this || !near->IsLinked() || start == nullptr || start == this ||
        !start->IsLinked()) {
        InsertSorted(start);
        return;
    }
    Unlink();
    // A walk from start ends before the first object at or above m_x when start lies below it,
    // else after the last object at or below m_x; at start's own x it ends just before start.
    // In a chain sorted by x those places are found from any object.
    if (start->m_x == m_x) {
        LinkBefore(start);
        return;
    }
    const bool lower = start->m_x < m_x;
    const auto beforeHere = [&](const CMapObject* o) { return lower ? o->m_x < m_x : o->m_x <= m_x; };
    CMapObject* p = near;
    if (beforeHere(p)) {
        while (p->m_next != nullptr && beforeHere(p->m_next))
            p = p->m_next;
        LinkAfter(p);
    } else {
        while (p->m_previous != nullptr && !beforeHere(p->m_previous))
            p = p->m_previous;
        LinkBefore(p);
    }
}

void CMapObject::InsertNear(CMapObject* other)
{
    if (other == nullptr || other == this)
        return;
    const MapPos p = other->GetPosition();
    m_x = std::int32_t(std::uint32_t(std::int32_t(p.x)) << 16) + 0x7fff;
    m_y = std::int32_t(std::uint32_t(std::int32_t(p.y)) << 16) + 0x7fff;
    InsertSorted(other);
}

void CMapObject::RestoreOrder()
{
    RestoreOrderAfterStep(-1);
    RestoreOrderAfterStep(1);
}

void CMapObject::MoveToPlaceAfterStep(std::int32_t dx)
{
    // The object passes every neighbour it has overtaken, as swaps with each would: the place is
    // found first and the object moved there once. A single swap is the common case.
    if (dx < 0) {
        CMapObject* p = m_previous;
        while (p->m_previous != nullptr && p->m_previous->m_x > m_x)
            p = p->m_previous;
        if (p == m_previous) {
            SwapWithPrevious();
            return;
        }
        Unlink();
        LinkBefore(p);
    } else {
        CMapObject* p = m_next;
        while (p->m_next != nullptr && p->m_next->m_x < m_x)
            p = p->m_next;
        if (p == m_next) {
            p->SwapWithPrevious();
            return;
        }
        Unlink();
        LinkAfter(p);
    }
}

void CMapObject::MoveTo(std::uint32_t packed)
{
    const MapPos p = MapPos::FromPacked(packed);
    m_x = std::int32_t(std::uint32_t(std::int32_t(p.x)) << 16) + 0x8000;
    m_y = std::int32_t(std::uint32_t(std::int32_t(p.y)) << 16) + 0x8000;
    RestoreOrder();
}

void CMapObject::Unlink()
{
    Leave(&CMapObject::m_nextNonTrader, &CMapObject::m_previousNonTrader);
    Leave(&CMapObject::m_nextConvoy, &CMapObject::m_previousConvoy);
    Leave(&CMapObject::m_next, &CMapObject::m_previous);
}

void CMapObject::RevealAround(std::uint16_t radius)
{
    const MapPos me = GetPosition();
    const std::int64_t r2 = std::int64_t(radius) * radius;
    // The objects in reach first: marking one visible may remove it, others or this one (a sea
    // marker that is collected, the missions it calls).
    std::vector<CMapObject*> near;
    const auto take = [&](CMapObject* o) {
        const MapPos p = o->GetPosition();
        const std::int64_t dx = std::int64_t(p.x) - me.x, dy = std::int64_t(p.y) - me.y;
        if (dx * dx + dy * dy <= r2)
            near.push_back(o);
    };
    for (CMapObject* o = m_next; o != nullptr && (o->m_x >> 16) <= me.x + radius; o = o->m_next)
        take(o);
    for (CMapObject* o = m_previous; o != nullptr && (o->m_x >> 16) >= me.x - radius; o = o->m_previous)
        take(o);
    MarkVisible();
    for (CMapObject* o : near)
        if (IsAlive(o))
            o->MarkVisible();
}

// The record: the event source, the position and the two visibility bytes. A reader takes the
// object out of the chain first.
template <class V>
void CMapObject::Fields(V& v)
{
    if constexpr (V::IS_READER)
        Unlink();
    v.Block(m_events);
    v.S32(m_x);
    v.S32(m_y);
    v.U8(m_visible);
    v.U8(m_visibleBefore);
}

template void CMapObject::Fields(CFieldWriter&);
template void CMapObject::Fields(CFieldReader&);

void CMapObject::Write(CMemStream& stream) const
{
    WriteFields(stream, *this);
}

void CMapObject::Read(CMemStream& stream, std::uint32_t version)
{
    ReadFields(stream, version, *this);
}
