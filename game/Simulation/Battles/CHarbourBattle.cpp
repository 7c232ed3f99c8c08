/*
 * Drives a convoy's attack on a town from the sea as a state machine that Step advances and that
 * OnAnswer and OnNotify push on. States 1 to 4 show, start, fight and evaluate the battle; a win
 * leads through an optional duel (5, 6) to the decision (7), then to a raid (8, 12) or an
 * annexation (9), and ends in 13. A defeat goes through 10 or 11 to 14. While a question is open
 * the same state is stepped again and again, so the one-time effects of a state are guarded by
 * m_question being -1.
 */
#include "Simulation/Battles/CHarbourBattle.h"

#include "OrvaneException.h"
#include "Simulation/Battles/CBattleArray.h"
#include "Simulation/CHaendler.h"
#include "Simulation/CHaendlerInfo.h"
#include "Simulation/CNation.h"
#include "Simulation/CWelt.h"
#include "Simulation/Convoys/CCaptain.h"
#include "Simulation/Convoys/CConvoyRepair.h"
#include "Simulation/Convoys/CKonvoi.h"
#include "Simulation/Events/IMissionRuntime.h"
#include "Simulation/Towns/CStadt.h"
#include "Synchronisation/CGameFlow.h"

#include <new>

namespace {

// The comma expression registers the factory for the type during static initialisation and then
// yields true.
const bool g_registered =
    (CBaseElement::Register(CBattle::HARBOUR, []() -> CBattle* { return new (std::nothrow) CHarbourBattle(); }), true);

constexpr std::uint32_t NO_ORDER = 0xffffffffu;
constexpr std::int32_t DUEL_KIND = 3;

// The nation whose order to take the town comes first, 255 when none has one.
std::uint8_t AnnexingNation(CStadtHandle town)
{
    std::uint32_t best = NO_ORDER;
    std::uint8_t chosen = 255;
    for (std::uint8_t n = 0; n < 4; ++n)
        if (const CNation* nation = g_Welt.GetNation(n)) {
            // Only a strictly lower value replaces the best, so a nation without an order is never
            // chosen and the lower index wins a tie. Values 5, 3, 3 and NO_ORDER give nation 1.
            const std::uint32_t priority = nation->GetAnnexTimerFor(town);
            if (priority < best) {
                best = priority;
                chosen = n;
            }
        }
    return chosen;
}

}  // namespace

CBattleHandle NewHarbourBattle(CConvoyHandle convoy)
{
    (void)g_registered;
    const CKonvoi* k = convoy.Resolve();
    // The convoy must exist, be in no other battle, have ships and lie at a town that still
    // exists; otherwise the caller gets the empty handle and nothing is created.
    if (k == nullptr || !k->Battle.IsEmpty() || k->ShipCount == 0 || k->Town.Resolve() == nullptr)
        return CBattleHandle();
    auto* battle = new (std::nothrow) CHarbourBattle();
    if (battle == nullptr)
        throw NOrvane::CException(0, "NewHarbourBattle: CHarbourBattle can not be created");
    return g_Battles.AddNew(battle, [&](CHarbourBattle& made) { made.Init(convoy); });
}

void CHarbourBattle::Init(CConvoyHandle convoy)
{
    CKonvoi* k = convoy.Resolve();
    CStadt* town = k != nullptr ? k->Town.Resolve() : nullptr;
    if (town == nullptr) {
        // State 0 makes the first Step finish the battle without a fight.
        m_state = 0;
        return;
    }
    m_convoy = convoy;
    m_attacker = k->GetOwnerTrader();
    m_town = k->Town;
    // All houses are offered; AddDefence keeps those its entry accepts, ten at most. This must
    // come before SetUpFight, which places the recorded buildings in the sea battle.
    town->GetHouseList().ForEach(
        [&](const CHouse& h) { AddDefence(h.GetHandle(), m_town.GetValue(), h.GetKind(), h.GetX(), h.GetY()); });
    town->SetAttackedFromSea();
    SetUpFight(*k, town->GetHouseMap().seaSide);
    m_state = 1;
    m_question = -1;
    m_annexed = 0;
    // The remainder runs from 0 to 100 and 70 of these 101 values set the flag, so a duel is
    // planned in about 69 per cent of the battles. It takes place only if the fight is won.
    m_duelFlag = g_GameFlow.GetRandom().Next() % 101 < 70 ? 1 : 0;
}

bool CHarbourBattle::Step()
{
    switch (m_state) {
    case 0:
        m_state = FINISHED;
        return false;
    case 1:
        Show(m_town);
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
        AskOnce(Q_DUEL_STARTS, 2, 0xffffffffu);
        break;
    case 6:
        if (DuelStep(DUEL_KIND)) {
            // The field may still hold the vanished duel's handle; without the reset AskOnce in
            // state 10 would stay silent.
            m_question = -1;
            m_state = 10;
        }
        break;
    case 7:
        Decide();
        break;
    case 8:
        Raid();
        break;
    case 9:
        Annex();
        break;
    case 10:
        // States 10 and 11 pass to each other by the duel flag, so a loss after a duel gets
        // Q_DUEL_LOST and a lost sea fight, where Evaluate cleared the flag, gets Q_LOST.
        if (m_duelFlag)
            AskOnce(Q_DUEL_LOST, 0, 0xffffffffu);
        else
            m_state = 11;
        break;
    case 11:
        if (m_duelFlag)
            m_state = 10;
        else
            AskOnce(Q_LOST, 0, 0xffffffffu);
        break;
    case 12:
        // The raid counts once in the attacker's statistics as the transfer is offered.
        if (m_question == -1)
            if (CHaendler* t = m_attacker.Resolve();
                t != nullptr && t->GetInfo() != nullptr && t->GetInfo()->townAttacks < 0xffff)
                ++t->GetInfo()->townAttacks;
        AskOnce(Q_TRANSFER, 0, 0xffffffffu);
        break;
    case 13:
        End(true);
        break;
    case 14:
        End(false);
        break;
    default:
        // Reached from FINISHED, after End has done its work; the battle may be gone after this
        // call, so no member is touched any more.
        g_Battles.RemoveIfFinished(GetHandle());
        return false;
    }
    return true;
}

// Chooses the next state from the question just answered. In state 7 a non-zero answer means
// annexation and zero a raid.
void CHarbourBattle::OnAnswer(std::int32_t answer)
{
    switch (m_state) {
    case 5:
        m_state = 6;
        break;
    case 7:
        m_state = answer != 0 ? 9 : 8;
        break;
    case 8:
        m_state = 12;
        break;
    case 9:
    case 12:
        m_state = 13;
        break;
    case 10:
    case 11:
        m_state = 14;
        break;
    default:
        return;
    }
    // Frees AskOnce for the next state's question. Answers in other states return earlier and
    // leave a pending duel handle untouched.
    m_question = -1;
}

// Takes the duel's outcome, where code 0 is a win. The duel's handle must leave m_question first,
// because Decide returns at once while anything is pending.
void CHarbourBattle::OnNotify(std::int32_t code)
{
    if (m_state != 6)
        return;
    m_duelNotified = 1;
    m_question = -1;
    if (code == 0) {
        m_state = 7;
        Decide();
        // With no nation to take the town, Decide asks nothing and picks the raid, which then puts
        // its question in the same call.
        if (m_state == 8)
            Raid();
        return;
    }
    m_state = 10;
    AskOnce(Q_DUEL_LOST, 0, 0xffffffffu);
}

void CHarbourBattle::Evaluate()
{
    bool defenceLost = false;
    for (int i = 0; i < m_defenceCount; ++i) {
        CBattleBuildingEntry& d = m_defences[i];
        // Only a building that had a combatant and lost it is removed from the town; one that
        // never got a slot stays.
        if (m_seaBattle->GetShip(d.slot) != nullptr && !DefenceStands(d)) {
            d.RemoveDefenceBuilding();
            defenceLost = true;
        }
    }
    std::uint32_t standing = 0, afloat = 0;
    CountOutcome(false, standing, afloat);
    // A win needs a ship still fighting and no defence standing. If both sides are wiped out, the
    // attack is lost.
    const bool won = afloat > 0 && standing == 0;
    if (won) {
        m_state = m_duelFlag ? 5 : 7;
    } else {
        m_duelFlag = 0;
        m_state = 11;
    }
    m_question = -1;
    // The attacker is punished even for a lost attack if it destroyed at least one building.
    if (CHaendler* t = m_attacker.Resolve(); t != nullptr && (won || defenceLost))
        t->PunishTownAttack(m_town);
}

void CHarbourBattle::Decide()
{
    if (m_question != -1)
        return;
    // The morale gain comes once per win, since the open question or the change to state 8 keeps
    // later steps from getting here.
    if (CKonvoi* k = m_convoy.Resolve())
        k->Morale.AddOne();
    if (m_town.Resolve() == nullptr || AnnexingNation(m_town) == 255) {
        m_state = 8;
        return;
    }
    if (m_duelFlag)
        AskOnce(Q_DUEL_WON, 1, 0);
    else
        AskOnce(Q_DEFEATED, 3, 0);
}

void CHarbourBattle::Raid()
{
    if (m_question != -1)
        return;
    // The town keeps no attack counters of its own: the loot is the draw that a town gone from
    // the world gives.
    const std::uint32_t loot = (g_GameFlow.GetRandom().Next() & 7) + 3;
    if (m_duelFlag)
        AskOnce(Q_DUEL_WON, 0, loot);
    else
        AskOnce(Q_DEFEATED, 1, loot);
    // The loot is 3 to 10: a draw ending in binary 101 gives 5 + 3 = 8. The question opened above
    // keeps later steps from booking it again.
    BookBooty(std::int32_t(loot));
    if (CHaendler* t = m_attacker.Resolve())
        t->RewardLoMAttack(m_town);
}

void CHarbourBattle::Annex()
{
    if (m_question != -1)
        return;
    CStadt* town = m_town.Resolve();
    if (town == nullptr) {
        m_state = 13;
        return;
    }
    // Bit 0x2000 takes precedence and gives 2; otherwise the value is the lowest bit, 0 or 1.
    const std::uint32_t value = (town->GetWarnings() & 0x2000) != 0 ? 2u : (town->GetWarnings() & 1u);
    CHaendler* attacker = m_attacker.Resolve();
    if (attacker != nullptr)
        attacker->RewardLoMAttack(m_town);
    // The nation is looked up afresh, as the order may have changed while the question was open.
    // If none is left, m_annexed stays 0.
    const std::uint8_t n = AnnexingNation(m_town);
    if (CNation* nation = n < 4 ? g_Welt.GetNation(n) : nullptr)
        m_annexed = nation->AnnexTown(m_town) ? 1 : 0;
    if (!m_viewFlag)
        EnterTown();
    AskOnce(Q_ANNEXED, value, 0xffffffffu);
}

void CHarbourBattle::EnterTown()
{
    CStadt* town = m_town.Resolve();
    if (town == nullptr)
        return;
    if (ITownBattleView* view = GetTownBattleView())
        view->ShowTown(m_town);
    if (const CHaendler* t = m_attacker.Resolve(); t != nullptr && t->IsPlayer())
        town->OnTraderEvent(m_attacker);
}

// Settles convoy and town, then reports the result. The handle is copied first because m_convoy is
// cleared while the convoy is still needed.
void CHarbourBattle::End(bool won)
{
    if (CStadt* town = m_town.Resolve())
        town->UpdateAfterBattle(true, won, won);
    LeaveView();
    if (won)
        EnterTown();
    const CConvoyHandle convoy = m_convoy;
    bool dissolve = false;
    if (CKonvoi* k = m_convoy.Resolve()) {
        m_convoy = CConvoyHandle();
        // Losses are applied before ShipCount is read, since they decide whether a convoy is left
        // at all.
        CConvoyRepair(*k).ApplyBattleLosses(0);
        if (k->ShipCount > 0) {
            if (won && m_town.Resolve() != nullptr) {
                k->Battle = CBattleHandle();
                k->SetTown(m_town);
            } else {
                k->LeaveBattle();
            }
            if (CCaptain* c = k->GetCaptain())
                c->AddExperience();
            k->RecalcAll();
        } else {
            dissolve = true;
        }
    }
    // Reported before the convoy is dissolved and m_town is cleared, so the receiver can still
    // resolve both handles.
    MissionRuntime().TownBattleEnd(g_Welt.GetEventSource(), convoy, m_town, false, won, m_annexed != 0);
    if (dissolve)
        if (CKonvoi* k = convoy.Resolve())
            k->Dissolve(CConvoyHandle());
    m_town = CStadtHandle();
    m_state = FINISHED;
}
