#include "Simulation/Events/Letters/CChroniclePirateAttackTown.h"

#include "Simulation/Convoys/CKonvoi.h"

using namespace NLetterText;

namespace {

const bool g_registered = RegisterLetterClass<CChroniclePirateAttackTown>();

}  // namespace

CLetterBase* CChroniclePirateAttackTown::Create(CLetterHandle handle, const void* data)
{
    const CreateData& d = *static_cast<const CreateData*>(data);
    if (d.type != TYPE_ID)
        Fail("CChroniclePirateAttackTown::Create : received invalid create data class");
    const CKonvoi* convoy = d.convoy.Resolve();
    if (convoy == nullptr || d.town.Resolve() == nullptr)
        Fail("CChroniclePirateAttackTown::Create : Bad handles");
    auto* entry = new CChroniclePirateAttackTown(handle);
    entry->m_pirate = std::uint8_t(convoy->NameIndex & 0xff);
    entry->m_town = d.town;
    entry->m_raid = d.raid;
    entry->PostChronicle();
    return entry;
}

void CChroniclePirateAttackTown::GetText(std::u16string& text) const
{
    text = LoadText(m_raid != 0 ? "ID_CHRONICLES_PIRATE_RAID_TOWN" : "ID_CHRONICLES_PIRATE_ATTACK_TOWN");
}

void CChroniclePirateAttackTown::GetSubject(std::u16string& subject) const
{
    subject = FillText(m_raid != 0 ? "ID_CHRONICLES_PIRATE_RAID_TOWN_HDR" : "ID_CHRONICLES_PIRATE_ATTACK_TOWN_HDR",
                       {TownName(m_town)});
}

void CChroniclePirateAttackTown::MemoryWrite(CMemStream& stream) const
{
    CLetterBase::MemoryWrite(stream);
    stream.WriteU8(m_pirate);
    stream.WriteU8(m_raid);
    stream.WriteHandle(m_town);
}

void CChroniclePirateAttackTown::MemoryRead(CMemStream& stream, std::uint32_t version)
{
    CLetterBase::MemoryRead(stream, version);
    m_pirate = stream.ReadU8();
    m_raid = stream.ReadU8();
    m_town = CStadtHandle();
    stream.ReadHandle(m_town);
}
