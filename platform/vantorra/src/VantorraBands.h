// The software renderers' bands: one call runs a function over disjoint horizontal bands of rows
// of the picture on the caller and a kept crew of worker threads, and returns when every band is
// done. A renderer that draws each band clipped to its rows, in the same order
// as one thread would, gives the same picture to the bit with any number of threads.
#pragma once

#include "OrvaneThreadPool.h"

namespace NVantorra::NEngine {

class CBandPool {
public:
    // The threads a pool takes when not told: TM2_RASTER_THREADS when it holds a whole number from
    // 1 on (more than 8 counts as 8), else the processor's threads, at most 8 and at least 1.
    static int ThreadsWanted();

    // threads <= 1 starts no worker: every call runs on the caller. The workers are made on the
    // first call of more than one band.
    explicit CBandPool(int threads = ThreadsWanted());
    CBandPool(const CBandPool&) = delete;
    CBandPool& operator=(const CBandPool&) = delete;

    // The threads a call uses, the caller included (1 to 8).
    int Threads() const { return static_cast<int>(m_pool.Threads()); }

    // The bands a call of Run over `rows` rows makes: two per thread (one with one thread),
    // fewer when the rows are few.
    int Bands(int rows) const
    {
        const int threads = Threads();
        const int most = threads == 1 ? 1 : 2 * threads;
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
        const int bands = Bands(bottom - top);
        m_pool.Run(static_cast<unsigned>(bands), [&](unsigned, unsigned task) {
            const int index = static_cast<int>(task);
            int y0 = 0, y1 = 0;
            BandRows(top, bottom, bands, index, y0, y1);
            band(index, y0, y1);
        });
    }

private:
    NOrvane::CThreadPool m_pool;
};

}  // namespace NVantorra::NEngine
