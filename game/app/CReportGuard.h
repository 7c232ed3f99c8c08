// Serialises crash reports: one report at a time, released however the report ends (a second
// report from another thread waits until the first is done instead of spinning forever).
#pragma once

#include <mutex>

class CReportGuard {
public:
    CReportGuard() : m_lock(Mutex()) {}

private:
    static std::recursive_mutex& Mutex();
    std::lock_guard<std::recursive_mutex> m_lock;
};
