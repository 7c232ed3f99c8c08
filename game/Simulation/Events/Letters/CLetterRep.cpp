/*
 * Posts a fixed text from the player's home town to the player.
 */
#include "Simulation/Events/Letters/CLetterRep.h"

using namespace NLetterText;

void CLetterRep::Fill(const CreateData& /*d*/)
{
    // Without a player the letter still gets posted, with a default town handle as its sender.
    const CHaendler* player = GetPlayerHandle().Resolve();
    PostFromTown(player != nullptr ? player->GetHomeTown() : CStadtHandle(), GetPlayerHandle());
}

void CLetterRep::GetText(std::u16string& text) const
{
    text = LoadText("ID_LETTER_REP_TEXT");
}

void CLetterRep::GetSubject(std::u16string& subject) const
{
    subject = LoadText("ID_LETTER_REP_HDR");
}
