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

int CFramePacer::IdleWaitMs(int unchanged, bool playerWaits)
{
    if (unchanged <= 0 || playerWaits)
        return 0;
    // A picture that changed a moment ago often changes again soon (a page sliding in, a
    // sign's sound): 50 ms for the first ten, 200 ms for the next twenty (some four seconds of
    // nothing), then a second at a time for a picture that stands.
    // A frame runs at most ten logic steps, so a long wait drops the steps beyond those;
    // nothing an idle screen shows needs them, and the game's clock counts real time.
    return unchanged <= 10 ? 50 : unchanged <= 30 ? 200 : 1000;
}
