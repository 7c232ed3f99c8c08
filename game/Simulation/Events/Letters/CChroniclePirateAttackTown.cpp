/*
 * Stores the attacked town and the raid flag, which picks the wording of both body and subject.
 */
#include "Simulation/Events/Letters/CChroniclePirateAttackTown.h"

#include "Simulation/Convoys/CKonvoi.h"

using namespace NLetterText;

void CChroniclePirateAttackTown::Fill(const CreateData& d)
{
    const CKonvoi* convoy = d.convoy.Resolve();
    if (convoy == nullptr || d.town.Resolve() == nullptr)
        Refuse("Bad handles");
    // Only the low byte of the index fits the field: 0x0105 would be kept as 5.
    m_pirate = std::uint8_t(convoy->NameIndex & 0xff);
    m_town = d.town;
    m_raid = d.raid;
    PostChronicle();
}

void CChroniclePirateAttackTown::GetText(std::u16string& text) const
{
    // The body takes no arguments, so the town is named in the subject alone.
    text = LoadText(m_raid != 0 ? "ID_CHRONICLES_PIRATE_RAID_TOWN" : "ID_CHRONICLES_PIRATE_ATTACK_TOWN");
}

void CChroniclePirateAttackTown::GetSubject(std::u16string& subject) const
{
    subject = FillText(m_raid != 0 ? "ID_CHRONICLES_PIRATE_RAID_TOWN_HDR" : "ID_CHRONICLES_PIRATE_ATTACK_TOWN_HDR",
                       {TownName(m_town)});
}
