/*
 * Runs the pirate's talk as a small state machine. PrepareDialog rebuilds the talk's values and
 * picks the first state from the gone flag and the hideout's handle: an empty handle gives the
 * offer, one that resolves gives the booty, one that no longer resolves gives the farewell.
 * DialogData draws the page of the current state, and ProcessAnswer leads from the offer over the
 * nations to the founding. Of the pirate's own record only the hideout's handle and the gone and
 * paid flags are saved.
 */
#include "npc/CPirateNPC.h"

#include "Simulation/Towns/CNPCDialogData.h"

#include "Simulation/CRandom.h"
#include "Simulation/CWelt.h"
#include "Simulation/Convoys/CKonvoi.h"
#include "Simulation/Convoys/CPiratesIsland.h"
#include "Simulation/TextFormat.h"
#include "Simulation/Towns/CStadt.h"

#include "OrvaneException.h"

#include <memory>

namespace {

struct SPirateRecord {
    CPirateNPC& npc;
    template <class V>
    void Fields(V& v)
    {
        npc.PirateFields(v);
    }
};

}  // namespace

std::uint8_t CPirateNPC::ShareOf(CNPCHandle handle)
{
    // Seeding with the handle makes the draw repeatable, so the share need not be saved: a
    // remainder of 2 gives (2 + 3) * 10 = 50.
    CRandom random(handle.GetValue());
    return std::uint8_t((random.Next() % 3 + 3) * 10);
}

CNPC* CPirateNPC::Create(CNPCHandle handle, const void* createData)
{
    const auto* data = static_cast<const SCreateData*>(createData);
    const CStadt* town = g_Towns.Get(CStadtHandle(data->handle));
    if (town == nullptr)
        return nullptr;
    auto npc = std::make_unique<CPirateNPC>(handle);
    // The portrait is one of five, 35 to 39: serial 12 gives 12 % 5 + 35 = 37.
    const bool placed =
        Settle(*npc, town->GetHandle(), PLACE_TAVERN) && npc->SetPortrait(std::uint8_t(handle.GetSerial() % 5 + 35));
    return Finish(std::move(npc), placed);
}

void CPirateNPC::MemoryWrite(CMemStream& stream) const
{
    CNPC::MemoryWrite(stream);
    WriteFields(stream, SPirateRecord{const_cast<CPirateNPC&>(*this)});
}

void CPirateNPC::MemoryRead(CMemStream& stream, std::uint32_t version)
{
    CNPC::MemoryRead(stream, version);
    SPirateRecord record{*this};
    ReadFields(stream, version, record);
    if (version < VERSION_PORTRAITS)
        m_portrait = std::uint8_t(m_handle.GetSerial() % 5 + 35);
    // Must follow the portrait choice above, which would otherwise replace the gone pirate's
    // portrait with an ordinary one.
    if (version <= VERSION_GONE_PORTRAIT && m_gone != 0)
        m_portrait = PORTRAIT_GONE;
}

void CPirateNPC::GetName(std::u16string& out) const
{
    std::u16string name;
    CNPC::GetName(name);
    out = FillText("ID_NPC_PIRATE_NAME", {name});
}

void CPirateNPC::ResetConversation()
{
    m_talkTrader = CHaendlerHandle();
    m_talkTown = CStadtHandle();
    m_selection.Clear();
    m_convoy = CConvoyHandle();
    m_nations = 0;
    m_booty = 0;
    m_share = 0;
}

int CPirateNPC::PrepareDialog()
{
    ResetConversation();
    m_talkTrader = m_trader;
    m_talkTown = m_town;
    CNPCSelectList::ForEachConvoy(m_trader, m_town, [this](const CKonvoi& convoy) {
        if (convoy.ShipCount < MAX_SHIPS)
            m_selection.Append(convoy.GetHandle().GetValue());
    });
    CPiratesIsland* island = g_Islands.Get(m_island);
    if (island != nullptr) {
        // Read before the payout below, so that the page can still name the sum; the unsigned
        // share is capped to fit the signed field.
        m_booty = std::int32_t(std::min<std::uint32_t>(island->GetPendingBootyShare(), 0x7fffffffu));
    } else if (!m_island.IsEmpty()) {
        // A handle that is set but no longer resolves means he was hired and the hideout has gone
        // since. The flag is saved, and it makes DestroyAfterDialog true.
        m_gone = 1;
        m_portrait = PORTRAIT_GONE;
    }
    m_share = ShareOf(m_handle);
    m_nations = ALL_NATIONS;
    if (m_gone != 0) {
        m_state = STATE_GONE;
    } else if (island != nullptr) {
        m_state = STATE_BOOTY;
        // The paid flag is set only when there is booty to pay, so DialogData can tell a hideout
        // that has yielded nothing yet (LOOT_00) from one with nothing new since an earlier
        // payment (LOOT_01).
        if (m_booty != 0) {
            island->PayBootyToPlayer();
            m_paid = 1;
        }
    } else {
        m_state = STATE_OFFER;
    }
    return 0;
}

void CPirateNPC::DialogData(CNPCDialogData& page)
{
    std::u16string name;
    GetName(name);
    page.Reset();
    page.SetSelection(CNPCDialogData::KIND_STANDARD);
    page.SetCaption(name);
    switch (m_state) {
    case STATE_OFFER:
        page.SetSelection(CNPCDialogData::KIND_CONVOY);
        m_selection.FillPage(page);
        page.SetText(FillText("ID_NPC_PIRATE_OFFER", {name, FormatPercent(m_share)}));
        // Without a convoy that resolves the page gets no button, so the offer cannot be taken
        // from it.
        if (g_Convoys.Get(CConvoyHandle(m_selection.GetCurrent())) != nullptr)
            page.AddButton(LoadText("ID_NPC_PIRATE_GIVE_CONVOY"), true);
        break;
    case STATE_NATIONS:
        page.SetSelection(CNPCDialogData::KIND_NATIONS);
        page.SetValue(m_nations);
        page.SetText(LoadText("ID_NPC_PIRATE_SELECT_NATION"));
        page.AddButton(LoadText("ID_NPC_NEXT"), true);
        break;
    case STATE_ACCEPTED:
        page.SetText(LoadText("ID_NPC_PIRATE_ACCEPTED"));
        break;
    case STATE_BOOTY:
        if (m_paid == 0) {
            page.SetText(LoadText("ID_NPC_PIRATE_LOOT_00"));
        } else if (m_booty == 0) {
            page.SetText(LoadText("ID_NPC_PIRATE_LOOT_01"));
        } else {
            std::u16string trader, gold;
            FormatTraderFullName(trader, m_talkTrader);
            FormatGoldInline(gold, m_booty);
            page.SetText(FillText("ID_NPC_PIRATE_LOOT_02", {trader, gold}));
        }
        break;
    case STATE_GONE:
        page.SetText(LoadText("ID_NPC_PIRATE_AWAY"));
        break;
    case STATE_NOT_FOUNDED:
        page.SetText(LoadText("ID_NPC_PIRATE_NOT_FOUNDED"));
        break;
    default:
        break;
    }
}

int CPirateNPC::ProcessAnswer(std::int32_t button, std::int32_t)
{
    if (button != 0)
        return 0;
    if (m_state == STATE_OFFER) {
        const CConvoyHandle convoy(m_selection.GetCurrent());
        // Resolved again here, because the answer comes later than the page that offered the
        // convoy.
        if (g_Convoys.Get(convoy) == nullptr)
            throw NOrvane::CException(0, "Invalid dialog return data!");
        m_convoy = convoy;
        m_state = STATE_NATIONS;
    } else if (m_state == STATE_NATIONS) {
        m_island = FoundPlayerPirateIsland(m_convoy, m_town, m_nations, m_share, m_firstName, m_lastName);
        // A hideout that could not be founded is said so, not reported as a deal.
        m_state = m_island.IsEmpty() ? STATE_NOT_FOUNDED : STATE_ACCEPTED;
        g_Welt.UpdatePlayerPirates(false);
    }
    return 0;
}

void CPirateNPC::SetDialogValue(std::int32_t value)
{
    if (m_state == STATE_NATIONS && value != 0)
        m_nations = std::uint8_t(value);
}

void CPirateNPC::OnSpinInc()
{
    if (m_state == STATE_OFFER)
        m_selection.Next();
}

void CPirateNPC::OnSpinDec()
{
    if (m_state == STATE_OFFER)
        m_selection.Previous();
}

void CPirateNPC::OnDialogEnd()
{
    // Leaves m_gone untouched, so DestroyAfterDialog still gives the right answer once the talk's
    // values are cleared.
    ResetConversation();
    m_state = 0;
}
