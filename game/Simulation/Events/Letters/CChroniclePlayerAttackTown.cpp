#include "Simulation/Events/Letters/CChroniclePlayerAttackTown.h"

using namespace NLetterText;

namespace {

const bool g_registered = RegisterLetterClass<CChroniclePlayerAttackTown>();

}  // namespace

CLetterBase* CChroniclePlayerAttackTown::Create(CLetterHandle handle, const void* data)
{
    const CreateData& d = *static_cast<const CreateData*>(data);
    auto* entry = new CChroniclePlayerAttackTown(handle);
    entry->m_rank = PlayerRank();
    entry->m_town = d.town;
    entry->m_raid = d.raid;
    entry->m_land = d.land;
    entry->PostChronicle();
    return entry;
}

void CChroniclePlayerAttackTown::GetText(std::u16string& text) const
{
    const char* id = m_raid == 0 ? "ID_CHRONICLES_PLAYER_ATTACK_TOWN"
                                 : (m_land != 0 ? "ID_CHRONICLES_PLAYER_RAID_TOWN_LAND" : "ID_CHRONICLES_PLAYER_RAID_TOWN_SEA");
    text = FillText(id, {Name(CNames::KIND_RANK, m_rank), PlayerName()});
}

void CChroniclePlayerAttackTown::GetSubject(std::u16string& subject) const
{
    subject = FillText("ID_CHRONICLES_PLAYER_ATTACK_TOWN_HDR", {TownName(m_town)});
}

void CChroniclePlayerAttackTown::MemoryWrite(CMemStream& stream) const
{
    CLetterBase::MemoryWrite(stream);
    stream.WriteU8(m_rank);
    stream.WriteU8(m_raid);
    stream.WriteU8(m_land);
    stream.WriteHandle(m_town);
}

void CChroniclePlayerAttackTown::MemoryRead(CMemStream& stream, std::uint32_t version)
{
    CLetterBase::MemoryRead(stream, version);
    m_rank = stream.ReadU8();
    m_raid = stream.ReadU8();
    m_land = stream.ReadU8();
    m_town = CStadtHandle();
    stream.ReadHandle(m_town);
}
