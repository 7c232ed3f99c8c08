// A point of the 2D library: x then y, each signed 32-bit.
#pragma once

#include "Win32System.h"

#include <cstdint>

namespace NVelLib {

struct CPoint {
    std::int32_t x = 0;
    std::int32_t y = 0;

    constexpr CPoint() = default;
    constexpr CPoint(std::int32_t px, std::int32_t py) : x(px), y(py) {}
    constexpr CPoint(const POINT& p) : x(p.x), y(p.y) {}

    void Null() { x = y = 0; }
    static constexpr CPoint INVALID() { return CPoint(-1, -1); }

    constexpr CPoint operator+(const CPoint& o) const { return CPoint(x + o.x, y + o.y); }
    constexpr CPoint operator-(const CPoint& o) const { return CPoint(x - o.x, y - o.y); }
    constexpr bool operator==(const CPoint&) const = default;
};

}  // namespace NVelLib
