/*
 * Leads a festival through two talks: in the first the player picks a size and accepts, which
 * stores the goods request and starts a timed event, and in a later one he delivers the goods. The
 * handle m_pending of that event decides which talk PrepareDialog opens. It ends either in
 * ProcessAnswer, which deletes the event on delivery, or in OnNPCEvent, when the event comes due
 * and the festival lapses. Request, size and last festival time are saved, while the talk's own
 * fields are rebuilt at each start.
 */
#include "npc/CCelebNPC.h"

#include "Simulation/Towns/CNPCDialogData.h"

#include "Simulation/CWelt.h"
#include "Simulation/Events/CEventNPC.h"
#include "Simulation/Events/CEventSystem.h"
#include "Simulation/Events/CEventTownCelebration.h"
#include "Simulation/TextFormat.h"
#include "Simulation/Towns/CStadt.h"

#include "OrvaneException.h"

#include <memory>

namespace {

// Lets the single field list in CelebFields serve both saving and loading, so the two cannot
// differ in order.
struct SCelebRecord {
    CCelebNPC& npc;
    template <class V>
    void Fields(V& v)
    {
        npc.CelebFields(v);
    }
};

void DeleteEvent(CEventHandle handle)
{
    // Starts as null, so the delete does nothing if the queue hands no event back.
    CEventBase* event = nullptr;
    g_EventSystem.RemoveElement(handle, event);
    delete event;
}

std::u16string DateOf(std::uint32_t worldTime)
{
    return DateText(PackedDate(worldTime));
}

}  // namespace

// The divisions drop the remainder and the added 1 keeps the amount above zero in the smallest
// town. With 3400 people a small festival takes (3 + 1) * 5 = 20 barrels of each good, a medium
// one (2 + 1) * 10 = 30 and a large one 45. The highest population, 65535, gives 795 at most,
// which fits the 16 bits.
std::int16_t CCelebNPC::AmountFor(std::uint8_t size, std::uint16_t population)
{
    if (size == 0)
        return std::int16_t((population / 1000 + 1) * 5);
    return std::int16_t((population / 1250 + 1) * (size == 1 ? 10 : 15));
}

CNPC* CCelebNPC::Create(CNPCHandle handle, const void* createData)
{
    const auto* data = static_cast<const SCreateData*>(createData);
    const CStadt* town = g_Towns.Get(CStadtHandle(data->handle));
    if (data->type != TYPE || town == nullptr)
        return nullptr;
    auto npc = std::make_unique<CCelebNPC>(handle);
    // The serial spreads the organisers over portraits 27 to 31: serial 13 gets 30.
    const bool placed =
        Settle(*npc, town->GetHandle(), PLACE_MARKET) && npc->SetPortrait(std::uint8_t(handle.GetSerial() % 5 + 27));
    return Finish(std::move(npc), placed);
}

void CCelebNPC::MemoryWrite(CMemStream& stream) const
{
    CNPC::MemoryWrite(stream);
    WriteFields(stream, SCelebRecord{const_cast<CCelebNPC&>(*this)});
}

void CCelebNPC::MemoryRead(CMemStream& stream, std::uint32_t version)
{
    CNPC::MemoryRead(stream, version);
    SCelebRecord record{*this};
    ReadFields(stream, version, record);
    // Saves before VERSION_PORTRAITS get portraits 22 to 26 and those up to VERSION_PORTRAITS_OLD
    // get 27 to 31, as in Create; later ones keep what was loaded. Serial 13 becomes 25 or 30.
    if (version < VERSION_PORTRAITS)
        m_portrait = std::uint8_t(m_handle.GetSerial() % 5 + 22);
    else if (version <= VERSION_PORTRAITS_OLD)
        m_portrait = std::uint8_t(m_handle.GetSerial() % 5 + 27);
}

// Size, request and pending event are left alone because they must outlast the talk. The emptied
// m_talkTrader also tells OnNPCEvent that no talk is open.
void CCelebNPC::ResetConversation()
{
    m_talkTrader = CHaendlerHandle();
    m_talkTown = CStadtHandle();
    m_festivalTime = 0;
    m_amount = 0;
    m_selection.Clear();
}

// Size and amount are set together so that the barrels on the page fit the size shown. A missing
// town counts as having no people.
void CCelebNPC::SetDialogValue(std::int32_t value)
{
    m_size = std::uint8_t(value);
    const CStadt* town = g_Towns.Get(m_town);
    m_amount = AmountFor(m_size, town != nullptr ? town->GetPopulation() : 0);
}

void CCelebNPC::OnSpinInc()
{
    if (m_state == STATE_DELIVER)
        m_selection.Next();
}

void CCelebNPC::OnSpinDec()
{
    if (m_state == STATE_DELIVER)
        m_selection.Previous();
}

int CCelebNPC::PrepareDialog()
{
    ResetConversation();
    m_talkTrader = m_trader;
    m_talkTown = m_town;
    const std::uint32_t now = g_Welt.GetTime();
    // Fixed once at the start, so the date on the offer page is also the one the event gets,
    // however long the talk lasts.
    m_festivalTime = now + DELIVERY_TICKS;
    m_selection.FillConvoysAndOffice(m_trader, m_town);
    // Asked before the waiting time, so an accepted festival leads to the delivery page.
    if (g_EventSystem.GetEvent(m_pending) != nullptr) {
        m_state = STATE_DELIVER;
    } else if (now - m_lastFestival > WAIT_TICKS - 1) {
        SetDialogValue(0);
        m_state = STATE_OFFER;
    } else {
        m_state = STATE_TOO_SOON;
    }
    return 0;
}

void CCelebNPC::DialogData(CNPCDialogData& page)
{
    std::u16string trader;
    FormatTraderFullName(trader, m_talkTrader);
    page.Reset();
    page.SetSelection(CNPCDialogData::KIND_STANDARD);
    page.SetCaption(LoadText("ID_NPC_CELEB_HDR"));
    switch (m_state) {
    case STATE_TOO_SOON:
        page.SetText(LoadText("ID_NPC_CELEB_TIMEOUT"));
        break;
    case STATE_OFFER: {
        page.SetSelection(CNPCDialogData::KIND_FESTIVAL);
        page.SetValue(m_size);
        const CStadt* town = g_Towns.Get(m_talkTown);
        const bool licence = town != nullptr && town->HasLicence();
        page.SetText(
            FillText(licence ? "ID_NPC_CELEB_OFFER_00" : "ID_NPC_CELEB_OFFER_01", {trader, DateOf(m_festivalTime)}));
        std::u16string barrels;
        FormatBarrelsInline(barrels, m_amount);
        const char* size = m_size == 0   ? "ID_NPC_CELEB_SIZE_00"
                           : m_size == 1 ? "ID_NPC_CELEB_SIZE_01"
                                         : "ID_NPC_CELEB_SIZE_02";
        page.SetFootLine(FillText(size, {barrels}));
        page.AddButton(LoadText("ID_NPC_ACCEPT"), true);
        break;
    }
    case STATE_ACCEPTED:
        page.SetSelection(CNPCDialogData::KIND_TRANSFER_STATUS);
        page.SetText(FillText("ID_NPC_CELEB_ACCEPTED", {DateOf(m_festivalTime)}));
        break;
    case STATE_DELIVER:
        page.SetSelection(CNPCDialogData::KIND_TRANSFER);
        m_selection.FillPage(page);
        page.SetText(FillText("ID_NPC_CELEB_GOODS", {trader}));
        // The date must come from the pending event, since m_festivalTime was set anew for this
        // talk and lies 20 days from now.
        page.SetFootLine(FillText("ID_NPC_CELEB_DATE", {DateOf(g_EventSystem.GetStartTime(m_pending))}));
        page.AddButton(LoadText("ID_NPC_ACCEPT"), m_request.CanDeliverAll(m_selection.GetCurrent()));
        break;
    case STATE_DELIVERED:
        page.SetText(LoadText("ID_NPC_CELEB_COMPLETE"));
        break;
    case STATE_LAPSED:
        page.SetSelection(CNPCDialogData::KIND_TRANSFER_STATUS);
        page.SetText(FillText("ID_NPC_CELEB_GOODS", {trader}));
        page.SetFootLine(LoadText("ID_NPC_CELEB_ENDED"));
        break;
    default:
        break;
    }
}

int CCelebNPC::ProcessAnswer(std::int32_t button, std::int32_t)
{
    if (button != 0)
        return 0;
    if (m_state == STATE_OFFER) {
        // A lapsed festival leaves its request behind, so the old goods are cleared before the new
        // ones are added.
        m_request.Clear();
        m_request.SetDirection(CNPCTransfer::TO_MARKET);
        for (const std::uint8_t good : GOODS)
            m_request.AddGoods(good, m_amount);
        CreateEventNPC(m_pending, EVENT_KIND, m_handle, m_festivalTime);
        m_state = STATE_ACCEPTED;
        // Emitted after the event is created, because HasOffer answers from m_pending; the
        // delivery branch likewise clears m_pending first.
        OfferChangedSignal().emit(m_town, PLACE_MARKET);
    } else if (m_state == STATE_DELIVER) {
        const std::uint32_t target = m_selection.GetCurrent();
        // The goods may have left the convoy or the office since the page was shown: only a
        // whole delivery makes the festival.
        if (!m_request.CanDeliverAll(target))
            return 0;
        m_request.Deliver(target);
        m_request.Clear();
        // Uses the size kept since the acceptance, and the wait for the next offer counts from the
        // delivery.
        CreateCelebrationEvent(m_town, m_size);
        m_lastFestival = g_Welt.GetTime();
        m_state = STATE_DELIVERED;
        // Left in the queue, the event would still come due, and OnNPCEvent would throw because
        // m_pending no longer names it.
        DeleteEvent(m_pending);
        m_pending = CEventHandle();
        OfferChangedSignal().emit(m_town, PLACE_MARKET);
    }
    return 0;
}

void CCelebNPC::OnNPCEvent()
{
    const CEventBase* running = g_EventSystem.GetFirst();
    const auto* event = dynamic_cast<const CEventNPC*>(running);
    // The event at the front of the queue must be the pending one, name this character and be of
    // his kind.
    if (event == nullptr || running != g_EventSystem.GetEvent(m_pending) || !(event->character == m_handle) ||
        event->value != EVENT_KIND)
        throw NOrvane::CException(0, "CCelebNPC::OnNPCEvent - received invalid event");
    // The running event is deleted by the queue once its work is done; the request stays.
    m_pending = CEventHandle();
    // The talk trader is set only from PrepareDialog to OnDialogEnd, so this is true while a talk
    // is open. m_lastFestival is not touched, so a lapse brings no new waiting time.
    if (!m_talkTrader.IsEmpty()) {
        m_state = STATE_LAPSED;
        EmitChanged();
    }
    // Also without a talk: the market's marker must not go on showing a festival that lapsed.
    OfferChangedSignal().emit(m_town, PLACE_MARKET);
}

void CCelebNPC::OnDialogEnd()
{
    ResetConversation();
    m_state = 0;
}
