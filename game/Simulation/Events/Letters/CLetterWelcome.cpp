#include "Simulation/Events/Letters/CLetterWelcome.h"

#include "npc/CNPC.h"

using namespace NLetterText;

namespace {

const bool g_registered = RegisterLetterClass<CLetterWelcome>();

}  // namespace

CLetterBase* CLetterWelcome::Create(CLetterHandle handle, const void* data)
{
    const CreateData& d = *static_cast<const CreateData*>(data);
    if (d.type != TYPE_ID)
        Fail("CLetterWelcome::Create : received invalid create data class");
    const CNPC* npc = d.npc.Resolve();
    if (npc == nullptr)
        Fail("CLetterWelcome::Create : received invalid npc handle");
    auto* letter = new CLetterWelcome(handle);
    letter->m_firstName = npc->GetFirstNameId();
    letter->m_lastName = npc->GetLastNameId();
    letter->m_town = npc->GetTown();
    letter->PostFromTown(npc->GetTown(), d.recipient);
    return letter;
}

void CLetterWelcome::GetText(std::u16string& text) const
{
    const std::u16string town = TownName(m_town);
    text = FillText("ID_LETTER_WELCOME_TEXT", {town, town, Name(CNames::KIND_FIRST_NAME, m_firstName),
                                               Name(CNames::KIND_LAST_NAME, m_lastName), town});
}

void CLetterWelcome::GetSubject(std::u16string& subject) const
{
    subject = LoadText("ID_LETTER_WELCOME_SUBJECT");
}

void CLetterWelcome::MemoryWrite(CMemStream& stream) const
{
    CLetterBase::MemoryWrite(stream);
    stream.WriteU8(m_firstName);
    stream.WriteU8(m_lastName);
    stream.WriteHandle(m_town);
}

void CLetterWelcome::MemoryRead(CMemStream& stream, std::uint32_t version)
{
    CLetterBase::MemoryRead(stream, version);
    m_firstName = stream.ReadU8();
    m_lastName = stream.ReadU8();
    m_town = CStadtHandle();
    stream.ReadHandle(m_town);
}
