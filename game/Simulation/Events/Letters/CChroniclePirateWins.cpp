/*
 * Checks and stores a pirate and a nation, and lets the nation choose the body.
 */
#include "Simulation/Events/Letters/CChroniclePirateWins.h"

using namespace NLetterText;

void CChroniclePirateWins::Fill(const CreateData& d)
{
    if (d.pirate >= 30)
        Refuse("received invalid pirate id");
    if (d.nation >= 4)
        Refuse("received invalid nation id");
    m_pirate = d.pirate;
    m_nation = d.nation;
    PostChronicle();
}

void CChroniclePirateWins::GetText(std::u16string& text) const
{
    // The suffix has no leading zero: nation 2 gives ID_CHRONIK_PIRAT_VERSENKT2.
    text = FillText(FormatIndexedName("ID_CHRONIK_PIRAT_VERSENKT%d", m_nation, 0),
                    {Name(CNames::KIND_LAST_NAME, m_pirate)});
}

void CChroniclePirateWins::GetSubject(std::u16string& subject) const
{
    // Clearing removes whatever the caller's string held before.
    subject.clear();
}
