#include "Simulation/Events/CEventBase.h"

#include "Simulation/Events/CEventSystem.h"
#include "Simulation/Events/Letters/CLetterHandler.h"

#include "OrvaneException.h"
#include "OrvaneLogging.h"

namespace {

// Constant-initialised; the first registration clears it, so registrations may come from static
// initialisers in any order.
CEventBase::Factory g_classTable[CEventBase::CLASS_COUNT];
bool g_classTableCleared = false;

}  // namespace

void CEventBase::Start(CEventHandle& out, std::uint32_t startTime)
{
    m_start = startTime;
    g_EventSystem.AddElement(out, this);
}

std::uint32_t CEventBase::RunWork()
{
    const std::uint32_t delay = Work();
    m_start += delay;
    return delay;
}

std::uint8_t CEventBase::RegisterClassId(std::uint8_t id, Factory factory)
{
    if (!g_classTableCleared) {
        for (Factory& f : g_classTable)
            f = nullptr;
        g_classTableCleared = true;
    }
    if (id >= CLASS_COUNT)
        throw NOrvane::CException(0, "CEventBase: Invalid Class Id");
    if (g_classTable[id] != nullptr)
        throw NOrvane::CException(0, "CEventBase: Class Id declared twice");
    g_classTable[id] = factory;
    return id;
}

CEventBase::Factory CEventBase::GetFactory(std::uint8_t id)
{
    return id < CLASS_COUNT ? g_classTable[id] : nullptr;
}

CEventBase* CEventBase::Create(std::uint8_t id, std::int32_t failNumber)
{
    const Factory factory = GetFactory(id);
    CEventBase* event = factory != nullptr ? factory() : nullptr;
    if (event == nullptr)
        throw CLoadExeption(MODULE, failNumber);
    return event;
}

void CEventBase::WriteRecord(CMemStream& stream, const CEventBase* event)
{
    if (event == nullptr) {
        stream.WriteU8(EMPTY_SLOT);
        return;
    }
    stream.WriteU8(event->GetClassId());
    stream.WriteU32(event->m_start);
    event->MemoryWrite(stream);
    stream.WriteU8(MARKER_EVENT);
}

void CEventBase::MemoryRead(CMemStream& stream, std::uint32_t version, CEventBase*& out)
{
    out = nullptr;
    const std::uint8_t id = stream.ReadU8();
    if (id == EMPTY_SLOT)
        return;
    out = Create(id, 55);
    out->m_start = stream.ReadU32();
    out->MemoryRead(stream, version);
    stream.ReadMarker(MARKER_EVENT, MODULE, 67);
}

void CEventBase::MemoryReadOld(CMemStream& stream, std::uint32_t version, CEventBase*& out,
                               std::uint16_t& link, std::uint16_t& serial)
{
    out = nullptr;
    const std::uint32_t start = stream.ReadU32();
    link = stream.ReadU16();
    serial = stream.ReadU16();
    const std::uint8_t id = stream.ReadU8();
    if (id == EMPTY_SLOT)
        return;
    out = Create(id, 107);
    out->m_start = start;
    out->MemoryRead(stream, version);
    stream.ReadMarker(MARKER_EVENT, MODULE, 102);
}

void WriteEventString(CMemStream& stream, const std::string& text)
{
    stream.Write(text.c_str(), std::uint32_t(text.size() + 1));
}

std::string ReadEventString(CMemStream& stream)
{
    std::string text;
    for (;;) {
        const char c = char(stream.ReadU8());
        if (c == 0)
            return text;
        text.push_back(c);
    }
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
    if (letters.IsRegistered(*static_cast<const std::uint32_t*>(createData)))
        letters.CreateLetter(createData);
}

bool DestroyEvent(CEventBase* event)
{
    if (event == nullptr)
        return true;
    CEventIterator it;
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
