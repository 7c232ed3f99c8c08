/*
 * Posts in the convoy's name to the convoy's owner and keeps the gold; the sender's name is
 * fetched when the text is built.
 */
#include "Simulation/Events/Letters/CLetterTreasureFound.h"

#include "Simulation/Convoys/CKonvoi.h"

using namespace NLetterText;

void CLetterTreasureFound::Fill(const CreateData& d)
{
    const CKonvoi* convoy = d.convoy.Resolve();
    // The owner is read through this pointer below, so the test precedes any change to the letter.
    if (convoy == nullptr)
        Refuse("received invalid convoy handle");
    m_gold = d.gold;
    PostFromConvoy(d.convoy, convoy->GetOwnerTrader());
}

void CLetterTreasureFound::GetText(std::u16string& text) const
{
    std::u16string sender;
    GetSenderName(sender);
    text = FillText("ID_LETTER_TREASURE_FOUND_TEXT", {sender, GoldInline(std::int32_t(m_gold))});
}

void CLetterTreasureFound::GetSubject(std::u16string& subject) const
{
    subject = LoadText("ID_LETTER_TREASURE_FOUND_SUBJECT");
}
