/*
 * Measures a town's defence at the start of a talk and turns the result into at most one offer,
 * soldiers or towers, which the later calls show, adjust and book. PrepareDialog must run first:
 * it fills the ratios, the room left and the amount's bounds, and picks the state that the other
 * dialog methods branch on. A payment moves the state on to a thank-you page, where the amount and
 * the button no longer have any effect. The end of the talk clears the record and sets the state
 * to 0.
 */
#include "npc/CGeneralNPC.h"

#include "Simulation/Towns/CNPCDialogData.h"

#include "Simulation/CHaendler.h"
#include "Simulation/CNames.h"
#include "Simulation/CWelt.h"
#include "Simulation/TextFormat.h"
#include "Simulation/Towns/BuildingGoods.h"
#include "Simulation/Towns/CStadt.h"

#include <memory>

namespace {

constexpr std::uint8_t PORTRAIT_VICEROY_SEAT = 44;
constexpr std::uint8_t PORTRAIT_GOVERNOR_SEAT = 14;
constexpr std::uint8_t PORTRAIT_TOWN = 52;
constexpr std::uint8_t STRANGER_VICEROY_SEAT = 61;
constexpr std::uint8_t STRANGER_GOVERNOR_SEAT = 62;
constexpr std::uint8_t STRANGER_TOWN = 60;
constexpr std::uint8_t DONATION_TOWERS = 0;
constexpr std::uint8_t DONATION_SOLDIERS = 1;

const char* Level(float ratio, const char* low, const char* moderate, const char* high, const char* veryHigh)
{
    // Each bound belongs to the higher level: 0.6 is moderate, and exactly 1.0 is already very
    // high. A negative ratio, which the towers can have, counts as low.
    return ratio < 0.5f ? low : ratio < 0.7f ? moderate : ratio < 1.0f ? high : veryHigh;
}

}  // namespace

CNPC* CGeneralNPC::Create(CNPCHandle handle, const void* createData)
{
    const auto* data = static_cast<const SCreateData*>(createData);
    const CStadt* town = g_Towns.Get(CStadtHandle(data->handle));
    if (data->type != TYPE || town == nullptr)
        return nullptr;
    auto npc = std::make_unique<CGeneralNPC>(handle);
    // The move into the town also sets his portrait.
    const bool placed = Settle(*npc, town->GetHandle(), PLACE_PALACE);
    return Finish(std::move(npc), placed);
}

bool CGeneralNPC::SetTown(CStadtHandle town)
{
    if (!CNPC::SetTown(town))
        return false;
    // Read back after the base move, since portrait and nation follow the town he now stands in.
    // Without a town he keeps the old ones and the move still counts as done.
    const CStadt* now = g_Towns.Get(m_town);
    if (now == nullptr)
        return true;
    const std::uint8_t n = now->GetScriptNation();
    const std::uint8_t base = now->IsViceroySeat()    ? PORTRAIT_VICEROY_SEAT
                              : now->IsGovernorSeat() ? PORTRAIT_GOVERNOR_SEAT
                                                      : PORTRAIT_TOWN;
    // The portraits of a kind of town lie in a row by nation: nation 2 gives 46 in a viceroy's
    // seat, 16 in a governor's seat and 54 elsewhere.
    m_portrait = std::uint8_t(base + n);
    return SetNation(n);
}

std::uint8_t CGeneralNPC::GetPortrait() const
{
    const CHaendler* player = GetPlayerHandle().Resolve();
    if (player == nullptr)
        return 255;
    // The same bound as in PrepareDialog, so a player he turns away for his reputation also sees
    // the stranger's face.
    if (player->GetRepLevel(m_nation) > 1)
        return m_portrait;
    const CStadt* town = g_Towns.Get(m_town);
    if (town != nullptr && town->IsViceroySeat())
        return STRANGER_VICEROY_SEAT;
    if (town != nullptr && town->IsGovernorSeat())
        return STRANGER_GOVERNOR_SEAT;
    return STRANGER_TOWN;
}

void CGeneralNPC::ResetConversation()
{
    // The amount is not cleared here; PrepareDialog renews it once the defence has been measured.
    m_talkTrader = CHaendlerHandle();
    m_talkTown = CStadtHandle();
    m_soldierRatio = 0;
    m_towerRatio = 0;
    m_soldierRoom = 0;
    m_towerRoom = 0;
    m_inConstruction = 0;
    m_soldiersOrdered = 0;
}

int CGeneralNPC::PrepareDialog()
{
    ResetConversation();
    m_talkTrader = m_trader;
    m_talkTown = m_town;
    const CHaendler* trader = g_Traders.Get(m_trader);
    CStadt* town = g_Towns.Get(m_town);
    // A missing trader is handled like one of bad reputation. This return comes before any
    // measuring, so the record stays at zero, and DialogData leaves before it would use it.
    if (trader == nullptr || trader->GetRepLevel(m_nation) < 2) {
        m_state = STATE_BAD_REPUTATION;
        return 0;
    }
    m_state = STATE_NOTHING;
    if (town == nullptr)
        return 0;
    // Gold already in the fund counts as soldiers on order: 50000 gold stands for 50. Without this
    // the same gap could be offered for payment again.
    m_soldiersOrdered = std::uint16_t(town->GetFunds().fund / std::uint32_t(SOLDIER_PRICE));
    // The town's second head count stands for its soldiers.
    const std::uint16_t soldiers = town->GetUnemployed();
    const std::uint16_t workers = std::uint16_t(town->GetPopulation() - soldiers);
    // A town of soldiers only has no workers to measure its defence by: nothing is offered.
    if (workers == 0)
        return 0;
    // The goal is one soldier for every four workers. With 2000 workers, 250 soldiers and 50 on
    // order, 300 are manned: the ratio is 4 * 300 / 2000 = 0.6 and the room is 500 - 300 = 200.
    const std::int32_t manned = std::int32_t(soldiers) + m_soldiersOrdered;
    m_soldierRatio = 4.0f * float(manned) / float(workers);
    if (m_soldierRatio > 1.0f) {
        m_soldierRatio = 1.0f;
        m_soldierRoom = 0;
    } else {
        const std::int32_t room = workers / 4;
        m_soldierRoom = std::uint16_t(room > manned ? room - manned : 0);
    }
    std::uint16_t built = 0;
    town->GetHouseList().ForEach([&](const CHouse& house) {
        if (house.GetType() != NBuildings::TYPE_TOWER)
            return;
        if (house.IsFinished())
            ++built;
        else
            ++m_inConstruction;
    });
    // Finished towers and building sites together may not pass ten, or the room below would go
    // negative and wrap in its unsigned type. With 8 built and 4 begun, 2 are counted as begun and
    // the room is 0.
    if (built >= MAX_TOWERS)
        m_inConstruction = 0;
    else if (m_inConstruction + built > MAX_TOWERS)
        m_inConstruction = std::uint16_t(MAX_TOWERS - built);
    if (built < MAX_TOWERS) {
        // The first four towers add nothing to the ratio. With 2000 workers, 4 built and 1 begun
        // it is 1 * 1000 / 2000 = 0.5 with room for 5; with 2 towers in total it is -1.
        m_towerRatio = float(std::int32_t(m_inConstruction) + built - 4) * 1000.0f / float(workers);
        m_towerRoom = std::uint16_t(MAX_TOWERS - m_inConstruction - built);
    } else {
        m_towerRatio = 1.0f;
        m_towerRoom = 0;
    }
    // The bounds are set afresh: those of an earlier talk play no part.
    m_amount = CNPCAmount();
    // The weaker side is served first, and soldiers win a tie. The room must be 20 or more, since
    // 19 / 10 gives 1. Ratios of 0.6 for soldiers and 0.5 for towers lead to the tower offer; a
    // room of 5 then sets the maximum to 250000.
    if (m_towerRatio >= m_soldierRatio && m_soldierRatio < 1.0f && m_soldierRoom / 10 > 1) {
        m_state = STATE_SOLDIERS;
        m_amount.SetMax(m_soldierRoom / 10 * 10 * SOLDIER_PRICE);
        m_amount.SetMin(10 * SOLDIER_PRICE);
        m_amount.SetStep(10 * SOLDIER_PRICE);
        m_amount.SetValue(0);
    } else if (m_towerRatio < 1.0f && m_towerRoom > 0) {
        // With every tower place taken no tower can be paid for: nothing is offered then.
        m_state = STATE_TOWERS;
        m_amount.SetMax(m_towerRoom * TOWER_PRICE);
        m_amount.SetMin(TOWER_PRICE);
        m_amount.SetStep(TOWER_PRICE);
        m_amount.SetValue(0);
    }
    return 0;
}

void CGeneralNPC::DialogData(CNPCDialogData& page)
{
    page.Reset();
    page.SetSelection(CNPCDialogData::KIND_STANDARD);
    page.SetCaption(LoadText("ID_NPC_GENERAL_HDR"));
    if (m_state == STATE_BAD_REPUTATION) {
        std::u16string nation;
        g_Names.FormatName(5, m_nation, nation);
        page.SetText(FillText("ID_NPC_GENERAL_BAD_REP", {nation}));
        return;
    }
    std::u16string trader;
    FormatTraderFullName(trader, m_talkTrader);
    // Built before the state is looked at, as three of the pages open with it. Where PrepareDialog
    // stopped early for want of workers, both ratios are still 0 and read as low.
    std::u16string summary = FillText(
        "ID_NPC_GENERAL_SUMMARY",
        {trader,
         LoadText(Level(m_soldierRatio, "ID_NPC_GENERAL_SUM_SOLDIERS_LOW", "ID_NPC_GENERAL_SUM_SOLDIERS_MODERATE",
                        "ID_NPC_GENERAL_SUM_SOLDIERS_HIGH", "ID_NPC_GENERAL_SUM_SOLDIERS_VERY_HIGH")),
         LoadText(Level(m_towerRatio, "ID_NPC_GENERAL_SUM_CANNONS_LOW", "ID_NPC_GENERAL_SUM_CANNONS_MODERATE",
                        "ID_NPC_GENERAL_SUM_CANNONS_HIGH", "ID_NPC_GENERAL_SUM_CANNONS_VERY_HIGH"))});
    if (m_soldiersOrdered != 0)
        summary += FillText("ID_NPC_GENERAL_SOLDIERS_ORDERED", {NumberGroupedText(m_soldiersOrdered)});
    if (m_inConstruction != 0)
        summary += FillText("ID_NPC_GENERAL_CANNONS_ORDERED", {NumberGroupedText(m_inConstruction)});
    std::u16string gold;
    switch (m_state) {
    case STATE_NOTHING:
        page.SetText(summary);
        break;
    case STATE_SOLDIERS:
    case STATE_TOWERS:
        if (m_state == STATE_SOLDIERS) {
            FormatGoldInline(gold, 10 * SOLDIER_PRICE);
            page.SetText(summary + FillText("ID_NPC_GENERAL_ADD_SOLDIERS", {gold, NumberGroupedText(10)}));
        } else {
            FormatGoldInline(gold, TOWER_PRICE);
            page.SetText(summary + FillText("ID_NPC_GENERAL_ADD_CANNONS", {gold}));
        }
        page.SetSelection(CNPCDialogData::KIND_GOLD);
        m_amount.FillPage(page);
        // The button depends on the amount at the time the page is built, so a changed amount
        // needs a new page to change it.
        page.AddButton(LoadText("ID_NPC_GENERAL_DONATE"), CanGive(m_amount.GetValue()));
        break;
    case STATE_SOLDIERS_PAID:
        page.SetText(LoadText("ID_NPC_GENERAL_THX_SOLDIERS"));
        break;
    case STATE_TOWERS_PAID:
        page.SetText(LoadText("ID_NPC_GENERAL_THX_CANNONS"));
        break;
    default:
        break;
    }
}

bool CGeneralNPC::CanGive(std::int32_t amount) const
{
    const CHaendler* trader = g_Traders.Get(m_talkTrader);
    // The state decides which fund is asked about, so this has to be called while the offer's
    // state still stands, before a payment moves it on.
    return trader != nullptr &&
           trader->CanDonateToTown(m_talkTown, amount, m_state == STATE_SOLDIERS ? DONATION_SOLDIERS : DONATION_TOWERS);
}

int CGeneralNPC::ProcessAnswer(std::int32_t button, std::int32_t)
{
    if (!Offers() || button != 0)
        return 0;
    const std::int32_t a = m_amount.GetValue();
    CHaendler* trader = g_Traders.Get(m_talkTrader);
    // Checked again at the press, because the amount or the trader's means may differ from when
    // the page was built. It also fails for a missing trader, which is why the pointer can be used
    // below without a test.
    if (!CanGive(a))
        return 0;
    if (m_state == STATE_SOLDIERS) {
        trader->DonateToTown(m_talkTown, a, DONATION_SOLDIERS);
        // Leaving the offer's state makes Offers false, so a second press cannot pay twice.
        m_state = STATE_SOLDIERS_PAID;
    } else {
        trader->DonateToTown(m_talkTown, a, DONATION_TOWERS);
        m_state = STATE_TOWERS_PAID;
    }
    return 0;
}

void CGeneralNPC::SetDialogValue(std::int32_t value)
{
    if (Offers())
        m_amount.SetValue(value);
}

void CGeneralNPC::OnSpinInc()
{
    if (Offers())
        m_amount.StepUp();
}

void CGeneralNPC::OnSpinDec()
{
    if (Offers())
        m_amount.StepDown();
}

void CGeneralNPC::OnDialogEnd()
{
    // The bounds in the amount stay behind, but state 0 is no offer, so typed values and spins are
    // ignored until the next start.
    ResetConversation();
    m_state = 0;
}
