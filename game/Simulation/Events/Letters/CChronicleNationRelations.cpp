/*
 * Files an entry through the letter handler and words it as the start or the end of a war,
 * depending on the relation read at creation.
 */
#include "Simulation/Events/Letters/CChronicleNationRelations.h"

#include "Simulation/CNation.h"
#include "Simulation/CWelt.h"

using namespace NLetterText;

void FileNationRelationsChronicle(std::uint8_t a, std::uint8_t b)
{
    CChronicleNationRelations::CreateData data;
    data.nationA = a;
    data.nationB = b;
    GetLetterHandler().CreateLetter(&data);
}

void CChronicleNationRelations::Fill(const CreateData& d)
{
    // Valid nations are 0 to 3, so the default 255 of an unset field is refused too.
    if (d.nationA >= 4 || d.nationB >= 4)
        Refuse("received invalid nation number(s)");
    m_nationA = d.nationA;
    m_nationB = d.nationB;
    // The relation is read from the world here, so it must be changed before the entry is filed.
    const CNation* nation = g_Welt.GetNation(d.nationA);
    m_relation = nation != nullptr ? nation->GetRelation(d.nationB) : 0;
    PostChronicle();
}

void CChronicleNationRelations::GetText(std::u16string& text) const
{
    // Only 1 means war begins; every other value, including the 0 used for a missing nation, gives
    // the war-end text.
    text = FillText(m_relation == 1 ? "ID_CHRONICLES_WAR_BEGIN" : "ID_CHRONICLES_WAR_END",
                    {NationName(m_nationA), NationName(m_nationB)});
}

void CChronicleNationRelations::GetSubject(std::u16string& subject) const
{
    subject = LoadText(m_relation == 1 ? "ID_CHRONICLES_WAR_BEGIN_HDR" : "ID_CHRONICLES_WAR_END_HDR");
}
