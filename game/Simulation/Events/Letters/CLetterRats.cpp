/*
 * Takes the four amounts at creation and lists, two goods to a row, those of at least one barrel.
 */
#include "Simulation/Events/Letters/CLetterRats.h"

using namespace NLetterText;

void CLetterRats::Fill(const CreateData& d)
{
    std::memcpy(m_amounts, d.amounts, sizeof m_amounts);
    PostFromTown(d.town, GetPlayerHandle());
}

void CLetterRats::GetText(std::u16string& text) const
{
    text = LoadText("ID_LETTER_RATS");
    unsigned listed = 0;
    for (unsigned i = 0; i < 4; ++i) {
        if (m_amounts[i] < 1)
            continue;
        text += u"<t>" + Name(CNames::KIND_GOOD, GOODS[i]) + u"<t>" + Barrels(m_amounts[i]);
        // Counts listed goods, not indexes: amounts 5, 0, 3, 2 break the row after the third good.
        if (++listed % 2 == 0)
            text += u"<n>";
    }
}

void CLetterRats::GetSubject(std::u16string& subject) const
{
    subject = LoadText("ID_LETTER_RATS_HDR");
}
