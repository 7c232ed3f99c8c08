/*
 * Stores the town and the player's rank; the player's name is fetched each time the text is built.
 */
#include "Simulation/Events/Letters/CChronicleNewLicence.h"

using namespace NLetterText;

void CChronicleNewLicence::Fill(const CreateData& d)
{
    if (d.town.Resolve() == nullptr)
        Refuse("received invalid town handle");
    m_town = d.town;
    // Kept as a copy so that a later promotion does not alter this entry.
    m_rank = PlayerRank();
    PostChronicle();
}

void CChronicleNewLicence::GetText(std::u16string& text) const
{
    text = FillText("ID_CHRONICLES_NEW_LICENCE", {Name(CNames::KIND_RANK, m_rank), PlayerName(), TownName(m_town)});
}

void CChronicleNewLicence::GetSubject(std::u16string& subject) const
{
    subject = LoadText("ID_CHRONICLES_NEW_LICENCE_HDR");
}
