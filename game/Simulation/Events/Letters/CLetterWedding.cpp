#include "Simulation/Events/Letters/CLetterWedding.h"

#include "Simulation/Towns/CStadt.h"
#include "npc/CNPC.h"

using namespace NLetterText;

namespace {

const bool g_registered = RegisterLetterClass<CLetterWedding>();

constexpr std::uint32_t NPC_WIFE = 9;

}  // namespace

CLetterBase* CLetterWedding::Create(CLetterHandle handle, const void* data)
{
    const CreateData& d = *static_cast<const CreateData*>(data);
    const CNPC* bride = d.town->FindNPCOfType(NPC_WIFE);
    const std::uint8_t brideName = (bride != nullptr ? bride->GetHandle() : CNPCHandle())->GetFirstNameId();
    auto* letter = new CLetterWedding(handle);
    letter->m_brideName = brideName;
    letter->m_town = d.town;
    letter->m_value = d.value;
    letter->m_date = d.date;
    letter->PostFromTown(d.town, GetPlayerHandle());
    return letter;
}

void CLetterWedding::SetOutcome(std::uint8_t outcome)
{
    if (m_outcome == OUTCOME_OPEN)
        m_outcome = outcome;
    SetClosed(true);
}

void CLetterWedding::GetText(std::u16string& text) const
{
    std::u16string barrels;
    FormatBarrelsInline(barrels, m_value);
    text = FillText("ID_LETTER_WEDDING_TEXT",
                    {DateText(PackedDate(m_date)), barrels, Name(CNames::KIND_FIRST_NAME, m_brideName), TownName(m_town)});
    if (m_outcome == OUTCOME_ACHIEVED)
        text += LoadText("ID_MISSION_ACHIEVED");
    else if (m_outcome == OUTCOME_FAILED)
        text += LoadText("ID_MISSION_FAILED");
}

void CLetterWedding::GetSubject(std::u16string& subject) const
{
    subject = LoadText("ID_LETTER_WEDDING_HDR");
}

void CLetterWedding::MemoryWrite(CMemStream& stream) const
{
    CLetterBase::MemoryWrite(stream);
    stream.WriteU8(m_brideName);
    stream.WriteU8(m_value);
    stream.WriteU32(m_date);
    stream.WriteU8(m_outcome);
    stream.WriteHandle(m_town);
}

void CLetterWedding::MemoryRead(CMemStream& stream, std::uint32_t version)
{
    CLetterBase::MemoryRead(stream, version);
    m_brideName = stream.ReadU8();
    m_value = stream.ReadU8();
    m_date = stream.ReadU32();
    m_outcome = stream.ReadU8();
    m_town = CStadtHandle();
    stream.ReadHandle(m_town);
}
