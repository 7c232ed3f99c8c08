/*
 * Files a position and a subject id for the player; the letter has no body.
 */
#include "Simulation/Events/Letters/CLetterPosMap.h"

using namespace NLetterText;

void CLetterPosMap::Fill(const CreateData& d)
{
    m_position = d.position;
    m_textId = d.textId;
    // Filed without a sender.
    PostFromTrader(CHaendlerHandle(), GetPlayerHandle());
}

// Leaves the caller's string as it was.
void CLetterPosMap::GetText(std::u16string&) const
{
}

void CLetterPosMap::GetSubject(std::u16string& subject) const
{
    subject = LoadText(m_textId);
}
