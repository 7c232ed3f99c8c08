/*
 * Stores the island's pirate and the index of its map cell, then names both when the text is
 * built.
 */
#include "Simulation/Events/Letters/CChroniclePirateIslandKnown.h"

#include "Simulation/CWelt.h"
#include "Simulation/Convoys/CPiratesIsland.h"

using namespace NLetterText;

void CChroniclePirateIslandKnown::Fill(const CreateData& d)
{
    const CPiratesIsland* island = d.island.Resolve();
    if (island == nullptr)
        Refuse("received invalid island handle");
    m_pirate = island->NameIndex;
    std::int32_t fine = 0;
    std::int32_t coarse = 0;
    // The call yields a fine and a coarse index; only the fine one is kept, and GetText passes it
    // to GetMapPosName.
    CWelt::GetPosDescrIdx(island->GetPosition().x, island->GetPosition().y, fine, coarse);
    m_cell = std::uint8_t(fine);
    PostChronicle();
}

void CChroniclePirateIslandKnown::GetText(std::u16string& text) const
{
    std::u16string place;
    g_Names.GetMapPosName(m_cell, place);
    // The place is not an argument of the text but is added at its end after a space.
    text = FillText("ID_CHRONICLES_PIRATE_ISLAND_KNOWN", {Name(CNames::KIND_PIRATE, m_pirate)}) + u" " + place;
}

void CChroniclePirateIslandKnown::GetSubject(std::u16string& subject) const
{
    subject = LoadText("ID_CHRONICLES_PIRATE_ISLAND_KNOWN_HDR");
}
