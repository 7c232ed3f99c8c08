/*
 * Runs a tavern character whose words and answers come from a mission. Place ties it to its town,
 * its mission and a leave event in the queue; during a talk PrepareDialog, DialogData,
 * ProcessAnswer and OnDialogEnd pass each step to the mission through Tell. The mission may delete
 * the character inside such a call, so PrepareDialog, OnDialogEnd and Destroy resolve the handle
 * anew afterwards. The leave event ends the stay, at once or, when a talk is running, after it;
 * the emptied m_leaveEvent records that the time is up.
 */
#include "npc/CTavernNPC.h"

#include "Simulation/Towns/CNPCDialogData.h"

#include "Missions/CEventNPCDestroy.h"
#include "Missions/CEventNPCDlgButton.h"
#include "Missions/CEventNPCDlgEnd.h"
#include "Missions/CEventNPCDlgStart.h"
#include "Missions/CEventNPCFeedback.h"
#include "Missions/CEventText.h"
#include "Missions/CEventVoice.h"
#include "Missions/CMission.h"
#include "Simulation/Events/CEventNPC.h"
#include "Simulation/Events/CEventSystem.h"
#include "Simulation/Towns/CStadt.h"

#include "OrvaneException.h"

#include <memory>

namespace {

constexpr std::int32_t MSTATE_OFFERING = 1;

struct STavernRecord {
    CTavernNPC& npc;
    template <class V>
    void Fields(V& v)
    {
        npc.TavernFields(v);
    }
};

void DropEvent(CEventHandle& handle)
{
    // Stays null when the queue hands back no event, and deleting null does nothing; the handle is
    // emptied either way.
    CEventBase* event = nullptr;
    g_EventSystem.RemoveElement(handle, event);
    delete event;
    handle = CEventHandle();
}

}  // namespace

bool CTavernNPC::Place(CTavernNPC& npc, const SCreateData& data, std::uint32_t place, std::uint8_t portraitBase)
{
    const CStadt* town = g_Towns.Get(CStadtHandle(data.town));
    CMission* mission = CMissionHandle(data.mission).Resolve();
    if (town == nullptr || mission == nullptr)
        return false;
    // The chain stops at the first failure. The town is joined before the name and the portrait
    // are set, so a failure there leaves the character in the town's list, which Create has to
    // undo.
    if (!(npc.SetRandomNameFlag(0) && npc.SetNation(town->GetNation()) && npc.SetPlaceKind(place) &&
          npc.SetTown(town->GetHandle()) && npc.RandomizeName() &&
          npc.SetPortrait(std::uint8_t(npc.m_handle.GetSerial() % 5 + portraitBase))))
        return false;
    CreateEventNPC(npc.m_leaveEvent, 0, npc.m_handle, data.leaveTime);
    npc.m_mission = CMissionHandle(data.mission);
    npc.m_scriptName = mission->GetScriptName();
    return true;
}

CNPC* CTavernNPC::Create(CNPCHandle handle, const void* createData)
{
    const auto* data = static_cast<const SCreateData*>(createData);
    if (data->type != TYPE)
        return nullptr;
    auto npc = std::make_unique<CTavernNPC>(handle);
    if (!Place(*npc, *data, PLACE_TAVERN, 22)) {
        if (CStadt* town = g_Towns.Get(npc->GetTown()))
            town->GetNPCs().Remove(handle);
        return nullptr;
    }
    npc->MarkCreated();
    return npc.release();
}

void CTavernNPC::MemoryWrite(CMemStream& stream) const
{
    CNPC::MemoryWrite(stream);
    WriteFields(stream, STavernRecord{const_cast<CTavernNPC&>(*this)});
}

void CTavernNPC::MemoryRead(CMemStream& stream, std::uint32_t version)
{
    CNPC::MemoryRead(stream, version);
    STavernRecord record{*this};
    ReadFields(stream, version, record);
    if (version < VERSION_PORTRAITS)
        m_portrait = std::uint8_t(m_handle.GetSerial() % 5 + 22);
}

CMission* CTavernNPC::Mission() const
{
    return m_mission.Resolve();
}

std::int32_t CTavernNPC::Tell(const CMissionEvent& event) const
{
    CMission* mission = Mission();
    return mission != nullptr ? mission->Call(event) : 0;
}

void CTavernNPC::ResetConversation()
{
    m_selection.Clear();
    m_pageKind = 0;
}

int CTavernNPC::PrepareDialog()
{
    ResetConversation();
    if (Mission() == nullptr)
        throw NOrvane::CException(0, "CTavernNPC::PrepareDialog - Bad mission handle!");
    m_selection.FillConvoys(m_trader, m_town);
    m_state = 1;
    // Copied because the object may be deleted during Tell, and reading m_handle afterwards would
    // then touch freed memory.
    const CNPCHandle own = m_handle;
    Tell(CEventNPCDlgStart(own));
    // The mission may have sent the character away meanwhile.
    CNPC* self = GetNPCHandler().Get(own);
    return self != nullptr ? static_cast<CTavernNPC*>(self)->Tell(CEventNPCFeedback(own)) : 0;
}

void CTavernNPC::DialogData(CNPCDialogData& page)
{
    std::u16string name;
    GetName(name);
    page.Reset();
    page.SetSelection(CNPCDialogData::KIND_STANDARD);
    page.SetCaption(name);
    if (m_state != 1)
        return;
    // The mission answers by filling this event in, so its fields are read only after Tell; the
    // voice below works alike.
    const CEventText text(m_handle, m_trader);
    Tell(text);
    page.SetSelection(text.pageKind);
    page.SetText(text.text);
    for (const std::u16string& button : text.buttons)
        page.AddButton(button, true);
    // Kept for the arrows and ProcessAnswer, which act by the kind of the page last shown.
    m_pageKind = text.pageKind;
    const CEventVoice voice(m_handle);
    Tell(voice);
    page.SetVoice(voice.GetVoice());
    switch (m_pageKind) {
    case CNPCDialogData::KIND_CONVOY:
        m_selection.FillPage(page);
        // With no convoy to pick, no button is left that could send an empty choice to the
        // mission.
        if (m_selection.GetCount() == 0)
            page.ClearButtons();
        page.SetCaption(name);
        break;
    case CNPCDialogData::KIND_STANDARD:
    case CNPCDialogData::KIND_TREASURE_MAP:
        page.SetCaption(name);
        break;
    default:
        throw NOrvane::CException(0, "CTavernNPC::DialogData - unsupported dialog type");
    }
}

int CTavernNPC::ProcessAnswer(std::int32_t button, std::int32_t)
{
    if (m_state != 1)
        return 0;
    // Pages without a choice send -1, which the event receives as 0xffffffff.
    std::int32_t selection = -1;
    switch (m_pageKind) {
    case CNPCDialogData::KIND_STANDARD:
    case CNPCDialogData::KIND_TREASURE_MAP:
        break;
    case CNPCDialogData::KIND_CONVOY:
        selection = std::int32_t(m_selection.GetCurrent());
        break;
    default:
        throw NOrvane::CException(0, "CTavernNPC::ProcessAnswer - unsupported dialog type");
    }
    return Tell(CEventNPCDlgButton(m_handle, std::uint32_t(button), std::uint32_t(selection)));
}

void CTavernNPC::OnDialogEnd()
{
    const CNPCHandle own = m_handle;
    Tell(CEventNPCDlgEnd(own));
    CNPC* self = GetNPCHandler().Get(own);
    if (self == nullptr)
        return;
    auto* tavern = static_cast<CTavernNPC*>(self);
    tavern->ResetConversation();
    tavern->m_state = 0;
    if (!tavern->DestroyAfterDialog())
        tavern->EmitOfferChanged();
}

bool CTavernNPC::HasOffer() const
{
    const CMission* mission = Mission();
    return mission == nullptr || mission->GetState() != MSTATE_OFFERING;
}

bool CTavernNPC::DestroyAfterDialog() const
{
    // The leave event's handle is emptied when the event fires and by ForceToLeave; if a talk held
    // the character back then, this is what lets it go afterwards.
    return m_leaveEvent.IsEmpty() || Mission() == nullptr;
}

void CTavernNPC::OnSpinInc()
{
    if (m_pageKind == CNPCDialogData::KIND_CONVOY)
        m_selection.Next();
}

void CTavernNPC::OnSpinDec()
{
    if (m_pageKind == CNPCDialogData::KIND_CONVOY)
        m_selection.Previous();
}

void CTavernNPC::OnNPCEvent()
{
    const CEventBase* running = g_EventSystem.GetFirst();
    const auto* event = dynamic_cast<const CEventNPC*>(running);
    // Acts only when the queue's first event is this character's own current leave event; for
    // anything else the stay goes on unchanged.
    if (event == nullptr || running != g_EventSystem.GetEvent(m_leaveEvent) || !(event->character == m_handle))
        return;
    // The running event is deleted by the queue once its work is done.
    m_leaveEvent = CEventHandle();
    if (IsInConversation())
        return;
    Leave();
}

void CTavernNPC::ForceToLeave()
{
    // The event goes first: should a talk hold the character, the empty handle makes
    // DestroyAfterDialog true at its end.
    DropEvent(m_leaveEvent);
    if (!IsInConversation())
        Leave();
}

void CTavernNPC::SetTimer(std::uint32_t time)
{
    const std::uint32_t current =
        g_EventSystem.GetEvent(m_leaveEvent) != nullptr ? g_EventSystem.GetStartTime(m_leaveEvent) : 0;
    if (current == 0xffffffffu)
        return;
    // The time can only move later: with a current 500, a request for 300 gives 501 and one for
    // 800 gives 800. The check above returns at the highest value, where adding 1 would wrap to 0.
    const std::uint32_t next = current >= time ? current + 1 : time;
    DropEvent(m_leaveEvent);
    CreateEventNPC(m_leaveEvent, 0, m_handle, next);
}

void CTavernNPC::Leave()
{
    // A mission that ended first cannot be told: its leave event or the end of a talk would
    // otherwise fail again and again.
    if (Mission() == nullptr)
        CNPC::Destroy();
    else
        Destroy();
}

void CTavernNPC::Destroy()
{
    // The mission has to hear of the end, so a missing one throws here; Leave goes to the base
    // version in that case.
    if (Mission() == nullptr)
        throw NOrvane::CException(0, "CTavernNPC::Destroy - Mission finished before npc destruction");
    const CNPCHandle own = m_handle;
    Tell(CEventNPCDestroy(own));
    // The mission may have destroyed the character while it heard of its end.
    if (CNPC* self = GetNPCHandler().Get(own))
        self->CNPC::Destroy();
}
