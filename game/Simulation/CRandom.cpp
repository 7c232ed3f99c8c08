/*
 * Fills and renews the state block of the generator; Seed leaves m_left at 0, so the next draw
 * goes through Reload, which renews all 624 words.
 */
#include "Simulation/CRandom.h"

void CRandom::Seed(std::uint32_t seed)
{
    // Forced odd, so no word becomes zero; seeds 4 and 5 therefore give the same sequence.
    std::uint32_t x = seed | 1u;
    m_state[0] = x;
    for (int i = 1; i < N; ++i) {
        x *= 69069u;
        m_state[i] = x;
    }
    m_left = 0;
}

std::uint32_t CRandom::Reload()
{
    constexpr int M = 397;
    constexpr std::uint32_t MATRIX = 0x9908b0dfu, UPPER = 0x80000000u, LOWER = 0x7fffffffu;
    // Next has already counted down: m_left is -1 here after Seed, but -2 if never seeded.
    if (m_left < -1)
        Seed(DEFAULT_SEED);
    auto mix = [](std::uint32_t a, std::uint32_t b, std::uint32_t c) {
        const std::uint32_t y = (a & UPPER) | (b & LOWER);
        return c ^ (y >> 1) ^ ((y & 1u) != 0 ? MATRIX : 0u);
    };
    int k = 0;
    for (; k < N - M; ++k)
        m_state[k] = mix(m_state[k], m_state[k + 1], m_state[k + M]);
    for (; k < N - 1; ++k)
        m_state[k] = mix(m_state[k], m_state[k + 1], m_state[k + M - N]);
    m_state[N - 1] = mix(m_state[N - 1], m_state[0], m_state[M - 1]);
    m_left = N - 1;
    m_next = 1;
    return Temper(m_state[0]);
}
