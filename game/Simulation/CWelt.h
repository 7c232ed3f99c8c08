// The world: the simulation's clock and date and everything the tick drives. So far only the
// world time the letters stamp and expire by; the date, the nations and the tick join it here.
#pragma once

#include <cstdint>

class CWelt {
public:
    static constexpr std::uint32_t TICKS_PER_DAY = 256;

    // World time in ticks, 256 a day.
    std::uint32_t GetTime() const { return m_time; }
    void SetTime(std::uint32_t time) { m_time = time; }

private:
    std::uint32_t m_time = 0;
};

extern CWelt g_Welt;
