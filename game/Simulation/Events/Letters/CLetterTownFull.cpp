/*
 * Keeps the town's handle at creation and looks up its name each time the text or the subject is
 * built.
 */
#include "Simulation/Events/Letters/CLetterTownFull.h"

using namespace NLetterText;

void CLetterTownFull::Fill(const CreateData& d)
{
    m_town = d.town;
    PostFromTown(d.town, GetPlayerHandle());
}

void CLetterTownFull::GetText(std::u16string& text) const
{
    text = FillText("ID_LETTER_TOWNFULL_TEXT", {TownName(m_town)});
}

void CLetterTownFull::GetSubject(std::u16string& subject) const
{
    subject = FillText("ID_LETTER_TOWNFULL_HDR", {TownName(m_town)});
}
