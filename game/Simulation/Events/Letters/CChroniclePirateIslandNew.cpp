#include "Simulation/Events/Letters/CChroniclePirateIslandNew.h"

#include "Simulation/Convoys/CPiratesIsland.h"

using namespace NLetterText;

namespace {

const bool g_registered = RegisterLetterClass<CChroniclePirateIslandNew>();

}  // namespace

CLetterBase* CChroniclePirateIslandNew::Create(CLetterHandle handle, const void* data)
{
    const CreateData& d = *static_cast<const CreateData*>(data);
    if (d.type != TYPE_ID)
        Fail("CChroniclePirateIslandNew::Create : received invalid create data class");
    const CPiratesIsland* island = d.island.Resolve();
    if (island == nullptr)
        Fail("CChroniclePirateIslandNew::Create : received invalid island handle");
    auto* entry = new CChroniclePirateIslandNew(handle);
    entry->m_pirate = island->NameIndex;
    entry->PostChronicle();
    return entry;
}

void CChroniclePirateIslandNew::GetText(std::u16string& text) const
{
    text = FillText("ID_CHRONICLES_PIRATE_ISLAND_NEW", {Name(CNames::KIND_PIRATE, m_pirate)});
}

void CChroniclePirateIslandNew::GetSubject(std::u16string& subject) const
{
    subject = LoadText("ID_CHRONICLES_PIRATE_ISLAND_NEW_HDR");
}

void CChroniclePirateIslandNew::MemoryWrite(CMemStream& stream) const
{
    CLetterBase::MemoryWrite(stream);
    stream.WriteU8(m_pirate);
}

void CChroniclePirateIslandNew::MemoryRead(CMemStream& stream, std::uint32_t version)
{
    CLetterBase::MemoryRead(stream, version);
    m_pirate = stream.ReadU8();
}
