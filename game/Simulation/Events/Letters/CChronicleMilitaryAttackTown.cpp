/*
 * Records a military convoy's attack or raid on a town; two flags, raid and land, select the
 * wording.
 */
#include "Simulation/Events/Letters/CChronicleMilitaryAttackTown.h"

#include "Simulation/Convoys/CKonvoi.h"

using namespace NLetterText;

void CChronicleMilitaryAttackTown::Fill(const CreateData& d)
{
    const CKonvoi* convoy = d.convoy.Resolve();
    // Both handles are checked before the convoy is read. Its nation is copied, so the entry
    // doesn't depend on the convoy afterwards.
    if (convoy == nullptr || d.town.Resolve() == nullptr)
        Refuse("Bad handles");
    m_nation = convoy->Nation;
    m_town = d.town;
    m_raid = d.raid;
    m_land = d.land;
    PostChronicle();
}

void CChronicleMilitaryAttackTown::GetText(std::u16string& text) const
{
    // The four bodies take no values; nation and town appear in the subject, which ignores the
    // land flag.
    if (m_land != 0)
        text =
            LoadText(m_raid != 0 ? "ID_CHRONICLES_MILITARY_RAID_TOWN_LAND" : "ID_CHRONICLES_MILITARY_ATTACK_TOWN_LAND");
    else
        text =
            LoadText(m_raid != 0 ? "ID_CHRONICLES_MILITARY_RAID_TOWN_SEA" : "ID_CHRONICLES_MILITARY_ATTACK_TOWN_SEA");
}

void CChronicleMilitaryAttackTown::GetSubject(std::u16string& subject) const
{
    subject = FillText(m_raid != 0 ? "ID_CHRONICLES_MILITARY_RAID_TOWN_HDR" : "ID_CHRONICLES_MILITARY_ATTACK_TOWN_HDR",
                       {NationName(m_nation), TownName(m_town)});
}
