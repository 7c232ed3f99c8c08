// The simulation's queue of timed events: one process-wide pool of slots holding the events, one
// singly linked list through them in start-time order (among equal start times the one linked
// last stands first) and a free chain. Handles name a slot and its serial.
#pragma once

#include "Simulation/Templates/CMemStream.h"
#include "Simulation/Templates/CObjectHandle.h"

#include <cstdint>

class CEventBase;

class CEventSystem {
public:
    static constexpr const char* MODULE = "Simulation\\Events\\EventSystem";
    static constexpr std::uint16_t GROW_STEP = 32;
    // With the 16-bit slot count and the grow step of 32 the pool ends here.
    static constexpr std::uint32_t MAX_SLOTS = 65504;
    // The iterator's position in front of the first event.
    static constexpr std::uint32_t BEFORE_FIRST = 0x10fffe;
    static constexpr std::uint16_t NONE = 0xffff;

    constexpr CEventSystem() = default;
    ~CEventSystem();
    CEventSystem(const CEventSystem&) = delete;
    CEventSystem& operator=(const CEventSystem&) = delete;

    // Takes ownership of the event and queues it; its start time must lie after the world time.
    void AddElement(CEventHandle& out, CEventBase* event);
    // Runs every event whose start time is at most now. An event's Work may add events, remove
    // and delete others or clear the whole queue: the running event is never deleted under its
    // own Work, and a queue cleared meanwhile ends the run. A call made while the queue runs does
    // nothing.
    void RunDue(std::uint32_t now);
    // Unlinks the event of a live handle and hands it to the caller (null for a stale handle, an
    // event not on the list, or the running head, which stays).
    void RemoveElement(CEventHandle h, CEventBase*& out);
    CEventBase* GetEvent(CObjectHandle h) const;
    // Whether a slot holds an event of the class, on a chain or not (also while a block is being
    // read).
    bool HoldsClass(std::uint8_t classId) const;
    CEventBase* GetFirst() const;
    std::uint32_t GetStartTime(CObjectHandle h) const;
    // Deletes every event (the running one once its Work has returned) and frees the pool.
    void Clear();
    void NextHandle(CObjectHandle& h) const;

    void MemoryWrite(CMemStream& stream);
    void MemoryRead(CMemStream& stream, std::uint32_t version);

    template <class V>
    void Fields(V& v);

    std::uint16_t GetCount() const { return m_count; }
    std::uint16_t GetFreeHead() const { return m_freeHead; }
    std::uint16_t GetFirstIndex() const { return m_first; }
    bool IsRunning() const { return m_running != 0; }

private:
    std::uint16_t Link(std::uint16_t slot) const { return std::uint16_t(m_links[slot] & 0xffff); }
    void SetLink(std::uint16_t slot, std::uint32_t link)
    {
        m_links[slot] = (m_links[slot] & 0xffff0000u) | (link & 0xffff);
    }
    std::uint32_t Serial(std::uint16_t slot) const { return (m_links[slot] >> 16) & 0x7ff; }
    void PushFree(std::uint16_t slot);
    void FreeArrays();
    void LinkSorted();
    void Grow();
    void CheckLists();

    CEventBase** m_slots = nullptr;
    std::uint32_t* m_links = nullptr;
    // The start time of each slot's event, kept next to the links so that sorting walks two
    // small arrays instead of the events themselves.
    std::uint32_t* m_starts = nullptr;
    std::uint16_t m_count = 0;
    std::uint16_t m_freeHead = 0;
    std::uint16_t m_first = 0xffff;
    std::uint16_t m_growStep = GROW_STEP;
    std::uint8_t m_running = 0;
    // The last event of the list (not saved): an event later than it is appended directly.
    std::uint16_t m_last = NONE;
    // The event whose Work runs, and whether a clear took it off the queue meanwhile.
    CEventBase* m_current = nullptr;
    bool m_currentEnded = false;
};

// The one event queue of the process.
extern CEventSystem g_EventSystem;

// Walks the queue in start-time order, every class (filter 255) or one class id.
class CEventIterator {
public:
    CEventIterator() = default;
    void Reset(std::uint8_t classFilter);
    CEventBase* Next();
    CEventHandle GetHandle() const { return CEventHandle(m_current.GetValue()); }

private:
    CObjectHandle m_current{CEventSystem::BEFORE_FIRST};
    std::uint8_t m_filter = 255;
};
