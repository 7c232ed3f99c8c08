/*
 * Takes the name from the captain and the town from the convoy, then posts the letter from that
 * town to the convoy's owner.
 */
#include "Simulation/Events/Letters/CLetterBuccFlee.h"

#include "Simulation/Convoys/CCaptain.h"
#include "Simulation/Convoys/CKonvoi.h"

using namespace NLetterText;

void CLetterBuccFlee::Fill(const CreateData& d)
{
    const CCaptain* captain = d.captain.Resolve();
    if (captain == nullptr || !captain->IsInUse())
        Refuse("Received invalid captain handle");
    const CKonvoi* convoy = d.convoy.Resolve();
    // Both handles are checked before a field is set, and Refuse must not return, as the pointers
    // are used below.
    if (convoy == nullptr)
        Refuse("Received invalid convoy handle");
    m_name = captain->LastName;
    // Stored because the convoy may have moved on by the time the text is shown.
    m_town = convoy->Town;
    PostFromTown(convoy->Town, convoy->GetOwnerTrader());
}

void CLetterBuccFlee::GetText(std::u16string& text) const
{
    text = FillText("ID_LETTER_BUCC_FLEE", {Name(CNames::KIND_BUCCANEER, m_name), TownName(m_town)});
}

void CLetterBuccFlee::GetSubject(std::u16string& subject) const
{
    subject = LoadText("ID_LETTER_BUCC_FLEE_SUBJECT");
}
