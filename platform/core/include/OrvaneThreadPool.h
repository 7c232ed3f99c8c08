// A kept crew of worker threads that helps one caller at a time through a number of tasks: the
// caller and the workers take the tasks one after another as each gets free, so that a worker
// the system leaves waiting holds nothing up, and a pool that cannot have its threads runs every
// task on the caller. Used by the savegame packer and by the software renderer's bands.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <thread>
#include <type_traits>
#include <vector>

namespace NOrvane {

class CThreadPool {
public:
    static constexpr unsigned MOST_THREADS = 8;

    // The processor's threads, at least 1 and at most MOST_THREADS.
    static unsigned ProcessorThreads();

    // threads: the threads a call shares its tasks among, the caller's included, held to
    // 1 .. MOST_THREADS (1: every call runs on the caller alone). The workers are made on the
    // first call that has more than one task and kept until the pool ends; a pool that cannot
    // have them (or all of them) goes on with those it has.
    explicit CThreadPool(unsigned threads) noexcept;
    ~CThreadPool();
    CThreadPool(const CThreadPool&) = delete;
    CThreadPool& operator=(const CThreadPool&) = delete;

    // The threads a call is shared among, the caller included, as asked for (1 to MOST_THREADS).
    unsigned Threads() const { return m_threads; }

    // Calls task(slot, index) once for each index in [0, count) and returns when all have run.
    // The indices are taken in order; slot is 0 on the caller and 1 .. Threads() - 1 on the
    // workers, so that what a caller keeps per slot is used by one thread at a time. Calls from
    // several threads run one after another. A call from inside a task of the same pool runs
    // every task on the calling thread in order, with that thread's slot. The task must not throw.
    template <class F>
    void Run(unsigned count, F&& task)
    {
        using Fn = std::remove_reference_t<F>;
        RunErased(
            count, [](void* f, unsigned slot, unsigned index) noexcept { (*static_cast<Fn*>(f))(slot, index); },
            const_cast<void*>(static_cast<const void*>(&task)));
    }

private:
    using TaskFn = void (*)(void* context, unsigned slot, unsigned index) noexcept;
    // The most tasks handed out at once: the index and the count share the word of m_next.
    static constexpr unsigned MOST_AT_ONCE = 0xFFFF;

    void RunErased(unsigned count, TaskFn fn, void* context);
    // Hands tasks [base, base + count) to the workers and takes them with them.
    void Share(unsigned base, unsigned count, TaskFn fn, void* context);
    void StartWorkers();
    // Takes and runs the tasks of call `generation` until none is left.
    void Take(std::uint32_t generation, unsigned slot);
    // A worker's loop; seen: the last call it knows of.
    void Work(unsigned slot, std::uint32_t seen);

    unsigned m_threads = 1;
    bool m_started = false;  // guarded by m_callMutex
    // One call at a time.
    std::mutex m_callMutex;
    // The call the workers help with, guarded by m_mutex.
    std::mutex m_mutex;
    std::condition_variable m_start, m_done;
    std::uint32_t m_generation = 0;
    bool m_stop = false;
    unsigned m_unfinished = 0;
    unsigned m_base = 0;
    TaskFn m_fn = nullptr;
    void* m_context = nullptr;
    // The next task to take (the low 16 bits) and the call's number of tasks (the next 16), with
    // the call's generation in the high half: a worker that comes late to a call that has ended
    // takes nothing from the next one.
    std::atomic<std::uint64_t> m_next{0};
    // Last: the workers end and are joined before the state they use goes.
    std::vector<std::jthread> m_workers;
};

}  // namespace NOrvane
