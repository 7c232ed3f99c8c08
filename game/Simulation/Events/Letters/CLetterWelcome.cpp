/*
 * Copies the character's name ids and town at creation, so the text can be built without the
 * character.
 */
#include "Simulation/Events/Letters/CLetterWelcome.h"

#include "Simulation/Towns/CNPC.h"

using namespace NLetterText;

void CLetterWelcome::Fill(const CreateData& d)
{
    const CNPC* npc = d.npc.Resolve();
    // The names and the sending town all come from this character, so nothing is stored before the
    // test.
    if (npc == nullptr)
        Refuse("received invalid npc handle");
    m_firstName = npc->GetFirstNameId();
    m_lastName = npc->GetLastNameId();
    m_town = npc->GetTown();
    PostFromTown(npc->GetTown(), d.recipient);
}

void CLetterWelcome::GetText(std::u16string& text) const
{
    const std::u16string town = TownName(m_town);
    // The text takes the town three times, as its first, second and fifth values.
    text = FillText("ID_LETTER_WELCOME_TEXT", {town, town, Name(CNames::KIND_FIRST_NAME, m_firstName),
                                               Name(CNames::KIND_LAST_NAME, m_lastName), town});
}

void CLetterWelcome::GetSubject(std::u16string& subject) const
{
    subject = LoadText("ID_LETTER_WELCOME_SUBJECT");
}
