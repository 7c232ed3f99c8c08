/*
 * Stores the player's rank, the town and two flags, which together choose one of three bodies.
 */
#include "Simulation/Events/Letters/CChroniclePlayerAttackTown.h"

using namespace NLetterText;

void CChroniclePlayerAttackTown::Fill(const CreateData& d)
{
    m_rank = PlayerRank();
    m_town = d.town;
    m_raid = d.raid;
    m_land = d.land;
    PostChronicle();
}

void CChroniclePlayerAttackTown::GetText(std::u16string& text) const
{
    // The land flag matters only for a raid: raid 0 with land 1 still gives the plain attack text.
    const char* id = m_raid == 0
                         ? "ID_CHRONICLES_PLAYER_ATTACK_TOWN"
                         : (m_land != 0 ? "ID_CHRONICLES_PLAYER_RAID_TOWN_LAND" : "ID_CHRONICLES_PLAYER_RAID_TOWN_SEA");
    text = FillText(id, {Name(CNames::KIND_RANK, m_rank), PlayerName()});
}

void CChroniclePlayerAttackTown::GetSubject(std::u16string& subject) const
{
    subject = FillText("ID_CHRONICLES_PLAYER_ATTACK_TOWN_HDR", {TownName(m_town)});
}
