// The simulation's random generator: MT19937 with the early seeding by repeated multiplication
// with 69069. A generator that was never seeded seeds itself with 4357 on its first draw.
#pragma once

#include <cstdint>

class CRandom {
public:
    static constexpr int N = 624;
    static constexpr std::uint32_t DEFAULT_SEED = 4357;

    constexpr CRandom() = default;
    explicit CRandom(std::uint32_t seed) { Seed(seed); }

    void Seed(std::uint32_t seed);
    std::uint32_t Next()
    {
        if (--m_left < 0)
            return Reload();
        return Temper(m_state[m_next++]);
    }
    // Next() mod n, the form callers reduce a draw with (n must not be 0).
    std::uint32_t Next(std::uint32_t n) { return Next() % n; }

    std::uint32_t Reload();

    static constexpr std::uint32_t Temper(std::uint32_t y)
    {
        y ^= y >> 11;
        y ^= (y << 7) & 0x9d2c5680u;
        y ^= (y << 15) & 0xefc60000u;
        y ^= y >> 18;
        return y;
    }

private:
    std::uint32_t m_state[N + 1] = {};
    std::int32_t m_next = 0;  // index of the next state word to hand out
    std::int32_t m_left = -1;
};
