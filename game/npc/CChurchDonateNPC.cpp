/*
 * Takes gold for the church up to a limit per town. PrepareOffer compares what the town has
 * received with that limit and sets the range of m_amount, the spins and SetDialogValue move the
 * amount, and ProcessAnswer donates it and picks the thanks.
 */
#include "npc/CChurchDonateNPC.h"

#include "Simulation/Towns/CNPCDialogData.h"

#include "Simulation/CHaendler.h"
#include "Simulation/CWelt.h"
#include "Simulation/TextFormat.h"
#include "Simulation/Towns/CStadt.h"
#include "Simulation/Towns/CTownFunds.h"

void CChurchDonateNPC::ResetOffer()
{
    m_generous = 0;
    m_maximum = 0;
}

int CChurchDonateNPC::PrepareOffer()
{
    // The 64-bit type keeps the products in the 90 percent test from overflowing.
    const std::int64_t target = GetDonationLimit();
    const CStadt* town = g_Towns.Get(m_town);
    const std::int64_t donated = town != nullptr ? town->GetFunds().donations : 0;
    // Donations are accepted below nine tenths of the limit: with a limit of 10000, 8999 still
    // opens the offer and 9000 does not. A limit of 0 counts as full.
    if (donated * 10 < target * 9) {
        m_state = STATE_OFFER;
        // Rounded down to whole steps so that the maximum can be reached by stepping and does not
        // pass the limit.
        m_maximum = std::int32_t((target - donated) / STEP * STEP);
    } else {
        m_state = STATE_FULL;
        m_maximum = 0;
    }
    // Also set when the church is full, so no range or amount from an earlier talk remains.
    m_amount.SetMax(m_maximum);
    m_amount.SetStep(STEP);
    m_amount.SetValue(0);
    return 0;
}

void CChurchDonateNPC::DialogData(CNPCDialogData& page)
{
    page.Reset();
    page.SetSelection(CNPCDialogData::KIND_STANDARD);
    page.SetCaption(LoadText("ID_NPC_CDONATE_HDR"));
    switch (m_state) {
    case STATE_FULL:
        page.SetText(LoadText("ID_NPC_CDONATE_FULL"));
        break;
    case STATE_OFFER: {
        std::u16string trader;
        FormatTraderFullName(trader, m_talkTrader);
        page.SetText(FillText("ID_NPC_CDONATE_DONATE", {trader}));
        page.SetSelection(CNPCDialogData::KIND_GOLD);
        m_amount.FillPage(page);
        const std::int32_t a = m_amount.GetValue();
        const CHaendler* giver = g_Traders.Get(m_talkTrader);
        page.AddButton(LoadText("ID_NPC_CDONATE_DONATE_BTN"),
                       giver != nullptr && giver->CanDonateToTown(m_talkTown, a, DONATION_CHURCH));
        break;
    }
    case STATE_THANKED:
        page.SetText(LoadText(m_generous != 0 ? "ID_NPC_CDONATE_THX_01" : "ID_NPC_CDONATE_THX_00"));
        break;
    default:
        break;
    }
}

int CChurchDonateNPC::ProcessAnswer(std::int32_t button, std::int32_t)
{
    if (m_state != STATE_OFFER || button != 0)
        return 0;
    const std::int32_t a = m_amount.GetValue();
    CHaendler* trader = g_Traders.Get(m_talkTrader);
    if (trader == nullptr || !trader->CanDonateToTown(m_talkTown, a, DONATION_CHURCH))
        return 0;
    trader->DonateToTown(m_talkTown, a, DONATION_CHURCH);
    // More than about a quarter of the maximum offered in this talk earns the warmer thanks: with
    // 1000 the bound is 1001 / 4 = 250, so 250 itself is not enough.
    m_generous = (m_maximum + 1) / 4 < a ? 1 : 0;
    m_state = STATE_THANKED;
    return 0;
}

void CChurchDonateNPC::SetDialogValue(std::int32_t value)
{
    // The amount can change only while the offer is open.
    if (m_state == STATE_OFFER)
        m_amount.SetValue(value);
}

void CChurchDonateNPC::OnSpinInc()
{
    if (m_state == STATE_OFFER)
        m_amount.StepUp();
}

void CChurchDonateNPC::OnSpinDec()
{
    if (m_state == STATE_OFFER)
        m_amount.StepDown();
}
