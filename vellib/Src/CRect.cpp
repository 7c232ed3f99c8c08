/*
 * Computes edges and sizes in 64 bits and saturates them to 32, with Set and Offset going through
 * Add, and Width and Height through Span. Edges may stand in reverse order, as after a negative
 * width. Sizes are then still positive and Intersect orders the edges itself, but Contains matches
 * no point.
 */
#include "Src/CRect.h"

#include <algorithm>
#include <cstdlib>
#include <limits>

namespace NVelLib {

namespace {

// Rectangles come from screen and layout files as well as from code; an edge that would leave
// the 32-bit range stays at its end instead of wrapping round.
std::int32_t Saturate(std::int64_t v)
{
    constexpr std::int64_t lo = std::numeric_limits<std::int32_t>::min();
    constexpr std::int64_t hi = std::numeric_limits<std::int32_t>::max();
    return static_cast<std::int32_t>(std::clamp(v, lo, hi));
}

std::int32_t Add(std::int32_t a, std::int32_t b)
{
    return Saturate(std::int64_t{a} + b);
}

// From -2147483648 to 2147483647 the distance is 4294967295, which is returned as 2147483647.
std::int32_t Span(std::int32_t from, std::int32_t to)
{
    return Saturate(std::llabs(std::int64_t{to} - from));
}

}  // namespace

CRect CRect::FromXYWH(std::int32_t x, std::int32_t y, std::int32_t width, std::int32_t height)
{
    CRect r;
    r.Set(x, y, width, height);
    return r;
}

void CRect::Set(std::int32_t x, std::int32_t y, std::int32_t width, std::int32_t height)
{
    left = x;
    right = Add(x, width);
    top = y;
    bottom = Add(y, height);
}

std::int32_t CRect::Width() const
{
    return Span(left, right);
}

std::int32_t CRect::Height() const
{
    return Span(top, bottom);
}

bool CRect::Contains(const CPoint& p) const
{
    return top <= p.y && p.y <= bottom && left <= p.x && p.x <= right;
}

// With this rectangle spanning x 0 to 10, another at 5 of width 20 has its edges 5 and 25 clamped
// to 5 and 10. One at 20 gets 10 and 10, a width of 0.
CRect CRect::Intersect(std::int32_t x, std::int32_t y, std::int32_t width, std::int32_t height) const
{
    const CRect other = FromXYWH(x, y, width, height);
    auto clampX = [&](std::int32_t v) { return std::clamp(v, std::min(left, right), std::max(left, right)); };
    auto clampY = [&](std::int32_t v) { return std::clamp(v, std::min(top, bottom), std::max(top, bottom)); };
    CRect r(clampY(other.top), clampX(other.left), clampY(other.bottom), clampX(other.right));
    if (r.Width() == 0 || r.Height() == 0)
        return CRect();
    return r;
}

CRect CRect::ExchangeAxes() const
{
    return CRect(left, top, right, bottom);
}

// Each edge saturates alone, so a move against the end of the range can shrink the rectangle.
void CRect::Offset(const CPoint& p)
{
    left = Add(left, p.x);
    right = Add(right, p.x);
    top = Add(top, p.y);
    bottom = Add(bottom, p.y);
}

}  // namespace NVelLib
