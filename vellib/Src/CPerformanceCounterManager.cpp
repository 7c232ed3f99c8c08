/*
 * Keeps the counters in a map keyed by name hash, lets GetCounter create them on demand, and turns
 * their ticks into milliseconds only when GetValues builds its report.
 */
#include "Src/CPerformanceCounterManager.h"

#include "Src/HashName.h"
#include "Src/VelFormat.h"

#include "Win32System.h"

namespace NVelLib {

CPerformanceCounterManager* g_pPerfCounterMgr = nullptr;
bool CPerformanceCounterManager::m_Enabled = false;

CPerformanceCounterManager::~CPerformanceCounterManager()
{
    Clear();
}

CPerformanceCounter* CPerformanceCounterManager::GetCounter(const char* name)
{
    const std::uint32_t key = HashName(name);
    auto it = m_counters.find(key);
    if (it == m_counters.end())
        it = m_counters.emplace(key, new CPerformanceCounter(name)).first;
    return it->second;
}

void CPerformanceCounterManager::GetValues(std::string& out) const
{
    LARGE_INTEGER frequency;
    QueryPerformanceFrequency(&frequency);
    // The value is in ticks per second, and the factor 1000 in the conversion makes the result
    // milliseconds: at 10,000,000 ticks per second, 25,000 ticks give 2.5 ms.
    const double ticksPerMs = static_cast<double>(frequency.QuadPart);
    auto ms = [ticksPerMs](std::int64_t ticks) { return static_cast<double>(ticks) * 1000.0 / ticksPerMs; };
    for (const auto& [key, counter] : m_counters) {
        const double overall = ms(counter->m_overallTime);
        // A counter never called has no average: 0, not 0 / 0 (which traps).
        const double average = counter->m_callCount != 0 ? overall / static_cast<double>(counter->m_callCount) : 0.0;
        // The arguments stand in the order of the format's placeholders, and the 5 passed below is
        // their count.
        const CFormatArg args[] = {CFormatArg(counter->Name()), CFormatArg(counter->m_callCount),
                                   CFormatArg(ms(counter->m_lastTime)), CFormatArg(overall), CFormatArg(average)};
        std::string line;
        VelFormat(line,
                  "%s\tCallcount:\t%I64d\tTimediff last call:\t%f ms\tOverall-Time:\t%f ms\tAverage-Time:\t%f ms\n",
                  args, 5, static_cast<std::size_t>(-1));
        out += line;
    }
}

// The map holds plain pointers, so the counters are deleted before their entries go. Pointers got
// from GetCounter dangle afterwards.
void CPerformanceCounterManager::Clear()
{
    for (auto& [key, counter] : m_counters)
        delete counter;
    m_counters.clear();
}

}  // namespace NVelLib
