/*
 * Stores the raided town and the count, posts the entry and builds its texts on request.
 */
#include "Simulation/Events/Letters/CChronicleIndiansAttackTown.h"

using namespace NLetterText;

void CChronicleIndiansAttackTown::Fill(const CreateData& d)
{
    if (d.town.Resolve() == nullptr)
        Refuse("Bad handles");
    m_town = d.town;
    m_count = d.count;
    PostChronicle();
}

void CChronicleIndiansAttackTown::GetText(std::u16string& text) const
{
    // The body takes the count alone; the town is named in the subject.
    text = FillText("ID_CHRONICLES_INDIANS_RAID_TOWN", {Grouped(std::int32_t(m_count))});
}

void CChronicleIndiansAttackTown::GetSubject(std::u16string& subject) const
{
    subject = FillText("ID_CHRONICLES_INDIANS_RAID_TOWN_HDR", {TownName(m_town)});
}
