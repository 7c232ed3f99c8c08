#include "Simulation/Events/Letters/CLetterHandler.h"

#include "Simulation/Events/Letters/LetterCatalogue.h"

#include "Simulation/CHaendler.h"
#include "Simulation/CWelt.h"

#include "OrvaneCore.h"

#include <vector>

namespace {

// Held by a plain pointer: the letters reach the handler while it deletes them, so it must stay
// reachable until the module's exit has emptied it.
CLetterHandler* g_instance = nullptr;

void* ResolveLetter(std::uint32_t value)
{
    return g_instance != nullptr ? g_instance->Get(CObjectHandle(value)) : nullptr;
}

void ExitLetterHandler()
{
    if (g_instance == nullptr)
        return;
    g_instance->DeleteAll();
    delete g_instance;
    g_instance = nullptr;
}

[[maybe_unused]] const bool s_registered = [] {
    RegisterHandleResolver(CLetterHandle::TYPE_ID, &ResolveLetter);
    return NOrvane::RegisterDelayedInitialization(nullptr, &ExitLetterHandler, "LetterHandler:Application");
}();

}  // namespace

CLetterHandler& GetLetterHandler()
{
    if (g_instance == nullptr) {
        g_instance = new CLetterHandler;
        RegisterLetterCatalogue(*g_instance);
    }
    return *g_instance;
}

void CLetterHandler::DeleteAll()
{
    while (!m_chronicle.empty()) {
        const CLetterHandle entry = m_chronicle.front();
        m_chronicle.pop_front();
        Delete(entry);
    }
    Clear();
}

CLetterHandler::~CLetterHandler()
{
    DeleteAll();
}

CLetterBase* CLetterHandler::CreateLetter(const void* createData)
{
    return Get(CreateElement(createData));
}

void CLetterHandler::Clear()
{
    THandler::Clear();
    m_chronicle.clear();
}

bool CLetterHandler::IsInChronicle(CLetterHandle handle) const
{
    for (const CLetterHandle& entry : m_chronicle)
        if (entry == handle)
            return true;
    return false;
}

bool CLetterHandler::RemoveFromChronicle(CLetterHandle handle)
{
    for (auto it = m_chronicle.begin(); it != m_chronicle.end(); ++it) {
        if (*it == handle) {
            m_chronicle.erase(it);
            return true;
        }
    }
    return false;
}

void CLetterHandler::OnTrader(CHaendlerHandle trader)
{
    const CHaendler* object = trader.Resolve();
    if (object == nullptr)
        return;
    // Deleting a letter takes it out of the list, so walk a copy.
    std::vector<CLetterHandle> letters;
    for (CObjectHandle h : object->GetLetters())
        letters.push_back(CLetterHandle(h));
    const std::uint64_t now = g_Welt.GetTime();
    for (const CLetterHandle& h : letters) {
        const CLetterBase* letter = Get(h);
        if (letter != nullptr && letter->GetCategory() == LETTER_CATEGORY_LETTER &&
            std::uint64_t(letter->GetDate()) + CLetterBase::LETTER_LIFETIME < now)
            Delete(h);
    }
}

void CLetterHandler::UpdateDaily()
{
    const std::uint64_t now = g_Welt.GetTime();
    for (auto it = m_chronicle.begin(); it != m_chronicle.end();) {
        const CLetterHandle entry = *it;
        ++it;
        const CLetterBase* object = Get(entry);
        if (object != nullptr && now > std::uint64_t(object->GetDate()) + CLetterBase::CHRONICLE_LIFETIME)
            Delete(entry);
    }
}

void CLetterHandler::DeleteChroniclesExcept(std::uint32_t keptType)
{
    for (auto it = m_chronicle.begin(); it != m_chronicle.end();) {
        const CLetterHandle entry = *it;
        ++it;
        const CLetterBase* object = Get(entry);
        if (object != nullptr && object->GetTypeId() != keptType)
            Delete(entry);
    }
}

void CLetterHandler::MemoryWrite(CMemStream& stream) const
{
    THandler::MemoryWrite(stream);
    stream.WriteS32(std::int32_t(m_chronicle.size()));
    for (const CLetterHandle& entry : m_chronicle)
        stream.WriteHandle(entry);
}

void CLetterHandler::MemoryRead(CMemStream& stream, std::uint32_t version)
{
    Clear();
    try {
        ReadBlock(stream, version);
    } catch (...) {
        Clear();
        throw;
    }
}

void CLetterHandler::ReadBlock(CMemStream& stream, std::uint32_t version)
{
    // The free-slot stack, read ahead: with the live objects it must name exactly the slots
    // below their joint number, or a later creation would take a slot that holds an object.
    CMemStream ahead = stream;
    ahead.ReadU16();
    const std::uint16_t liveCount = ahead.ReadU16();
    ahead.ReadU16();
    ahead.ReadU16();
    const std::uint16_t freeCount = ahead.ReadU16();
    ahead.CheckRead(std::uint32_t(freeCount) * 2);
    const std::uint32_t taken = std::uint32_t(liveCount) + freeCount;
    for (std::uint32_t i = 0; i < freeCount; ++i)
        if (ahead.ReadU16() >= taken)
            throw CLoadExeption(MODULE, BAD_FREE_SLOTS);

    THandler::MemoryRead(stream, version);
    for (const CLetterBase* object = GetFirst(); object != nullptr; object = GetNext(object))
        if (object->GetHandle().GetSlotIndex() >= taken)
            throw CLoadExeption(MODULE, BAD_FREE_SLOTS);

    if (version <= 1007)
        return;
    const std::int32_t count = stream.ReadS32();
    if (count <= 0)
        return;
    if (std::uint64_t(count) * 4 > stream.GetRemaining())
        throw CLoadExeption(MODULE, BAD_CHRONICLE_COUNT);
    for (std::int32_t i = 0; i < count; ++i) {
        CLetterHandle entry;
        stream.ReadHandle(entry);
        m_chronicle.push_back(entry);
    }
}
