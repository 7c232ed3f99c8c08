/*
 * Keeps the table that turns a saved class id into an event object, and the shared steps for
 * starting, running, saving, loading and destroying events. Records pass through SRecord or
 * SOldRecord, whose readers call Create, which takes the factory from the table. Started events go
 * to g_EventSystem, whose order follows m_start, so the start time is set before the event is
 * handed over.
 */
#include "Simulation/Events/CEventBase.h"

#include "Simulation/Events/CEventSystem.h"
#include "Simulation/Events/EventCatalogue.h"
#include "Simulation/Events/Letters/CLetterHandler.h"

#include "OrvaneException.h"
#include "OrvaneLogging.h"

namespace {

// The class table, filled from the catalogue when it is first used, so that registrations from
// static initialisers (the tests' classes) may come in any order.
struct SClassTable {
    CEventBase::Factory factories[CEventBase::CLASS_COUNT] = {};

    SClassTable()
    {
        for (const SEventClass& entry : EventCatalogue())
            Add(entry.id, entry.factory);
    }
    void Add(std::uint8_t id, CEventBase::Factory factory)
    {
        if (id >= CEventBase::CLASS_COUNT)
            throw NOrvane::CException(0, "CEventBase: Invalid Class Id");
        // A null entry marks a free id; a second registration throws instead of replacing the
        // first factory.
        if (factories[id] != nullptr)
            throw NOrvane::CException(0, "CEventBase: Class Id declared twice");
        factories[id] = factory;
    }
};

SClassTable& ClassTable()
{
    static SClassTable table;
    return table;
}

}  // namespace

void CEventBase::Start(CEventHandle& out, std::uint32_t startTime)
{
    m_start = startTime;
    g_EventSystem.AddElement(out, this);
}

std::uint32_t CEventBase::RunWork()
{
    const std::uint32_t delay = Work();
    // Added after Work, which therefore still sees the old start time: start 1000 and delay 256
    // give 1256. The event must still exist when Work returns.
    m_start += delay;
    return delay;
}

std::uint8_t CEventBase::RegisterClassId(std::uint8_t id, Factory factory)
{
    ClassTable().Add(id, factory);
    return id;
}

CEventBase::Factory CEventBase::GetFactory(std::uint8_t id)
{
    return id < CLASS_COUNT ? ClassTable().factories[id] : nullptr;
}

CEventBase* CEventBase::Create(std::uint8_t id, std::int32_t failNumber, CHeldEvents* held)
{
    const Factory factory = GetFactory(id);
    CEventBase* event = factory != nullptr ? factory() : nullptr;
    // A singleton's factory can return an object that another slot already holds; insert then
    // gives false. The refused object is not deleted here, because that slot still points to it.
    if (event == nullptr || (held != nullptr && !held->insert(event).second))
        throw CLoadExeption(MODULE, failNumber);
    return event;
}

void CEventBase::WriteRecord(CMemStream& stream, const CEventBase* event)
{
    // SRecord needs a changeable pointer for its reader; the writing pass never assigns it.
    CEventBase* slot = const_cast<CEventBase*>(event);
    WriteFields(stream, SRecord{slot});
}

void CEventBase::MemoryRead(CMemStream& stream, std::uint32_t version, CEventBase*& out, CHeldEvents* held)
{
    SRecord record{out, held};
    ReadFields(stream, version, record);
}

void CEventBase::MemoryReadOld(CMemStream& stream, std::uint32_t version, CEventBase*& out, std::uint16_t& link,
                               std::uint16_t& serial, CHeldEvents* held)
{
    // Link and serial are filled even when the slot proves empty.
    SOldRecord record{out, link, serial, held};
    ReadFields(stream, version, record);
}

bool RunReported(void (*step)(void*), void* context)
{
    try {
        step(context);
        return true;
    } catch (const NOrvane::CException& error) {
        NOrvane::Log().Write(1, (error.ReportText() + "\n").c_str());
        return false;
    }
}

void FileLetter(const void* createData)
{
    CLetterHandler& letters = GetLetterHandler();
    // The create data must begin with the 32-bit letter type; an unregistered type is dropped
    // silently.
    if (letters.IsRegistered(*static_cast<const std::uint32_t*>(createData)))
        letters.CreateLetter(createData);
}

bool DestroyEvent(CEventBase* event)
{
    if (event == nullptr)
        return true;
    CEventIterator it;
    // Removal needs a handle, so the events of this class are searched for the same address.
    it.Reset(event->GetClassId());
    while (CEventBase* e = it.Next()) {
        if (e != event)
            continue;
        CEventBase* out = nullptr;
        g_EventSystem.RemoveElement(it.GetHandle(), out);
        if (out == nullptr)
            return false;
        break;
    }
    delete event;
    return true;
}
