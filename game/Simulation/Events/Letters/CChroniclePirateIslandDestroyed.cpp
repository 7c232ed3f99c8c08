/*
 * Copies the island's pirate and the player's rank at creation, so the text can be built without
 * the island.
 */
#include "Simulation/Events/Letters/CChroniclePirateIslandDestroyed.h"

#include "Simulation/Convoys/CPiratesIsland.h"

using namespace NLetterText;

void CChroniclePirateIslandDestroyed::Fill(const CreateData& d)
{
    const CPiratesIsland* island = d.island.Resolve();
    if (island == nullptr)
        Refuse("received invalid island handle");
    const std::uint8_t rank = GetPlayerHandle()->GetRank();
    m_pirate = island->NameIndex;
    // The rank is the one held at this moment; the player's name is looked up afresh for each
    // text.
    m_rank = rank;
    m_flag = d.flag;
    PostChronicle();
}

void CChroniclePirateIslandDestroyed::GetText(std::u16string& text) const
{
    // The numbering runs against the flag: a set flag takes text 00, a clear one text 01.
    text =
        FillText(m_flag != 0 ? "ID_CHRONICLES_PIRATE_ISLAND_DESTROYED_00" : "ID_CHRONICLES_PIRATE_ISLAND_DESTROYED_01",
                 {Name(CNames::KIND_RANK, m_rank), PlayerName(), Name(CNames::KIND_PIRATE, m_pirate)});
}

void CChroniclePirateIslandDestroyed::GetSubject(std::u16string& subject) const
{
    subject = LoadText("ID_CHRONICLES_PIRATE_ISLAND_DESTROYED_HDR");
}
