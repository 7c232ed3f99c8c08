/*
 * Carries a convoy's attack on a town from the order to its result, as a state machine that Step
 * advances. A player is first asked for the side, sea or land; for others Init chooses it. Then a
 * guard convoy, if there is one, is fought in a battle of its own while this one waits for
 * OnNotify. After that a player's attack is handed to a harbour or land battle, while the
 * computer's attack is settled here by formula, with plunder and reports. The ways out pass
 * through FINISHED, in which Step asks for the battle to be removed.
 */
#include "Simulation/Battles/CCoastBattle.h"

#include "OrvaneException.h"
#include "Simulation/Battles/BattleReports.h"
#include "Simulation/Battles/CBattleArray.h"
#include "Simulation/Battles/CChooseBattle.h"
#include "Simulation/Battles/CHarbourBattle.h"
#include "Simulation/Battles/CLandBattle.h"
#include "Simulation/CWelt.h"
#include "Simulation/Convoys/CCaptain.h"
#include "Simulation/Convoys/CConvoyCrew.h"
#include "Simulation/Convoys/CConvoyGoods.h"
#include "Simulation/Convoys/CKonvoi.h"
#include "Simulation/Convoys/CPiratesIsland.h"
#include "Simulation/Convoys/CSchiff.h"
#include "Simulation/Events/Letters/CChronicleBuccaneerAttackTown.h"
#include "Simulation/Events/Letters/CChroniclePirateAttackTown.h"
#include "Simulation/Events/Messages/CMessageSystem.h"
#include "Simulation/Towns/CStadt.h"
#include "Synchronisation/CGameFlow.h"
#include "services/CQuestionStore.h"

#include <algorithm>
#include <cmath>
#include <new>
#include <vector>

namespace {

const bool g_registered =
    (CBaseElement::Register(CBattle::COAST, []() -> CBattle* { return new (std::nothrow) CCoastBattle(); }), true);

constexpr std::uint16_t ATTACK_ORDER = 0x40;
constexpr std::uint8_t ARMS_CUTLASS = 0, ARMS_MUSKET = 1, ARMS_CANNONS = 5;
constexpr std::int32_t MESSAGE_BUCCANEER_RAID = 43, MESSAGE_BUCCANEER_BEATEN = 44, MESSAGE_LANDED = 49;

// The town's men who defend it against a landing.
std::uint32_t Soldiers(const CStadt& town)
{
    return town.GetUnemployed();
}

std::uint32_t Defences(const CStadt& town)
{
    return town.GetHouseList().towers;
}

// A number of the formulas as a count: negative and not-a-number give 0, huge values the cap.
std::uint32_t Count(double value, std::uint32_t cap)
{
    if (!(value > 0))
        return 0;
    return value >= double(cap) ? cap : std::uint32_t(std::trunc(value));
}

// The goods calls take signed 16-bit amounts; without the cap 40000 barrels would turn negative.
std::int16_t Barrels(std::uint32_t n)
{
    return std::int16_t(std::min<std::uint32_t>(n, 0x7fff));
}

}  // namespace

// Without the attack order or a town nothing happens. A player's convoy gets no battle against the
// player's town either, and against a town still under protection it only gets a notice.
void NewCoastBattle(CConvoyHandle convoy)
{
    (void)g_registered;
    CKonvoi* k = convoy.Resolve();
    if (k == nullptr || (k->HostileMask & ATTACK_ORDER) == 0)
        return;
    CStadt* town = k->Town.Resolve();
    if (town == nullptr)
        return;
    if (k->Type == CONVOY_PLAYER) {
        if ((town->GetFlags() & TOWN_PLAYER_TOWN) != 0)
            return;
        if (!town->IsProtectionOver()) {
            GetQuestionStore().Add(CCoastBattle::QUESTION_FORBIDDEN, k->Town.GetValue(), 0, 0);
            return;
        }
    }
    auto* battle = new (std::nothrow) CCoastBattle();
    if (battle == nullptr)
        throw NOrvane::CException(0, "NewCoastBattle: CCoastBattle can not be created");
    g_Battles.AddNew(battle, [&](CCoastBattle& made) { made.Init(convoy); });
}

// Binds the convoy to this battle and picks the first state: 1 asks the player, 2 goes straight to
// the guard.
void CCoastBattle::Init(CConvoyHandle convoy)
{
    CKonvoi* k = convoy.Resolve();
    if (k == nullptr) {
        m_state = FINISHED;
        return;
    }
    m_convoy = convoy;
    m_attacker = k->GetOwnerTrader();
    m_town = k->Town;
    k->JoinBattle(GetHandle());
    switch (k->Type) {
    case CONVOY_PLAYER:
        m_state = 1;
        g_GameFlow.battleTiming = true;
        break;
    case CONVOY_PIRATE:
        // Pirates always come from the sea, whatever the town's strength.
        m_seaSide = 1;
        m_state = 2;
        SetLastPirateRaidTime(g_Welt.GetTime());
        break;
    case CONVOY_MILITARY:
    case CONVOY_BUCCANEER: {
        const CStadt* town = m_town.Resolve();
        // State 7 lets the already joined convoy go again on the next step.
        if (town == nullptr) {
            m_state = 7;
            break;
        }
        // A crew more than five times the defenders lands: 300 men against 50 do, as 300 > 250.
        // Otherwise more than 20 cannons for each tower mean an attack from the sea: against 3
        // towers 61 cannons are enough, 60 still mean a landing. Without towers a single cannon
        // decides for the sea.
        if (std::uint32_t(k->Crew) > 5 * Soldiers(*town))
            m_seaSide = 0;
        else
            m_seaSide = std::int32_t(k->Arms[ARMS_CANNONS]) > std::int32_t(20 * Defences(*town)) ? 1 : 0;
        m_state = 2;
        break;
    }
    default:
        m_convoy = CConvoyHandle();
        m_attacker = CHaendlerHandle();
        m_town = CStadtHandle();
        // Other types may not attack: the order is withdrawn and the convoy freed, so the battle
        // ends before it began.
        k->HostileMask &= std::uint16_t(~ATTACK_ORDER);
        k->LeaveBattle();
        m_state = FINISHED;
        break;
    }
}

// The stored convoy may have been taken over by another battle, such as the guard fight; then this
// one has no right to release it.
CKonvoi* CCoastBattle::OwnConvoy() const
{
    CKonvoi* k = m_convoy.Resolve();
    return k != nullptr && k->Battle == GetHandle() ? k : nullptr;
}

// Each call does the work of one state. The computer's attacks move on to 7, Cancel moves on to
// FINISHED, and only the call after that removes the battle, so an attack needs several steps to
// disappear.
bool CCoastBattle::Step()
{
    switch (m_state) {
    case 0:
        m_state = FINISHED;
        return true;
    case 1:
        AskSide();
        return true;
    case 2:
        FightGuard();
        return true;
    // Nothing happens here until OnNotify brings the result of the guard fight.
    case 3:
        return false;
    case 4:
        StartAttack();
        return true;
    case 5:
        ComputerSeaAttack();
        return false;
    case 6:
        ComputerLandAttack();
        return false;
    case 7:
        Cancel();
        return false;
    default:
        break;
    }
    g_Battles.RemoveIfFinished(GetHandle());
    return false;
}

void CCoastBattle::AskSide()
{
    const CKonvoi* k = m_convoy.Resolve();
    if (k == nullptr) {
        m_state = 7;
        return;
    }
    // The question is posted once; later steps wait for OnAnswer.
    if (m_question != -1)
        return;
    // Landing is offered only with a crew and at least one cutlass or musket aboard.
    const bool land = k->Crew > 0 && std::int32_t(k->Arms[ARMS_CUTLASS]) + k->Arms[ARMS_MUSKET] > 0;
    m_question = std::int32_t(GetQuestionStore().Add(QUESTION_SIDE, GetHandle().GetValue(), land ? 1 : 0, 0xffffffffu));
}

void CCoastBattle::OnAnswer(std::int32_t answer)
{
    // If the convoy or town has gone, or the convoy is in another battle, the answer no longer
    // matters and the attack is cancelled.
    if (m_convoy.Resolve() == nullptr || m_town.Resolve() == nullptr || OwnConvoy() == nullptr)
        m_state = 7;
    if (m_state != 1)
        return;
    m_question = -1;
    if (answer == ANSWER_SEA) {
        m_seaSide = 1;
        m_state = 2;
    } else if (answer == ANSWER_LAND) {
        m_seaSide = 0;
        m_state = 2;
    } else {
        m_state = 7;
    }
}

// Code 1 lets the attack go on; every other code cancels it, including the 3 sent when the player
// calls off the choice battle. Outside state 3 a code is dropped.
void CCoastBattle::OnNotify(std::int32_t code)
{
    if (m_state == 3)
        m_state = code == 1 ? 4 : 7;
}

// Looks for one convoy that must be beaten first: the town's own guard, else a military or
// buccaneer convoy of the town's nation lying in the town. With none the attack starts on the next
// step.
void CCoastBattle::FightGuard()
{
    CStadt* town = m_town.Resolve();
    CKonvoi* k = m_convoy.Resolve();
    // The attacker or the town went before the fight: nothing is left to attack.
    if (town == nullptr || k == nullptr) {
        m_state = 7;
        return;
    }
    CKonvoi* guard = nullptr;
    if (CKonvoi* g = town->GetPlaceLists().Guard.Resolve(); g != nullptr && g != k && g->Battle.IsEmpty()) {
        const CHaendlerHandle owner = g->GetOwnerTrader();
        // A guard of the attacker's own trader does not fight him. Two empty owners prove no such
        // tie, so they still count as enemies.
        if (!(owner == m_attacker) || (owner.IsEmpty() && m_attacker.IsEmpty()))
            guard = g;
    }
    if (guard != nullptr) {
        // Ships are picked here because the choice battle skips that when it has a parent.
        CConvoyCrew(*guard).ChooseBattleShips();
    } else {
        for (const CObjectHandle h : town->GetPlaceLists().Convoys) {
            CKonvoi* c = CConvoyHandle(h).Resolve();
            if (c != nullptr && c != k && (c->Type == CONVOY_MILITARY || c->Type == CONVOY_BUCCANEER) &&
                c->State == SHIPSTATE_TOWN && c->Nation == town->GetNation()) {
                guard = c;
                guard->SelectBattleShips();
                break;
            }
        }
    }
    if (guard == nullptr) {
        m_state = 4;
        return;
    }
    // The attacker fights the guard in a battle of its own, which tells this one how it went.
    m_convoy = CConvoyHandle();
    if (k->Battle == GetHandle())
        k->LeaveBattle();
    // The handle is needed again after the guard fight, although the convoy no longer belongs to
    // this battle.
    m_convoy = k->GetHandle();
    // The state is set before the battle is made, since OnNotify ignores a result that arrives in
    // any other state.
    m_state = 3;
    NewChooseBattle(k->GetHandle(), guard->GetHandle(), GetHandle());
}

// Runs with no guard to fight or after code 1. A computer's convoy stays with this battle for the
// next step, a player's convoy leaves it for good.
void CCoastBattle::StartAttack()
{
    CKonvoi* k = m_convoy.Resolve();
    // A convoy that went meanwhile (sunk in the guard fight) leaves nothing to attack with.
    if (k == nullptr) {
        m_state = 7;
        return;
    }
    // The convoy was released for the guard fight, so it is taken back here if it is free.
    if (k->Battle.IsEmpty())
        k->JoinBattle(GetHandle());
    if (k->Type != CONVOY_PLAYER) {
        m_state = m_seaSide ? 5 : 6;
        return;
    }
    // Copies, because the members are emptied before the new battle gets the convoy.
    const CConvoyHandle convoy = m_convoy;
    const CStadtHandle town = m_town;
    m_convoy = CConvoyHandle();
    // The attack goes on as a battle of its own: the convoy is handed over to it.
    if (k->Battle == GetHandle())
        k->Battle = CBattleHandle();
    if (m_seaSide) {
        k->SetTown(town);
        m_town = CStadtHandle();
        NewHarbourBattle(convoy);
    } else if (k->Crew > 0) {
        k->SetTown(town);
        k->SetDoneInTown();
        GetMessageSystem().PostMessage(MESSAGE_LANDED, town.GetValue(), -1, -1);
        m_town = CStadtHandle();
        NewLandBattle(convoy);
    } else {
        // Without a crew nobody can land. The handle cleared above is put back, so that the convoy
        // leaves this battle in the regular way.
        k->Battle = GetHandle();
        k->LeaveBattle();
        m_town = CStadtHandle();
    }
    // A convoy that no battle took over is back at sea.
    if (CKonvoi* left = convoy.Resolve(); left != nullptr && left->Battle.IsEmpty() && left->State == SHIPSTATE_BATTLE)
        left->LeaveBattle();
    m_attacker = CHaendlerHandle();
    m_state = FINISHED;
}

CCoastBattle::SLandOutcome CCoastBattle::LandAttack(std::uint32_t crew, std::uint32_t soldiers, std::uint32_t r)
{
    const double m = crew, s = soldiers;
    const double f = s / (m + 1.0) + (double(r & 0xffff) - 32768.0) / 655360.0;
    const double q = f * f;
    SLandOutcome out;
    // A factor of 0 costs the town all its men and the convoy none.
    out.townLost = q > 0 ? Count(s / q, soldiers) : soldiers;
    out.convoyLost = Count(m * q, crew);
    out.townLeft = soldiers - out.townLost;
    out.convoyLeft = crew - out.convoyLost;
    return out;
}

// Works like LandAttack, but weighs towers against cannons and the fleet's condition in percent.
// With 2 towers, 80 cannons, condition 100, 5 ships and r % 101 = 50, f is 0.5 and q 0.25: both
// towers fall, one ship sinks and the others lose a quarter of their hull.
CCoastBattle::SSeaOutcome CCoastBattle::SeaAttack(std::uint32_t cannons, std::uint32_t condition, std::uint32_t ships,
                                                  std::uint32_t defences, std::uint32_t r)
{
    // Without cannons against towers the attack is hopeless: the towers' weight is taken large
    // instead of infinite; without towers it weighs nothing.
    double towers = 0;
    if (defences > 0)
        towers = cannons > 0 ? 20.0 * defences / (0.005 * (double(condition) + 100.0) * cannons) : 1e6;
    // The draw adds between 0.1 and -0.1, so even a town without towers can cost some hull.
    const double f = 0.1 - 0.002 * double(r % 101) + towers;
    const double q = f * f;
    SSeaOutcome out;
    out.defencesLost = q > 0 ? std::min(defences, Count(defences / q, defences)) : defences;
    // The cap leaves at least one ship afloat, however bad the odds.
    out.shipsSunk = ships > 0 ? Count(ships * q, ships - 1) : 0;
    // Surviving ships keep at least a quarter of their hull.
    out.damage = std::min(q, 0.75);
    return out;
}

// Applies the outcome of SeaAttack to the real town and convoy, then plunders and reports.
void CCoastBattle::ComputerSeaAttack()
{
    CKonvoi* k = m_convoy.Resolve();
    CStadt* town = m_town.Resolve();
    // Set first, so that each way out of this method leads to Cancel, which frees the convoy.
    m_state = 7;
    if (k == nullptr || town == nullptr)
        return;
    std::int64_t hull = 0, maxHull = 0;
    for (const CSchiffHandle& h : k->Ships)
        if (const CSchiff* s = h.Resolve()) {
            hull += std::max(s->GetHull(), 0);
            maxHull += std::max(s->GetMaxHull(), 0);
        }
    // Hull in percent of the maximum; the product is formed in 64 bits. Without any maximum hull
    // it is 0 and not a division by zero.
    const std::uint32_t condition = maxHull > 0 ? std::uint32_t(hull * 100 / maxHull) : 0;
    const std::uint32_t r = g_Welt.GetRandom().Next();
    const SSeaOutcome out = SeaAttack(std::uint32_t(std::max<std::int16_t>(k->Arms[ARMS_CANNONS], 0)), condition,
                                      k->ShipCount, Defences(*town), r);
    // The tower count is read again each time, so the loop ends when none is left.
    for (std::uint32_t i = 0; i < out.defencesLost && Defences(*town) > 0; ++i)
        town->DestroyRandomTower();
    std::int32_t crew = 0, cannons = 0;
    std::uint32_t sunk = 0;
    // The ships in slot order, taken before any leaves the convoy.
    std::vector<CSchiffHandle> order;
    for (const CSchiffHandle& h : k->Ships)
        if (h.Resolve() != nullptr)
            order.push_back(h);
    for (const CSchiffHandle& h : order) {
        // The last ship is never sunk, since plunder and reports still need the convoy.
        if (sunk >= out.shipsSunk || k->ShipCount <= 1)
            break;
        CSchiff* s = h.Resolve();
        s->SetHull(0);
        // Sailors and guns are read before the ship is destroyed, and taken off the convoy's
        // totals after the loop.
        crew += s->GetSailors();
        cannons += s->GetGuns();
        k->RemoveShip(h);
        s->DetachFromConvoy();
        s->Destroy();
        ++sunk;
    }
    // Only ships still in the convoy are damaged: a hull of 1000 with damage 0.25 drops to 750.
    for (const CSchiffHandle& h : k->Ships)
        if (CSchiff* s = h.Resolve())
            s->SetHull(s->GetHull() - std::int32_t(std::trunc(double(s->GetHull()) * out.damage)));
    CConvoyCrew(*k).RemoveCrew(crew);
    CConvoyGoods(*k).RemoveEquipment(ARMS_CANNONS, std::int16_t(std::min(cannons, 0x7fff)));
    // The totals are renewed before PlunderTown, which works out the free room from Capacity and
    // Load.
    k->RecalcAll();
    // Victory means that no tower stands, so a town that had none is always lost.
    const bool won = Defences(*town) == 0;
    town->UpdateAfterBattle(true, won, false);
    if (won)
        PlunderTown(*town, *k);
    if (k->Type == CONVOY_BUCCANEER) {
        CChronicleBuccaneerAttackTown::CreateData report;
        report.town = m_town;
        report.convoy = m_convoy;
        report.kind = 1;
        report.land = 0;
        report.success = won ? 1 : 0;
        FileBattleReport(&report, "coast battle");
        if (won)
            town->ScheduleEventOnce(1);
        const CCaptain* captain = k->GetCaptain();
        GetMessageSystem().PostMessage(won ? MESSAGE_BUCCANEER_RAID : MESSAGE_BUCCANEER_BEATEN, m_town.GetValue(),
                                       captain != nullptr ? captain->LastName : k->NameIndex, -1);
    } else {
        // Every type other than buccaneer gets this report, military convoys too, and no message
        // is posted.
        CChroniclePirateAttackTown::CreateData report;
        report.convoy = m_convoy;
        report.town = m_town;
        report.raid = won ? 1 : 0;
        FileBattleReport(&report, "coast battle");
    }
}

// The winner is judged by the full losses of the formula, but only half of them are really taken.
// In the example at LandAttack the town loses 50 men and the convoy 24, yet 150 against 0 decides
// the fight. Only buccaneers get a report here.
void CCoastBattle::ComputerLandAttack()
{
    CKonvoi* k = m_convoy.Resolve();
    CStadt* town = m_town.Resolve();
    // Cancel follows on the next step whatever happens below, as in the sea attack.
    m_state = 7;
    if (k == nullptr || town == nullptr)
        return;
    const SLandOutcome out = LandAttack(k->Crew, Soldiers(*town), g_Welt.GetRandom().Next());
    town->RemoveUnemployed(std::uint16_t(std::min<std::uint32_t>(out.townLost / 2, 0xffff)));
    CConvoyCrew(*k).RemoveCrew(std::int32_t(out.convoyLost / 2));
    const bool won = out.convoyLeft > out.townLeft;
    town->UpdateAfterBattle(false, won, false);
    if (won)
        PlunderTown(*town, *k);
    if (k->Type == CONVOY_BUCCANEER) {
        CChronicleBuccaneerAttackTown::CreateData report;
        report.town = m_town;
        report.convoy = m_convoy;
        report.kind = 1;
        report.land = 1;
        report.success = won ? 1 : 0;
        FileBattleReport(&report, "coast battle");
    }
}

void CCoastBattle::Cancel()
{
    m_state = FINISHED;
    // Must be read before m_convoy is emptied; it gives null when another battle holds the convoy,
    // which then stays there.
    CKonvoi* k = OwnConvoy();
    m_attacker = CHaendlerHandle();
    m_town = CStadtHandle();
    m_convoy = CConvoyHandle();
    if (k != nullptr)
        k->LeaveBattle();
}

// Moves goods from the town into the hold as far as there is room. If everything fits, the town
// loses just what is taken; if not, each good gives a proportional share and the town loses up to
// twice that.
void PlunderTown(CStadt& town, CKonvoi& convoy)
{
    CGoods& stock = town.GetGoods();
    const std::int32_t room = std::int32_t(convoy.Capacity) - std::int32_t(convoy.Load);
    // An overloaded convoy has negative room, which would become a huge unsigned number; it counts
    // as 0.
    const std::uint32_t free = std::uint32_t(std::max(room, 0));
    std::uint8_t goods[4] = {8, 9, 10, 11};
    if (convoy.Type == CONVOY_BUCCANEER) {
        std::uint8_t scarce = 8;
        // Of goods 8 to 11 the buccaneer takes the one with the lowest supply level; on a tie the
        // lower number stays.
        for (std::uint8_t g = 9; g <= 11; ++g)
            if (town.GetSupplyLevel(g) < town.GetSupplyLevel(scarce))
                scarce = g;
        goods[0] = 16;
        goods[1] = 17;
        goods[2] = 18;
        goods[3] = scarce;
    }
    std::uint32_t total = 0;
    for (const std::uint8_t g : goods)
        total += stock.GetBarrels(g);
    CConvoyGoods hold(convoy);
    // Since total is above free here, it can't be 0 in the division below.
    if (total > free) {
        for (const std::uint8_t g : goods) {
            const std::uint32_t barrels = stock.GetBarrels(g);
            // With room for 100 and 400 barrels in all, a stock of 200 gives a share of 50, and
            // the town loses 100. Shares round down, so together they never exceed the room.
            const std::uint32_t share = std::uint32_t(std::uint64_t(barrels) * free / total);
            hold.AddGoods(g, Barrels(share));
            town.AlterGoodsAmount(g, std::int16_t(-Barrels(std::min(2 * share, barrels))));
        }
        return;
    }
    std::uint32_t left = free;
    for (const std::uint8_t g : goods) {
        const std::uint32_t barrels = stock.GetBarrels(g);
        if (barrels > left) {
            town.AlterGoodsAmount(g, std::int16_t(-Barrels(left)));
            hold.AddGoods(g, Barrels(left));
            break;
        }
        town.AlterGoodsAmount(g, std::int16_t(-Barrels(barrels)));
        hold.AddGoods(g, Barrels(barrels));
        left -= barrels;
    }
}
