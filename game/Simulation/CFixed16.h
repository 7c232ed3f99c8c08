// A signed 16.16 fixed-point number, the form of rates and factors.
#pragma once

#include <cstdint>

class CFixed16 {
public:
    static constexpr std::int32_t ONE = 0x10000;

    constexpr CFixed16() = default;
    static constexpr CFixed16 FromRaw(std::int32_t raw)
    {
        CFixed16 f;
        f.m_raw = raw;
        return f;
    }
    constexpr std::int32_t GetRaw() const { return m_raw; }

    constexpr CFixed16 operator+(CFixed16 b) const
    {
        return FromRaw(std::int32_t(std::uint32_t(m_raw) + std::uint32_t(b.m_raw)));
    }
    constexpr CFixed16 Subtract(CFixed16 b) const
    {
        return FromRaw(std::int32_t(std::uint32_t(m_raw) - std::uint32_t(b.m_raw)));
    }
    // Truncating toward zero; a divisor of 0 gives 0.
    constexpr CFixed16 DivideInt(std::int32_t n) const
    {
        return n == 0 ? CFixed16() : FromRaw(std::int32_t(std::int64_t(m_raw) / n));
    }
    // (a x 65536) / b as a 64-bit division, truncating; a divisor of 0 gives 0.
    constexpr CFixed16 operator/(CFixed16 b) const
    {
        return b.m_raw == 0 ? CFixed16() : FromRaw(std::int32_t((std::int64_t(m_raw) * 65536) / b.m_raw));
    }
    constexpr bool operator==(const CFixed16&) const = default;

private:
    std::int32_t m_raw = 0;
};
