/*
 * Builds the treasurer and runs his loan talk as a small state machine over m_state. PrepareDialog
 * fixes the talker and the town and picks the first page, ProcessAnswer takes or grants a loan and
 * moves the state on, and DialogData turns the state into a page. The offers are fetched when the
 * talk is prepared, so an answer acts on the same entries the page showed. OnDialogEnd clears the
 * talker, after which GetPortrait gives 255 and Refuses gives false until the next talk.
 */
#include "npc/CTreasurerNPC.h"

#include "Simulation/Bookings.h"
#include "Simulation/Towns/CNPCDialogData.h"

#include "Simulation/CHaendler.h"
#include "Simulation/CNames.h"
#include "Simulation/CWelt.h"
#include "Simulation/TextFormat.h"
#include "Simulation/Towns/CStadt.h"

#include <memory>
#include <utility>

namespace {

std::uint8_t NationOf(const CStadt& town)
{
    return town.GetScriptNation();
}

std::u16string Gold(std::int32_t amount)
{
    return FormatGoldInText(amount, true);
}

std::u16string Date(std::uint32_t time)
{
    return DateText(PackedDate(time));
}

}  // namespace

CNPC* CTreasurerNPC::Create(CNPCHandle handle, const void* createData)
{
    const auto* data = static_cast<const SCreateData*>(createData);
    const CStadt* town = g_Towns.Get(CStadtHandle(data->handle));
    if (data->type != TYPE || town == nullptr)
        return nullptr;
    auto npc = std::make_unique<CTreasurerNPC>(handle);
    const bool placed = npc->SetRandomNameFlag(0) && npc->SetNation(NationOf(*town)) &&
                        npc->SetPlaceKind(PLACE_PALACE) && npc->SetTown(town->GetHandle()) && npc->RandomizeName();
    return Finish(std::move(npc), placed);
}

// The seat picks the row of portraits and the nation the picture in it: nation 2 gives 50 at a
// viceroy seat, 20 at a governor seat and 58 elsewhere. When the new handle names no town, the old
// nation and portrait stay and the call still succeeds.
bool CTreasurerNPC::SetTown(CStadtHandle town)
{
    if (!CNPC::SetTown(town))
        return false;
    const CStadt* now = g_Towns.Get(m_town);
    if (now == nullptr)
        return true;
    const std::uint8_t n = NationOf(*now);
    m_portrait = std::uint8_t(now->IsViceroySeat() ? 48 + n : now->IsGovernorSeat() ? 18 + n : 56 + n);
    return SetNation(n);
}

// Repeats the first two tests of PrepareDialog so that portrait and page agree; a change to one
// belongs in both.
bool CTreasurerNPC::Refuses() const
{
    const CHaendler* trader = g_Traders.Get(m_talker);
    const CStadt* town = g_Towns.Get(m_talkTown);
    if (trader == nullptr || town == nullptr)
        return false;
    return trader->GetRepLevel(m_nation) < 2 ||
           (town->GetPlayerTradeCounter() < GetTradeCounterMax() && !town->HasLicence());
}

std::uint8_t CTreasurerNPC::GetPortrait() const
{
    const CStadt* town = g_Towns.Get(m_talkTown);
    if (g_Traders.Get(m_talker) == nullptr || town == nullptr)
        return 255;
    if (!Refuses())
        return m_portrait;
    return town->IsViceroySeat() ? 61 : town->IsGovernorSeat() ? 62 : 60;
}

void CTreasurerNPC::SetDialogValue(std::int32_t value)
{
    // The limit is the size of the array, not the number of offers; ProcessAnswer compares with
    // m_offerCount before it uses the choice.
    if (m_state == STATE_OFFERS && value >= 0 && value < 3)
        m_chosen = std::uint8_t(value);
}

int CTreasurerNPC::PrepareDialog()
{
    m_talker = CHaendlerHandle();
    const CHaendler* trader = g_Traders.Get(m_trader);
    if (trader != nullptr && trader->IsInUse())
        m_talker = m_trader;
    else
        trader = nullptr;
    const CStadt* town = g_Towns.Get(m_town);
    m_talkTown = town != nullptr ? m_town : CStadtHandle();
    m_offerCount = 0;
    // The order of the tests ranks the reasons: a bad reputation hides a low trade value, and both
    // hide a running loan. With no offers the state stays as it was; after OnDialogEnd that is 0,
    // a page with a caption alone.
    if (trader != nullptr && town != nullptr) {
        if (trader->GetRepLevel(m_nation) < 2) {
            m_state = STATE_BAD_REP;
        } else if (town->GetPlayerTradeCounter() < GetTradeCounterMax() && !town->HasLicence()) {
            m_state = STATE_LOW_VALUE;
        } else if (trader->FindLoanInTown(m_town) != nullptr) {
            m_state = STATE_RUNNING;
        } else {
            m_offerCount = std::uint8_t(town->GetLoanOffers(m_talker, m_offers.data()));
            // The first entry decides for the whole list: an empty lender means loans the player
            // can take, a set one means a request to him, which he can answer only with the town's
            // licence.
            if (m_offerCount != 0)
                m_state = m_offers[0].lender.IsEmpty() ? STATE_OFFERS
                          : town->HasLicence()         ? STATE_REQUEST
                                                       : STATE_NO_REQUEST;
        }
    }
    m_chosen = 0;
    return 0;
}

void CTreasurerNPC::OnDialogEnd()
{
    m_talker = CHaendlerHandle();
    m_talkTown = CStadtHandle();
    m_offerCount = 0;
    m_chosen = 0;
    m_state = 0;
}

int CTreasurerNPC::ProcessAnswer(std::int32_t button, std::int32_t)
{
    CHaendler* trader = g_Traders.Get(m_talker);
    if (button != 0 || trader == nullptr)
        return 0;
    if (m_state == STATE_OFFERS) {
        // With 2 offers a choice of 2 stops here, so an entry left from an earlier talk is not
        // taken.
        if (m_offerCount <= m_chosen)
            return 0;
        if (!CEventLoan::Take(m_offers[m_chosen], m_talker))
            return 0;
        m_state = STATE_TAKEN;
    } else if (m_state == STATE_REQUEST) {
        // m_chosen is still 0 here, because SetDialogValue ignores every state but STATE_OFFERS;
        // this is the request DialogData described from m_offers[0].
        if (!CEventLoan::Grant(m_offers[m_chosen], m_talker)) {
            m_state = STATE_NO_GOLD;
            return 0;
        }
        m_state = STATE_RUNNING;
    }
    return 0;
}

void CTreasurerNPC::DialogData(CNPCDialogData& page)
{
    page.Reset();
    page.SetKind(CNPCDialogData::KIND_STANDARD);
    page.SetCaption(LoadText("ID_NPC_TREASURER_HDR"));
    std::u16string name;
    FormatTraderFullName(name, m_talker);
    const CEventLoan& first = m_offers[0];
    switch (m_state) {
    case STATE_BAD_REP: {
        std::u16string nation;
        g_Names.FormatName(CNames::KIND_NATION, m_nation, nation);
        page.SetText(FillText("ID_NPC_TREASURER_BAD_REP", {nation}));
        break;
    }
    case STATE_LOW_VALUE:
        page.SetText(LoadText("ID_NPC_TREASURER_LOW_VALUE"));
        break;
    case STATE_RUNNING: {
        // Looked up at each page: the loan may have been settled while the talk runs.
        const CHaendler* trader = g_Traders.Get(m_talker);
        const CEventLoan* running = trader != nullptr ? trader->FindLoanInTown(m_talkTown) : nullptr;
        if (running == nullptr)
            break;
        if (running->debtor == m_talker) {
            // Overdue starts one tick after dueTime; at dueTime itself the loan still counts as
            // running.
            if (g_Welt.GetTime() > running->dueTime)
                page.SetText(FillText("ID_NPC_TREASURER_LOAN_OVERDUE", {Gold(running->amountDue)}));
            else
                page.SetText(FillText("ID_NPC_TREASURER_LOAN_RUNNING_GIVEN",
                                      {Gold(running->principal), Gold(running->amountDue), Date(running->dueTime)}));
        } else {
            page.SetText(FillText("ID_NPC_TREASURER_LOAN_RUNNING_TAKEN",
                                  {Gold(running->principal), Date(running->dueTime), Gold(running->amountDue)}));
        }
        break;
    }
    case STATE_OFFERS:
        page.SetKind(CNPCDialogData::KIND_CREDITS);
        page.SetValue(m_chosen);
        page.SetText(FillText("ID_NPC_TREASURER_LOAN_OFFER", {name}));
        page.AddButton(LoadText("ID_NPC_TREASURER_TAKE_LOAN"), true);
        break;
    case STATE_REQUEST:
        // The term is shown in months of 30 days, rounded down: 100 days gives 3.
        page.SetText(
            FillText("ID_NPC_TREASURER_LOAN_REQUEST",
                     {name, Gold(first.principal), NumberGroupedText(first.termDays / 30), Gold(first.amountDue)}));
        page.AddButton(LoadText("ID_NPC_TREASURER_GIVE_LOAN"), true);
        break;
    case STATE_NO_REQUEST:
        page.SetText(FillText("ID_NPC_TREASURER_LOAN_NOREQUEST", {name}));
        break;
    case STATE_TAKEN:
        page.SetText(LoadText("ID_NPC_TREASURER_LOAN_GIVEN"));
        break;
    case STATE_NO_GOLD:
        page.SetText(LoadText("ID_NPC_TREASURER_LOAN_NO_GOLD"));
        break;
    default:
        break;
    }
}
