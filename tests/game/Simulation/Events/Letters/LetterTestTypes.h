// Letter classes for the tests of the letter frame: one per category, each with one field of its
// own behind the common record, registered under ids that no game class uses.
#pragma once

#include "Simulation/Events/Letters/CLetterHandler.h"

#include <cstdint>
#include <string>

namespace NLetterTest {

enum : std::uint32_t {
    TYPE_LETTER = 1001,
    TYPE_MAP = 1002,
    TYPE_ORDER = 1003,
    TYPE_CHRONICLE = 1004,
};

// CreateLetter is handed only the address of this block, so typeId is what tells it which class to
// make. Create then casts the same address back to this struct.
struct SCreateData {
    std::uint32_t typeId;
    std::uint32_t value;
};

// Type id and category are template arguments, so each alias is a class of its own with its own
// Create, as the registration by type needs.
template <std::uint32_t TYPE, std::uint32_t CATEGORY>
class CTestLetter : public CLetterBase {
public:
    // With value left out a letter can be built from its handle alone and holds 0 until MemoryRead
    // fills it.
    explicit CTestLetter(CLetterHandle own, std::uint32_t value = 0) : CLetterBase(own, TYPE), m_value(value) {}

    void GetText(std::u16string& text) const override { text = u"text"; }
    void GetSubject(std::u16string& subject) const override { subject = u"subject"; }
    std::uint32_t GetCategory() const override { return CATEGORY; }
    std::uint32_t GetVariant() const override { return 1; }
    // The common record goes first and the 4 bytes of the value follow. MemoryRead has to keep the
    // same order.
    void MemoryWrite(CMemStream& stream) const override
    {
        CLetterBase::MemoryWrite(stream);
        stream.WriteU32(m_value);
    }
    void MemoryRead(CMemStream& stream, std::uint32_t version) override
    {
        // The version matters to the common part alone; the value is read the same way for any
        // version.
        CLetterBase::MemoryRead(stream, version);
        m_value = stream.ReadU32();
    }
    std::uint32_t GetValue() const { return m_value; }

    // The data must point to an SCreateData, as the cast cannot check it. The value is copied, so
    // the block may be gone afterwards.
    static CLetterBase* Create(CLetterHandle handle, const void* data)
    {
        return new CTestLetter(handle, static_cast<const SCreateData*>(data)->value);
    }

private:
    std::uint32_t m_value;
};

using CLetter = CTestLetter<TYPE_LETTER, LETTER_CATEGORY_LETTER>;
using CMap = CTestLetter<TYPE_MAP, LETTER_CATEGORY_MAP>;
using COrder = CTestLetter<TYPE_ORDER, LETTER_CATEGORY_ORDER>;
using CChronicle = CTestLetter<TYPE_CHRONICLE, LETTER_CATEGORY_CHRONICLE>;

template <class T>
void RegisterOne(std::uint32_t typeId)
{
    // The handler is global and keeps its types between tests, while ResetWorld registers again on
    // each call; the check makes repeated calls harmless.
    if (!GetLetterHandler().IsRegistered(typeId))
        GetLetterHandler().RegisterType(typeId, &T::Create, &CLetterHandler::LoadLetter<T>);
}

inline void RegisterTypes()
{
    RegisterOne<CLetter>(TYPE_LETTER);
    RegisterOne<CMap>(TYPE_MAP);
    RegisterOne<COrder>(TYPE_ORDER);
    RegisterOne<CChronicle>(TYPE_CHRONICLE);
}

inline CLetterBase* Make(std::uint32_t typeId, std::uint32_t value = 0)
{
    // Lives on the stack just long enough for the call, which is enough because Create copies the
    // value.
    const SCreateData data{typeId, value};
    return GetLetterHandler().CreateLetter(&data);
}

}  // namespace NLetterTest

#include "Simulation/CHaendler.h"
#include "Simulation/CWelt.h"
#include "Synchronisation/CGameFlow.h"
#include "screens/logbook/CLogbookMessagesPage.h"
#include "services/CSfxManager.h"

#include <vector>

namespace NLetterTest {

// Empties the letters, the traders and the bell, and sets the world time.
inline void ResetWorld(std::uint32_t time)
{
    RegisterTypes();
    GetLetterHandler().Clear();
    g_Traders.Clear();
    g_Welt.SetTime(time);
    g_GameFlow.preRunning = false;
    CLogbookMessagesPage::SetBellOn(false);
    GetSfxManager().ClearRequestedRows();
}

// Returns the handle, not the pointer. It stops being usable once ResetWorld clears the traders.
inline CHaendlerHandle MakeTrader(std::uint8_t first = 1, std::uint8_t last = 2)
{
    const CHaendlerHandle h = g_Traders.Alloc();
    g_Traders.Get(h)->SetNameIds(first, last);
    return h;
}

// Handles as plain numbers in list order, so a test can compare the whole list at once. The trader
// must exist.
inline std::vector<std::uint32_t> LetterValues(CHaendlerHandle trader)
{
    std::vector<std::uint32_t> out;
    for (CObjectHandle h : g_Traders.Get(trader)->GetLetters())
        out.push_back(h.GetValue());
    return out;
}

inline std::vector<std::uint32_t> ChronicleValues()
{
    std::vector<std::uint32_t> out;
    for (const CLetterHandle& h : GetLetterHandler().GetChronicleList())
        out.push_back(h.GetValue());
    return out;
}

}  // namespace NLetterTest
