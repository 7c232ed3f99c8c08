/*
 * Posts from the convoy to its owner and keeps the gold, the only value put into the text.
 */
#include "Simulation/Events/Letters/CLetterTreasureRaid.h"

#include "Simulation/Convoys/CKonvoi.h"

using namespace NLetterText;

void CLetterTreasureRaid::Fill(const CreateData& d)
{
    const CKonvoi* convoy = d.convoy.Resolve();
    // Tested before the gold is stored, since the owner is read through this pointer below.
    if (convoy == nullptr)
        Refuse("received invalid convoy handle");
    m_gold = d.gold;
    PostFromConvoy(d.convoy, convoy->GetOwnerTrader());
}

void CLetterTreasureRaid::GetText(std::u16string& text) const
{
    text = FillText("ID_Z_Z_02_LETTER_TREASURE_RAID_TEXT", {GoldInline(std::int32_t(m_gold))});
}

void CLetterTreasureRaid::GetSubject(std::u16string& subject) const
{
    subject = LoadText("ID_Z_Z_02_LETTER_TREASURE_RAID_SUBJECT");
}
