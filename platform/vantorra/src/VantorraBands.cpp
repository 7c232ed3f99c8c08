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
        m_workers.emplace_back([this] { Work(); });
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

void CBandPool::RunErased(int top, int bottom, BandFn fn, void* context)
{
    const int bands = Bands(bottom - top);
    if (bands == 0)
        return;
    if (bands == 1 || m_workers.empty() || t_inBand != nullptr) {
        for (int i = 0; i < bands; ++i) {
            int y0 = 0, y1 = 0;
            BandRows(top, bottom, bands, i, y0, y1);
            fn(context, i, y0, y1);
        }
        return;
    }
    std::lock_guard call(m_callMutex);
    std::uint32_t generation = 0;
    {
        std::lock_guard lock(m_mutex);
        m_top = top, m_bottom = bottom, m_bands = bands;
        m_fn = fn, m_context = context;
        m_unfinished = bands;
        generation = ++m_generation;
        m_next.store(std::uint64_t{generation} << 32 | static_cast<std::uint64_t>(bands) << 16,
                     std::memory_order_release);
    }
    m_start.notify_all();
    TakeBands(generation);
    std::unique_lock lock(m_mutex);
    m_done.wait(lock, [&] { return m_unfinished == 0; });
    m_fn = nullptr, m_context = nullptr;
}

void CBandPool::TakeBands(std::uint32_t generation)
{
    SInBand inBand(this);
    for (;;) {
        std::uint64_t next = m_next.load(std::memory_order_acquire);
        int index = 0;
        // Takes the next band of this call, unless the call has moved on or has none left.
        for (;;) {
            if (static_cast<std::uint32_t>(next >> 32) != generation)
                return;
            index = static_cast<int>(next & 0xFFFFu);
            if (index >= static_cast<int>((next >> 16) & 0xFFFFu))
                return;
            if (m_next.compare_exchange_weak(next, next + 1, std::memory_order_acq_rel))
                break;
        }
        // The call's fields stay as they are while one of its bands is unfinished.
        int y0 = 0, y1 = 0;
        BandRows(m_top, m_bottom, m_bands, index, y0, y1);
        m_fn(m_context, index, y0, y1);
        std::lock_guard lock(m_mutex);
        if (--m_unfinished == 0)
            m_done.notify_one();
    }
}

void CBandPool::Work()
{
    std::uint32_t seen = 0;
    std::unique_lock lock(m_mutex);
    for (;;) {
        m_start.wait(lock, [&] { return m_stop || m_generation != seen; });
        if (m_stop)
            return;
        seen = m_generation;
        lock.unlock();
        TakeBands(seen);
        lock.lock();
    }
}

}  // namespace NVantorra::NEngine
