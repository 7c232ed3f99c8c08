#include "Simulation/Events/Letters/CLetterWifeLeave.h"

#include "Simulation/Towns/CStadt.h"
#include "npc/CNPC.h"

using namespace NLetterText;

namespace {

const bool g_registered = RegisterLetterClass<CLetterWifeLeave>();

}  // namespace

CLetterBase* CLetterWifeLeave::Create(CLetterHandle handle, const void* data)
{
    const CreateData& d = *static_cast<const CreateData*>(data);
    const CNPC* wife = GetPlayerHandle()->GetWife().operator->();
    const CStadt* town = wife->GetTown().operator->();
    auto* letter = new CLetterWifeLeave(handle);
    letter->m_wifeName = wife->GetFirstNameId();
    letter->m_nation = town->GetNation();
    letter->m_variant = d.variant;
    letter->PostFromTown(town->GetHandle(), GetPlayerHandle());
    return letter;
}

void CLetterWifeLeave::GetText(std::u16string& text) const
{
    const CHaendler* player = GetPlayerHandle().Resolve();
    const std::u16string playerName = Name(CNames::KIND_FIRST_NAME, player != nullptr ? player->GetFirstNameId() : 255);
    text = FillText(m_variant != 0 ? "ID_LETTER_WIFE_LEAVE_TEXT_01" : "ID_LETTER_WIFE_LEAVE_TEXT_00",
                    {playerName, NationName(m_nation), Name(CNames::KIND_FIRST_NAME, m_wifeName)});
}

void CLetterWifeLeave::GetSubject(std::u16string& subject) const
{
    subject = LoadText("ID_LETTER_WIFE_LEAVE_HDR");
}

void CLetterWifeLeave::MemoryWrite(CMemStream& stream) const
{
    CLetterBase::MemoryWrite(stream);
    stream.WriteU8(m_nation);
    stream.WriteU8(m_wifeName);
    stream.WriteU8(m_variant);
}

void CLetterWifeLeave::MemoryRead(CMemStream& stream, std::uint32_t version)
{
    CLetterBase::MemoryRead(stream, version);
    m_nation = stream.ReadU8();
    m_wifeName = stream.ReadU8();
    m_variant = version >= 1060 ? stream.ReadU8() : 0;
}
