// One named performance counter, owned by the performance counter manager.
#pragma once

#include <cstdint>
#include <string>

namespace NVelLib {

class CPerformanceCounter {
public:
    explicit CPerformanceCounter(const char* name) : m_name(name ? name : "") {}

    // Starts a measurement; Stop adds its duration as one call.
    void Start();
    void Stop();

    const std::string& Name() const { return m_name; }

    std::int64_t m_callCount = 0;
    std::int64_t m_overallTime = 0;
    std::int64_t m_lastTime = 0;
    std::int64_t m_start = 0;

private:
    std::string m_name;
};

}  // namespace NVelLib
