/*
 * Stores the player's rank when the entry is created and builds the text from that stored value,
 * so a later promotion leaves older entries as they were.
 */
#include "Simulation/Events/Letters/CChroniclePlayerLevelup.h"

using namespace NLetterText;

void CChroniclePlayerLevelup::Fill(const CreateData& /*d*/)
{
    const std::uint8_t rank = GetPlayerHandle().Fetch()->GetRank();
    m_rank = rank;
    PostChronicle();
}

void CChroniclePlayerLevelup::GetText(std::u16string& text) const
{
    text = FillText("ID_CHRONICLES_PLAYER_LEVELUP_TEXT_00", {PlayerName(), RankText(m_rank)});
    // Ranks 2 to 8 quote the convoy and licence limits of the stored rank, looked up when the text
    // is shown. Ranks 9 and 10 have their own texts, and a higher rank takes the last one.
    if (m_rank == 1)
        text += LoadText("ID_CHRONICLES_PLAYER_LEVELUP_TEXT_01_00");
    else if (m_rank <= 8)
        text += FillText("ID_CHRONICLES_PLAYER_LEVELUP_TEXT_01_01", {Grouped(CHaendler::GetRankConvoyLimit(m_rank)),
                                                                     Grouped(CHaendler::GetRankLicenceLimit(m_rank))});
    else if (m_rank == 9)
        text += LoadText("ID_CHRONICLES_PLAYER_LEVELUP_TEXT_01_02");
    else if (m_rank == 10)
        text += LoadText("ID_CHRONICLES_PLAYER_LEVELUP_TEXT_01_03");
    else
        text += LoadText("ID_CHRONICLES_PLAYER_LEVELUP_TEXT_01_04");
}

void CChroniclePlayerLevelup::GetSubject(std::u16string& subject) const
{
    subject = FillText("ID_CHRONICLES_PLAYER_LEVELUP_HDR", {PlayerName()});
}
