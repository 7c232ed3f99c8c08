// The thread pool: workers that sleep on a condition variable until a call hands out its tasks.
#include "OrvaneThreadPool.h"

#include <algorithm>

namespace NOrvane {

namespace {

// The pool whose task the current thread is running, if any, and the thread's slot in it. In the
// library's static TLS: the 3D engine module that loads this library with it at run time would
// otherwise give its worker threads dynamic TLS, which trips the leak checker's thread walk at exit.
struct SInTask {
    const CThreadPool* pool;
    unsigned slot;
};
__attribute__((tls_model("initial-exec"))) thread_local SInTask t_inTask{nullptr, 0};

struct SInTaskScope {
    SInTask before;
    SInTaskScope(const CThreadPool* pool, unsigned slot) : before(t_inTask) { t_inTask = {pool, slot}; }
    ~SInTaskScope() { t_inTask = before; }
    SInTaskScope(const SInTaskScope&) = delete;
    SInTaskScope& operator=(const SInTaskScope&) = delete;
};

}  // namespace

unsigned CThreadPool::ProcessorThreads()
{
    return std::clamp(std::thread::hardware_concurrency(), 1u, MOST_THREADS);
}

CThreadPool::CThreadPool(unsigned threads) noexcept : m_threads(std::clamp(threads, 1u, MOST_THREADS))
{
}

CThreadPool::~CThreadPool()
{
    {
        std::lock_guard lock(m_mutex);
        m_stop = true;
    }
    m_start.notify_all();
    m_workers.clear();  // joins them
}

void CThreadPool::RunErased(unsigned count, TaskFn fn, void* context)
{
    if (count == 0)
        return;
    if (t_inTask.pool == this) {
        // The tasks of the calls in progress wait for this one: it cannot wait for them.
        for (unsigned i = 0; i < count; ++i)
            fn(context, t_inTask.slot, i);
        return;
    }
    std::lock_guard call(m_callMutex);
    if (count > 1 && !m_started)
        StartWorkers();
    if (count == 1 || m_workers.empty()) {
        SInTaskScope inTask(this, 0);
        for (unsigned i = 0; i < count; ++i)
            fn(context, 0, i);
        return;
    }
    for (unsigned base = 0; base < count; base += MOST_AT_ONCE)
        Share(base, std::min(count - base, MOST_AT_ONCE), fn, context);
}

void CThreadPool::StartWorkers()
{
    m_started = true;
    // Changed only under m_callMutex, which the caller holds: a worker that starts after the
    // first call has been handed out still joins it.
    const std::uint32_t generation = m_generation;
    try {
        m_workers.reserve(m_threads - 1);
        for (unsigned slot = 1; slot < m_threads; ++slot)
            m_workers.emplace_back([this, slot, generation] { Work(slot, generation); });
    } catch (...) {
        // The threads that could be had do their share; with none the caller does it all.
    }
}

void CThreadPool::Share(unsigned base, unsigned count, TaskFn fn, void* context)
{
    std::uint32_t generation = 0;
    {
        std::lock_guard lock(m_mutex);
        m_base = base;
        m_fn = fn, m_context = context;
        m_unfinished = count;
        generation = ++m_generation;
        m_next.store(std::uint64_t{generation} << 32 | std::uint64_t{count} << 16, std::memory_order_release);
    }
    m_start.notify_all();
    Take(generation, 0);
    std::unique_lock lock(m_mutex);
    m_done.wait(lock, [&] { return m_unfinished == 0; });
    m_fn = nullptr, m_context = nullptr;
}

void CThreadPool::Take(std::uint32_t generation, unsigned slot)
{
    SInTaskScope inTask(this, slot);
    for (;;) {
        std::uint64_t next = m_next.load(std::memory_order_acquire);
        unsigned index = 0;
        // Takes the next task of this call, unless the call has moved on or has none left.
        for (;;) {
            if (static_cast<std::uint32_t>(next >> 32) != generation)
                return;
            index = static_cast<unsigned>(next & 0xFFFFu);
            if (index >= static_cast<unsigned>((next >> 16) & 0xFFFFu))
                return;
            if (m_next.compare_exchange_weak(next, next + 1, std::memory_order_acq_rel))
                break;
        }
        // The call's fields stay as they are while one of its tasks is unfinished.
        m_fn(m_context, slot, m_base + index);
        std::lock_guard lock(m_mutex);
        if (--m_unfinished == 0)
            m_done.notify_one();
    }
}

void CThreadPool::Work(unsigned slot, std::uint32_t seen)
{
    std::unique_lock lock(m_mutex);
    for (;;) {
        m_start.wait(lock, [&] { return m_stop || m_generation != seen; });
        if (m_stop)
            return;
        seen = m_generation;
        lock.unlock();
        Take(seen, slot);
        lock.lock();
    }
}

}  // namespace NOrvane
