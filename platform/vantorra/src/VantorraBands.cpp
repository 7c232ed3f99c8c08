// The band pool: the rows of a call cut into bands, run on the platform's thread pool.
#include "VantorraBands.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>

namespace NVantorra::NEngine {

int CBandPool::ThreadsWanted()
{
    constexpr long most = NOrvane::CThreadPool::MOST_THREADS;
    if (const char* text = std::getenv("TM2_RASTER_THREADS")) {
        char* end = nullptr;
        const long n = std::strtol(text, &end, 10);
        if (end != text && *end == '\0' && n >= 1)
            return static_cast<int>(std::min(n, most));
    }
    return static_cast<int>(NOrvane::CThreadPool::ProcessorThreads());
}

CBandPool::CBandPool(int threads) : m_pool(static_cast<unsigned>(std::max(threads, 1)))
{
}

void CBandPool::BandRows(int top, int bottom, int bands, int index, int& y0, int& y1)
{
    const std::int64_t rows = std::int64_t{bottom} - top;
    y0 = static_cast<int>(top + rows * index / bands);
    y1 = static_cast<int>(top + rows * (index + 1) / bands);
}

}  // namespace NVantorra::NEngine
