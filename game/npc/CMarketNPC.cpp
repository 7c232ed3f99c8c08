/*
 * Runs the talk in which a trader hands barrels to a market character, or collects them from him,
 * on behalf of a mission. The transfer holds the goods, their direction and, for an open-ended
 * purchase, the price; the selection names the convoy or office that takes part. A talk starts in
 * the offer state and moves to done on acceptance, or to ended once the leave event is due. Start,
 * completion, deadline and end are told to the mission. The mission may remove the character while
 * being told, so code that goes on afterwards fetches him again by handle.
 */
#include "npc/CMarketNPC.h"

#include "Simulation/Towns/CNPCDialogData.h"

#include "Missions/CEventNPCDestroy.h"
#include "Missions/CEventNPCDlgEnd.h"
#include "Missions/CEventNPCDlgStart.h"
#include "Missions/CEventNPCTransferComplete.h"
#include "Missions/CEventNPCTransferEnd.h"
#include "Missions/CMission.h"
#include "Simulation/CHaendler.h"
#include "Simulation/CNames.h"
#include "Simulation/CWelt.h"
#include "Simulation/Convoys/CConvoyGoods.h"
#include "Simulation/Convoys/CKonvoi.h"
#include "Simulation/Events/CEventNPC.h"
#include "Simulation/Events/CEventSystem.h"
#include "Simulation/Kontor/CKontor.h"
#include "Simulation/TextFormat.h"
#include "Simulation/Towns/CStadt.h"

#include "OrvaneException.h"

#include <algorithm>
#include <memory>

namespace {

// A target is one raw handle that may name a convoy or an office. The type id decides which, so at
// most one of this lookup and OfficeOf finds an object.
CKonvoi* ConvoyOf(std::uint32_t target)
{
    return CObjectHandle(target).GetTypeId() == CConvoyHandle::TYPE_ID ? g_Convoys.Get(CConvoyHandle(target)) : nullptr;
}

CKontor* OfficeOf(std::uint32_t target)
{
    return CObjectHandle(target).GetTypeId() == CKontorHandle::TYPE_ID ? g_Kontors.Get(CKontorHandle(target)) : nullptr;
}

// A good number beyond the hold's array reads as 0 barrels instead of indexing past its end.
std::int32_t ConvoyHolds(const CKonvoi& convoy, std::uint8_t good)
{
    return good < CConvoyGoods::GOODS ? convoy.Goods[good] : 0;
}

std::int32_t OfficeHolds(const CKontor& office, std::uint8_t good)
{
    return office.GetGoods().GetBarrels(good);
}

// Saving and loading both go through this one field list, so the order written is the order read.
struct SMarketRecord {
    CMarketNPC& npc;
    template <class V>
    void Fields(V& v)
    {
        npc.MarketFields(v);
    }
};

// "<base>00" .. "<base>02" by the text variant.
std::string Variant(const char* base, std::uint8_t v)
{
    // Adds a single digit, so the variant must stay within 0 to 9: a base ending in "_0" with
    // variant 2 ends in "_02".
    return std::string(base) + char('0' + v);
}

}  // namespace

// Direction 0 means that no transfer is set. AddGoods ignores calls in that state, so a direction
// has to be set again after clearing.
void CNPCTransfer::Clear()
{
    for (SEntry& e : m_entries)
        e = SEntry{};
    m_count = 0;
    m_direction = 0;
    m_value = 0;
}

void CNPCTransfer::AddGoods(std::int32_t good, std::int32_t amount)
{
    // Requests that don't fit are dropped silently: a full list, a good outside 0 to 19, no
    // direction yet, or an unlimited purchase, which stays at its single entry.
    if (m_count >= ENTRIES || good < 0 || good > 19 || m_direction == 0 || IsUnlimited())
        return;
    // A good is listed once and a repeat is ignored, not added up. CanDeliverAll relies on this,
    // as it compares each entry with the full stock on its own.
    for (int i = 0; i < m_count; ++i)
        if (m_entries[i].good == good)
            return;
    if (amount < 0) {
        Clear();
        m_direction = FROM_MARKET;
    }
    // The entry keeps the amount in 16 bits, so a request must not exceed 32767 barrels.
    m_entries[m_count] = {std::uint8_t(good), 0, std::int16_t(amount)};
    ++m_count;
}

// Sets up a purchase of whatever the target holds, with the price counted per barrel. A good
// outside 0 to 18 leaves the existing transfer untouched, because the check comes before the
// clearing.
void CNPCTransfer::SetUnlimited(std::int32_t good, std::int32_t price)
{
    if (good < 0 || good > 18)
        return;
    Clear();
    // The amount -1 takes the place of a fixed count. Any stock, even 0, passes a comparison with
    // it, which is why CanDeliverAll also asks for more than 0 barrels.
    m_entries[0] = {std::uint8_t(good), 0, -1};
    m_count = 1;
    m_value = price;
    m_direction = TO_MARKET;
}

std::int32_t CNPCTransfer::Sum() const
{
    std::int32_t sum = 0;
    for (int i = 0; i < m_count; ++i)
        sum += m_entries[i].amount;
    return sum;
}

// Judges one entry for the selected target. A target that is neither convoy nor office leaves the
// answer at not possible.
CNPCTransfer::SCanDeliver CNPCTransfer::CanDeliver(std::uint32_t index, std::uint32_t target) const
{
    // An index past the list answers with good 20, just outside the 0 to 19 that AddGoods accepts.
    if (index >= m_count)
        return {20, 0, false};
    const SEntry& e = m_entries[index];
    SCanDeliver result{e.good, e.amount, false};
    if (const CKonvoi* convoy = ConvoyOf(target)) {
        // Handing over is judged good by good, but loading is judged for the whole list: with 30
        // and 20 barrels to collect and 40 free, both entries are refused.
        if (m_direction == TO_MARKET)
            result.possible = e.good > 19 ? e.amount <= 0 : ConvoyHolds(*convoy, e.good) >= e.amount;
        else
            result.possible = CConvoyGoods(*const_cast<CKonvoi*>(convoy)).GetFreeSpace() >= Sum();
    } else if (const CKontor* office = OfficeOf(target)) {
        // An office has no space check, so collecting into it is possible for any entry.
        result.possible = m_direction != TO_MARKET || OfficeHolds(*office, e.good) >= e.amount;
    }
    return result;
}

// Decides whether the accept button is enabled. One entry that falls short refuses the whole
// transfer, and so does a missing direction or target.
bool CNPCTransfer::CanDeliverAll(std::uint32_t target) const
{
    if (m_direction == 0)
        return false;
    if (const CKonvoi* convoy = ConvoyOf(target)) {
        if (m_direction == FROM_MARKET)
            return CConvoyGoods(*const_cast<CKonvoi*>(convoy)).GetFreeSpace() >= Sum();
        for (int i = 0; i < m_count; ++i) {
            const SEntry& e = m_entries[i];
            const std::int32_t held = ConvoyHolds(*convoy, e.good);
            // The last test matters for an unlimited purchase: an empty hold satisfies 0 >= -1 but
            // has nothing to sell.
            if (e.good >= 20 || held < e.amount || held <= 0)
                return false;
        }
        return true;
    }
    if (const CKontor* office = OfficeOf(target)) {
        if (m_direction != TO_MARKET)
            return true;
        for (int i = 0; i < m_count; ++i) {
            const std::int32_t held = OfficeHolds(*office, m_entries[i].good);
            if (held < m_entries[i].amount || held <= 0)
                return false;
        }
        return true;
    }
    return false;
}

// Moves the goods and returns the barrels that really changed hands, summed over the entries. The
// transfer itself stays as it was, so an unlimited purchase can be delivered to again. Without a
// valid target nothing moves and the result is 0.
std::int32_t CNPCTransfer::Deliver(std::uint32_t target) const
{
    // What moved is counted from the stock before and after: a full hold or a short stock moves
    // less than the request.
    std::int32_t moved = 0;
    if (CKonvoi* convoy = ConvoyOf(target)) {
        CConvoyGoods goods(*convoy);
        for (int i = 0; i < m_count; ++i) {
            const SEntry& e = m_entries[i];
            const std::int32_t before = ConvoyHolds(*convoy, e.good);
            if (m_direction == FROM_MARKET)
                goods.AddGoods(e.good, e.amount);
            else
                goods.RemoveGoods(e.good, IsUnlimited() ? std::int16_t(before) : e.amount);
            moved += m_direction == FROM_MARKET ? ConvoyHolds(*convoy, e.good) - before
                                                : before - ConvoyHolds(*convoy, e.good);
        }
    } else if (CKontor* office = OfficeOf(target)) {
        for (int i = 0; i < m_count; ++i) {
            const SEntry& e = m_entries[i];
            const std::int32_t before = OfficeHolds(*office, e.good);
            // The office request is capped by its stock: 40 asked with 25 held removes 25. An
            // unlimited purchase takes all that is there.
            if (m_direction == FROM_MARKET)
                office->AddBarrels(e.good, e.amount);
            else
                office->RemoveBarrels(e.good, IsUnlimited() ? before : std::min<std::int32_t>(e.amount, before));
            moved += m_direction == FROM_MARKET ? OfficeHolds(*office, e.good) - before
                                                : before - OfficeHolds(*office, e.good);
        }
    }
    return moved;
}

// The caller owns the returned character. On failure the result is null and the half-built
// character is deleted.
CNPC* CMarketNPC::Create(CNPCHandle handle, const void* createData)
{
    const auto* data = static_cast<const SCreateData*>(createData);
    if (data->type != TYPE)
        return nullptr;
    auto npc = std::make_unique<CMarketNPC>(handle);
    // Placing can fail after the town is already known, so the handle is taken out of the town's
    // list before the character goes; otherwise the town would keep a handle to nobody.
    if (!Place(*npc, *data, PLACE_MARKET, 27)) {
        if (CStadt* town = g_Towns.Get(npc->GetTown()))
            town->GetNPCs().Remove(handle);
        return nullptr;
    }
    npc->m_transfer.Clear();
    npc->MarkCreated();
    return npc.release();
}

void CMarketNPC::MemoryWrite(CMemStream& stream) const
{
    CNPC::MemoryWrite(stream);
    WriteFields(stream, SMarketRecord{const_cast<CMarketNPC&>(*this)});
}

// Older saves get a portrait worked out from the handle's serial, so the same character looks the
// same at each load. Serial 13 gives 13 % 5 = 3, hence portrait 25 for the oldest saves and 30 for
// the middle range. Later versions keep their own.
void CMarketNPC::MemoryRead(CMemStream& stream, std::uint32_t version)
{
    CNPC::MemoryRead(stream, version);
    SMarketRecord record{*this};
    ReadFields(stream, version, record);
    if (version < VERSION_PORTRAITS)
        m_portrait = std::uint8_t(m_handle.GetSerial() % 5 + 22);
    else if (version <= VERSION_PORTRAITS_OLD)
        m_portrait = std::uint8_t(m_handle.GetSerial() % 5 + 27);
}

// Clears what belongs to a single talk. The transfer and the leave event aren't reset here, since
// they belong to the deal and outlast the talk.
void CMarketNPC::ResetMarketConversation()
{
    ResetConversation();
    m_toOffice = 0;
    m_variant = 0;
    m_amount = 0;
}

// For an unlimited purchase, m_amount shows the selected target's stock while the offer is open,
// so this must run after each change of selection. ProcessAnswer later reuses the field for the
// barrels moved and then the payment.
void CMarketNPC::UpdateGoodsStatus()
{
    if (!m_transfer.IsUnlimited())
        return;
    const std::uint8_t good = m_transfer.GetEntry(0).good;
    const std::uint32_t target = m_selection.GetCurrent();
    if (const CKonvoi* convoy = ConvoyOf(target))
        m_amount = ConvoyHolds(*convoy, good);
    else if (const CKontor* office = OfficeOf(target))
        m_amount = OfficeHolds(*office, good);
}

// The selection has to be filled before the stock is read from its current target. The state is
// set before the mission is told, which comes last.
int CMarketNPC::PrepareDialog()
{
    ResetMarketConversation();
    if (Mission() == nullptr)
        throw NOrvane::CException(0, "CMarketNPC::PrepareDialog - Bad mission handle!");
    // Drawn once per talk and kept, so the wording stays the same when the page is rebuilt. The
    // result 0 to 2 matches the three text variants.
    m_variant = std::uint8_t(g_Welt.GetRandom().Next() % 3);
    m_selection.FillConvoysAndOffice(m_trader, m_town);
    UpdateGoodsStatus();
    // The deadline itself no longer counts as open: the offer needs an existing leave event and a
    // time strictly before its start.
    const bool open =
        g_EventSystem.GetEvent(m_leaveEvent) != nullptr && g_Welt.GetTime() < g_EventSystem.GetStartTime(m_leaveEvent);
    m_state = open ? STATE_OFFER : STATE_ENDED;
    return Tell(CEventNPCDlgStart(m_handle));
}

void CMarketNPC::DialogData(CNPCDialogData& page)
{
    std::u16string name;
    GetName(name);
    std::u16string trader;
    FormatTraderFullName(trader, m_trader);
    page.Reset();
    page.SetSelection(CNPCDialogData::KIND_STANDARD);
    page.SetCaption(name);
    // A completed fixed transfer has dropped its leave event, so the date is left empty in that
    // case.
    const std::u16string deadline = g_EventSystem.GetEvent(m_leaveEvent) != nullptr
                                        ? DateText(PackedDate(g_EventSystem.GetStartTime(m_leaveEvent)))
                                        : std::u16string();
    const auto fill = [&](const std::string& id) { return FillText(id, {trader}); };
    switch (m_state) {
    case STATE_OFFER:
    case STATE_ENDED: {
        page.SetSelection(CNPCDialogData::KIND_TRANSFER);
        m_selection.FillPage(page);
        if (m_transfer.GetDirection() == CNPCTransfer::FROM_MARKET) {
            page.SetText(fill(Variant("ID_NPC_MARKET_GET_GOODS_0", m_variant)));
        } else if (m_transfer.IsUnlimited()) {
            page.SetText(fill(Variant("ID_NPC_MARKET_DELIVER_GOODS_UNL_0", m_variant)));
            std::u16string price, status, good;
            // This is the price of one barrel; the total appears on the completion page.
            FormatGoldInline(price, m_transfer.GetValue());
            FormatBarrelsInline(status, m_amount);
            g_Names.FormatName(8, m_transfer.GetEntry(0).good, good);
            page.AppendText(FillText("ID_NPC_MARKET_DELIVER_GOODS_UNL_ADD", {price, status, good}));
        } else {
            page.SetText(fill(Variant("ID_NPC_MARKET_DELIVER_GOODS_0", m_variant)));
        }
        // An ended offer still shows the goods, but gets no accept button.
        if (m_state == STATE_ENDED) {
            page.SetKind(CNPCDialogData::KIND_TRANSFER_STATUS);
            page.SetFootLine(LoadText("ID_NPC_MARKET_ENDED"));
        } else {
            page.SetFootLine(FillText("ID_NPC_MARKET_DATE", {deadline}));
            page.AddButton(LoadText("ID_NPC_ACCEPT"), m_transfer.CanDeliverAll(m_selection.GetCurrent()));
        }
        break;
    }
    case STATE_DONE:
        if (m_transfer.IsUnlimited()) {
            std::u16string payment;
            // By now m_amount holds gold, not barrels, as ProcessAnswer has multiplied it by the
            // price.
            FormatGoldInline(payment, m_amount);
            page.SetText(FillText("ID_NPC_MARKET_COMPLETE_UNL", {payment, deadline}));
        } else if (m_transfer.GetDirection() == CNPCTransfer::TO_MARKET) {
            page.SetText(fill("ID_NPC_MARKET_COMPLETE_00"));
        } else if (m_toOffice != 0) {
            page.SetText(fill("ID_NPC_MARKET_COMPLETE_01"));
        } else {
            std::u16string rank;
            if (const CHaendler* t = g_Traders.Get(m_trader))
                g_Names.FormatName(7, t->GetRank(), rank);
            page.SetText(FillText("ID_NPC_MARKET_COMPLETE_02", {rank}));
        }
        break;
    default:
        break;
    }
}

// Acts on button 0 of an open offer and returns 0 otherwise. Moving to the done state before
// telling the mission keeps the same offer from being accepted twice.
int CMarketNPC::ProcessAnswer(std::int32_t button, std::int32_t)
{
    if (m_state != STATE_OFFER || button != 0)
        return 0;
    const std::uint32_t target = m_selection.GetCurrent();
    const std::int32_t moved = m_transfer.Deliver(target);
    m_amount = moved;
    m_toOffice = OfficeOf(target) != nullptr ? 1 : 0;
    m_state = STATE_DONE;
    // The handle is copied because the character may be gone after Tell, and his own members can't
    // be read then.
    const CNPCHandle own = m_handle;
    const std::int32_t answer = Tell(CEventNPCTransferComplete(own, std::uint32_t(moved)));
    CNPC* self = GetNPCHandler().Get(own);
    if (self == nullptr)
        return answer;
    auto* market = static_cast<CMarketNPC*>(self);
    if (market->m_transfer.IsUnlimited()) {
        // The mission has been told the barrels; the page needs the payment: 12 barrels at 150
        // become 1800 gold.
        market->m_amount = moved * market->m_transfer.GetValue();
    } else {
        CEventBase* event = nullptr;
        // A fulfilled fixed transfer must not run into its deadline, so the event is taken from
        // the queue and deleted here. An unlimited purchase keeps it and stays open until then.
        g_EventSystem.RemoveElement(market->m_leaveEvent, event);
        delete event;
        market->m_leaveEvent = CEventHandle();
    }
    return answer;
}

// The mission is told before the talk's data is cleared. State 0 then stands until PrepareDialog
// chooses a new one.
void CMarketNPC::OnDialogEnd()
{
    const CNPCHandle own = m_handle;
    Tell(CEventNPCDlgEnd(own));
    if (CNPC* self = GetNPCHandler().Get(own)) {
        auto* market = static_cast<CMarketNPC*>(self);
        market->ResetMarketConversation();
        market->m_state = 0;
    }
}

// Handles the deadline. It must be called while the leave event is the first in the queue and
// addressed to this character; anything else throws.
void CMarketNPC::OnNPCEvent()
{
    const CEventBase* running = g_EventSystem.GetFirst();
    const auto* event = dynamic_cast<const CEventNPC*>(running);
    if (event == nullptr || running != g_EventSystem.GetEvent(m_leaveEvent) || !(event->character == m_handle))
        throw NOrvane::CException(0, "CMarketNPC::OnNPCEvent - invalid event");
    // A mission that ended first cannot be told: the trader leaves without it (when nobody talks
    // to him), so that the deadline does not fail in the world's queue again and again.
    if (Mission() == nullptr) {
        m_leaveEvent = CEventHandle();
        if (!IsInConversation())
            Leave();
        return;
    }
    const CNPCHandle own = m_handle;
    Tell(CEventNPCTransferEnd(own));
    CNPC* self = GetNPCHandler().Get(own);
    if (self == nullptr)
        return;
    auto* market = static_cast<CMarketNPC*>(self);
    // The running event is deleted by the queue once its work is done.
    market->m_leaveEvent = CEventHandle();
    // A character in the middle of a talk isn't removed under the open page: the page changes to
    // the ended offer instead.
    if (market->IsInConversation()) {
        market->m_state = STATE_ENDED;
        market->EmitChanged();
    } else {
        market->Destroy();
    }
}

void CMarketNPC::OnSpinInc()
{
    // The target can be changed only while the offer is open, so it stays fixed after acceptance
    // or the deadline.
    if (m_state != STATE_OFFER)
        return;
    m_selection.Next();
    UpdateGoodsStatus();
}

void CMarketNPC::OnSpinDec()
{
    if (m_state != STATE_OFFER)
        return;
    m_selection.Previous();
    UpdateGoodsStatus();
}

// Needs a living mission and throws without one, so OnNPCEvent uses Leave when the mission is
// already gone.
void CMarketNPC::Destroy()
{
    if (Mission() == nullptr)
        throw NOrvane::CException(0, "CMarketNPC::Destroy - Mission finished before npc destruction");
    const CNPCHandle own = m_handle;
    Tell(CEventNPCDestroy(own));
    // The qualified call runs the base version directly; a plain virtual call would enter this
    // method again and tell the mission endlessly.
    if (CNPC* self = GetNPCHandler().Get(own))
        self->CNPC::Destroy();
}
