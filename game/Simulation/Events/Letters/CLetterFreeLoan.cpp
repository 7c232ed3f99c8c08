#include "Simulation/Events/Letters/CLetterFreeLoan.h"

#include "Simulation/Towns/CStadt.h"

using namespace NLetterText;

namespace {

const bool g_registered = RegisterLetterClass<CLetterFreeLoan>();

}  // namespace

CLetterBase* CLetterFreeLoan::Create(CLetterHandle handle, const void* data)
{
    const CreateData& d = *static_cast<const CreateData*>(data);
    auto* letter = new CLetterFreeLoan(handle);
    letter->m_town = d.town;
    letter->m_firstText = d.firstText;
    letter->PostFromTown(d.town, d.recipient);
    return letter;
}

void CLetterFreeLoan::GetText(std::u16string& text) const
{
    const std::u16string town = TownName(m_town);
    const std::u16string body = m_firstText != 0 ? LoadText("ID_LETTER_FREE_LOAN_TEXT0")
                                                 : FillText("ID_LETTER_FREE_LOAN_TEXT1", {town});
    const CStadt* object = m_town.Resolve();
    const bool flag = object != nullptr && (object->GetFlags() & 1) != 0;
    text = body + u" " + FillText(flag ? "ID_LETTER_FREE_LOAN_SIGN0" : "ID_LETTER_FREE_LOAN_SIGN1", {town});
}

void CLetterFreeLoan::GetSubject(std::u16string& subject) const
{
    subject = LoadText("ID_LETTER_FREE_LOAN_SUBJECT");
}

void CLetterFreeLoan::MemoryWrite(CMemStream& stream) const
{
    CLetterBase::MemoryWrite(stream);
    stream.WriteHandle(m_town);
    stream.WriteU8(m_firstText);
}

void CLetterFreeLoan::MemoryRead(CMemStream& stream, std::uint32_t version)
{
    CLetterBase::MemoryRead(stream, version);
    m_town = CStadtHandle();
    stream.ReadHandle(m_town);
    m_firstText = stream.ReadU8();
}
