// A position on the sea map: two signed 16-bit map coordinates, y growing downwards. The sea
// map is 4864 x 3840 map units; the navigation grid has one cell per 4 x 4 units. Packed into
// 32 bits, x is the low and y the high half.
#pragma once

#include <cstdint>

class CMemStream;

struct MapPos {
    static constexpr std::int16_t INVALID = -32768;

    std::int16_t x = INVALID;
    std::int16_t y = INVALID;

    constexpr MapPos() = default;
    constexpr MapPos(std::int32_t px, std::int32_t py) : x(std::int16_t(px)), y(std::int16_t(py)) {}

    static constexpr MapPos Invalid() { return MapPos(); }
    static constexpr MapPos FromPacked(std::uint32_t packed)
    {
        return MapPos(std::int16_t(packed & 0xffff), std::int16_t(packed >> 16));
    }

    constexpr void Set(std::int32_t px, std::int32_t py)
    {
        x = std::int16_t(px);
        y = std::int16_t(py);
    }
    constexpr void SetInvalid() { x = y = INVALID; }
    // (-1, -1) when the flag is set, else the invalid position.
    constexpr void SetMinusOneOrInvalid(bool minusOne) { x = y = minusOne ? -1 : INVALID; }
    constexpr bool IsInvalid() const { return x == INVALID && y == INVALID; }

    constexpr std::uint32_t Packed() const { return std::uint16_t(x) | (std::uint32_t(std::uint16_t(y)) << 16); }

    constexpr MapPos& operator+=(const MapPos& o)
    {
        x = std::int16_t(x + o.x);
        y = std::int16_t(y + o.y);
        return *this;
    }
    constexpr MapPos& operator*=(std::int32_t k)
    {
        x = std::int16_t(x * k);
        y = std::int16_t(y * k);
        return *this;
    }
    // this - other into a third position.
    constexpr MapPos Minus(const MapPos& o) const { return MapPos(x - o.x, y - o.y); }
    // This position plus half of the other (each half rounded towards zero).
    constexpr MapPos PlusHalfOf(const MapPos& o) const { return MapPos(x + o.x / 2, y + o.y / 2); }

    constexpr bool operator==(const MapPos& o) const { return x == o.x && y == o.y; }

    // dx^2 + dy^2 as a 32-bit whole number.
    constexpr std::int32_t SquaredDistance(const MapPos& o) const
    {
        const std::int32_t dx = std::int32_t(x) - o.x, dy = std::int32_t(y) - o.y;
        return std::int32_t(std::uint32_t(dx * dx) + std::uint32_t(dy * dy));
    }

    // Map position to grid cell and back (arithmetic shifts by 2).
    constexpr MapPos ToGrid() const { return MapPos(x >> 2, y >> 2); }
    constexpr MapPos FromGrid() const
    {
        return MapPos(std::int32_t(std::uint32_t(std::int32_t(x)) << 2),
                      std::int32_t(std::uint32_t(std::int32_t(y)) << 2));
    }

    // Stream form: u16 x, u16 y.
    template <class V>
    void Fields(V& v)
    {
        v.U16(x);
        v.U16(y);
    }
    void Write(CMemStream& stream) const;
    void Read(CMemStream& stream);
};
