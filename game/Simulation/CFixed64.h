// A signed 32.32 fixed-point number, the form of every price: a 64-bit value in units of 2^-32,
// an unsigned fraction word below a signed integer word. All arithmetic wraps modulo 2^64.
#pragma once

#include "Simulation/CFixed16.h"

#include <cstdint>

class CFixed64 {
public:
    constexpr CFixed64() = default;
    static constexpr CFixed64 FromRaw(std::int64_t raw)
    {
        CFixed64 f;
        f.m_raw = raw;
        return f;
    }
    // From the two words: the fraction word and the integer word.
    static constexpr CFixed64 FromWords(std::uint32_t fraction, std::int32_t integer)
    {
        return FromRaw(std::int64_t((std::uint64_t(std::uint32_t(integer)) << 32) | fraction));
    }
    static constexpr CFixed64 FromInt(std::int32_t n)
    {
        return FromRaw(std::int64_t(std::uint64_t(std::int64_t(n)) << 32));
    }
    // A 16.16 value, its sign kept.
    static constexpr CFixed64 FromFixed16(CFixed16 x) { return FromRaw(std::int64_t(x.GetRaw()) * 65536); }

    constexpr std::int64_t GetRaw() const { return m_raw; }
    constexpr std::uint32_t GetFraction() const { return std::uint32_t(std::uint64_t(m_raw)); }
    // The integer word: the value rounded down.
    constexpr std::int32_t GetInteger() const { return std::int32_t(m_raw >> 32); }

    constexpr CFixed64 operator+(CFixed64 b) const
    {
        return FromRaw(std::int64_t(std::uint64_t(m_raw) + std::uint64_t(b.m_raw)));
    }
    constexpr CFixed64 operator-(CFixed64 b) const
    {
        return FromRaw(std::int64_t(std::uint64_t(m_raw) - std::uint64_t(b.m_raw)));
    }
    // floor(a x b / 2^32) of the raw values, as fraction x fraction / 2^32 plus the two cross terms.
    constexpr CFixed64 operator*(CFixed64 b) const
    {
        const std::uint64_t aF = GetFraction(), bF = b.GetFraction();
        const std::uint64_t aI = std::uint64_t(std::int64_t(GetInteger())),
                            bI = std::uint64_t(std::int64_t(b.GetInteger()));
        return FromRaw(std::int64_t(((aF * bF) >> 32) + aI * bF + bI * std::uint64_t(m_raw)));
    }
    constexpr CFixed64 MulInt(std::int32_t n) const
    {
        return FromRaw(std::int64_t(std::uint64_t(m_raw) * std::uint64_t(std::int64_t(n))));
    }
    constexpr CFixed64 AddInt(std::int32_t n) const { return *this + FromInt(n); }
    // Truncating toward zero; a divisor of 0 gives 0.
    constexpr CFixed64 DivInt64(std::int64_t d) const
    {
        if (d == 0)
            return CFixed64();
        if (d == -1)
            return FromRaw(std::int64_t(0 - std::uint64_t(m_raw)));
        return FromRaw(m_raw / d);
    }
    constexpr CFixed64& operator/=(std::int64_t d) { return *this = DivInt64(d); }

    constexpr bool operator<(CFixed64 b) const { return m_raw < b.m_raw; }
    constexpr bool IsEqual(CFixed64 b) const { return m_raw == b.m_raw; }
    constexpr bool operator==(const CFixed64&) const = default;

    // The integer part of the value plus one half (rounding to nearest).
    constexpr std::int32_t Round() const { return AddHalf().GetInteger(); }
    constexpr CFixed64 AddHalf() const { return *this + FromRaw(0x80000000LL); }

private:
    std::int64_t m_raw = 0;
};
