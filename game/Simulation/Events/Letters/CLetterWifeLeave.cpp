/*
 * Copies the wife's name id and her town's nation at creation, and looks up the player's name only
 * when the text is built.
 */
#include "Simulation/Events/Letters/CLetterWifeLeave.h"

#include "Simulation/Towns/CNPC.h"
#include "Simulation/Towns/CStadt.h"

using namespace NLetterText;

void CLetterWifeLeave::Fill(const CreateData& d)
{
    // The wife is read from the player, so Fill has to run while she is still recorded there.
    const CNPC* wife = GetPlayerHandle()->GetWife().operator->();
    const CStadt* town = wife->GetTown().operator->();
    m_wifeName = wife->GetFirstNameId();
    m_nation = town->GetNation();
    m_variant = d.variant;
    PostFromTown(town->GetHandle(), GetPlayerHandle());
}

void CLetterWifeLeave::GetText(std::u16string& text) const
{
    const CHaendler* player = GetPlayerHandle().Resolve();
    // Without a player, name id 255 is looked up instead.
    const std::u16string playerName = Name(CNames::KIND_FIRST_NAME, player != nullptr ? player->GetFirstNameId() : 255);
    // Any variant other than 0 selects text 01.
    text = FillText(m_variant != 0 ? "ID_LETTER_WIFE_LEAVE_TEXT_01" : "ID_LETTER_WIFE_LEAVE_TEXT_00",
                    {playerName, NationName(m_nation), Name(CNames::KIND_FIRST_NAME, m_wifeName)});
}

void CLetterWifeLeave::GetSubject(std::u16string& subject) const
{
    subject = LoadText("ID_LETTER_WIFE_LEAVE_HDR");
}
