/*
 * Copies the result of a battle into the letter and later lays it out as a table. Fill takes the
 * counts and losses from the create data, but works out the disbanded flag from the convoy itself.
 * GetText then adds the opening, the verdict, the rows that have something to show and the closing
 * line, in that order.
 */
#include "Simulation/Events/Letters/CLetterAutoTradeAttacked.h"

#include "Simulation/Convoys/CKonvoi.h"

using namespace NLetterText;

void CLetterAutoTradeAttacked::Fill(const CreateData& d)
{
    const CKonvoi* convoy = d.convoy.Resolve();
    // Refuse must not return here, as the convoy is dereferenced further down.
    if (convoy == nullptr)
        Refuse("bad convoy handle");
    m_byPirates = d.byPirates;
    m_attacker = d.attacker;
    std::memcpy(m_counts, d.counts, sizeof m_counts);
    std::memcpy(m_losses, d.losses, sizeof m_losses);
    m_lost = d.lost;
    m_goldLost = d.goldLost;
    // Read at creation, so sunk ships must have left the convoy before the letter is made.
    m_disbanded = convoy->ShipCount == 0 ? 1 : 0;
    PostFromConvoy(d.convoy, GetPlayerHandle());
}

std::u16string CLetterAutoTradeAttacked::Row(const char* textId, ECount a, ECount b, ECount c) const
{
    // Counts of 3, 0 and 12 give the cells "3", "-" and "12".
    const auto cell = [this](ECount i) { return m_counts[i] == 0 ? std::u16string(u"-") : Grouped(m_counts[i]); };
    return FillText(textId, {cell(a), cell(b), cell(c)});
}

void CLetterAutoTradeAttacked::GetText(std::u16string& text) const
{
    // The attacker number has two meanings: an index into the pirate names, or the number of the
    // military text.
    if (m_byPirates != 0)
        text = FillText("ID_LETTER_AUTOTRADE_ATTACKED_PIRATE", {Name(CNames::KIND_PIRATE, m_attacker)});
    else
        text = LoadText(FormatIndexedName("ID_LETTER_AUTOTRADE_ATTACKED_MIL_%02d", m_attacker, 0));
    // Without ships in the second count the letter gives no verdict.
    if (m_counts[SHIPS_2] != 0)
        text += LoadText(m_lost != 0 ? "ID_LETTER_AUTOTRADE_ATTACKED_LOSE" : "ID_LETTER_AUTOTRADE_ATTACKED_WIN");
    text += LoadText("ID_LETTER_AUTOTRADE_ATTACKED_INTRO");
    text +=
        LoadText(m_byPirates != 0 ? "ID_LETTER_AUTOTRADE_ATTACKED_ROW_PIR" : "ID_LETTER_AUTOTRADE_ATTACKED_ROW_MIL");
    text += Row("ID_LETTER_AUTOTRADE_ATTACKED_ROW_SHIPS", SHIPS_1, SHIPS_2, SHIPS_3);
    const struct {
        const char* id;
        ECount a, b, c;
    } rows[4] = {
        {"ID_LETTER_AUTOTRADE_ATTACKED_ROW_SUNK", SUNK_1, SUNK_2, SUNK_3},
        {"ID_LETTER_AUTOTRADE_ATTACKED_ROW_FLEW", FLED_1, FLED_2, FLED_3},
        {"ID_LETTER_AUTOTRADE_ATTACKED_ROW_RAIDED", RAIDED_1, RAIDED_2, RAIDED_3},
        {"ID_LETTER_AUTOTRADE_ATTACKED_ROW_BOARDED", BOARDED_1, BOARDED_2, BOARDED_3},
    };
    // A row is left out when its three counts are all 0. The bytes are added as int, so 200 + 100
    // gives 300 and does not wrap.
    for (const auto& row : rows)
        if (m_counts[row.a] + m_counts[row.b] + m_counts[row.c] > 0)
            text += Row(row.id, row.a, row.b, row.c);
    // The gold lost appears in this row alone, so it is not shown when the three losses are 0.
    if (m_losses[0] + m_losses[1] + m_losses[2] != 0)
        text += FillText("ID_LETTER_AUTOTRADE_ATTACKED_ROW_LOSSES",
                         {Grouped(m_losses[0]), Grouped(m_losses[1]), Grouped(m_losses[2]), GoldInline(m_goldLost)});
    if (m_disbanded != 0)
        text += LoadText("ID_LETTER_AUTOTRADE_ATTACKED_DISBAND");
}

void CLetterAutoTradeAttacked::GetSubject(std::u16string& subject) const
{
    subject = LoadText(m_byPirates != 0 ? "ID_LETTER_AUTOTRADE_ATTACKED_PHDR" : "ID_LETTER_AUTOTRADE_ATTACKED_MHDR");
}
