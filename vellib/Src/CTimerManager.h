// The timers of one client: each frame the client hands the frame time to Advance, which turns
// it into timer events for the objects that asked for them.
#pragma once

#include "Src/CContextObject.h"

#include <cstdint>
#include <list>

namespace NVelLib {

class CObject;

struct tagTimerRecord {
    CObject* target = nullptr;
    std::uint32_t elapsed = 0;
    std::uint32_t period = 0;
    std::uint32_t userData = 0;
    // Bit 0 repeat, bit 1 paused, bit 2 removed.
    std::uint8_t flags = 0;
    // The handle callers keep; never handed out twice in a process, so a stale handle cannot
    // reach a later timer.
    void* handle = nullptr;
};

class CTimerManager : public CContextObject {
public:
    static constexpr void* TIMER_INV = nullptr;
    static constexpr std::uint8_t kRepeat = 0x01;
    static constexpr std::uint8_t kPaused = 0x02;
    static constexpr std::uint8_t kRemoved = 0x04;

    CTimerManager();
    ~CTimerManager() override;
    CTimerManager(const CTimerManager&) = delete;
    CTimerManager& operator=(const CTimerManager&) = delete;

    // A new pending timer; TIMER_INV for a null target. A period of 0 counts as 1 ms.
    void* SetTimer(CObject* target, unsigned long period, bool repeat, bool paused, unsigned int userData);
    // Marks every record of the handle removed; true when one was found (also one removed
    // before and not yet freed).
    bool RemoveTimer(void* handle);
    bool ChangeTimer(void* handle, unsigned long period, bool repeat, bool paused, unsigned int userData);
    // The period of the live record, elapsed time kept.
    bool Timeout(void* handle, unsigned long period);
    bool Pause(void* handle, bool paused);
    void PauseTimer(void* handle, bool paused);
    bool Repeat(void* handle, bool repeat);
    bool UserData(void* handle, unsigned int userData);
    // Period minus elapsed of the live record; 0 when there is none.
    std::uint32_t TimeLeft(void* handle);

    void RemoveObjectTimers(CObject* object);
    tagTimerRecord* FindTimer(void* handle);

    // One tick: pending timers become active, due timers post their events (a repeating timer
    // once per full period), removed records are freed at the end.
    void Advance(std::uint32_t frameTime);

    std::size_t ActiveCount() const { return m_active.size(); }
    std::size_t PendingCount() const { return m_pending.size(); }
    // How many timer events Advance posted so far.
    std::uint64_t PostedCount() const { return m_posted; }

private:
    void Deliver(tagTimerRecord* record, std::uint32_t frameTime);

    std::list<tagTimerRecord*> m_active;
    std::list<tagTimerRecord*> m_pending;
    std::uint64_t m_posted = 0;
};

}  // namespace NVelLib
