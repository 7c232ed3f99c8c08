#include "Simulation/Events/Letters/CChroniclePirateIslandGrowth.h"

#include "Simulation/Convoys/CKonvoi.h"
#include "Simulation/Convoys/CPiratesIsland.h"

using namespace NLetterText;

namespace {

const bool g_registered = RegisterLetterClass<CChroniclePirateIslandGrowth>();

}  // namespace

CLetterBase* CChroniclePirateIslandGrowth::Create(CLetterHandle handle, const void* data)
{
    const CreateData& d = *static_cast<const CreateData*>(data);
    if (d.type != TYPE_ID)
        Fail("CChroniclePirateIslandGrowth::Create : received invalid create data class");
    const CPiratesIsland* island = d.island.Resolve();
    if (island == nullptr)
        Fail("CChroniclePirateIslandGrowth::Create : received invalid island handle");
    auto* entry = new CChroniclePirateIslandGrowth(handle);
    entry->m_pirate = island->NameIndex;
    std::uint32_t strength = 0;
    for (CObjectHandle h : island->Convoys)
        if (const CKonvoi* convoy = CConvoyHandle(h).Resolve())
            strength += convoy->ShipCount;
    for ([[maybe_unused]] CObjectHandle h : island->LyingConvoys)
        ++strength;
    entry->m_strength = std::uint8_t(strength);
    entry->PostChronicle();
    return entry;
}

void CChroniclePirateIslandGrowth::GetText(std::u16string& text) const
{
    text = FillText("ID_CHRONICLES_PIRATE_ISLAND_GROWTH", {Name(CNames::KIND_PIRATE, m_pirate), Grouped(m_strength)});
}

void CChroniclePirateIslandGrowth::GetSubject(std::u16string& subject) const
{
    subject = LoadText("ID_CHRONICLES_PIRATE_ISLAND_GROWTH_HDR");
}

void CChroniclePirateIslandGrowth::MemoryWrite(CMemStream& stream) const
{
    CLetterBase::MemoryWrite(stream);
    stream.WriteU8(m_pirate);
    stream.WriteU8(m_strength);
}

void CChroniclePirateIslandGrowth::MemoryRead(CMemStream& stream, std::uint32_t version)
{
    CLetterBase::MemoryRead(stream, version);
    m_pirate = stream.ReadU8();
    m_strength = stream.ReadU8();
}
