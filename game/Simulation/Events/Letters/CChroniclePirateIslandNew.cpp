/*
 * Keeps the island's pirate index and builds the body from it.
 */
#include "Simulation/Events/Letters/CChroniclePirateIslandNew.h"

#include "Simulation/Convoys/CPiratesIsland.h"

using namespace NLetterText;

void CChroniclePirateIslandNew::Fill(const CreateData& d)
{
    const CPiratesIsland* island = d.island.Resolve();
    // The island is read just below, so Refuse must not return.
    if (island == nullptr)
        Refuse("received invalid island handle");
    // Copying the index frees the entry from the island's later fate.
    m_pirate = island->NameIndex;
    PostChronicle();
}

void CChroniclePirateIslandNew::GetText(std::u16string& text) const
{
    text = FillText("ID_CHRONICLES_PIRATE_ISLAND_NEW", {Name(CNames::KIND_PIRATE, m_pirate)});
}

void CChroniclePirateIslandNew::GetSubject(std::u16string& subject) const
{
    subject = LoadText("ID_CHRONICLES_PIRATE_ISLAND_NEW_HDR");
}
