/*
 * Runs one attack on a pirate island as a state machine: Init collects the defences and sets state
 * 1, and each Step does the work of the current state. States 1 to 4 take the fight up to the
 * count of what is left, 5 to 10 handle the duel and the result questions, 11 and 12 settle the
 * outcome, and 13 has the battle removed from g_Battles. OnAnswer closes a question and moves the
 * state on, as OnNotify does for the duel's result. Convoy, island and attacker are kept as
 * handles and resolved at each use, because they may be gone by then.
 */
#include "Simulation/Battles/CIslandBattle.h"

#include "OrvaneException.h"
#include "Simulation/Battles/BattleReports.h"
#include "Simulation/Battles/CBattleArray.h"
#include "Simulation/CHaendler.h"
#include "Simulation/CWelt.h"
#include "Simulation/Convoys/CCaptain.h"
#include "Simulation/Convoys/CConvoyCreate.h"
#include "Simulation/Convoys/CConvoyRepair.h"
#include "Simulation/Convoys/CKonvoi.h"
#include "Simulation/Convoys/CPiratesIsland.h"
#include "Simulation/Convoys/CSchiffIterator.h"
#include "Simulation/Events/IMissionRuntime.h"
#include "Simulation/Events/Letters/CChroniclePirateIslandDestroyed.h"

#include <algorithm>
#include <new>

namespace {

const bool g_registered =
    (CBaseElement::Register(CBattle::ISLAND, []() -> CBattle* { return new (std::nothrow) CIslandBattle(); }), true);

constexpr std::int32_t DUEL_KIND = 4;
constexpr std::uint32_t NONE = 0xffffffffu;
constexpr std::int32_t REPUTATION_PER_DEFENCE = 1 << 16;

}  // namespace

// Succeeds only for a convoy that exists, has ships and is linked to no battle, so a caller must
// release the convoy from its own battle first. A refusal returns false; a failed allocation
// throws.
bool NewIslandBattle(CConvoyHandle convoy, CIslandHandle island)
{
    (void)g_registered;
    const CKonvoi* k = convoy.Resolve();
    if (k == nullptr || island.Resolve() == nullptr || !k->Battle.IsEmpty() || k->ShipCount == 0)
        return false;
    auto* battle = new (std::nothrow) CIslandBattle();
    if (battle == nullptr)
        throw NOrvane::CException(0, "NewIslandBattle: CIslandBattle can not be created");
    return !g_Battles.AddNew(battle, [&](CIslandBattle& made) { made.Init(convoy, island); }).IsEmpty();
}

void CIslandBattle::Init(CConvoyHandle convoy, CIslandHandle island)
{
    CKonvoi* k = convoy.Resolve();
    CPiratesIsland* p = island.Resolve();
    if (k == nullptr || p == nullptr) {
        // From state 0 the next Step goes straight to FINISHED, so a battle whose convoy or island
        // did not resolve never enters the fight.
        m_state = 0;
        return;
    }
    m_convoy = convoy;
    m_attacker = k->GetOwnerTrader();
    m_island = island;
    p->AccessBauplatz();
    for (CHouse* h = p->GetBuildings().GetFirst(); h != nullptr; h = p->GetBuildings().GetNext(h->GetHandle()))
        AddDefence(h->GetHandle(), m_island.GetValue(), h->GetKind(), h->GetX(), h->GetY());
    SetUpFight(*k, p->GetPositionKind());
    m_state = 1;
    m_question = -1;
    m_duelFlag = 1;
    m_viewFlag = 0;
    MissionRuntime().IslandBattleStart(g_Welt.GetEventSource(), GetHandle());
}

// After End the state is 13, so the removal from g_Battles happens in the call that follows, and
// that call returns false.
bool CIslandBattle::Step()
{
    switch (m_state) {
    case 0:
        m_state = FINISHED;
        return false;
    case 1:
        Show(CStadtHandle());
        break;
    case 2:
        WaitForStart();
        break;
    case 3:
        Fight();
        break;
    case 4:
        Evaluate();
        break;
    case 5:
        if (m_question != -1)
            break;
        // A flagged island skips the duel and goes to the payout of state 7. An island that no
        // longer resolves counts as unflagged and still gets the duel question.
        if (const CPiratesIsland* p = m_island.Resolve(); p != nullptr && (p->GetFlags() & FLAG_NO_DUEL) != 0) {
            m_state = 7;
            m_duelFlag = 0;
        } else {
            AskOnce(Q_DUEL_STARTS, 0, NONE);
        }
        break;
    case 6:
        if (DuelStep(DUEL_KIND)) {
            m_question = -1;
            m_state = 9;
        }
        break;
    case 7:
        WonStep(false);
        break;
    case 8:
        WonStep(true);
        break;
    case 9:
        // States 9 and 10 hand over to each other until the duel flag fits the question: set means
        // the duel was lost, 0 means the fight before it was. Evaluate clears the flag before it
        // chooses 10, so that state stays put.
        if (m_duelFlag)
            AskOnce(Q_DUEL_LOST, 0, NONE);
        else
            m_state = 10;
        break;
    case 10:
        if (m_duelFlag)
            m_state = 9;
        else
            AskOnce(Q_LOST, 0, NONE);
        break;
    case 11:
        End(false);
        break;
    case 12:
        End(true);
        break;
    default:
        g_Battles.RemoveIfFinished(GetHandle());
        return false;
    }
    return true;
}

// The value of the answer does not matter, only the state it arrives in. In a state without a
// question the call returns before m_question is reset.
void CIslandBattle::OnAnswer(std::int32_t answer)
{
    (void)answer;
    switch (m_state) {
    case 5:
        m_state = 6;
        break;
    case 7:
    case 8:
        m_state = 12;
        break;
    case 9:
    case 10:
        m_state = 11;
        break;
    default:
        return;
    }
    m_question = -1;
}

void CIslandBattle::OnNotify(std::int32_t code)
{
    if (m_state != 6)
        return;
    m_duelNotified = 1;
    // WonStep returns without paying while m_question is not -1, so the reset has to come before
    // the call below.
    m_question = -1;
    if (code != 0) {
        m_state = 9;
        AskOnce(Q_DUEL_LOST, 0, NONE);
        return;
    }
    m_state = 8;
    WonStep(true);
}

void CIslandBattle::Evaluate()
{
    std::uint32_t standing = 0, afloat = 0;
    CountOutcome(true, standing, afloat);
    m_question = -1;
    // Both conditions are needed: if the last defence and the last ship fall together, afloat is 0
    // and the attack counts as lost.
    if (afloat > 0 && standing == 0) {
        m_state = m_duelFlag ? 5 : 7;
        return;
    }
    m_duelFlag = 0;
    m_state = 10;
}

std::int32_t CIslandBattle::TakeBooty() const
{
    if (const CPiratesIsland* p = m_island.Resolve())
        return std::max(p->GetBootyValue().GetInteger(), 0);
    // Without an island the booty is drawn: a remainder of 0 gives 10 and one of 989 gives 999.
    return std::int32_t(g_Welt.GetRandom().Next() % 990 + 10);
}

void CIslandBattle::WonStep(bool duel)
{
    // Step comes here again while the state is 7 or 8; the open question is what keeps the booty
    // from being booked a second time.
    if (m_question != -1)
        return;
    // The amount is fetched once for both the question and the booking, since another TakeBooty
    // call could draw a different random number.
    const std::int32_t booty = TakeBooty();
    if (duel) {
        std::uint32_t convoyLeft = 0;
        if (CPiratesIsland* p = m_island.Resolve()) {
            CHandleIterator it(p->Convoys);
            convoyLeft = it.NextConvoyPurge() != nullptr ? 1 : 0;
        }
        AskOnce(Q_DUEL_WON, std::uint32_t(booty), convoyLeft);
    } else {
        AskOnce(Q_WON, std::uint32_t(booty), NONE);
    }
    BookBooty(booty);
}

void CIslandBattle::End(bool won)
{
    LeaveView();
    CHaendler* attacker = m_attacker.Resolve();
    std::uint32_t standing = 0;
    for (int i = 0; i < m_defenceCount; ++i) {
        const CBattleBuildingEntry& d = m_defences[i];
        // An entry without a ship counts as standing and so keeps the island from being destroyed.
        // For three fallen defences the attacker gains 3 * 65536 in each of four reputations.
        if (m_seaBattle->GetShip(d.slot) != nullptr && !DefenceStands(d)) {
            d.RemoveDefenceBuilding();
            if (attacker != nullptr)
                for (unsigned n = 0; n < 4; ++n)
                    attacker->AddReputation(n, REPUTATION_PER_DEFENCE);
        } else {
            ++standing;
        }
    }
    CPiratesIsland* island = m_island.Resolve();
    if (won) {
        MissionRuntime().IslandBattleEnd(g_Welt.GetEventSource(), GetHandle(), standing == 0);
        if (standing == 0 && island != nullptr) {
            // The report is filled while the island still exists, because it asks for moving
            // convoys; Destroy comes after it.
            CChroniclePirateIslandDestroyed::CreateData report;
            report.island = m_island;
            report.flag = island->HasMovingConvoy() ? 1 : 0;
            FileBattleReport(&report, "island battle");
            island->Destroy();
            island = nullptr;
            if (attacker != nullptr) {
                attacker->GetAccount().CountIslandDestroyed();
                attacker->SetFlag(TRADER_FLAG_ISLAND_DESTROYED);
            }
        }
        if (CKonvoi* k = m_convoy.Resolve())
            k->Morale.AddOne();
    } else if (island != nullptr && island->CountCannons() == 0) {
        island->SetCannons(1);
    }
    m_island = CIslandHandle();
    if (CKonvoi* k = m_convoy.Resolve()) {
        m_convoy = CConvoyHandle();
        CConvoyRepair(*k).ApplyBattleLosses(0);
        // The ships are counted after the losses are applied. A convoy that still has some is
        // released and its captain gains experience, whether the attack was won or lost.
        if (k->ShipCount == 0) {
            DestroyKonvoi(k->GetHandle());
        } else {
            k->LeaveBattle();
            if (CCaptain* c = k->GetCaptain())
                c->AddExperience();
        }
    }
    m_state = FINISHED;
}
