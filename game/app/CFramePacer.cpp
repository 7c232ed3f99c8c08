#include "app/CFramePacer.h"

#include <thread>
#include <utility>

CFramePacer::CFramePacer(int perSecond, NowFn now, SleepFn sleep)
    : m_now(now ? std::move(now) : NowFn([] { return Clock::now(); })),
      m_sleep(sleep ? std::move(sleep) : SleepFn([](Clock::duration d) { std::this_thread::sleep_for(d); }))
{
    if (perSecond > 0)
        m_interval = std::chrono::duration_cast<Clock::duration>(std::chrono::nanoseconds(1000000000LL / perSecond));
}

void CFramePacer::Wait()
{
    if (m_interval == Clock::duration::zero())
        return;
    const Clock::time_point now = m_now();
    if (!m_started || now >= m_next) {
        // The first frame, or one that ran over: the next interval starts now.
        m_started = true;
        m_next = now + m_interval;
        return;
    }
    m_sleep(m_next - now);
    m_next += m_interval;
}
