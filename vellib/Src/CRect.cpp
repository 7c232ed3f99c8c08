#include "Src/CRect.h"

#include <algorithm>
#include <cstdlib>

namespace NVelLib {

CRect CRect::FromXYWH(std::int32_t x, std::int32_t y, std::int32_t width, std::int32_t height)
{
    CRect r;
    r.Set(x, y, width, height);
    return r;
}

void CRect::Set(std::int32_t x, std::int32_t y, std::int32_t width, std::int32_t height)
{
    left = x;
    right = x + width;
    top = y;
    bottom = y + height;
}

std::int32_t CRect::Width() const
{
    return std::abs(right - left);
}

std::int32_t CRect::Height() const
{
    return std::abs(bottom - top);
}

bool CRect::Contains(const CPoint& p) const
{
    return top <= p.y && p.y <= bottom && left <= p.x && p.x <= right;
}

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

void CRect::Offset(const CPoint& p)
{
    left += p.x;
    right += p.x;
    top += p.y;
    bottom += p.y;
}

}  // namespace NVelLib
