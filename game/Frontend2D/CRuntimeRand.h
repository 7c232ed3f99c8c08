// A random generator of the C runtime's rand form (the same sequence for the same seed, values 0
// to 32767) that each user keeps for itself, so that its draws never move anyone else's.
#pragma once

#include <cstdint>

class CRuntimeRand {
public:
    void Seed(std::uint32_t seed) { m_state = seed; }
    int Next()
    {
        m_state = m_state * 214013u + 2531011u;
        return static_cast<int>((m_state >> 16) & 0x7FFFu);
    }

private:
    std::uint32_t m_state = 1;
};
