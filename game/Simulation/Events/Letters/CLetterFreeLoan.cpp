/*
 * Posts a town's offer to the trader and joins the letter from a body, a space and a closing
 * signature.
 */
#include "Simulation/Events/Letters/CLetterFreeLoan.h"

#include "Simulation/Towns/CStadt.h"

using namespace NLetterText;

void CLetterFreeLoan::Fill(const CreateData& d)
{
    m_town = d.town;
    m_firstText = d.firstText;
    PostFromTown(d.town, d.recipient);
}

void CLetterFreeLoan::GetText(std::u16string& text) const
{
    const std::u16string town = TownName(m_town);
    const std::u16string body =
        m_firstText != 0 ? LoadText("ID_LETTER_FREE_LOAN_TEXT0") : FillText("ID_LETTER_FREE_LOAN_TEXT1", {town});
    const CStadt* object = m_town.Resolve();
    // Read when the letter is shown, not when it is filed, so the signature can change with the
    // town's flag; an unresolved town gets SIGN1.
    const bool flag = object != nullptr && (object->GetFlags() & 1) != 0;
    text = body + u" " + FillText(flag ? "ID_LETTER_FREE_LOAN_SIGN0" : "ID_LETTER_FREE_LOAN_SIGN1", {town});
}

void CLetterFreeLoan::GetSubject(std::u16string& subject) const
{
    subject = LoadText("ID_LETTER_FREE_LOAN_SUBJECT");
}
