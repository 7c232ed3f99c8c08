/*
 * Stores the wedding's details at creation, takes one outcome later through SetOutcome, and adds
 * that outcome to the text whenever it is built.
 */
#include "Simulation/Events/Letters/CLetterWedding.h"

#include "Simulation/Towns/CNPC.h"
#include "Simulation/Towns/CStadt.h"

using namespace NLetterText;

namespace {

constexpr std::uint32_t NPC_WIFE = 9;

}  // namespace

void CLetterWedding::Fill(const CreateData& d)
{
    const CNPC* bride = d.town->FindNPCOfType(NPC_WIFE);
    const std::uint8_t brideName = (bride != nullptr ? bride->GetHandle() : CNPCHandle())->GetFirstNameId();
    m_brideName = brideName;
    m_town = d.town;
    m_value = d.value;
    m_date = d.date;
    PostFromTown(d.town, GetPlayerHandle());
}

// The first outcome other than open stays: after OUTCOME_ACHIEVED, a call with OUTCOME_FAILED
// changes nothing. The letter is closed on each call, even when the outcome was already set.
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
    text = FillText("ID_LETTER_WEDDING_TEXT", {DateText(PackedDate(m_date)), barrels,
                                               Name(CNames::KIND_FIRST_NAME, m_brideName), TownName(m_town)});
    // The outcome is added after the order's own text; an open one adds nothing.
    if (m_outcome == OUTCOME_ACHIEVED)
        text += LoadText("ID_MISSION_ACHIEVED");
    else if (m_outcome == OUTCOME_FAILED)
        text += LoadText("ID_MISSION_FAILED");
}

void CLetterWedding::GetSubject(std::u16string& subject) const
{
    subject = LoadText("ID_LETTER_WEDDING_HDR");
}
