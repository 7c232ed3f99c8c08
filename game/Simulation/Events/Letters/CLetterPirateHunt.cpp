/*
 * Turns the island's position into a map cell at filing, so that the letter can name the place
 * later without the island.
 */
#include "Simulation/Events/Letters/CLetterPirateHunt.h"

#include "Simulation/CWelt.h"
#include "Simulation/Convoys/CPiratesIsland.h"

using namespace NLetterText;

void CLetterPirateHunt::Fill(const CreateData& d)
{
    // The caller must pass an island that exists, as its position and name index are read at once.
    const CPiratesIsland* island = d.island.Fetch();
    std::int32_t fine = 0;
    std::int32_t coarse = 0;
    CWelt::GetPosDescrIdx(island->GetPosition().x, island->GetPosition().y, fine, coarse);
    m_pirate = island->NameIndex;
    // Only the fine index is kept, as one byte.
    m_cell = std::uint8_t(fine);
    PostFromNation(d.nation, GetPlayerHandle());
}

void CLetterPirateHunt::GetText(std::u16string& text) const
{
    std::u16string place;
    g_Names.GetMapPosName(m_cell, place);
    text = FillText("IDM_GOV_PIRATE_HUNT_TEXT", {Name(CNames::KIND_PIRATE, m_pirate), place});
    if (m_achieved != 0)
        text += LoadText("ID_MISSION_ACHIEVED");
}

void CLetterPirateHunt::GetSubject(std::u16string& subject) const
{
    subject = LoadText("IDM_GOV_PIRATE_HUNT_HDR");
}
