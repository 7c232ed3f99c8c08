/*
 * Owns the one letter handler and its registration with the handle system, and carries out
 * deletion, expiry and saving. GetLetterHandler fills the type registry on first use, and creating
 * or loading letters relies on it. Deleting a letter also takes its handle out of the list it
 * stands in, so the loops that delete secure their position first. Loading checks the free slots
 * before it builds objects.
 */
#include "Simulation/Events/Letters/CLetterHandler.h"

#include "Simulation/Events/Letters/LetterCatalogue.h"

#include "Simulation/CHaendler.h"
#include "Simulation/CWelt.h"
#include "Simulation/Templates/SaveFields.h"

#include "OrvaneCore.h"

#include <vector>

namespace {

// Held by a plain pointer: the letters reach the handler while it deletes them, so it must stay
// reachable until the module's exit has emptied it.
CLetterHandler* g_instance = nullptr;

// Gives null before the handler exists instead of creating it just for a lookup.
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
        // Needed before the first create or load, which find a letter's class by its type id.
        RegisterLetterCatalogue(*g_instance);
    }
    return *g_instance;
}

void CLetterHandler::DeleteAll()
{
    while (!m_chronicle.empty()) {
        const CLetterHandle entry = m_chronicle.front();
        // The handle leaves the list before its letter is deleted, so each turn shortens the list
        // even if the handle no longer resolves.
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
        // The sum is made in 64 bits so that it cannot wrap. A letter whose age equals the
        // lifetime is still kept and goes one time unit later.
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
        // Step on before deleting: the letter's own list node is erased with it, which would
        // invalidate an iterator still on it, while iterators to other nodes stay valid.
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

namespace {

// The free-slot stack, read ahead of the slot table: with the live objects it must name exactly
// the slots below their joint number, or a later creation would take a slot that holds an
// object. Returns that number.
std::uint32_t SlotsTaken(const CMemStream& stream)
{
    // Reading from a copy leaves the caller's position at the start of the block.
    CMemStream ahead = stream;
    ahead.ReadU16();
    const std::uint16_t liveCount = ahead.ReadU16();
    ahead.ReadU16();
    ahead.ReadU16();
    const std::uint16_t freeCount = ahead.ReadU16();
    // Makes sure the whole stack is present, two bytes a slot, before the loop reads it.
    ahead.CheckRead(std::uint32_t(freeCount) * 2);
    // With 3 live letters and 2 free slots the number is 5, so a free slot 4 passes and 5 throws.
    const std::uint32_t taken = std::uint32_t(liveCount) + freeCount;
    for (std::uint32_t i = 0; i < freeCount; ++i)
        if (ahead.ReadU16() >= taken)
            throw CLoadExeption(CLetterHandler::MODULE, CLetterHandler::BAD_FREE_SLOTS);
    return taken;
}

}  // namespace

// The slot table with every letter's record, then (from 1008 on) the chronicle's handles.
template <class V>
void CLetterHandler::Fields(V& v)
{
    if constexpr (V::IS_READER) {
        const std::uint32_t taken = SlotsTaken(v.GetStream());
        v.Block(static_cast<THandler&>(*this));
        // The live letters are held to the same limit: with 5 slots taken, one in slot 5 or above
        // is refused.
        for (const CLetterBase* object = GetFirst(); object != nullptr; object = GetNext(object))
            v.Check(object->GetHandle().GetSlotIndex() < taken, MODULE, BAD_FREE_SLOTS);
    } else {
        v.Block(static_cast<THandler&>(*this));
    }
    // Older saves carry no chronicle, and the list stays empty because MemoryRead cleared it.
    if (v.GetVersion() <= 1007)
        return;
    std::int32_t count = std::int32_t(m_chronicle.size());
    v.S32(count);
    if (count <= 0)
        return;
    // Four bytes a handle, so 5 entries need 20 bytes; tested before the list is built from a
    // count taken from the save.
    v.Room(std::uint64_t(count) * 4, MODULE, BAD_CHRONICLE_COUNT);
    v.List(m_chronicle, std::uint64_t(count), [&v](CLetterHandle& entry) { v.Handle(entry); });
}

void CLetterHandler::MemoryWrite(CMemStream& stream) const
{
    WriteFields(stream, *this);
}

void CLetterHandler::MemoryRead(CMemStream& stream, std::uint32_t version)
{
    Clear();
    try {
        ReadFields(stream, version, *this);
    } catch (...) {
        Clear();
        throw;
    }
}
