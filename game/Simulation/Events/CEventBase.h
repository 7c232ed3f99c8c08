// The base of every scheduled event: a start time in world ticks and the operations through which
// the event queue runs, saves, loads and destroys an event without knowing its class. A table of
// 48 factories maps the one-byte class id of a saved record to its class.
#pragma once

#include "Simulation/Events/CEventSystem.h"
#include "Simulation/Templates/CMemStream.h"
#include "Simulation/Templates/CObjectHandle.h"

#include <cstdint>
#include <memory>
#include <new>
#include <string>

class CEventBase {
public:
    static constexpr std::uint8_t CLASS_COUNT = 48;
    static constexpr std::uint8_t EMPTY_SLOT = 255;
    static constexpr const char* MODULE = "Simulation\\Events\\EventBase";

    // Creates an empty event of one class with its default payload (null when memory is missing).
    using Factory = CEventBase* (*)();

    CEventBase() = default;
    virtual ~CEventBase() = default;
    CEventBase(const CEventBase&) = delete;
    CEventBase& operator=(const CEventBase&) = delete;

    virtual std::uint8_t GetClassId() const = 0;
    // The payload only; the same bytes in the measuring pass and the real pass.
    virtual void MemoryWrite(CMemStream& stream) const = 0;
    virtual void MemoryRead(CMemStream& stream, std::uint32_t version) = 0;
    // Performs the event; the delay in ticks until it runs again, 0 when it is finished.
    virtual std::uint32_t Work() = 0;

    // The start time changes only through Start, RunWork and the record readers, so the queue's
    // order always follows it.
    std::uint32_t GetStartTime() const { return m_start; }

    // Sets the start time and hands the event to the event queue, which then owns it. Throws what
    // the queue's AddElement throws (the caller then still owns the event).
    void Start(CEventHandle& out, std::uint32_t startTime);
    // Runs Work and adds its result to the start time (modulo 2^32).
    std::uint32_t RunWork();

    // Registers the factory of a class id; returns the id.
    static std::uint8_t RegisterClassId(std::uint8_t id, Factory factory);
    static Factory GetFactory(std::uint8_t id);

    // One saved record: class id (255 for an empty slot), start time, payload, 'Q'.
    static void WriteRecord(CMemStream& stream, const CEventBase* event);
    // Reads one record. The new event is stored in `out` before it reads its payload, so an event
    // whose payload fails is still owned by the caller's slot. Null for an empty slot.
    static void MemoryRead(CMemStream& stream, std::uint32_t version, CEventBase*& out);
    // The layout of saves up to version 1062: start time, u16 link, u16 serial, class id, payload, 'Q'.
    static void MemoryReadOld(CMemStream& stream, std::uint32_t version, CEventBase*& out,
                              std::uint16_t& link, std::uint16_t& serial);

private:
    // The queue moves the start time on after Work itself, since Work may end the event.
    friend class CEventSystem;

    static CEventBase* Create(std::uint8_t id, std::int32_t failNumber);

    std::uint32_t m_start = 0;
};

// The shared forms of the event classes: no payload at all; one 32-bit payload field read as a
// handle (a value of another handle type becomes the field type's empty handle) or as a plain
// number; and a Work that only ends the event.
class CEventWithoutPayload : public CEventBase {
public:
    void MemoryWrite(CMemStream& /*stream*/) const override {}
    void MemoryRead(CMemStream& /*stream*/, std::uint32_t /*version*/) override {}
};

template <class H>
class TEventWithHandle : public CEventBase {
public:
    explicit TEventWithHandle(H handle = H()) : m_handle(handle) {}
    H GetHandle() const { return m_handle; }
    void MemoryWrite(CMemStream& stream) const override { stream.WriteHandle(m_handle); }
    void MemoryRead(CMemStream& stream, std::uint32_t /*version*/) override { stream.ReadHandle(m_handle); }

protected:
    H m_handle;
};

class CEventWithNumber : public CEventBase {
public:
    explicit CEventWithNumber(std::uint32_t value = 0) : m_value(value) {}
    std::uint32_t GetValue() const { return m_value; }
    void MemoryWrite(CMemStream& stream) const override { stream.WriteU32(m_value); }
    void MemoryRead(CMemStream& stream, std::uint32_t /*version*/) override { m_value = stream.ReadU32(); }

protected:
    std::uint32_t m_value;
};

// The Work of events that only end when they come due.
template <class Base>
class TEventEndsAtOnce : public Base {
public:
    using Base::Base;
    std::uint32_t Work() override { return 0; }
};

// The factory of a class with a default payload: null when memory is missing.
template <class T>
CEventBase* NewEvent()
{
    return new (std::nothrow) T();
}

// Starts an event the caller holds; the queue owns it once Start has returned, and the caller
// still owns it when Start throws.
template <class T>
CEventHandle StartEvent(std::unique_ptr<T>& event, std::uint32_t startTime)
{
    CEventHandle handle;
    event->Start(handle, startTime);
    event.release();
    return handle;
}

// The script names of the payloads: zero-terminated 8-bit strings written with their terminator.
void WriteEventString(CMemStream& stream, const std::string& text);
std::string ReadEventString(CMemStream& stream);

// Runs a step of an event's work that may throw NOrvane::CException; the error goes to the log
// and false comes back. Thrown out of the queue it would leave the event at its start time, to
// fail again on every tick.
bool RunReported(void (*step)(void*), void* context);
template <class F>
bool RunReported(F&& step)
{
    return RunReported([](void* c) { (*static_cast<F*>(c))(); }, &step);
}

// Files a letter or chronicle entry from its create data when the letter handler knows its type.
void FileLetter(const void* createData);

// Takes an event out of the queue and destroys it; one that is not queued is only destroyed.
// False, changing nothing, for the event the queue is running.
bool DestroyEvent(CEventBase* event);

// The first queued event of class T that the test accepts, in queue order; null when none does.
template <class T, class Test>
T* FindQueuedEvent(Test test)
{
    CEventIterator it;
    it.Reset(T::CLASS_ID);
    while (CEventBase* e = it.Next())
        if (test(*static_cast<T*>(e)))
            return static_cast<T*>(e);
    return nullptr;
}
