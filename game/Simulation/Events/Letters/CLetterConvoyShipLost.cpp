/*
 * Copies the loss and the convoy's state into the letter at filing, so that text and subject can
 * later be built without the convoy.
 */
#include "Simulation/Events/Letters/CLetterConvoyShipLost.h"

#include "Simulation/Convoys/CKonvoi.h"

using namespace NLetterText;

void CLetterConvoyShipLost::Fill(const CreateData& d)
{
    const CKonvoi* convoy = d.convoy.Resolve();
    if (convoy == nullptr)
        Fail("CLetterConvoyShipLost : received invalid convoy handle on creation");
    m_shipType = d.shipType;
    m_barrels = d.barrels;
    m_first = d.first;
    m_second = d.second;
    // Looks at the ships left at this moment, so the losses must already be taken off the convoy:
    // 0 left gives 1, which adds the extra text in GetText.
    m_disbanded = convoy->ShipCount == 0 ? 1 : 0;
    // Stored once so that text and subject choose matching wording even if the route changes
    // later.
    m_automatic = convoy->HasActiveAutoTrade() ? 1 : 0;
    PostFromConvoy(d.convoy, convoy->GetOwnerTrader());
}

void CLetterConvoyShipLost::GetText(std::u16string& text) const
{
    text =
        FillText(m_automatic != 0 ? "ID_LETTER_CONVOY_SHIP_LOST_A" : "ID_LETTER_CONVOY_SHIP_LOST_M",
                 {Name(CNames::KIND_SHIP_TYPE, m_shipType), Barrels(m_barrels), Grouped(m_first), Grouped(m_second)});
    if (m_disbanded != 0)
        text += LoadText("ID_LETTER_CONVOY_SHIP_LOST_ADD");
}

void CLetterConvoyShipLost::GetSubject(std::u16string& subject) const
{
    subject = LoadText(m_automatic != 0 ? "ID_LETTER_CONVOY_SHIP_LOST_AHDR" : "ID_LETTER_CONVOY_SHIP_LOST_MHDR");
}
