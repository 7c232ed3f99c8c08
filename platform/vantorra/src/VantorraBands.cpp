// The band pool: workers that sleep on a condition variable until a call gives them their band.
#include "VantorraBands.h"

#include <algorithm>
#include <cstdlib>

namespace NVantorra::NEngine {

namespace {

constexpr int kMostThreads = 8;

// The pool whose band the current thread is running, if any. In the module's static TLS: a
// loaded module's dynamic TLS in the worker threads trips the leak checker's thread walk at exit.
__attribute__((tls_model("initial-exec"))) thread_local const CBandPool* t_inBand = nullptr;

struct SInBand {
    const CBandPool* before;
    explicit SInBand(const CBandPool* pool) : before(t_inBand) { t_inBand = pool; }
    ~SInBand() { t_inBand = before; }
    SInBand(const SInBand&) = delete;
    SInBand& operator=(const SInBand&) = delete;
};

}  // namespace

int CBandPool::ThreadsWanted()
{
    if (const char* text = std::getenv("TM2_RASTER_THREADS")) {
        char* end = nullptr;
        const long n = std::strtol(text, &end, 10);
        if (end != text && *end == '\0' && n >= 1)
            return static_cast<int>(std::min<long>(n, kMostThreads));
    }
    const unsigned hardware = std::thread::hardware_concurrency();
    return std::clamp(static_cast<int>(std::min<unsigned>(hardware, kMostThreads)), 1, kMostThreads);
}

CBandPool::CBandPool(int threads) : m_threads(std::clamp(threads, 1, kMostThreads))
{
    m_workers.reserve(static_cast<std::size_t>(m_threads - 1));
    for (int i = 1; i < m_threads; ++i)
        m_workers.emplace_back([this, i] { Work(i); });
}

CBandPool::~CBandPool()
{
    {
        std::lock_guard lock(m_mutex);
        m_stop = true;
    }
    m_start.notify_all();
    m_workers.clear();  // joins them
}

void CBandPool::BandRows(int top, int bottom, int bands, int index, int& y0, int& y1)
{
    const std::int64_t rows = std::int64_t{bottom} - top;
    y0 = static_cast<int>(top + rows * index / bands);
    y1 = static_cast<int>(top + rows * (index + 1) / bands);
}

void CBandPool::RunErased(int top, int bottom, BandFn fn, void* context, bool serial)
{
    const int bands = Bands(bottom - top);
    if (bands == 0)
        return;
    if (serial || bands == 1 || t_inBand != nullptr) {
        for (int i = 0; i < bands; ++i) {
            int y0 = 0, y1 = 0;
            BandRows(top, bottom, bands, i, y0, y1);
            fn(context, i, y0, y1);
        }
        return;
    }
    std::lock_guard call(m_callMutex);
    {
        std::lock_guard lock(m_mutex);
        m_top = top, m_bottom = bottom, m_bands = bands;
        m_fn = fn, m_context = context;
        m_pending = bands - 1;
        ++m_generation;
    }
    m_start.notify_all();
    {
        SInBand inBand(this);
        int y0 = 0, y1 = 0;
        BandRows(top, bottom, bands, 0, y0, y1);
        fn(context, 0, y0, y1);
    }
    std::unique_lock lock(m_mutex);
    m_done.wait(lock, [&] { return m_pending == 0; });
    m_fn = nullptr, m_context = nullptr;
}

void CBandPool::Work(int index)
{
    SInBand inBand(this);
    std::uint64_t seen = 0;
    std::unique_lock lock(m_mutex);
    for (;;) {
        m_start.wait(lock, [&] { return m_stop || m_generation != seen; });
        if (m_stop)
            return;
        seen = m_generation;
        // A call with fewer bands than threads leaves the last workers out.
        if (index >= m_bands)
            continue;
        const BandFn fn = m_fn;
        void* const context = m_context;
        int y0 = 0, y1 = 0;
        BandRows(m_top, m_bottom, m_bands, index, y0, y1);
        lock.unlock();
        fn(context, index, y0, y1);
        lock.lock();
        if (--m_pending == 0)
            m_done.notify_one();
    }
}

}  // namespace NVantorra::NEngine
