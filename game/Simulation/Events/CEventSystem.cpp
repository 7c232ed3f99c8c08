/*
 * Keeps timed events in a pool of slots threaded by two index chains, one sorted by start time and
 * one of free slots; an index of m_count or more ends a chain. AddElement takes a free slot, puts
 * it at the head and lets LinkSorted move it into place, and RunDue works from the head and sorts
 * an event in again when it asks for another run. The queue owns its events and deletes them after
 * their last Work or in Clear, while RemoveElement hands an event over to its caller.
 */
#include "Simulation/Events/CEventSystem.h"

#include "Simulation/CWelt.h"
#include "Simulation/Events/CEventBase.h"

#include "OrvaneException.h"

#include <memory>
#include <new>

// Constant initialisation has the queue ready before dynamic initialisers run, such as the
// resolver registration below.
constinit CEventSystem g_EventSystem;

namespace {

void* ResolveEvent(std::uint32_t value)
{
    return g_EventSystem.GetEvent(CObjectHandle(value));
}

const bool g_resolverRegistered = (RegisterHandleResolver(CEventHandle::TYPE_ID, ResolveEvent), true);

}  // namespace

CEventSystem::~CEventSystem()
{
    Clear();
}

void CEventSystem::FreeArrays()
{
    delete[] m_slots;
    delete[] m_links;
    delete[] m_starts;
    m_slots = nullptr;
    m_links = nullptr;
    m_starts = nullptr;
}

void CEventSystem::PushFree(std::uint16_t slot)
{
    SetLink(slot, m_freeHead);
    m_freeHead = slot;
}

void CEventSystem::AddElement(CEventHandle& out, CEventBase* event)
{
    const std::uint32_t worldTime = g_Welt.GetTime();
    if (worldTime >= event->GetStartTime())
        throw NOrvane::CException(0, "CEventSystem::AddElement - invalid start time %u ( WT: %u ), EventType: %u",
                                  event->GetStartTime(), worldTime, unsigned(event->GetClassId()));
    if (m_freeHead >= m_count)
        Grow();
    const std::uint16_t a = m_freeHead;
    m_freeHead = Link(a);
    SetLink(a, m_first);
    m_first = a;
    // The serial has 11 bits and goes up with each use of the slot, so a handle to the slot's
    // former event no longer matches. It wraps from 2047 to 0. The link word holds the next index
    // in its low 16 bits and the serial in the 11 bits above.
    const std::uint32_t serial = (Serial(a) + 1) & 0x7ff;
    m_links[a] = (m_links[a] & 0xf800ffffu) | (serial << 16);
    m_slots[a] = event;
    m_starts[a] = event->GetStartTime();
    LinkSorted();
    out = CEventHandle(CObjectHandle::Make(a, CEventHandle::TYPE_ID, serial).GetValue());
}

// Expects a chain that is sorted except for its head M, and moves M into place. Among equal start
// times M goes in front, so the event linked last runs first.
void CEventSystem::LinkSorted()
{
    while (m_first < m_count && m_slots[m_first] == nullptr) {
        const std::uint16_t empty = m_first;
        m_first = Link(empty);
        PushFree(empty);
    }
    if (m_first >= m_count) {
        m_last = NONE;
        return;
    }
    const std::uint16_t m = m_first;
    const std::uint32_t t = m_starts[m];
    if (Link(m) >= m_count) {
        m_last = m;
        return;
    }
    // Later than the last event: M goes to the end, where the walk below would put it too.
    if (m_last != m && m_last < m_count && m_slots[m_last] != nullptr && m_starts[m_last] < t) {
        m_first = Link(m);
        SetLink(m, Link(m_last));
        SetLink(m_last, m);
        m_last = m;
        return;
    }
    // Take the head M out, walk past every event that starts earlier (dropping empty slots met on
    // the way onto the free chain) and put M back in front of the first that does not.
    std::uint16_t prev = NONE;
    std::uint16_t s = Link(m);
    while (s < m_count) {
        const std::uint16_t next = Link(s);
        if (m_slots[s] == nullptr) {
            // While nothing has been walked past, the slot before the dropped one is M itself.
            SetLink(prev == NONE ? m : prev, next);
            PushFree(s);
        } else if (m_starts[s] >= t) {
            break;
        } else {
            prev = s;
        }
        s = next;
    }
    if (prev == NONE) {
        if (Link(m) >= m_count)
            m_last = m;
        return;
    }
    // With M at 20 in front of 10, 15 and 25, prev is the slot of 15 and s that of 25: the slot of
    // 10 becomes the head and M goes between 15 and 25.
    m_first = Link(m);
    SetLink(m, s);
    SetLink(prev, m);
    if (s >= m_count)
        m_last = m;
}

void CEventSystem::Grow()
{
    const std::uint16_t step = m_growStep != 0 ? m_growStep : GROW_STEP;
    const std::uint32_t newCount = std::uint32_t(m_count) + step;
    if (newCount > MAX_SLOTS)
        throw CLoadExeption(MODULE, 301);
    // All three new arrays exist before an old one is freed, so a failed allocation leaves the
    // queue as it was.
    std::unique_ptr<CEventBase*[]> slots;
    std::unique_ptr<std::uint32_t[]> links, starts;
    try {
        slots.reset(new CEventBase*[newCount]);
        links.reset(new std::uint32_t[newCount]);
        starts.reset(new std::uint32_t[newCount]());
    } catch (const std::bad_alloc&) {
        throw CLoadExeption(MODULE, 301);
    }
    for (std::uint32_t i = 0; i < m_count; ++i) {
        slots[i] = m_slots[i];
        links[i] = m_links[i];
        starts[i] = m_starts[i];
    }
    for (std::uint32_t i = m_count; i < newCount; ++i) {
        slots[i] = nullptr;
        links[i] = i + 1;
    }
    FreeArrays();
    m_slots = slots.release();
    m_links = links.release();
    m_starts = starts.release();
    // AddElement grows the pool once the free chain is used up, so the new slots form the whole
    // chain. The last of them links to the new count, which ends it.
    m_freeHead = m_count;
    m_count = std::uint16_t(newCount);
}

void CEventSystem::RunDue(std::uint32_t now)
{
    // A call made from within an event's Work returns at once; the outer run goes on with the
    // queue.
    if (m_running != 0)
        return;
    // Resets the running mark on every way out, a throw from Work included; otherwise no later run
    // would start.
    struct SRunning {
        CEventSystem& queue;
        explicit SRunning(CEventSystem& q) : queue(q) { queue.m_running = 1; }
        ~SRunning()
        {
            queue.m_running = 0;
            queue.m_current = nullptr;
        }
    } running(*this);

    while (m_first < m_count) {
        CEventBase* event = m_slots[m_first];
        if (event == nullptr) {
            LinkSorted();
            continue;
        }
        if (now < event->GetStartTime())
            break;
        // Kept as an index because Work may add events and make Grow replace the arrays.
        const std::uint16_t head = m_first;
        m_current = event;
        m_currentEnded = false;
        std::uint32_t delay = 0;
        try {
            delay = event->Work();
        } catch (...) {
            // An event whose Work throws stays at the head with its old start time, so the next
            // run begins with it. Only if the queue was cleared meanwhile is it deleted here, as
            // no slot holds it any more.
            m_current = nullptr;
            if (m_currentEnded)
                delete event;
            throw;
        }
        m_current = nullptr;
        if (m_currentEnded) {
            // The queue was cleared during its Work (a game reset, a load): the run ends.
            delete event;
            return;
        }
        // The delay counts from the old start time, not from now: start 100 with delay 8 gives
        // 108, and the event is kept only if now is still below that. A delay of 0 therefore ends
        // it.
        event->m_start += delay;
        // Events added during Work start after now and sort behind the head, so it is still E.
        m_starts[head] = event->GetStartTime();
        if (now < event->GetStartTime()) {
            LinkSorted();
        } else {
            m_slots[head] = nullptr;
            m_first = Link(head);
            if (m_first >= m_count)
                m_last = NONE;
            PushFree(head);
            delete event;
        }
    }
}

// Leaves out null when the handle is stale, the event is running or its slot is not on the sorted
// chain. Otherwise the caller owns the event in out.
void CEventSystem::RemoveElement(CEventHandle h, CEventBase*& out)
{
    out = nullptr;
    const std::uint16_t index = h.GetSlotIndex();
    if (index >= m_count || h.GetSerial() != Serial(index) || m_slots[index] == nullptr)
        return;
    if (index == m_first) {
        if (m_slots[index] == m_current && m_current != nullptr)
            return;  // the running event stays the head until its Work returns
        m_first = Link(index);
        if (m_last == index)
            m_last = NONE;
    } else {
        std::uint16_t s = m_first;
        std::uint32_t steps = 0;
        // The chain is linked one way, so the slot in front has to be searched for from the head.
        // The step count stops the search even on a chain that loops.
        while (s < m_count && Link(s) != index && steps++ < m_count)
            s = Link(s);
        if (s >= m_count || Link(s) != index)
            return;
        SetLink(s, Link(index));
        if (m_last == index)
            m_last = s;
    }
    out = m_slots[index];
    m_slots[index] = nullptr;
    PushFree(index);
}

CEventBase* CEventSystem::GetEvent(CObjectHandle h) const
{
    const std::uint16_t index = h.GetSlotIndex();
    if (index >= m_count || h.GetSerial() != Serial(index))
        return nullptr;
    // A freed slot keeps its serial until it is used again, so an old handle can still match here
    // and then gets the slot's null.
    return m_slots[index];
}

bool CEventSystem::HoldsClass(std::uint8_t classId) const
{
    for (std::uint32_t i = 0; i < m_count && m_slots != nullptr; ++i)
        if (m_slots[i] != nullptr && m_slots[i]->GetClassId() == classId)
            return true;
    return false;
}

CEventBase* CEventSystem::GetFirst() const
{
    return m_first < m_count ? m_slots[m_first] : nullptr;
}

std::uint32_t CEventSystem::GetStartTime(CObjectHandle h) const
{
    const CEventBase* event = GetEvent(h);
    return event != nullptr ? event->GetStartTime() : 0;
}

void CEventSystem::Clear()
{
    for (std::uint32_t i = 0; i < m_count; ++i) {
        CEventBase* event = m_slots[i];
        m_slots[i] = nullptr;
        if (event != nullptr && event == m_current)
            m_currentEnded = true;  // deleted by the run once its Work returns
        else
            delete event;
    }
    FreeArrays();
    // With a count of 0, a free head of 0 already means that no slot is free, so the next
    // AddElement grows a new pool.
    m_count = 0;
    m_freeHead = 0;
    m_first = 0xffff;
    m_last = NONE;
}

void CEventSystem::NextHandle(CObjectHandle& h) const
{
    const std::uint16_t i = h.GetSlotIndex();
    std::uint32_t next = 0xffff;
    if (i < m_count) {
        // A handle whose serial no longer matches leaves next at 0xffff, which ends the walk with
        // the empty handle.
        if (h.GetSerial() == Serial(i))
            next = Link(i);
    } else if (i == 0xfffe && h.GetSerial() == 0) {
        next = m_first;
    }
    if (next < m_count && m_slots[next] != nullptr)
        h = CObjectHandle::Make(std::uint16_t(next), h.GetTypeId(), Serial(std::uint16_t(next)));
    else
        h = CObjectHandle(CObjectHandle::EmptyValue(h.GetTypeId()));
}

// Proves that the two chains together cover each slot exactly once: a mark met twice means a loop
// or a slot on both chains, a mark left at 0 a slot on neither. An event found in a free slot is
// deleted, since the sorted chain would never reach it.
void CEventSystem::CheckLists()
{
    if (m_count == 0)
        return;
    // Without its marks the check cannot run, and an unchecked chain is not accepted.
    std::unique_ptr<std::uint8_t[]> marks;
    try {
        marks.reset(new std::uint8_t[m_count]());
    } catch (const std::bad_alloc&) {
        throw CLoadExeption(MODULE, 545);
    }
    for (std::uint16_t s = m_freeHead; s < m_count; s = Link(s)) {
        if (marks[s] != 0)
            throw CLoadExeption(MODULE, 545);
        marks[s] = 1;
        if (m_slots[s] != nullptr) {
            CEventBase* stray = m_slots[s];
            m_slots[s] = nullptr;
            delete stray;
        }
    }
    for (std::uint16_t s = m_first; s < m_count; s = Link(s)) {
        if (marks[s] != 0)
            throw CLoadExeption(MODULE, 564);
        marks[s] = 2;
    }
    for (std::uint32_t s = 0; s < m_count; ++s)
        if (marks[s] == 0)
            throw CLoadExeption(MODULE, 581);
}

// The pool's sizes and list heads, then each slot's record and link word, closed by 'QQ'. The
// reader makes the pool before it reads the records, so that every event read is owned by its
// slot.
template <class V>
void CEventSystem::Fields(V& v)
{
    // The low 27 bits are the next index and the serial; the five bits above them are kept out of
    // the save.
    constexpr std::uint32_t LINK_BITS = 0x07ffffffu;
    if constexpr (V::IS_READER)
        Clear();
    std::uint16_t count = m_count;
    std::uint16_t freeHead = m_freeHead;
    std::uint16_t first = m_first;
    std::uint16_t growStep = m_growStep;
    v.U16(count);
    v.U16(freeHead);
    v.U16(first);
    v.U16(growStep);
    if constexpr (V::IS_READER) {
        v.AtMost(count, MAX_SLOTS, MODULE, 93);
        if (count != 0) {
            // Each slot takes at least five bytes; a shorter block cannot hold them.
            v.Room(std::uint64_t(count) * 5, CMemStream::MODULE, CMemStream::SHORT_STREAM);
            try {
                m_slots = new CEventBase*[count]();
                m_links = new std::uint32_t[count]();
                m_starts = new std::uint32_t[count]();
            } catch (const std::bad_alloc&) {
                Clear();
                throw CLoadExeption(MODULE, 93);
            }
        }
        // Set before the records are read: if one fails, Clear in MemoryRead goes over m_count
        // slots and deletes the events read so far, and the zeroed arrays make the unread slots
        // null.
        m_count = count;
        m_freeHead = freeHead;
        m_first = first;
        m_growStep = growStep;
    }
    // One object stands in one slot: a factory that hands out an object placed already (a
    // singleton saved twice) is refused before the object is stored again, since the clear
    // would destroy it twice.
    CEventBase::CHeldEvents held;
    for (std::uint32_t i = 0; i < count; ++i) {
        if (v.GetVersion() > 1062) {
            CEventBase::SRecord record{m_slots[i], &held};
            v.Object(record);
            std::uint32_t link = m_links[i] & LINK_BITS;
            v.U32(link);
            if constexpr (V::IS_READER)
                m_links[i] = link & LINK_BITS;
        } else if constexpr (V::IS_READER) {
            std::uint16_t link = 0, serial = 0;
            CEventBase::SOldRecord record{m_slots[i], link, serial, &held};
            v.Object(record);
            // Older saves hold the two values apart: link 5 with serial 3 becomes the word
            // 0x00030005.
            m_links[i] = (std::uint32_t(serial & 0x7ff) << 16) | link;
        }
        if constexpr (V::IS_READER) {
            // The start times are not saved on their own; this copy must agree with the event, as
            // LinkSorted compares only m_starts.
            if (m_slots[i] != nullptr)
                m_starts[i] = m_slots[i]->GetStartTime();
        }
    }
    if constexpr (V::IS_READER) {
        // This has to come first, as it rules out a looping chain, on which the walk below would
        // not end. The walk also finds m_last, which is not part of the save.
        CheckLists();
        // A slot on the time-ordered list must hold an event.
        for (std::uint16_t s = m_first; s < m_count; s = Link(s)) {
            v.Check(m_slots[s] != nullptr, MODULE, 564);
            m_last = s;
        }
    }
    v.Marker(MARKER_EVENT, MODULE, 125);
    v.Marker(MARKER_EVENT, MODULE, 125);
}

void CEventSystem::MemoryWrite(CMemStream& stream)
{
    // Brings the list heads to those of an empty queue, so that no stale index is saved beside a
    // count of 0.
    if (m_count == 0 || m_slots == nullptr || m_links == nullptr || m_starts == nullptr)
        Clear();
    CheckLists();
    WriteFields(stream, *this);
}

void CEventSystem::MemoryRead(CMemStream& stream, std::uint32_t version)
{
    // A block that fails leaves an empty queue, not a half-read one.
    try {
        ReadFields(stream, version, *this);
    } catch (...) {
        Clear();
        throw;
    }
}

void CEventIterator::Reset(std::uint8_t classFilter)
{
    m_current = CObjectHandle(CEventSystem::BEFORE_FIRST);
    m_filter = classFilter;
}

// Goes on from the slot of the event returned last, so that event must stay queued until the next
// call: once removed, its slot links into the free chain and the walk ends early. A filter of 255
// lets events of all classes through.
CEventBase* CEventIterator::Next()
{
    for (;;) {
        g_EventSystem.NextHandle(m_current);
        const CObjectHandle asEvent =
            m_current.GetTypeId() == CEventHandle::TYPE_ID ? m_current : CObjectHandle(CEventHandle().GetValue());
        CEventBase* event = g_EventSystem.GetEvent(asEvent);
        if (event == nullptr)
            return nullptr;
        if (m_filter == 255 || event->GetClassId() == m_filter)
            return event;
    }
}
