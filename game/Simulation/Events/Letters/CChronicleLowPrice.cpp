/*
 * Checks and stores a price slump, then words it from the stored town and good.
 */
#include "Simulation/Events/Letters/CChronicleLowPrice.h"

using namespace NLetterText;

void CChronicleLowPrice::Fill(const CreateData& d)
{
    if (d.town.Resolve() == nullptr)
        Refuse("received invalid town handle");
    // Goods ids run from 0 to 15, so CreateData's initial 255 is refused.
    if (d.good >= 16)
        Refuse("received invalid goods id");
    m_town = d.town;
    m_good = d.good;
    m_addition = d.addition;
    PostChronicle();
}

void CChronicleLowPrice::GetText(std::u16string& text) const
{
    text = FillText("ID_CHRONICLES_LOWPRICE", {TownName(m_town), Name(CNames::KIND_GOOD, m_good)});
    // The extra sentence is appended to the finished text and takes no values.
    if (m_addition != 0)
        text += LoadText("ID_CHRONICLES_LOWPRICE_ADD");
}

void CChronicleLowPrice::GetSubject(std::u16string& subject) const
{
    subject = LoadText("ID_CHRONICLES_LOWPRICE_HDR");
}
