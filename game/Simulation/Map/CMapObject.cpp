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
    m_previous = p;
    m_next = p->m_next;
    if (m_next != nullptr)
        m_next->m_previous = this;
    p->m_next = this;
}

void CMapObject::LinkBefore(CMapObject* p)
{
    m_next = p;
    m_previous = p->m_previous;
    if (m_previous != nullptr)
        m_previous->m_next = this;
    p->m_previous = this;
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
    while (m_previous != nullptr && m_previous->m_x > m_x) {
        CMapObject* p = m_previous;
        Unlink();
        LinkBefore(p);
    }
    while (m_next != nullptr && m_next->m_x < m_x) {
        CMapObject* n = m_next;
        Unlink();
        LinkAfter(n);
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
    if (m_previous != nullptr)
        m_previous->m_next = m_next;
    if (m_next != nullptr)
        m_next->m_previous = m_previous;
    m_next = m_previous = nullptr;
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

void CMapObject::Write(CMemStream& stream) const
{
    m_events.MemoryWrite(stream);
    stream.WriteS32(m_x);
    stream.WriteS32(m_y);
    stream.WriteU8(m_visible);
    stream.WriteU8(m_visibleBefore);
}

void CMapObject::Read(CMemStream& stream, std::uint32_t version)
{
    Unlink();
    m_events.MemoryRead(stream, version);
    m_x = stream.ReadS32();
    m_y = stream.ReadS32();
    m_visible = stream.ReadU8();
    m_visibleBefore = stream.ReadU8();
}
