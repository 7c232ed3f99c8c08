#include "Simulation/Events/Letters/CLetterAnnexationOrder.h"

#include "Simulation/Towns/CStadt.h"
#include "npc/CNPC.h"

using namespace NLetterText;

namespace {

const bool g_registered = RegisterLetterClass<CLetterAnnexationOrder>();

constexpr std::uint32_t NPC_VICEROY = 2;

}  // namespace

CLetterBase* CLetterAnnexationOrder::Create(CLetterHandle handle, const void* data)
{
    const CreateData& d = *static_cast<const CreateData*>(data);
    if (d.type != TYPE_ID)
        Fail("CLetterAnnexationOrder::Create : received invalid create data class");
    const CNPC* viceroy = d.viceroy.Resolve();
    if (viceroy == nullptr || viceroy->GetType() != NPC_VICEROY)
        return nullptr;
    auto* letter = new CLetterAnnexationOrder(handle);
    // The viceroy serves the nation of the town it sits in.
    const CStadt* seat = viceroy->GetTown().Resolve();
    letter->m_issuingNation = seat != nullptr ? seat->GetNation() : 255;
    letter->m_targetNation = d.targetNation;
    letter->m_deadline = d.deadline;
    letter->m_variant = d.variant;
    letter->PostFromTown(viceroy->GetTown(), GetPlayerHandle());
    return letter;
}

void CLetterAnnexationOrder::MarkAchieved()
{
    if (IsClosed())
        m_achieved = 1;
}

void CLetterAnnexationOrder::GetText(std::u16string& text) const
{
    text = FillText(m_variant != 0 ? "ID_LETTER_ANNEX_ORDER_00" : "ID_LETTER_ANNEX_ORDER_01",
                    {NationName(m_issuingNation), DateText(PackedDate(m_deadline)), NationName(m_targetNation)});
    if (IsClosed())
        text += LoadText(m_achieved != 0 ? "ID_MISSION_ACHIEVED" : "ID_MISSION_FAILED");
}

void CLetterAnnexationOrder::GetSubject(std::u16string& subject) const
{
    subject = LoadText("ID_LETTER_ANNEX_ORDER_HDR");
}

void CLetterAnnexationOrder::MemoryWrite(CMemStream& stream) const
{
    CLetterBase::MemoryWrite(stream);
    stream.WriteU8(m_issuingNation);
    stream.WriteU8(m_targetNation);
    stream.WriteU32(m_deadline);
    stream.WriteU8(m_achieved);
    stream.WriteU8(m_variant);
}

void CLetterAnnexationOrder::MemoryRead(CMemStream& stream, std::uint32_t version)
{
    CLetterBase::MemoryRead(stream, version);
    m_issuingNation = stream.ReadU8();
    m_targetNation = stream.ReadU8();
    m_deadline = stream.ReadU32();
    m_achieved = stream.ReadU8();
    m_variant = stream.ReadU8();
}
