#include "Simulation/Events/Letters/CChroniclePirateIslandKnown.h"

#include "Simulation/Convoys/CPiratesIsland.h"
#include "Simulation/CWelt.h"

using namespace NLetterText;

namespace {

const bool g_registered = RegisterLetterClass<CChroniclePirateIslandKnown>();

}  // namespace

CLetterBase* CChroniclePirateIslandKnown::Create(CLetterHandle handle, const void* data)
{
    const CreateData& d = *static_cast<const CreateData*>(data);
    if (d.type != TYPE_ID)
        Fail("CChroniclePirateIslandKnown::Create : received invalid create data class");
    const CPiratesIsland* island = d.island.Resolve();
    if (island == nullptr)
        Fail("CChroniclePirateIslandKnown::Create : received invalid island handle");
    auto* entry = new CChroniclePirateIslandKnown(handle);
    entry->m_pirate = island->NameIndex;
    std::int32_t fine = 0;
    std::int32_t coarse = 0;
    CWelt::GetPosDescrIdx(island->GetPosition().x, island->GetPosition().y, fine, coarse);
    entry->m_cell = std::uint8_t(fine);
    entry->PostChronicle();
    return entry;
}

void CChroniclePirateIslandKnown::GetText(std::u16string& text) const
{
    std::u16string place;
    g_Names.GetMapPosName(m_cell, place);
    text = FillText("ID_CHRONICLES_PIRATE_ISLAND_KNOWN", {Name(CNames::KIND_PIRATE, m_pirate)}) + u" " + place;
}

void CChroniclePirateIslandKnown::GetSubject(std::u16string& subject) const
{
    subject = LoadText("ID_CHRONICLES_PIRATE_ISLAND_KNOWN_HDR");
}

void CChroniclePirateIslandKnown::MemoryWrite(CMemStream& stream) const
{
    CLetterBase::MemoryWrite(stream);
    stream.WriteU8(m_pirate);
    stream.WriteU8(m_cell);
}

void CChroniclePirateIslandKnown::MemoryRead(CMemStream& stream, std::uint32_t version)
{
    CLetterBase::MemoryRead(stream, version);
    m_pirate = stream.ReadU8();
    m_cell = version > 1056 ? stream.ReadU8() : 0;
}
