/*
 * Makes and moves the church's characters and frames the talk of those with an offer. A start
 * wipes what the last talk left before copying in trader and town, and the end wipes it again and
 * sets the state to 0.
 */
#include "npc/CChurchNPC.h"

#include "Simulation/Towns/CStadt.h"

const CStadt* CChurchNPC::TownOf(const void* createData, std::uint32_t type)
{
    const auto* data = static_cast<const SCreateData*>(createData);
    if (data->type != type)
        return nullptr;
    return g_Towns.Get(CStadtHandle(data->handle));
}

bool CChurchNPC::Place(CChurchNPC& npc, const CStadt& town)
{
    return Settle(npc, town.GetHandle(), PLACE_CHURCH) && npc.SetPortrait(npc.m_ownPortrait);
}

bool CChurchNPC::SetTown(CStadtHandle town)
{
    if (!CNPC::SetTown(town))
        return false;
    // The nation is read from m_town, so the base move must come first. When m_town names no town,
    // the move still succeeds and the old nation stays.
    const CStadt* now = g_Towns.Get(m_town);
    return now == nullptr || SetNation(now->GetScriptNation());
}

void CChurchNPC::MemoryRead(CMemStream& stream, std::uint32_t version)
{
    CNPC::MemoryRead(stream, version);
    if (version < VERSION_PORTRAITS)
        m_portrait = m_ownPortrait;
}

void CChurchOfferNPC::ResetConversation()
{
    m_talkTrader = CHaendlerHandle();
    m_talkTown = CStadtHandle();
    ResetOffer();
}

int CChurchOfferNPC::PrepareDialog()
{
    ResetConversation();
    m_talkTrader = m_trader;
    m_talkTown = m_town;
    return PrepareOffer();
}

void CChurchOfferNPC::OnDialogEnd()
{
    ResetConversation();
    m_state = 0;
}
