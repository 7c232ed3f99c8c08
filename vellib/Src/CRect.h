// A rectangle of the 2D library: top, left, bottom, right in this order, each signed 32-bit.
#pragma once

#include "Src/CPoint.h"

#include <cstdint>

namespace NVelLib {

struct CRect {
    std::int32_t top = 0;
    std::int32_t left = 0;
    std::int32_t bottom = 0;
    std::int32_t right = 0;

    constexpr CRect() = default;
    constexpr CRect(std::int32_t t, std::int32_t l, std::int32_t b, std::int32_t r)
        : top(t), left(l), bottom(b), right(r)
    {
    }

    // left = x, right = x + width, top = y, bottom = y + height.
    static CRect FromXYWH(std::int32_t x, std::int32_t y, std::int32_t width, std::int32_t height);
    void Set(std::int32_t x, std::int32_t y, std::int32_t width, std::int32_t height);

    std::int32_t Width() const;
    std::int32_t Height() const;

    // Both edges inclusive.
    bool Contains(const CPoint& p) const;

    // Clamps each edge of the other rectangle into this one; a clamped width or height of 0
    // makes all four edges 0.
    CRect Intersect(std::int32_t x, std::int32_t y, std::int32_t width, std::int32_t height) const;

    // A copy with top and left exchanged and bottom and right exchanged.
    CRect ExchangeAxes() const;

    // x added to left and right, y to top and bottom.
    void Offset(const CPoint& p);

    constexpr bool operator==(const CRect&) const = default;
};

}  // namespace NVelLib
