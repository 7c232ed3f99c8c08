/*
 * Checks the town and the trader, copies what the introduction needs from both, and builds the
 * text from those copies.
 */
#include "Simulation/Events/Letters/CChronicleNewPlayer.h"

#include "Simulation/Towns/CStadt.h"

using namespace NLetterText;

void CChronicleNewPlayer::Fill(const CreateData& d)
{
    const CStadt* town = d.town.Resolve();
    if (town == nullptr)
        Refuse("received invalid town handle");
    const CHaendler* trader = d.trader.Resolve();
    // A handle can resolve to a trader that is not in use, so both conditions are tested before
    // its names are read.
    if (trader == nullptr || !trader->IsInUse())
        Refuse("received invalid trader handle");
    m_town = d.town;
    m_firstName = trader->GetFirstNameId();
    m_lastName = trader->GetLastNameId();
    m_nation = town->GetNation();
    m_rank = trader->GetRank();
    PostChronicle();
}

void CChronicleNewPlayer::GetText(std::u16string& text) const
{
    // The town's nation becomes a two-digit suffix: nation 2 selects ID_CHRONICLES_GAMESTART_02.
    text = FillText(FormatIndexedName("ID_CHRONICLES_GAMESTART_%02d", m_nation, 0),
                    {RankText(m_rank), Name(CNames::KIND_FIRST_NAME, m_firstName),
                     Name(CNames::KIND_LAST_NAME, m_lastName), TownName(m_town)});
}

void CChronicleNewPlayer::GetSubject(std::u16string& subject) const
{
    subject = LoadText("ID_CHRONICLES_GAMESTART_HDR");
}
