/*
 * Sells a morale blessing for one convoy in the town. PrepareOffer collects the convoys that need
 * it and fixes the fee, DialogData shows the selected one with the pay button, and ProcessAnswer
 * takes the gold and raises the morale. PrepareOffer only appends to the list, so ResetOffer has
 * to empty it beforehand.
 */
#include "npc/CChurchBlessNPC.h"

#include "Simulation/Bookings.h"
#include "Simulation/Towns/CNPCDialogData.h"

#include "Simulation/CHaendler.h"
#include "Simulation/CWelt.h"
#include "Simulation/Convoys/CKonvoi.h"
#include "Simulation/TextFormat.h"

namespace {
}  // namespace

void CChurchBlessNPC::ResetOffer()
{
    m_selection.Clear();
    m_fee = 0;
    m_allBlessed = 0;
}

int CChurchBlessNPC::PrepareOffer()
{
    std::int32_t counted = 0;
    CNPCSelectList::ForEachConvoy(m_trader, m_town, [&](const CKonvoi& convoy) {
        ++counted;
        // Morale has 16 fraction bits, and the shift leaves the whole part: 4.9 counts as 4 and is
        // offered, 5.0 is not.
        if ((convoy.Morale.Get() >> 16) < 5)
            m_selection.Append(convoy.GetHandle().GetValue());
    });
    // Tells a player whose convoys all have enough morale from one who has no convoy here; only
    // the first gets the special text.
    m_allBlessed = m_selection.GetCount() == 0 && counted > 0 ? 1 : 0;
    const CHaendler* trader = g_Traders.Get(m_trader);
    // A rank bonus of 0 costs 300, one of 2 costs 900. A missing trader counts as bonus 0.
    m_fee = ((trader != nullptr ? trader->GetRankBonus(0) : 0) + 1) * FEE_STEP;
    m_state = STATE_OFFER;
    return 0;
}

void CChurchBlessNPC::DialogData(CNPCDialogData& page)
{
    page.Reset();
    page.SetSelection(CNPCDialogData::KIND_STANDARD);
    page.SetCaption(LoadText("ID_NPC_CBLESS_HDR"));
    if (m_state == STATE_OFFER) {
        page.SetSelection(CNPCDialogData::KIND_CONVOY);
        if (g_Convoys.Get(CConvoyHandle(m_selection.GetCurrent())) != nullptr) {
            std::u16string fee;
            FormatGoldInline(fee, m_fee);
            page.SetFootLine(FillText("ID_NPC_CBLESS_BLESS_GOLD", {fee}));
            page.AddButton(LoadText("ID_NPC_CBLESS_BTN"), g_Welt.CanAfford(m_talkTrader, m_fee));
        } else if (m_allBlessed != 0) {
            page.SetSelectNoneText(LoadText("ID_NPC_CBLESS_MAX_MORALE"));
        }
        std::u16string trader;
        FormatTraderFullName(trader, m_talkTrader);
        page.SetText(FillText("ID_NPC_CBLESS_BLESS", {trader}));
        m_selection.FillPage(page);
    } else if (m_state == STATE_BLESSED) {
        page.SetText(LoadText("ID_NPC_CBLESS_DONE"));
    }
}

int CChurchBlessNPC::ProcessAnswer(std::int32_t button, std::int32_t)
{
    // The gold is checked again because it may have been spent since the page was drawn.
    if (m_state != STATE_OFFER || button != 0 || !g_Welt.CanAfford(m_talkTrader, m_fee))
        return 0;
    CKonvoi* convoy = g_Convoys.Get(CConvoyHandle(m_selection.GetCurrent()));
    CHaendler* trader = g_Traders.Get(m_talkTrader);
    // Both records are looked up before any money moves, so a convoy that is gone costs nothing.
    if (convoy == nullptr || trader == nullptr)
        return 0;
    trader->GetAccount().AddMoney(-m_fee, NBooking::Other);
    convoy->Morale.FillUp();
    // Leaving STATE_OFFER keeps a second press from charging again.
    m_state = STATE_BLESSED;
    return 0;
}

void CChurchBlessNPC::OnSpinInc()
{
    if (m_state == STATE_OFFER)
        m_selection.Next();
}

void CChurchBlessNPC::OnSpinDec()
{
    if (m_state == STATE_OFFER)
        m_selection.Previous();
}
