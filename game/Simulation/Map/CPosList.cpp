/*
 * Keeps a growable array of map points whose length and capacity are 16-bit counts, measures and
 * shortens the way they form, and saves and loads it. Storage is obtained through Reallocate,
 * which carries over the points that fit. Distances rest on IntegerSqrt, so they are computed with
 * whole numbers once the root is corrected. Write and Read share the Fields template, which keeps
 * both directions of the record in step.
 */
#include "Simulation/Map/CPosList.h"

#include "Simulation/Templates/CMemStream.h"
#include "Simulation/Templates/SaveFields.h"

#include <algorithm>
#include <cmath>
#include <new>

std::uint64_t IntegerSqrt(std::uint64_t v)
{
    // The root of the nearest double is at most one off the whole root either way; the steps
    // set it right, without letting (r + 1)^2 pass 64 bits.
    constexpr std::uint64_t MAX_ROOT = 0xffffffffu;
    // A v close to 2^64 rounds up to 2^64 as a double, giving the root 2^32, whose square would
    // wrap; the cap prevents that.
    std::uint64_t r = std::min<std::uint64_t>(std::uint64_t(std::sqrt(double(v))), MAX_ROOT);
    while (r * r > v)
        --r;
    while (r < MAX_ROOT && (r + 1) * (r + 1) <= v)
        ++r;
    return r;
}

namespace {

std::uint64_t SquaredLength(const MapPos& a, const MapPos& b)
{
    // Two 16-bit coordinates can differ by 65535, and the sum of such squares needs more than 32
    // bits.
    const std::int64_t dx = std::int64_t(a.x) - b.x, dy = std::int64_t(a.y) - b.y;
    return std::uint64_t(dx * dx + dy * dy);
}

}  // namespace

CPosList::CPosList(std::uint16_t capacity)
{
    if (capacity != 0)
        Reallocate(capacity);
}

CPosList::CPosList(const MapPos* points, std::uint16_t n) : CPosList(n)
{
    std::copy(points, points + n, m_points.get());
    m_length = n;
}

CPosList::CPosList(const CPosList& other)
{
    Assign(other);
}

void CPosList::Reallocate(std::uint16_t capacity)
{
    // The new block is allocated before any member changes, so a failed allocation leaves the list
    // as it was. A smaller capacity cuts points off the end.
    std::unique_ptr<MapPos[]> fresh(new MapPos[capacity]);  // every entry starts invalid
    const std::uint16_t keep = std::min(m_length, capacity);
    if (m_points)
        std::copy(m_points.get(), m_points.get() + keep, fresh.get());
    m_points = std::move(fresh);
    m_capacity = capacity;
    m_length = keep;
}

void CPosList::Add(const MapPos& p)
{
    if (m_length >= m_capacity) {
        m_length = m_capacity;
        if (m_capacity == 0xffff)
            return;  // a list cannot hold more points than its u16 length counts
        // The sum is taken in more than 16 bits and then capped, so growth near the limit cannot
        // wrap to a small capacity.
        Reallocate(std::uint16_t(std::min<std::uint32_t>(m_capacity + GROW_STEP, 0xffff)));
    }
    m_points[m_length++] = p;
}

std::uint16_t CPosList::SetLength(std::uint16_t n)
{
    // The length is cut to the capacity and storage never grows here. With capacity 8, asking for
    // 20 sets 8; the answer is the capacity, not the new length.
    m_length = std::min(n, m_capacity);
    return m_capacity;
}

void CPosList::RemoveDuplicates()
{
    if (m_length < 2)
        return;
    // Only neighbouring repeats go: A A B A becomes A B A. out counts the points kept, so out - 1
    // is the last of them.
    std::uint16_t out = 1;
    for (std::uint16_t i = 1; i < m_length; ++i) {
        if (!(m_points[i] == m_points[out - 1]))
            m_points[out++] = m_points[i];
    }
    m_length = out;
}

std::uint16_t CPosList::ShrinkToFit()
{
    if (m_length < m_capacity) {
        if (m_length == 0) {
            Free();
        } else {
            Reallocate(m_length);
        }
    }
    return m_length;
}

void CPosList::Assign(const CPosList& other)
{
    // Free would destroy the source if a list were assigned to itself.
    if (&other == this)
        return;
    Free();
    if (other.m_capacity != 0) {
        Reallocate(other.m_capacity);
        std::copy(other.m_points.get(), other.m_points.get() + other.m_length, m_points.get());
        m_length = other.m_length;
    }
}

std::int32_t CPosList::GetLength() const
{
    std::int64_t total = 0;
    // Each segment is rounded down before it is added, so ten steps of (1, 1) count 10, while one
    // segment of (10, 10) counts 14.
    for (std::uint16_t i = 1; i < m_length; ++i)
        total += std::int64_t(IntegerSqrt(SquaredLength(m_points[i - 1], m_points[i])));
    return std::int32_t(std::min<std::int64_t>(total, 0x7fffffff));
}

bool CPosList::Shorten(std::int32_t distance, std::uint16_t firstIndex)
{
    if (distance <= 0 || m_length == 0 || firstIndex >= m_length - 1)
        return false;
    std::int64_t remainder = std::int64_t(distance) << 16;  // 16.16
    std::uint16_t last = m_length - 1;
    while (last > firstIndex && remainder > 0) {
        const MapPos& prev = m_points[last - 1];
        MapPos& p = m_points[last];
        // Shifting the square by 32 bits shifts its root by 16, which gives the length in the same
        // 16.16 format as remainder.
        const std::int64_t segment = std::int64_t(IntegerSqrt(SquaredLength(prev, p) << 32));  // 16.16
        // The segment is used up whole, so its end point is dropped. A zero-length segment also
        // goes this way, as remainder is above 0, and thus never reaches the division.
        if (segment < remainder) {
            remainder -= segment;
            --last;
            m_length = last + 1;
            continue;
        }
        // Moves the end point back along its segment. Cutting 4 from (0, 0)-(10, 0) gives a
        // fraction of 0.4 and an end at x = 6; the shift rounds the offset down.
        const std::int64_t fraction = (remainder << 32) / segment;  // 32.32, at most 1.0
        p.x = std::int16_t(p.x + ((fraction * (std::int64_t(prev.x) - p.x)) >> 32));
        p.y = std::int16_t(p.y + ((fraction * (std::int64_t(prev.y) - p.y)) >> 32));
        // When the remainder equals the segment, the end lands on the point before it and one of
        // the two must go.
        RemoveDuplicates();
        break;
    }
    return true;
}

void CPosList::Free()
{
    m_points.reset();
    m_length = 0;
    m_capacity = 0;
}

bool CPosList::operator==(const CPosList& other) const
{
    // Capacity does not count, and the length test comes first so that the other list is not read
    // past its end.
    return m_length == other.m_length && std::equal(m_points.get(), m_points.get() + m_length, other.m_points.get());
}

// The record: the length, then the points. A list without storage is saved as empty; the
// reader checks the points stand in the stream before it takes storage for them.
template <class V>
void CPosList::Fields(V& v)
{
    if constexpr (V::IS_READER)
        Free();
    std::uint16_t n = m_points ? m_length : 0;
    v.U16(n);
    if (n == 0)
        return;
    if constexpr (V::IS_READER) {
        v.GetStream().CheckRead(4u * n);
        try {
            Reallocate(n);
        } catch (const std::bad_alloc&) {
            throw CLoadExeption(MODULE, NO_STORAGE);
        }
    }
    for (std::uint16_t i = 0; i < n; ++i)
        v.Object(m_points[i]);
    // Set only after the last point is read, so an exception midway leaves a list that counts as
    // empty.
    if constexpr (V::IS_READER)
        m_length = n;
}

// The template body is visible only here, so both forms are instantiated for callers elsewhere.
template void CPosList::Fields(CFieldWriter&);
template void CPosList::Fields(CFieldReader&);

void CPosList::Write(CMemStream& stream) const
{
    WriteFields(stream, *this);
}

void CPosList::Read(CMemStream& stream, std::uint32_t version)
{
    ReadFields(stream, version, *this);
}
