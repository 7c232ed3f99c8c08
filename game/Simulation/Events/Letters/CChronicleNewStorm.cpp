/*
 * Stores one region byte and picks the body from it; the value is not range-checked, and anything
 * but 0 selects the SW text.
 */
#include "Simulation/Events/Letters/CChronicleNewStorm.h"

using namespace NLetterText;

void CChronicleNewStorm::Fill(const CreateData& d)
{
    m_region = d.region;
    PostChronicle();
}

void CChronicleNewStorm::GetText(std::u16string& text) const
{
    text = LoadText(m_region != 0 ? "ID_CHRONICLES_NEW_STORM_SW" : "ID_CHRONICLES_NEW_STORM_NE");
}

void CChronicleNewStorm::GetSubject(std::u16string& subject) const
{
    subject = LoadText("ID_CHRONICLES_NEW_STORM_HDR");
}
