/*
 * Leads the player's attack on a pirate island from the first question to the retreat of the
 * island's convoys. TestIslandMainBattle creates the battle, Setup links the convoy, and Step then
 * works through the states: 1 asks, 2 fights defending convoys, 3 hands the convoy to an island
 * battle, 4 applies losses, 5 waits for convoys near the island and 6 ends. OnAnswer decides state
 * 1, and OnNotify can break off state 2. At most one battle holds the convoy at a time, so it is
 * released before each handover.
 */
#include "Simulation/Battles/CIslandMainBattle.h"

#include "OrvaneException.h"
#include "Simulation/Battles/CBattleArray.h"
#include "Simulation/Battles/CChooseBattle.h"
#include "Simulation/Battles/CIslandBattle.h"
#include "Simulation/CHaendler.h"
#include "Simulation/Convoys/CConvoyCreate.h"
#include "Simulation/Convoys/CConvoyRepair.h"
#include "Simulation/Convoys/CKonvoi.h"
#include "Simulation/Convoys/CPiratesIsland.h"
#include "Simulation/Convoys/CSchiff.h"
#include "Simulation/Convoys/CSchiffIterator.h"
#include "Simulation/Templates/SaveFields.h"
#include "services/CQuestionStore.h"

#include <new>

namespace {

// Only an island the player knows can be attacked (its flag byte is the second byte of the
// island's flags, the byte of the position kind, the known and the duel bits).
constexpr std::uint32_t ISLAND_ATTACKABLE = CPiratesIsland::FLAG_KNOWN;
// The island's building flag byte: the first byte of its flags.
constexpr std::uint32_t BUILDING_FLAGS = 0xff;

const bool g_registered =
    (CBaseElement::Register(CBattle::ISLAND_MAIN, []() -> CBattle* { return new (std::nothrow) CIslandMainBattle(); }),
     true);

}  // namespace

CIslandMainBattle* TestIslandMainBattle(CKonvoi* convoy)
{
    (void)g_registered;
    // The empty test is separate because an empty owner would equal an empty player handle and
    // pass the first comparison.
    if (convoy == nullptr || convoy->GetOwnerTrader() != GetPlayerHandle() || convoy->GetOwnerTrader().IsEmpty() ||
        convoy->State != SHIPSTATE_ONSEA)
        return nullptr;
    const MapPos at = convoy->GetPosition();
    for (CPiratesIsland* island = g_Islands.GetFirst(); island != nullptr;
         island = g_Islands.GetNext(island->GetHandle())) {
        // The position must match exactly. The first known island that matches decides the result,
        // and the search does not go on if its battle could not be added.
        if (!(island->GetFlags() & ISLAND_ATTACKABLE) || island->GetPosition().x != at.x ||
            island->GetPosition().y != at.y)
            continue;
        auto* battle = new (std::nothrow) CIslandMainBattle();
        if (battle == nullptr)
            throw NOrvane::CException(0, "TestIslandMainBattle: CIslandMainBattle can not be created");
        const CBattleHandle handle =
            g_Battles.AddNew(battle, [&](CIslandMainBattle& made) { made.Setup(*convoy, island->GetHandle()); });
        return handle.IsEmpty() ? nullptr : battle;
    }
    return nullptr;
}

void CIslandMainBattle::Setup(CKonvoi& convoy, CIslandHandle island)
{
    m_island = island;
    // The link on the convoy is compared with this handle before each LeaveBattle, so a link to
    // some other battle is not cut.
    convoy.SetBattle(GetHandle());
    m_convoy = convoy.GetHandle();
    m_trader = convoy.GetOwnerTrader();
    // An island whose building flag byte is 0 keeps one defence tower: more are taken down, and
    // one stands up where it had none.
    if (CPiratesIsland* i = island.Resolve()) {
        if ((i->GetFlags() & BUILDING_FLAGS) == 0)
            i->SetCannons(1);
        i->UnloadConvoys();
    }
    m_state = 1;
}

bool CIslandMainBattle::Step()
{
    switch (m_state) {
    case 0:
        m_state = 6;
        return true;
    case 1:
        // State 1 lasts until an answer comes, and the stored number keeps later steps from adding
        // the question again.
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
    // Answer 0 means attack. Any other answer goes to state 4, which still releases the convoy and
    // leads on to the wait for the island's convoys.
    m_state = answer == 0 ? 2 : 4;
}

void CIslandMainBattle::OnNotify(std::int32_t code)
{
    // Code 1 leaves the state at 2, so a later Step looks for the next defender; every other code
    // ends the attack and goes on to the losses.
    if (m_state == 2 && code != 1)
        m_state = 4;
}

void CIslandMainBattle::AttackNextDefender()
{
    CPiratesIsland* island = m_island.Resolve();
    CKonvoi* convoy = m_convoy.Resolve();
    if (island == nullptr || convoy == nullptr) {
        m_state = 4;
        return;
    }
    island->UnloadConvoys();
    // The island's defender: its strongest waiting ships put to sea as one armed convoy.
    const CConvoyHandle defender = island->CreateDefenceConvoy();
    // An empty handle means that no further defender could be raised, so the defences themselves
    // come next.
    if (defender.IsEmpty()) {
        m_state = 3;
        return;
    }
    if (convoy->Battle == GetHandle())
        convoy->LeaveBattle();
    // The fight reports back through OnNotify; after a won fight the next defender is attacked in a
    // later tick.
    NewChooseBattle(m_convoy, defender, GetHandle());
}

// Gives the convoy away to the island battle. m_convoy is cleared and state 4 set in advance, so
// ApplyLosses finds no convoy and the losses are not applied twice: the island battle does that in
// its own End. If no battle was made, the handle is put back and state 4 treats the convoy as
// usual.
void CIslandMainBattle::StartIslandBattle()
{
    const CConvoyHandle handle = m_convoy;
    m_convoy = CConvoyHandle();
    m_state = 4;
    CKonvoi* convoy = handle.Resolve();
    if (convoy == nullptr)
        return;
    // NewIslandBattle refuses a convoy that still has a battle link, so this one must be dropped
    // first.
    if (convoy->Battle == GetHandle())
        convoy->LeaveBattle();
    if (!NewIslandBattle(handle, m_island))
        m_convoy = handle;
}

void CIslandMainBattle::ApplyLosses()
{
    // The members are cleared and state 5 is set before the convoy is resolved, so the battle
    // moves on even when the convoy is gone.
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

// Sends the island's convoys home and keeps the battle alive while one at sea is close. Convoys
// lying at the island do not hold it up, and without an island it ends at once.
void CIslandMainBattle::WaitForIslandConvoys()
{
    CPiratesIsland* island = m_island.Resolve();
    bool near = false;
    bool lying = false;
    if (island != nullptr) {
        const std::int64_t px = island->GetPosition().x, py = island->GetPosition().y;
        CHandleIterator it(island->Convoys);
        while (CKonvoi* k = it.NextConvoy()) {
            if (k->State == SHIPSTATE_ISLAND) {
                lying = true;
                continue;
            }
            if (k->State != SHIPSTATE_ONSEA)
                continue;
            const MapPos p = k->GetPosition();
            const std::int64_t dx = p.x - px, dy = p.y - py;
            const std::int64_t d2 = dx * dx + dy * dy;
            // Squared distances are compared: 40000 stands for 200 and 10000 for 100. A convoy 90
            // and 120 away has 8100 + 14400 = 22500, so it is 150 off: it is called home but does
            // not delay the end.
            if (d2 >= 40000)
                continue;
            const MapPos end = k->GetWayEnd();
            // A convoy already bound for the island is not given the order again on each step.
            if (end.x != island->GetPosition().x || end.y != island->GetPosition().y)
                k->SailToIsland(m_island);
            near = near || d2 < 10000;
        }
        if (lying)
            island->UnloadConvoys();
    }
    if (!near) {
        m_state = 6;
        m_island = CIslandHandle();
    }
}

// The order of these calls is the layout of the saved record for writing and reading alike, so
// both change together. A state outside 0 to 6 is refused.
template <class V>
void CIslandMainBattle::Fields(V& v)
{
    v.Handle(m_island);
    v.Handle(m_convoy);
    v.Handle(m_trader);
    v.S32(m_state);
    v.Check(m_state >= 0 && m_state <= 6, MODULE, BAD_STATE);
}

void CIslandMainBattle::Write(CMemStream& stream)
{
    WriteFields(stream, *this);
}

void CIslandMainBattle::Read(CMemStream& stream, std::uint32_t version)
{
    ReadFields(stream, version, *this);
    // The question number is not part of the record. With -1 a battle loaded in state 1 asks its
    // question again.
    m_question = -1;
}
