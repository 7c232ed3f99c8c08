#include "Simulation/Map/CMapObject.h"

#include "Simulation/Templates/CMemStream.h"

CMapObject::~CMapObject()
{
    Unlink();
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
    MarkVisible();
    const MapPos me = GetPosition();
    const std::int64_t r2 = std::int64_t(radius) * radius;
    const auto reveal = [&](CMapObject* o) {
        const MapPos p = o->GetPosition();
        const std::int64_t dx = std::int64_t(p.x) - me.x, dy = std::int64_t(p.y) - me.y;
        if (dx * dx + dy * dy <= r2)
            o->MarkVisible();
    };
    for (CMapObject* o = m_next; o != nullptr && (o->m_x >> 16) <= me.x + radius; o = o->m_next)
        reveal(o);
    for (CMapObject* o = m_previous; o != nullptr && (o->m_x >> 16) >= me.x - radius; o = o->m_previous)
        reveal(o);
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
