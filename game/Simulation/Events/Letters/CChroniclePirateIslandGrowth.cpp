/*
 * Sums up the island's strength once, at creation, and reports that stored figure from then on.
 */
#include "Simulation/Events/Letters/CChroniclePirateIslandGrowth.h"

#include "Simulation/Convoys/CKonvoi.h"
#include "Simulation/Convoys/CPiratesIsland.h"

using namespace NLetterText;

void CChroniclePirateIslandGrowth::Fill(const CreateData& d)
{
    const CPiratesIsland* island = d.island.Resolve();
    if (island == nullptr)
        Refuse("received invalid island handle");
    m_pirate = island->NameIndex;
    std::uint32_t strength = 0;
    // Own convoys count by their ships, and a handle that no longer resolves adds nothing.
    for (CObjectHandle h : island->Convoys)
        if (const CKonvoi* convoy = CConvoyHandle(h).Resolve())
            strength += convoy->ShipCount;
    // Each lying convoy counts as one whatever its size, without being resolved. Own convoys of 3
    // and 2 ships plus 2 lying ones give 7.
    for ([[maybe_unused]] CObjectHandle h : island->LyingConvoys)
        ++strength;
    m_strength = std::uint8_t(strength);
    PostChronicle();
}

void CChroniclePirateIslandGrowth::GetText(std::u16string& text) const
{
    text = FillText("ID_CHRONICLES_PIRATE_ISLAND_GROWTH", {Name(CNames::KIND_PIRATE, m_pirate), Grouped(m_strength)});
}

void CChroniclePirateIslandGrowth::GetSubject(std::u16string& subject) const
{
    subject = LoadText("ID_CHRONICLES_PIRATE_ISLAND_GROWTH_HDR");
}
