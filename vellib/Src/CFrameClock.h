// How long the last frame took, clamped to 1000 ms, and the average over the last 256 frames.
#pragma once

#include <cstdint>

namespace NVelLib {

class CFrameClock {
public:
    CFrameClock();
    virtual ~CFrameClock();

    void Reset();
    void Tick();

    std::uint32_t FrameCount() const { return m_frameCount; }
    std::uint32_t LastFrameTime() const { return m_lastFrameTime; }
    std::uint32_t AverageFrameTime() const { return m_average; }
    std::uint32_t TotalTime() const { return m_totalTime; }

private:
    std::uint32_t m_frameCount = 0;
    std::uint32_t m_lastStamp = 0;
    std::uint32_t m_lastFrameTime = 0;
    std::uint32_t m_average = 0;
    std::uint32_t m_totalTime = 0;
    std::uint32_t m_ringSum = 0;
    std::uint8_t m_ringIndex = 0;
    std::uint32_t m_ring[256] = {};
};

}  // namespace NVelLib
