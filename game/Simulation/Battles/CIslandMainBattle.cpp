#include "Simulation/Battles/CIslandMainBattle.h"

#include "OrvaneException.h"
#include "Simulation/Battles/CBattleArray.h"
#include "Simulation/Battles/CChooseBattle.h"
#include "Simulation/CConvoyCreate.h"
#include "Simulation/CConvoyRepair.h"
#include "Simulation/CHaendler.h"
#include "Simulation/CKonvoi.h"
#include "Simulation/CSchiff.h"
#include "app/CQuestionStore.h"

#include <new>

namespace {

const bool g_registered =
    (CBaseElement::Register(CBattle::ISLAND_MAIN, []() -> CBattle* { return new (std::nothrow) CIslandMainBattle(); }), true);

}  // namespace

// The pirate islands are not part of the world yet: no island stands at any position, so no
// convoy begins an attack, and a loaded attack finds its island gone.
CIslandMainBattle* TestIslandMainBattle(CKonvoi* convoy)
{
    (void)g_registered;
    if (convoy == nullptr || convoy->GetOwnerTrader() != GetPlayerHandle() || convoy->GetOwnerTrader().IsEmpty() ||
        convoy->State != SHIPSTATE_ONSEA)
        return nullptr;
    return nullptr;
}

void CIslandMainBattle::Setup(CKonvoi& convoy, CIslandHandle island)
{
    m_island = island;
    convoy.SetBattle(GetHandle());
    m_convoy = convoy.GetHandle();
    m_trader = convoy.GetOwnerTrader();
    m_state = 1;
}

bool CIslandMainBattle::Step()
{
    switch (m_state) {
    case 0:
        m_state = 6;
        return true;
    case 1:
        if (m_question == -1)
            m_question = std::int32_t(GetQuestionStore().Add(QUESTION_ATTACK, GetHandle().GetValue(), 0, 0));
        return true;
    case 2:
        AttackNextDefender();
        return true;
    case 3:
        StartIslandBattle();
        return true;
    case 4:
        ApplyLosses();
        return false;
    case 5:
        WaitForIslandConvoys();
        return false;
    default:
        break;
    }
    g_Battles.RemoveIfFinished(GetHandle());
    return false;
}

void CIslandMainBattle::OnAnswer(std::int32_t answer)
{
    if (m_state != 1)
        return;
    m_question = -1;
    m_state = answer == 0 ? 2 : 4;
}

void CIslandMainBattle::OnNotify(std::int32_t code)
{
    if (m_state == 2 && code != 1)
        m_state = 4;
}

void CIslandMainBattle::AttackNextDefender()
{
    // The island names its strongest defender once islands keep their convoys; without the
    // island the attack ends.
    if (m_island.Resolve() == nullptr || m_convoy.Resolve() == nullptr) {
        m_state = 4;
        return;
    }
    m_state = 3;
}

void CIslandMainBattle::StartIslandBattle()
{
    // The island battle against the defences comes with the island's own battle kind; the
    // convoy stays with this battle and its losses are applied next.
    m_state = 4;
}

void CIslandMainBattle::ApplyLosses()
{
    const CConvoyHandle handle = m_convoy;
    m_convoy = CConvoyHandle();
    m_trader = CHaendlerHandle();
    m_state = 5;
    CKonvoi* k = handle.Resolve();
    if (k == nullptr)
        return;
    CConvoyRepair(*k).ApplyBattleLosses(0);
    if (k->ShipCount == 0)
        DestroyKonvoi(handle);
    else if (k->Battle == GetHandle())
        k->LeaveBattle();
}

void CIslandMainBattle::WaitForIslandConvoys()
{
    // No island keeps convoys yet, so none holds the battle.
    m_state = 6;
    m_island = CIslandHandle();
}

void CIslandMainBattle::Write(CMemStream& stream)
{
    stream.WriteHandle(m_island);
    stream.WriteHandle(m_convoy);
    stream.WriteHandle(m_trader);
    stream.WriteS32(m_state);
}

void CIslandMainBattle::Read(CMemStream& stream, std::uint32_t)
{
    m_island = CIslandHandle();
    m_convoy = CConvoyHandle();
    m_trader = CHaendlerHandle();
    stream.ReadHandle(m_island);
    stream.ReadHandle(m_convoy);
    stream.ReadHandle(m_trader);
    m_state = stream.ReadS32();
    if (m_state < 0 || m_state > 6)
        throw CLoadExeption(MODULE, BAD_STATE);
    m_question = -1;
}
