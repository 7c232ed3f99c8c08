/*
 * Files the notice under the player's home town and names the hostile nation in the subject only.
 */
#include "Simulation/Events/Letters/CLetterHostile.h"

using namespace NLetterText;

void CLetterHostile::Fill(const CreateData& d)
{
    m_nation = d.nation;
    const CHaendler* player = GetPlayerHandle().Resolve();
    // An unresolved player leaves the sender handle empty.
    PostFromTown(player != nullptr ? player->GetHomeTown() : CStadtHandle(), GetPlayerHandle());
}

void CLetterHostile::GetText(std::u16string& text) const
{
    text = LoadText("ID_LETTER_HOSTILE_TEXT");
}

void CLetterHostile::GetSubject(std::u16string& subject) const
{
    subject = FillText("ID_LETTER_HOSTILE_HDR", {NationName(m_nation)});
}
