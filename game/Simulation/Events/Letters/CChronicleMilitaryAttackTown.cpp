#include "Simulation/Events/Letters/CChronicleMilitaryAttackTown.h"

#include "Simulation/Convoys/CKonvoi.h"

using namespace NLetterText;

namespace {

const bool g_registered = RegisterLetterClass<CChronicleMilitaryAttackTown>();

}  // namespace

CLetterBase* CChronicleMilitaryAttackTown::Create(CLetterHandle handle, const void* data)
{
    const CreateData& d = *static_cast<const CreateData*>(data);
    if (d.type != TYPE_ID)
        Fail("CChronicleMilitaryAttackTown::Create : received invalid create data class");
    const CKonvoi* convoy = d.convoy.Resolve();
    if (convoy == nullptr || d.town.Resolve() == nullptr)
        Fail("CChronicleMilitaryAttackTown::Create : Bad handles");
    auto* entry = new CChronicleMilitaryAttackTown(handle);
    entry->m_nation = convoy->Nation;
    entry->m_town = d.town;
    entry->m_raid = d.raid;
    entry->m_land = d.land;
    entry->PostChronicle();
    return entry;
}

void CChronicleMilitaryAttackTown::GetText(std::u16string& text) const
{
    if (m_land != 0)
        text = LoadText(m_raid != 0 ? "ID_CHRONICLES_MILITARY_RAID_TOWN_LAND" : "ID_CHRONICLES_MILITARY_ATTACK_TOWN_LAND");
    else
        text = LoadText(m_raid != 0 ? "ID_CHRONICLES_MILITARY_RAID_TOWN_SEA" : "ID_CHRONICLES_MILITARY_ATTACK_TOWN_SEA");
}

void CChronicleMilitaryAttackTown::GetSubject(std::u16string& subject) const
{
    subject = FillText(m_raid != 0 ? "ID_CHRONICLES_MILITARY_RAID_TOWN_HDR" : "ID_CHRONICLES_MILITARY_ATTACK_TOWN_HDR",
                       {NationName(m_nation), TownName(m_town)});
}

void CChronicleMilitaryAttackTown::MemoryWrite(CMemStream& stream) const
{
    CLetterBase::MemoryWrite(stream);
    stream.WriteU8(m_nation);
    stream.WriteU8(m_raid);
    stream.WriteU8(m_land);
    stream.WriteHandle(m_town);
}

void CChronicleMilitaryAttackTown::MemoryRead(CMemStream& stream, std::uint32_t version)
{
    CLetterBase::MemoryRead(stream, version);
    m_nation = stream.ReadU8();
    m_raid = stream.ReadU8();
    m_land = version > 1032 ? stream.ReadU8() : 0;
    m_town = CStadtHandle();
    stream.ReadHandle(m_town);
}
