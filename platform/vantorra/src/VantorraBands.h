// A small fixed pool of worker threads for the software renderers: one call runs a function over
// disjoint horizontal bands of rows of the picture, each band on a thread of its own, and returns
// when every band is done. A renderer that draws each band clipped to its rows, in the same order
// as one thread would, gives the same picture to the bit with any number of threads.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <thread>
#include <type_traits>
#include <vector>

namespace NVantorra::NEngine {

class CBandPool {
public:
    // The threads a pool takes when not told: TM2_RASTER_THREADS when it holds a whole number from
    // 1 on (more than 8 counts as 8), else the processor's threads, at most 8 and at least 1.
    static int ThreadsWanted();

    // threads <= 1 starts no worker: every call runs on the caller.
    explicit CBandPool(int threads = ThreadsWanted());
    ~CBandPool();
    CBandPool(const CBandPool&) = delete;
    CBandPool& operator=(const CBandPool&) = delete;

    // The threads a call uses, the caller included (1 to 8).
    int Threads() const { return m_threads; }

    // The bands a call of Run over `rows` rows makes: two per thread (one with one thread),
    // fewer when the rows are few.
    int Bands(int rows) const
    {
        const int most = m_threads == 1 ? 1 : 2 * m_threads;
        return rows <= 0 ? 0 : rows < most ? rows : most;
    }

    // The rows [y0, y1) of band `index` of `bands` bands over [top, bottom): consecutive,
    // disjoint, covering all the rows, their sizes differing by at most one.
    static void BandRows(int top, int bottom, int bands, int index, int& y0, int& y1);

    // Calls band(index, y0, y1) once for each band of [top, bottom) and waits for all of them.
    // The caller and the workers take the bands one after another as each gets free, so a
    // worker the system leaves waiting holds nothing up; the index tells a band which of the
    // caller's per-band scratch buffers is its own. The function must not throw. A call from
    // inside a band runs every band on the calling thread in order.
    template <class F>
    void Run(int top, int bottom, F&& band)
    {
        using Fn = std::remove_reference_t<F>;
        RunErased(
            top, bottom, [](void* f, int index, int y0, int y1) { (*static_cast<Fn*>(f))(index, y0, y1); },
            const_cast<void*>(static_cast<const void*>(&band)));
    }

private:
    using BandFn = void (*)(void* context, int index, int y0, int y1);
    void RunErased(int top, int bottom, BandFn fn, void* context);
    // Takes and runs the bands of call `generation` until none is left.
    void TakeBands(std::uint32_t generation);
    void Work();

    int m_threads = 1;
    // One call at a time from outside.
    std::mutex m_callMutex;
    // The call the workers help with, guarded by m_mutex.
    std::mutex m_mutex;
    std::condition_variable m_start, m_done;
    std::uint32_t m_generation = 0;
    bool m_stop = false;
    int m_unfinished = 0;
    int m_top = 0, m_bottom = 0, m_bands = 0;
    BandFn m_fn = nullptr;
    void* m_context = nullptr;
    // The next band to take (the low 16 bits) and the call's number of bands (the next 16), with
    // the call's generation in the high half: a worker that comes late to a call that has ended
    // takes nothing from the next one.
    std::atomic<std::uint64_t> m_next{0};
    // Last: the workers end and are joined before the state they use goes.
    std::vector<std::jthread> m_workers;
};

}  // namespace NVantorra::NEngine
