#include "Simulation/Events/Letters/CChroniclePirateIslandDestroyed.h"

#include "Simulation/Convoys/CPiratesIsland.h"

using namespace NLetterText;

namespace {

const bool g_registered = RegisterLetterClass<CChroniclePirateIslandDestroyed>();

}  // namespace

CLetterBase* CChroniclePirateIslandDestroyed::Create(CLetterHandle handle, const void* data)
{
    const CreateData& d = *static_cast<const CreateData*>(data);
    if (d.type != TYPE_ID)
        Fail("CChroniclePirateIslandDestroyed::Create : received invalid create data class");
    const CPiratesIsland* island = d.island.Resolve();
    if (island == nullptr)
        Fail("CChroniclePirateIslandDestroyed::Create : received invalid island handle");
    const std::uint8_t rank = GetPlayerHandle()->GetRank();
    auto* entry = new CChroniclePirateIslandDestroyed(handle);
    entry->m_pirate = island->NameIndex;
    entry->m_rank = rank;
    entry->m_flag = d.flag;
    entry->PostChronicle();
    return entry;
}

void CChroniclePirateIslandDestroyed::GetText(std::u16string& text) const
{
    text = FillText(m_flag != 0 ? "ID_CHRONICLES_PIRATE_ISLAND_DESTROYED_00" : "ID_CHRONICLES_PIRATE_ISLAND_DESTROYED_01",
                    {Name(CNames::KIND_RANK, m_rank), PlayerName(), Name(CNames::KIND_PIRATE, m_pirate)});
}

void CChroniclePirateIslandDestroyed::GetSubject(std::u16string& subject) const
{
    subject = LoadText("ID_CHRONICLES_PIRATE_ISLAND_DESTROYED_HDR");
}

void CChroniclePirateIslandDestroyed::MemoryWrite(CMemStream& stream) const
{
    CLetterBase::MemoryWrite(stream);
    stream.WriteU8(m_pirate);
    stream.WriteU8(m_flag);
    stream.WriteU8(m_rank);
}

void CChroniclePirateIslandDestroyed::MemoryRead(CMemStream& stream, std::uint32_t version)
{
    CLetterBase::MemoryRead(stream, version);
    m_pirate = stream.ReadU8();
    m_flag = 0;
    m_rank = 0;
    if (version > 1048) {
        m_flag = stream.ReadU8();
        m_rank = stream.ReadU8();
    }
}
