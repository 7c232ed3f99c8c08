/*
 * Stores a variant at filing and uses it as the number in the text id when the letter is read.
 */
#include "Simulation/Events/Letters/CLetterCelebDone.h"

using namespace NLetterText;

void CLetterCelebDone::Fill(const CreateData& d)
{
    m_variant = d.variant;
    PostFromTown(d.town, d.recipient);
}

void CLetterCelebDone::GetText(std::u16string& text) const
{
    const std::string id = FormatIndexedName("ID_LETTER_CELEB_DONE_TEXT_%02d", m_variant, 0);
    // Variants 0 and 1 take no town name; variant 2 picks the text ending in 02 and fills it in.
    if (m_variant > 1) {
        std::u16string town;
        GetSenderName(town);
        text = FillText(id, {town});
    } else {
        text = LoadText(id);
    }
}

void CLetterCelebDone::GetSubject(std::u16string& subject) const
{
    subject = LoadText("ID_LETTER_CELEB_DONE_SUBJECT");
}
