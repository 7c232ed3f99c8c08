// The base of every scheduled event: a start time in world ticks and the operations through which
// the event queue runs, saves, loads and destroys an event without knowing its class. A table of
// 48 factories maps the one-byte class id of a saved record to its class; the event catalogue
// (EventCatalogue.cpp) fills it with every class in id order.
#pragma once

#include "Simulation/Events/CEventSystem.h"
#include "Simulation/Events/EventTypes.h"
#include "Simulation/Templates/CMemStream.h"
#include "Simulation/Templates/CObjectHandle.h"
#include "Simulation/Templates/SaveFields.h"

#include "OrvaneException.h"

#include <cstdint>
#include <memory>
#include <new>
#include <string>
#include <unordered_set>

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

    // Registers the factory of a class id; returns the id. The catalogue's classes are
    // registered before the first registration or look-up.
    static std::uint8_t RegisterClassId(std::uint8_t id, Factory factory);
    static Factory GetFactory(std::uint8_t id);

    // The events a block's reader has placed so far; one object stands in one slot.
    using CHeldEvents = std::unordered_set<const CEventBase*>;

    // One saved record: class id (255 for an empty slot), start time, payload, 'Q'.
    static void WriteRecord(CMemStream& stream, const CEventBase* event);
    // Reads one record. The new event is stored in `out` before it reads its payload, so an event
    // whose payload fails is still owned by the caller's slot. Null for an empty slot. A factory
    // that gives no event, or one already held, is refused (55) before anything is stored.
    static void MemoryRead(CMemStream& stream, std::uint32_t version, CEventBase*& out, CHeldEvents* held = nullptr);
    // The layout of saves up to version 1062: start time, u16 link, u16 serial, class id, payload,
    // 'Q'; its refusal of the factory's event is 107.
    static void MemoryReadOld(CMemStream& stream, std::uint32_t version, CEventBase*& out, std::uint16_t& link,
                              std::uint16_t& serial, CHeldEvents* held = nullptr);

    // The fields of one record in the newest layout, around the slot's event (made by the reader,
    // stored in `event` before its payload is read).
    struct SRecord {
        CEventBase*& event;
        CHeldEvents* held = nullptr;

        template <class V>
        void Fields(V& v)
        {
            std::uint8_t id = event != nullptr ? event->GetClassId() : EMPTY_SLOT;
            if constexpr (V::IS_READER)
                event = nullptr;
            v.U8(id);
            if (id == EMPTY_SLOT)
                return;
            if constexpr (V::IS_READER)
                event = Create(id, 55, held);
            v.U32(event->m_start);
            v.Block(*event);
            v.Marker(MARKER_EVENT, MODULE, 67);
        }
    };
    // The record of saves up to version 1062, which only the reader knows.
    struct SOldRecord {
        CEventBase*& event;
        std::uint16_t& link;
        std::uint16_t& serial;
        CHeldEvents* held = nullptr;

        void Fields(CFieldReader& v)
        {
            event = nullptr;
            std::uint32_t start = 0;
            v.U32(start);
            v.U16(link);
            v.U16(serial);
            std::uint8_t id = EMPTY_SLOT;
            v.U8(id);
            if (id == EMPTY_SLOT)
                return;
            event = Create(id, 107, held);
            event->m_start = start;
            v.Block(*event);
            v.Marker(MARKER_EVENT, MODULE, 102);
        }
    };

    // No payload; a class lists its own in `template <class V> void Fields(V& v)`.
    template <class V>
    void Fields(V& /*v*/)
    {
    }

private:
    // The queue moves the start time on after Work itself, since Work may end the event.
    friend class CEventSystem;

    static CEventBase* Create(std::uint8_t id, std::int32_t failNumber, CHeldEvents* held);

    std::uint32_t m_start = 0;
};

// The form of the test classes without payload.
class CEventWithoutPayload : public CEventBase {
public:
    void MemoryWrite(CMemStream& /*stream*/) const override {}
    void MemoryRead(CMemStream& /*stream*/, std::uint32_t /*version*/) override {}
};

// An event class T: its class id, its factory and its save code, from T's Fields.
template <class T, std::uint8_t ID, class Base = CEventBase>
class TEvent : public Base {
public:
    static constexpr std::uint8_t CLASS_ID = ID;

    using Base::Base;

    std::uint8_t GetClassId() const override { return ID; }
    void MemoryWrite(CMemStream& stream) const override { WriteFields(stream, static_cast<const T&>(*this)); }
    void MemoryRead(CMemStream& stream, std::uint32_t version) override
    {
        ReadFields(stream, version, static_cast<T&>(*this));
    }

    // A new event with its default payload; null when memory is missing.
    static CEventBase* Factory() { return new (std::nothrow) T(); }
};

// The singleton event classes: one process-wide pointer to the instance, cleared by its
// destructor. The first instance made becomes the singleton; a class that sets CREATED_ON_USE
// (the expropriation) has it made only by GetInstance and by the loader, which then loads into
// the singleton when it exists and no slot holds it.
template <class T, std::uint8_t ID, class Base = CEventBase>
class TSingletonEvent : public TEvent<T, ID, Base> {
public:
    static constexpr bool CREATED_ON_USE = false;

    TSingletonEvent()
    {
        if (!T::CREATED_ON_USE && s_instance == nullptr)
            s_instance = this;
    }
    ~TSingletonEvent() override
    {
        if (s_instance == this)
            s_instance = nullptr;
    }

    static T* GetExisting() { return static_cast<T*>(s_instance); }
    // The singleton, made on first use; throws T::CANNOT_CREATE when it cannot be allocated.
    static T& GetInstance()
    {
        if (s_instance == nullptr) {
            T* made = new (std::nothrow) T();
            if (made == nullptr)
                throw NOrvane::CException(0, "%s", T::CANNOT_CREATE);
            s_instance = made;
        }
        return *GetExisting();
    }
    // The loader's factory: null when a slot of the queue holds an event of the class already, so
    // that a block with two of it is refused.
    static CEventBase* Factory()
    {
        if (g_EventSystem.HoldsClass(ID))
            return nullptr;
        if constexpr (T::CREATED_ON_USE) {
            if (s_instance == nullptr)
                s_instance = new (std::nothrow) T();
            return GetExisting();
        } else {
            return new (std::nothrow) T();
        }
    }

private:
    static inline TSingletonEvent* s_instance = nullptr;
};

// The shared payloads: one 32-bit field read as a handle (a value of another handle type becomes
// the field type's empty handle) or as a plain number; and a Work that only ends the event.
template <class H>
class TEventWithHandle : public CEventBase {
public:
    explicit TEventWithHandle(H handle = H()) : m_handle(handle) {}
    H GetHandle() const { return m_handle; }

    template <class V>
    void Fields(V& v)
    {
        v.Handle(m_handle);
    }

protected:
    H m_handle;
};

class CEventWithNumber : public CEventBase {
public:
    explicit CEventWithNumber(std::uint32_t value = 0) : m_value(value) {}
    std::uint32_t GetValue() const { return m_value; }

    template <class V>
    void Fields(V& v)
    {
        v.U32(m_value);
    }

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
