/*
 * Turns a viceroy's order into a letter sent from the viceroy's town to the player, and later adds
 * the outcome to its text. The order has to be closed before MarkAchieved has an effect; one
 * closed without it reads as failed.
 */
#include "Simulation/Events/Letters/CLetterAnnexationOrder.h"

#include "Simulation/Towns/CNPC.h"
#include "Simulation/Towns/CStadt.h"

using namespace NLetterText;

namespace {

constexpr std::uint32_t NPC_VICEROY = 2;

}  // namespace

bool CLetterAnnexationOrder::Fill(const CreateData& d)
{
    const CNPC* viceroy = d.viceroy.Resolve();
    if (viceroy == nullptr || viceroy->GetType() != NPC_VICEROY)
        return false;
    // The viceroy serves the nation of the town it sits in.
    const CStadt* seat = viceroy->GetTown().Resolve();
    // The nation is stored, so a later change of the town's owner does not alter the letter. 255
    // stands for no nation when the town does not resolve.
    m_issuingNation = seat != nullptr ? seat->GetNation() : 255;
    m_targetNation = d.targetNation;
    m_deadline = d.deadline;
    m_variant = d.variant;
    PostFromTown(viceroy->GetTown(), GetPlayerHandle());
    return true;
}

void CLetterAnnexationOrder::MarkAchieved()
{
    if (IsClosed())
        m_achieved = 1;
}

void CLetterAnnexationOrder::GetText(std::u16string& text) const
{
    // Variant 0 takes text 01, and other values take text 00.
    text = FillText(m_variant != 0 ? "ID_LETTER_ANNEX_ORDER_00" : "ID_LETTER_ANNEX_ORDER_01",
                    {NationName(m_issuingNation), DateText(PackedDate(m_deadline)), NationName(m_targetNation)});
    if (IsClosed())
        text += LoadText(m_achieved != 0 ? "ID_MISSION_ACHIEVED" : "ID_MISSION_FAILED");
}

void CLetterAnnexationOrder::GetSubject(std::u16string& subject) const
{
    subject = LoadText("ID_LETTER_ANNEX_ORDER_HDR");
}
