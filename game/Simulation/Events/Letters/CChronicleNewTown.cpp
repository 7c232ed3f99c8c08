/*
 * Stores the town, the variant and the player's current rank, then words the entry from them.
 */
#include "Simulation/Events/Letters/CChronicleNewTown.h"

using namespace NLetterText;

void CChronicleNewTown::Fill(const CreateData& d)
{
    if (d.town.Resolve() == nullptr)
        Refuse("received invalid town handle");
    m_town = d.town;
    m_variant = d.variant;
    m_rank = PlayerRank();
    PostChronicle();
}

void CChronicleNewTown::GetText(std::u16string& text) const
{
    // Variant 1 selects ID_CHRONICLES_NEW_TOWN_01; Fill accepts any variant, so callers must pass
    // one that has a text.
    text = FillText(FormatIndexedName("ID_CHRONICLES_NEW_TOWN_%02d", m_variant, 0),
                    {Name(CNames::KIND_RANK, m_rank), PlayerName(), TownName(m_town)});
}

void CChronicleNewTown::GetSubject(std::u16string& subject) const
{
    subject = LoadText("ID_CHRONICLES_NEW_TOWN_HDR");
}
