/*
 * Keeps timers as records in two lists and turns the time of each frame into timer events.
 * SetTimer queues a record as pending; Advance moves it to the active list and hands it to
 * Deliver, which posts the events that fell due. Removal only sets a bit, and Advance frees marked
 * records after its walk, so handlers may set, change and remove timers while events are being
 * delivered.
 */
#include "Src/CTimerManager.h"

#include "Src/CObject.h"
#include "Src/CVantorraClient.h"

#include <atomic>

namespace NVelLib {

namespace {

std::atomic<std::uintptr_t> g_nextHandle{1};

// Skips 0 should the counter wrap, because a null handle is TIMER_INV.
void* NewHandle()
{
    std::uintptr_t h = g_nextHandle++;
    if (h == 0)
        h = g_nextHandle++;
    return reinterpret_cast<void*>(h);
}

// Raises a period of 0 to 1, since Deliver divides by the period.
std::uint32_t ValidPeriod(unsigned long period)
{
    return period == 0 ? 1u : static_cast<std::uint32_t>(period);
}

}  // namespace

CTimerManager::CTimerManager() = default;

CTimerManager::~CTimerManager()
{
    for (tagTimerRecord* r : m_active)
        delete r;
    for (tagTimerRecord* r : m_pending)
        delete r;
}

// The record waits in the pending list with no elapsed time, so a timer set by a handler gets no
// share of the frame being delivered; the next Advance is the first to count for it.
void* CTimerManager::SetTimer(CObject* target, unsigned long period, bool repeat, bool paused, unsigned int userData)
{
    if (!target)
        return TIMER_INV;
    auto* r = new tagTimerRecord;
    r->target = target;
    r->period = ValidPeriod(period);
    r->userData = userData;
    r->flags = static_cast<std::uint8_t>((repeat ? kRepeat : 0) | (paused ? kPaused : 0));
    r->handle = NewHandle();
    m_pending.push_back(r);
    return r->handle;
}

// A handler may remove the very timer that is being delivered, so the record is only marked here
// and Deliver can still read its flags afterwards.
bool CTimerManager::RemoveTimer(void* handle)
{
    if (handle == TIMER_INV)
        return false;
    bool found = false;
    for (std::list<tagTimerRecord*>* list : {&m_active, &m_pending})
        for (tagTimerRecord* r : *list)
            if (r->handle == handle) {
                r->flags |= kRemoved;
                found = true;
            }
    return found;
}

tagTimerRecord* CTimerManager::FindTimer(void* handle)
{
    if (handle == TIMER_INV)
        return nullptr;
    for (std::list<tagTimerRecord*>* list : {&m_active, &m_pending})
        for (tagTimerRecord* r : *list)
            if (r->handle == handle && !(r->flags & kRemoved))
                return r;
    return nullptr;
}

// Restarts the timer under its old handle: the elapsed time goes back to 0 and both flags are
// replaced.
bool CTimerManager::ChangeTimer(void* handle, unsigned long period, bool repeat, bool paused, unsigned int userData)
{
    tagTimerRecord* r = FindTimer(handle);
    if (!r)
        return false;
    r->elapsed = 0;
    r->period = ValidPeriod(period);
    r->flags = static_cast<std::uint8_t>((repeat ? kRepeat : 0) | (paused ? kPaused : 0));
    r->userData = userData;
    return true;
}

bool CTimerManager::Timeout(void* handle, unsigned long period)
{
    tagTimerRecord* r = FindTimer(handle);
    if (!r)
        return false;
    r->period = ValidPeriod(period);
    return true;
}

bool CTimerManager::Pause(void* handle, bool paused)
{
    tagTimerRecord* r = FindTimer(handle);
    if (!r)
        return false;
    if (paused)
        r->flags |= kPaused;
    else
        r->flags &= static_cast<std::uint8_t>(~kPaused);
    return true;
}

void CTimerManager::PauseTimer(void* handle, bool paused)
{
    if (handle == TIMER_INV)
        return;
    for (std::list<tagTimerRecord*>* list : {&m_active, &m_pending})
        for (tagTimerRecord* r : *list)
            if (r->handle == handle && !(r->flags & kRemoved)) {
                if (paused)
                    r->flags |= kPaused;
                else
                    r->flags &= static_cast<std::uint8_t>(~kPaused);
            }
}

bool CTimerManager::Repeat(void* handle, bool repeat)
{
    tagTimerRecord* r = FindTimer(handle);
    if (!r)
        return false;
    if (repeat)
        r->flags |= kRepeat;
    else
        r->flags &= static_cast<std::uint8_t>(~kRepeat);
    return true;
}

bool CTimerManager::UserData(void* handle, unsigned int userData)
{
    tagTimerRecord* r = FindTimer(handle);
    if (!r)
        return false;
    r->userData = userData;
    return true;
}

std::uint32_t CTimerManager::TimeLeft(void* handle)
{
    tagTimerRecord* r = FindTimer(handle);
    return r ? r->period - r->elapsed : 0;
}

void CTimerManager::RemoveObjectTimers(CObject* object)
{
    for (std::list<tagTimerRecord*>* list : {&m_active, &m_pending})
        for (tagTimerRecord* r : *list)
            if (r->target == object)
                r->flags |= kRemoved;
}

void CTimerManager::Deliver(tagTimerRecord* r, std::uint32_t frameTime)
{
    r->elapsed += frameTime;
    // The ticks are counted against the period they fell due in: a handler that changes the
    // period (a button's repeat going from its delay to its rate) starts the new period afresh.
    const std::uint32_t period = r->period;
    // With a period of 100 and 250 ms elapsed, n is 2: two events are due for a repeating timer
    // and 50 ms carry over.
    const std::uint32_t n = r->elapsed / period;
    if (n == 0)
        return;
    CTimerEvent event(CEvent::EV_TIMER, r->handle, r->userData);
    CVantorraClient* client = Context().Get();
    auto post = [&] {
        // Counted whether or not the target takes the event; RunFrameClocksFirst compares the
        // count to learn if a frame had timer events.
        ++m_posted;
        if (client)
            client->PostEvent(r->target, &event);
        else
            CObject::Post(r->target, &event);
    };
    post();
    for (std::uint32_t i = 1; i < n; ++i) {
        // The handler of an earlier tick may have removed the timer or ended its repeat; the ticks
        // still due are then dropped.
        if (!(r->flags & kRepeat) || (r->flags & kRemoved))
            break;
        post();
    }
    // The flags are read after the handlers ran, so a one-shot timer whose handler turned repeat
    // on survives.
    if (!(r->flags & (kRepeat | kRemoved))) {
        r->flags |= kRemoved;
    } else {
        const std::uint32_t before = r->elapsed;
        // A ChangeTimer in the handler sets elapsed to 0; 0 - 200 then wraps to a huge value,
        // which fails the comparison below, and the new period starts from 0.
        const std::uint32_t after = before - n * period;
        r->elapsed = after < before ? after : 0;
    }
}

void CTimerManager::Advance(std::uint32_t frameTime)
{
    m_active.splice(m_active.end(), m_pending);
    // Handlers may set timers (they go to the pending list) and remove them (a bit only), so
    // the active list keeps its links during the walk.
    for (tagTimerRecord* r : m_active) {
        // Paused timers gather no time and later go on from where they stopped.
        if (r->flags & (kPaused | kRemoved))
            continue;
        Deliver(r, frameTime);
    }
    for (auto it = m_active.begin(); it != m_active.end();) {
        if ((*it)->flags & kRemoved) {
            delete *it;
            it = m_active.erase(it);
        } else {
            ++it;
        }
    }
}

}  // namespace NVelLib
