/*
 * Packs either kind of killer into one byte and unpacks it to choose the text.
 */
#include "Simulation/Events/Letters/CChroniclePirateKilled.h"

using namespace NLetterText;

void CChroniclePirateKilled::Fill(const CreateData& d)
{
    // The nation must be valid even when a trader made the kill.
    if (d.pirate >= 30 || d.nation >= 4)
        Refuse("received invalid pirate id");
    m_pirate = d.pirate;
    const CHaendler* trader = d.trader.Resolve();
    // Nation 2 is stored as 0x82, and GetText masks it back to 2 for text 02. A rank must stay
    // below 0x80 to be told apart.
    m_killer = trader != nullptr && trader->IsInUse() ? trader->GetRank() : std::uint8_t(d.nation | 0x80);
    PostChronicle();
}

void CChroniclePirateKilled::GetText(std::u16string& text) const
{
    const std::u16string pirate = Name(CNames::KIND_PIRATE, m_pirate);
    if ((m_killer & 0x80) == 0)
        text = FillText("ID_CHRONICLES_PIRATE_DESTROYED_00", {RankText(m_killer), PlayerName(), pirate});
    else
        text = FillText(FormatIndexedName("ID_CHRONICLES_PIRATE_DESTROYED_%02d", m_killer & 0x7f, 0), {pirate});
}

void CChroniclePirateKilled::GetSubject(std::u16string& subject) const
{
    subject = LoadText("ID_CHRONICLES_PIRATE_DESTROYED_HDR");
}
