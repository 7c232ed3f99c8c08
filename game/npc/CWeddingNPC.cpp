/*
 * Runs the market character who asks for the goods of a wedding feast until a set date. Create
 * makes what belongs to the request: a timed event, a list of goods and a letter. Then either
 * ProcessAnswer takes a full delivery or OnNPCEvent sees the date pass; both close the letter,
 * post a message and tell the daughter. Both also empty m_event, which the class reads as the sign
 * that the request is over and she may go.
 */
#include "npc/CWeddingNPC.h"

#include "Simulation/Towns/CNPCDialogData.h"
#include "npc/CWifeNPC.h"

#include "Simulation/CWelt.h"
#include "Simulation/Events/CEventNPC.h"
#include "Simulation/Events/CEventSystem.h"
#include "Simulation/Events/CEventWedding.h"
#include "Simulation/Events/Letters/CLetterHandler.h"
#include "Simulation/Events/Letters/CLetterWedding.h"
#include "Simulation/Events/Messages/CMessageSystem.h"
#include "Simulation/TextFormat.h"
#include "Simulation/Towns/CStadt.h"

#include "OrvaneException.h"
#include "OrvaneLogging.h"

#include <memory>
#include <utility>

namespace {

struct SWeddingRecord {
    CWeddingNPC& npc;
    template <class V>
    void Fields(V& v)
    {
        npc.WeddingFields(v);
    }
};

// Null when the handle finds no character or one of another type; the type check is what makes the
// cast valid, so callers must test the result.
CWifeNPC* WifeOf(CNPCHandle handle)
{
    CNPC* npc = GetNPCHandler().Get(handle);
    return npc != nullptr && npc->GetType() == CWifeNPC::TYPE ? static_cast<CWifeNPC*>(npc) : nullptr;
}

}  // namespace

CNPC* CWeddingNPC::Create(CNPCHandle handle, const void* createData)
{
    const auto* data = static_cast<const SCreateData*>(createData);
    CStadt* town = g_Towns.Get(CStadtHandle(data->handle));
    if (data->type != TYPE || town == nullptr)
        return nullptr;
    const CNPC* daughter = town->FindNPCOfType(CWifeNPC::TYPE);
    if (daughter == nullptr)
        return nullptr;
    auto npc = std::make_unique<CWeddingNPC>(handle);
    const bool placed = npc->SetRandomNameFlag(0) && npc->SetNation(town->GetScriptNation()) &&
                        npc->SetPlaceKind(PLACE_MARKET) && npc->SetTown(town->GetHandle()) && npc->RandomizeName() &&
                        npc->SetPortrait(std::uint8_t(27 + handle.GetSerial() % 5));
    if (!placed)
        return Finish(std::move(npc), false);
    // At 256 ticks a day the 5120 ticks are twenty days; event and letter share this one value, so
    // they cannot disagree.
    const std::uint32_t date = g_Welt.GetTime() + WEDDING_TICKS;
    CreateEventNPC(npc->m_event, EVENT_KIND_WEDDING, handle, date);
    // The same amount is asked of each good and grows with the town: 2450 people give 25, and 99
    // people still give 1.
    const std::int32_t amount = town->GetPopulation() / 100 + 1;
    npc->m_transfer.Clear();
    npc->m_transfer.SetDirection(CNPCTransfer::TO_MARKET);
    for (const std::uint8_t good : GOODS)
        npc->m_transfer.AddGoods(good, amount);
    npc->m_daughter = daughter->GetHandle();
    CLetterWedding::CreateData letter;
    letter.town = town->GetHandle();
    letter.value = std::uint8_t(amount);
    letter.date = date;
    if (CLetterBase* made = GetLetterHandler().CreateLetter(&letter))
        npc->m_letter = made->GetHandle();
    return Finish(std::move(npc), true);
}

void CWeddingNPC::MemoryWrite(CMemStream& stream) const
{
    CNPC::MemoryWrite(stream);
    WriteFields(stream, SWeddingRecord{const_cast<CWeddingNPC&>(*this)});
}

void CWeddingNPC::MemoryRead(CMemStream& stream, std::uint32_t version)
{
    CNPC::MemoryRead(stream, version);
    SWeddingRecord record{*this};
    ReadFields(stream, version, record);
    // Old saves get a portrait from the serial: a serial of 13 gives 25 below VERSION_PORTRAITS
    // and 30 up to and including VERSION_PORTRAITS_OLD. Later saves keep what the base class read.
    if (version < VERSION_PORTRAITS)
        m_portrait = std::uint8_t(22 + m_handle.GetSerial() % 5);
    else if (version <= VERSION_PORTRAITS_OLD)
        m_portrait = std::uint8_t(27 + m_handle.GetSerial() % 5);
}

int CWeddingNPC::PrepareDialog()
{
    // The talker stays empty unless the trader exists and is in use; OnNPCEvent reads that to tell
    // whether someone is there to see the missed page.
    m_talker = CHaendlerHandle();
    if (const CHaendler* trader = g_Traders.Get(m_trader); trader != nullptr && trader->IsInUse())
        m_talker = m_trader;
    m_sources.FillConvoysAndOffice(m_talker, m_town);
    m_state = STATE_WAITING;
    return 0;
}

void CWeddingNPC::OnDialogEnd()
{
    m_talker = CHaendlerHandle();
    m_sources.Clear();
    m_state = 0;
}

void CWeddingNPC::OnSpinInc()
{
    if (m_state == STATE_WAITING)
        m_sources.Next();
}

void CWeddingNPC::OnSpinDec()
{
    if (m_state == STATE_WAITING)
        m_sources.Previous();
}

void CWeddingNPC::CloseLetter(std::uint8_t outcome)
{
    if (auto* letter = dynamic_cast<CLetterWedding*>(GetLetterHandler().Get(m_letter)))
        letter->SetOutcome(outcome);
}

int CWeddingNPC::ProcessAnswer(std::int32_t button, std::int32_t)
{
    if (m_state != STATE_WAITING || button != 0)
        return 0;
    // The button may be pressed on a page drawn before the goods left the convoy: only a
    // complete delivery holds the wedding.
    const std::uint32_t source = m_sources.GetCurrent();
    if (!m_transfer.CanDeliverAll(source))
        return 0;
    m_transfer.Deliver(source);
    m_transfer.Clear();
    CreateWeddingEvent(m_daughter);
    m_state = STATE_HELD;
    CEventBase* event = nullptr;
    // The date must not come up any more, so its event leaves the queue and is deleted here. With
    // m_event empty, HasOffer turns false and DestroyAfterDialog true before the signal below goes
    // out.
    g_EventSystem.RemoveElement(m_event, event);
    delete event;
    m_event = CEventHandle();
    // The goods are in: the market's marker no longer shows the bride.
    EmitOfferChanged();
    // Despite the name, a flag other than zero leaves the daughter engaged; MissWedding returns at
    // once.
    if (CWifeNPC* daughter = WifeOf(m_daughter))
        daughter->MissWedding(1);
    CloseLetter(CLetterWedding::OUTCOME_ACHIEVED);
    GetMessageSystem().PostMessage(MESSAGE_HELD, m_town.GetValue(), -1, -1);
    return 0;
}

void CWeddingNPC::OnNPCEvent()
{
    // The first event in the queue is taken as the running one. It must be this character's own
    // wedding date, the one held in m_event; other events are ignored.
    const CEventBase* running = g_EventSystem.GetFirst();
    const auto* event = dynamic_cast<const CEventNPC*>(running);
    if (event == nullptr || running != g_EventSystem.GetEvent(m_event) || !(event->character == m_handle) ||
        event->value != EVENT_KIND_WEDDING)
        return;
    // The running event is deleted by the queue once its work is done.
    m_event = CEventHandle();
    CloseLetter(CLetterWedding::OUTCOME_FAILED);
    GetMessageSystem().PostMessage(MESSAGE_MISSED, m_town.GetValue(), -1, -1);
    CWifeNPC* daughter = WifeOf(m_daughter);
    if (daughter != nullptr)
        daughter->MissWedding(0);
    else
        NOrvane::Log().Write(1, "CWeddingNPC::OnNPCEvent - Bride died before wedding!\n");
    // In a talk she stays to show the missed page, and the empty m_event lets her go afterwards;
    // with nobody talking she goes at once.
    if (!m_talker.IsEmpty() && IsInConversation()) {
        m_state = STATE_MISSED;
        EmitChanged();
        EmitOfferChanged();
    } else {
        Destroy();
    }
}

void CWeddingNPC::DialogData(CNPCDialogData& page)
{
    page.Reset();
    page.SetKind(CNPCDialogData::KIND_STANDARD);
    page.SetCaption(LoadText("ID_NPC_WEDDING_HDR"));
    switch (m_state) {
    case STATE_WAITING: {
        page.SetSelection(CNPCDialogData::KIND_TRANSFER);
        m_sources.FillPage(page);
        std::u16string name;
        FormatTraderFullName(name, m_talker);
        page.SetText(FillText("ID_NPC_WEDDING_GOODS", {name}));
        if (const CEventBase* event = g_EventSystem.GetEvent(m_event))
            page.SetFootLine(FillText("ID_NPC_WEDDING_DATE", {DateText(PackedDate(event->GetStartTime()))}));
        // Depends on the convoy or office now selected, so the answer can change with the spin
        // buttons.
        page.AddButton(LoadText("ID_NPC_ACCEPT"), m_transfer.CanDeliverAll(m_sources.GetCurrent()));
        break;
    }
    case STATE_HELD:
        page.SetSelection(CNPCDialogData::KIND_TRANSFER_STATUS);
        page.SetText(LoadText("ID_NPC_WEDDING_COMPLETE"));
        break;
    case STATE_MISSED:
        page.SetSelection(CNPCDialogData::KIND_TRANSFER_STATUS);
        page.SetText(LoadText("ID_NPC_WEDDING_ENDED"));
        break;
    default:
        break;
    }
}
