#include "Simulation/Events/Letters/CLetterRats.h"

using namespace NLetterText;

namespace {

const bool g_registered = RegisterLetterClass<CLetterRats>();

}  // namespace

CLetterBase* CLetterRats::Create(CLetterHandle handle, const void* data)
{
    const CreateData& d = *static_cast<const CreateData*>(data);
    if (d.type != TYPE_ID)
        Fail("CLetterRats::Create : received invalid create data class");
    auto* letter = new CLetterRats(handle);
    std::memcpy(letter->m_amounts, d.amounts, sizeof letter->m_amounts);
    letter->PostFromTown(d.town, GetPlayerHandle());
    return letter;
}

void CLetterRats::GetText(std::u16string& text) const
{
    text = LoadText("ID_LETTER_RATS");
    unsigned listed = 0;
    for (unsigned i = 0; i < 4; ++i) {
        if (m_amounts[i] < 1)
            continue;
        text += u"<t>" + Name(CNames::KIND_GOOD, GOODS[i]) + u"<t>" + Barrels(m_amounts[i]);
        if (++listed % 2 == 0)
            text += u"<n>";
    }
}

void CLetterRats::GetSubject(std::u16string& subject) const
{
    subject = LoadText("ID_LETTER_RATS_HDR");
}

void CLetterRats::MemoryWrite(CMemStream& stream) const
{
    CLetterBase::MemoryWrite(stream);
    for (std::int16_t amount : m_amounts)
        stream.WriteS16(amount);
}

void CLetterRats::MemoryRead(CMemStream& stream, std::uint32_t version)
{
    CLetterBase::MemoryRead(stream, version);
    for (std::int16_t& amount : m_amounts)
        amount = stream.ReadS16();
}
