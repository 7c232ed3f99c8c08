// Named performance counters for profiling: call counts and times in ticks of the
// high-resolution counter, reported in milliseconds.
#pragma once

#include "Src/CPerformanceCounter.h"

#include <cstdint>
#include <map>
#include <string>

namespace NVelLib {

class CPerformanceCounterManager {
public:
    CPerformanceCounterManager() = default;
    ~CPerformanceCounterManager();
    CPerformanceCounterManager(const CPerformanceCounterManager&) = delete;
    CPerformanceCounterManager& operator=(const CPerformanceCounterManager&) = delete;

    static void Enable(bool on) { m_Enabled = on; }

    // The counter under the name's hash, created on first request; names with the same hash
    // share one counter (the first name is kept).
    CPerformanceCounter* GetCounter(const char* name);
    // Appends one line per counter in ascending hash order.
    void GetValues(std::string& out) const;
    // Deletes every counter.
    void Clear();

    static bool m_Enabled;

private:
    std::map<std::uint32_t, CPerformanceCounter*> m_counters;
};

// Made by the library's start and ended by its stop; null outside them.
extern CPerformanceCounterManager* g_pPerfCounterMgr;

}  // namespace NVelLib
