// The convoy's tick: what a convoy does each tick by its state, on the way, at sea and in a
// town; a fault that play can reach ends the step with a line in the log.
#include "Simulation/Convoys/CKonvoi.h"

#include "OrvaneException.h"
#include "OrvaneLogging.h"
#include "Simulation/CNation.h"
#include "Simulation/Convoys/CAutoTradeRoute.h"
#include "Simulation/Convoys/CCaptain.h"
#include "Simulation/Convoys/CConvoyCreate.h"
#include "Simulation/Convoys/CConvoyCrew.h"
#include "Simulation/Convoys/CConvoyEnlisted.h"
#include "Simulation/Convoys/CConvoyFleet.h"
#include "Simulation/Convoys/CConvoyFleetOps.h"
#include "Simulation/Convoys/CConvoyGoods.h"
#include "Simulation/Convoys/CConvoyRepair.h"
#include "Simulation/Convoys/CConvoyTrade.h"
#include "Simulation/Convoys/CConvoyVoyage.h"
#include "Simulation/Convoys/CPiratesIsland.h"
#include "Simulation/Convoys/CTradeDest.h"
#include "Simulation/Convoys/ConvoyRules.h"
#include "Simulation/Events/Messages/CMessageSystem.h"
#include "Simulation/Map/CMapObjectList.h"
#include "Simulation/Map/CNavData.h"

#include <algorithm>
#include <string>
#include <vector>

using namespace NConvoyRules;

namespace {

// Lets the tick go on when a state that play can reach met a check that would throw: the fault is
// logged and the convoy's step ends there.
std::uint32_t g_stepFaults = 0;

// Runs one step and turns an NOrvane::CException into a log line and a count. What the step
// changed before the throw stays changed, so the convoy goes into its next tick half-stepped.
// Exceptions of other types pass through to the caller.
template <class F>
void Guarded(const CKonvoi& convoy, const char* what, F&& step)
{
    try {
        step();
    } catch (const NOrvane::CException& e) {
        ++g_stepFaults;
        const std::string line = std::string(what) + " of convoy " + std::to_string(convoy.GetHandle().GetSlotIndex()) +
                                 ": " + e.what() + "\n";
        NOrvane::Log().Write(1, line.c_str());
    }
}

}  // namespace

// The counter is a variable of this source file shared by all convoys, and it only grows, so a
// caller who wants the faults of one span takes the difference of two readings.
std::uint32_t CKonvoi::StepFaults()
{
    return g_stepFaults;
}

// The convoy can be destroyed inside this call, by the delayed destruction here or within a step,
// so a caller must look it up again by its handle before using it afterwards.
void CKonvoi::TimeStep()
{
    // A marked convoy lives on while it can be seen or is in a battle; the mark is tested again
    // each tick until both have ended.
    if ((Flags & CONVOY_FLAG_DELAYED_DESTRUCTION) != 0 && IsVisible() == 0 && State != SHIPSTATE_BATTLE) {
        DestroyKonvoi(m_handle);
        return;
    }
    // Nearly every convoy is at sea or lies in a town: those two are told apart before the rest.
    if (State == SHIPSTATE_ONSEA) [[likely]] {
        Morale.DecayTick();
        // Move is called only for a convoy on the map, and a true result leads to the arrival. The
        // tick of an arrival therefore has no sea step: no wear, no chase and no scan. A convoy in
        // the sea state that is off the map still gets its sea step.
        if (IsOnMap() && Move())
            Guarded(*this, "arrival", [&] { OnArrival(); });
        else
            Guarded(*this, "sea step", [&] { TimeStepSea(); });
        // The step may have destroyed the convoy, so no field is read after it.
        return;
    }
    if (State == SHIPSTATE_TOWN) [[likely]] {
        Morale.RecoverTick();
        // The tick that brings the wait to 0 does not yet run the tasks. With WaitTicks 3, three
        // ticks count 2, 1, 0 and the fourth runs the harbour tasks.
        if (WaitTicks != 0)
            --WaitTicks;
        else
            Guarded(*this, "harbour tasks", [&] { TimeStepHarbourTasks(); });
        return;
    }
    switch (State) {
    case SHIPSTATE_TOWNREP: {
        Morale.RecoverTick();
        // The repair works on a local counter, and the result must be written back to WaitTicks or
        // the progress of this tick would be lost.
        std::uint32_t counter = WaitTicks;
        const bool done = CConvoyRepair(*this).StepRepair(counter);
        WaitTicks = counter;
        if (done) {
            // The message goes only to a player who steers the convoy himself; on an active
            // automatic route no message is sent. The owner can be null, hence the test before
            // IsPlayer.
            const CHaendler* owner = TraderInUse(GetOwnerTrader());
            if (owner != nullptr && owner->IsPlayer() && !HasActiveAutoTrade())
                GetMessageSystem().PostMessage(MESSAGE_REPAIR_DONE, m_handle.GetValue(), -1, -1);
        }
        break;
    }
    case SHIPSTATE_LANDUNG:
        Guarded(*this, "landed step", [&] { TimeStepReady(); });
        break;
    case SHIPSTATE_GUARD:
        Morale.RecoverTick();
        break;
    case SHIPSTATE_ISLAND:
        if (WaitTicks != 0)
            --WaitTicks;
        else
            UnloadAtIsland();
        break;
    case SHIPSTATE_ISLANDREP: {
        std::uint32_t counter = WaitTicks;
        CConvoyRepair(*this).StepRepair(counter);
        WaitTicks = counter;
        break;
    }
    // A convoy in battle comes here too: its morale and its wait stand still for the tick.
    default:
        break;
    }
}

// The order matters: wear comes first and may leave no ship, then a mission task takes precedence,
// and only a convoy without a task acts by its type.
void CKonvoi::TimeStepSea()
{
    // A ship worn out sinks with its share of the cargo and its sailors, as in a battle.
    CConvoyRepair(*this).ApplySeaWear();
    if (ShipCount == 0) {
        DestroyKonvoi(m_handle);
        return;
    }
    TaskHolds();
    // Taken once, before the decisions below; a branch that stops the convoy or gives it a way has
    // to ask GetWay again.
    const bool still = GetWay() == nullptr;
    if (Task != TASK_NONE) {
        // The task branch returns before the switch on the type, so a player's captain gets the
        // tick's navigation experience here instead of there.
        if (Type == CONVOY_PLAYER)
            if (CCaptain* captain = GetCaptain())
                captain->AddNavigationExperience();
        // Lying still outside the task area means the last way has ended without reaching it, so
        // the task is renewed and nothing else happens this tick.
        if (!InTaskArea() && still) {
            TaskStep();
            return;
        }
        // A chase has led the convoy out of its area. The target is dropped before TaskStep,
        // because an attack task is only taken further there when Target is empty.
        if (!InTaskArea() && Target.Resolve() != nullptr) {
            Target = CConvoyHandle();
            TaskStep();
            return;
        }
        if (!ChaseTarget())
            ScanForEncounters();
        return;
    }
    const std::uint32_t now = g_Welt.GetTime();
    // Most convoys at sea are computer traders' or warships: those are told apart before the rest.
    if (Type == CONVOY_AI_TRADER) [[likely]] {
        // Traders neither chase nor scan for encounters here; as long as they have a way, the sea
        // step costs them little more than the wear.
        if (still)
            SailHomeOrPlanned();
        return;
    }
    if (Type == CONVOY_MILITARY) {
        // Spreads the costly check over 256 time values by the low byte of the handle: a handle
        // ending in 0x2A is checked at times 42, 298, 554 and so on.
        if ((m_handle.GetValue() & 0xff) == (now & 0xff)) {
            if (CConvoyCrew(*this).IsStrongMilitary()) {
                UpdateHostility(Nation);
            } else {
                UpdateHostility(255);
                Target = CConvoyHandle();
                StopMoving();
            }
        }
        if (ChaseTarget())
            return;
        // Read again: a weak fleet stopped above is still now and chooses its next move.
        if (GetWay() != nullptr)
            ScanForEncounters();
        else
            MilitaryNextMove();
        return;
    }
    switch (Type) {
    case CONVOY_PLAYER:
        ChaseTargetPlayer();
        if (CCaptain* captain = GetCaptain())
            captain->AddNavigationExperience();
        break;
    case CONVOY_PIRATE:
    case CONVOY_PIRATE_SPARING:
        if (ChaseTarget())
            break;
        // A pirate under way scans when the low three bits of handle and time agree, one time
        // value in eight: 13 and 21 both end in binary 101, so the XOR is 24 and its low bits are
        // 0. The sparing type skips the encounter wait.
        if (still) {
            PirateDecide();
        } else if (((m_handle.GetValue() ^ now) & 7) == 0 &&
                   (Type == CONVOY_PIRATE_SPARING || NextEncounterPassed(*this))) {
            // Cleared before the scan so that the flag, when set afterwards, can only come from
            // this scan. FLAG_HUNTED then keeps the outcome until the next scan.
            Flags &= ~FLAG_FLED;
            ScanForEncounters();
            if ((Flags & FLAG_FLED) != 0)
                Flags |= FLAG_HUNTED;
            else
                Flags &= ~FLAG_HUNTED;
        }
        break;
    case CONVOY_TRANSPORT:
    case CONVOY_TREASURE:
        // If the voyage is refused, the convoy is still without a way next tick and tries again.
        if (still)
            StartVoyage(MAP_EXIT);
        break;
    case CONVOY_MISSION:
        if (!ChaseTarget() && still && (Flags & CONVOY_FLAG_LEAVE_MAP) != 0)
            SailToMapEdge();
        break;
    case CONVOY_BUCCANEER:
        if (still)
            BuccaneerNextTown();
        break;
    default:
        break;
    }
}

// The step of a convoy that has only landed. Several branches set sail or destroy the convoy, so
// nothing may follow the switch that relies on its state.
void CKonvoi::TimeStepReady()
{
    if (ShipCount == 0) {
        DestroyKonvoi(m_handle);
        return;
    }
    switch (Type) {
    case CONVOY_PLAYER:
        if (HasActiveAutoTrade())
            WaitTicks = m_route->Step();
        break;
    case CONVOY_MISSION:
        break;
    case CONVOY_AI_TRADER:
        TradePhase = 3;
        TimeStepHarbourTasks();
        break;
    case CONVOY_PIRATE:
    case CONVOY_PIRATE_SPARING:
        SailToIsland(GetOwnerIsland());
        break;
    case CONVOY_MILITARY:
        MilitaryNextMove();
        break;
    case CONVOY_TRANSPORT:
        // TradeDestTown names the list the transport is enlisted in, so it has to be removed
        // there, and the town's transit recounted, before the field is cleared below.
        if (CConvoyEnlisted::IsEnlisted(*this, TradeDestTown)) {
            CConvoyEnlisted::RemoveFromTradeConvoys(*this, TradeDestTown);
            RecountTransit(TradeDestTown);
        }
        ClearTradeDestTown();
        [[fallthrough]];
    case CONVOY_TREASURE:
        TradePhase = 3;
        SailToMapEdge();
        break;
    case CONVOY_BUCCANEER:
        if (WaitTicks != 0)
            --WaitTicks;
        else
            TimeStepHarbourTasks();
        break;
    // A type without a case of its own does not outlast its landing.
    default:
        DestroyKonvoi(m_handle);
        break;
    }
}

void CKonvoi::UnloadAtIsland()
{
    CPiratesIsland* island = Island.Resolve();
    // With an island, the convoy stays until its phase is no longer 0 and its condition is at
    // least 99, looking again after a wait of 3584 ticks. Without an island it goes on at once,
    // whatever its condition.
    if (island != nullptr && (TradePhase == 0 || Condition < 99)) {
        WaitTicks = 3584;
        return;
    }
    TradeDestTown = PickPirateTargetTown();
    // Tops up the crew below nine tenths, in whole numbers: with MaxCrew 20, a crew of 17 gives
    // 170 < 180 and is filled up, while 18 gives 180 and is left alone.
    if (std::uint32_t(Crew) * 10 < std::uint32_t(MaxCrew) * 9)
        CConvoyCrew(*this).AddCrew(10000);
    if (Load > 0) {
        CConvoyGoods goods(*this);
        std::uint32_t sum = 0;
        // Only goods with an index below GOOD_SETTLERS are unloaded. A negative result counts as
        // 0, since the cast to unsigned would otherwise add a huge number to the sum.
        for (std::uint8_t g = 0; g < GOOD_SETTLERS; ++g)
            if (Goods[g] > 0)
                sum += std::uint32_t(std::max<std::int16_t>(goods.RemoveGoods(g, 30000), 0));
        if (island != nullptr && sum > 0)
            island->AddStrength(sum);
    }
    // ChoosePirateAmbush overwrites the handle it is given with the town it chose; the copy keeps
    // TradeDestTown at the town picked above.
    CStadtHandle copy = TradeDestTown;
    StartVoyage(ChoosePirateAmbush(copy));
    TradePhase = 3;
}

bool CKonvoi::TaskStep()
{
    switch (Task) {
    case TASK_ATTACK:
        // While a target is set, the attack task stays as it is. Once it is empty, an attackable
        // TaskTarget turns the task into circling the present position with radius 75 for 128 time
        // units, from time 1000 until 1128; otherwise the task ends.
        if (Target.IsEmpty()) {
            CKonvoi* other = TaskTarget.Resolve();
            if (other != nullptr && CanAttack(*other))
                SetTaskCircle(GetPosition(), 75, TaskTarget, TaskNation, g_Welt.GetTime() + 128);
            else
                Task = TASK_NONE;
        }
        break;
    case TASK_CIRCLE:
        SetTaskCircle(TaskPos, TaskRadius, TaskTarget, TaskNation, TaskUntil);
        break;
    case TASK_STAY:
        // A convoy still exactly on its spot needs no new order; one that has been moved off is
        // sent back with the same end time.
        if (!(GetPosition() == TaskPos))
            SetTaskStay(TaskPos, TaskTarget, TaskNation, TaskUntil);
        break;
    default:
        break;
    }
    return Task != TASK_NONE;
}

// Mission convoys are immune. For the others the storm time is noted even when the amount is 0 or
// less and does no damage.
void CKonvoi::OnTouch(std::uint32_t, std::int32_t amount)
{
    if (Type == CONVOY_MISSION)
        return;
    LastStormTick = g_Welt.GetTime();
    if (amount > 0 && CConvoyRepair(*this).ApplyBattleLosses(amount) == 0)
        UpdateDerived();
    if (ShipCount == 0) {
        // Taken off the map first, because LeavePlaceAndSink may destroy the object and no member
        // may be touched after it.
        RemoveFromMap();
        LeavePlaceAndSink();
    }
}

// Harbour tasks and trading.
void CKonvoi::TimeStepHarbourTasks()
{
    // The facet is a temporary that ends with this statement, as in the forwarding methods below;
    // anything that must last until the next tick has to be kept in the convoy's fields.
    CConvoyTrade(*this).TimeStepHarbourTasks();
}
void CKonvoi::SortRatings(SRating* items, int count)
{
    CConvoyTrade::SortRatings(items, count);
}
std::uint8_t CKonvoi::AI_CalcSingleExVec(CConvoyHandle handle, CStadtHandle from, CStadtHandle to, SRating* items,
                                         std::int16_t minAmount, bool useCapacity)
{
    return CConvoyTrade::AI_CalcSingleExVec(handle, from, to, items, minAmount, useCapacity);
}
bool CKonvoi::AI_TradeInTown()
{
    return CConvoyTrade(*this).AI_TradeInTown();
}
bool CKonvoi::GetTransitUnitsFor(CStadtHandle town, std::uint32_t (&units)[GOODS])
{
    return CConvoyTrade(*this).GetTransitUnitsFor(town, units);
}
// Pirates, military convoys and buccaneers.
void CKonvoi::BecomeBuccaneer(std::uint8_t nation, std::uint8_t readiness)
{
    CConvoyFleet(*this).BecomeBuccaneer(nation, readiness);
}
bool CKonvoi::BuccaneerCanRaid() const
{
    // A const method has only a const convoy to pass on, so the const queries go through static
    // functions of the facet.
    return CConvoyFleet::BuccaneerCanRaid(*this);
}
void CKonvoi::BuccaneerReset()
{
    CConvoyFleet(*this).BuccaneerReset();
}
bool CKonvoi::BuccaneerChooseAction()
{
    return CConvoyFleet(*this).BuccaneerChooseAction();
}
void CKonvoi::BuccaneerRaid()
{
    CConvoyFleet(*this).BuccaneerRaid();
}
void CKonvoi::SetHostileFromIsland(CIslandHandle island)
{
    CConvoyFleet(*this).SetHostileFromIsland(island);
}
void CKonvoi::UpdateHostility(std::uint8_t nation)
{
    CConvoyFleet(*this).UpdateHostility(nation);
}
bool CKonvoi::CheckCoastAttack(CStadtHandle town, std::int32_t cannons)
{
    return CConvoyFleet(*this).CheckCoastAttack(town, cannons);
}
bool CKonvoi::CheckRaidTarget(CStadtHandle town, std::int32_t cannons, std::int32_t crew, std::uint8_t nation)
{
    return CConvoyFleet(*this).CheckRaidTarget(town, cannons, crew, nation);
}
CStadtHandle CKonvoi::PickPirateTargetTown() const
{
    return CConvoyFleet::PickPirateTargetTown(*this);
}
MapPos CKonvoi::ChoosePirateAmbush(CStadtHandle& town) const
{
    return CConvoyFleet::ChoosePirateAmbush(*this, town);
}
void CKonvoi::SetMilitaryGoal(std::uint32_t goal)
{
    CConvoyFleet(*this).SetMilitaryGoal(goal);
}
void CKonvoi::FillMilitaryFleet(CStadtHandle town, std::uint8_t nation)
{
    CConvoyFleet(*this).FillMilitaryFleet(town, nation);
}
bool CKonvoi::IsMilitaryFleetComplete() const
{
    return CConvoyFleet::IsMilitaryFleetComplete(*this);
}
void CKonvoi::RenewMilitaryFleet()
{
    CConvoyFleet(*this).RenewMilitaryFleet();
}
void CKonvoi::PirateDecide()
{
    CConvoyFleet(*this).PirateDecide();
}
void CKonvoi::MilitaryNextMove()
{
    CConvoyFleet(*this).MilitaryNextMove();
}
void CKonvoi::BuccaneerNextTown()
{
    CConvoyFleet(*this).BuccaneerNextTown();
}

// ---- the route and the trade-destination record --------------------------------------------

CAutoTradeRoute* CKonvoi::GetAutoTradeRoute()
{
    // Only a player convoy gets a new route, so callers must expect null for other types. A route
    // made earlier is returned whatever the type is now.
    if (!m_route && Type == CONVOY_PLAYER)
        m_route = std::make_unique<CAutoTradeRoute>(m_handle);
    return m_route.get();
}

bool CKonvoi::HasActiveAutoTrade() const
{
    return (m_route && m_route->IsActive()) || CConvoy::HasActiveAutoTrade();
}

void CKonvoi::ResetAutoTradeRoute()
{
    // Tests the pointer rather than calling GetAutoTradeRoute, so that an order to a convoy
    // without a route does not create one.
    if (m_route)
        m_route->Restart(0, 0);
}

CTradeDest& CKonvoi::GetTradeDest()
{
    // Unlike the route, the record is made for a convoy of any type, so the reference is valid as
    // long as the convoy lives. FindTradeDest looks without creating.
    if (!m_tradeDest)
        m_tradeDest = std::make_unique<CTradeDest>();
    return *m_tradeDest;
}

// Fleet operations and what the battles ask of a convoy.
void CKonvoi::SelectBattleShips()
{
    CConvoyFleetOps(*this).SelectBattleShips();
}
bool CKonvoi::MoveShipWithCargo(CSchiffHandle ship, CKonvoi& other)
{
    return CConvoyFleetOps(*this).MoveShipWithCargo(ship, other);
}
CConvoyHandle CKonvoi::SplitIntact()
{
    return CConvoyFleetOps(*this).SplitIntact();
}
void CKonvoi::TakeOverConvoy(CConvoyHandle& other)
{
    CConvoyFleetOps(*this).TakeOverConvoy(other);
}
void CKonvoi::Dissolve(CConvoyHandle other)
{
    // The convoy is destroyed in this call, so nothing may be added after it that uses a member.
    CConvoyFleetOps(*this).Dissolve(other);
}
bool CKonvoi::TakeShip(CSchiffHandle ship)
{
    return CConvoyFleetOps(*this).TakeShip(ship);
}
bool CKonvoi::MoveShip(CKonvoi& other, CSchiffHandle ship)
{
    return CConvoyFleetOps(*this).MoveShip(other, ship);
}
void CKonvoi::ReleaseShipToTown(CSchiffHandle ship)
{
    CConvoyFleetOps(*this).ReleaseShipToTown(ship);
}
std::int32_t CKonvoi::TransferCrew(CKonvoi& other, std::int32_t n)
{
    return CConvoyFleetOps(*this).TransferCrew(other, n);
}
bool CKonvoi::TransferCaptain(CKonvoi& other)
{
    return CConvoyFleetOps(*this).TransferCaptain(other);
}
void CKonvoi::FindVictim(std::uint8_t minRank)
{
    CConvoyFleetOps(*this).FindVictim(minRank);
}
void CKonvoi::EndBuccaneer()
{
    CConvoyFleetOps(*this).EndBuccaneer();
}

// What the scheduled events call.

void CKonvoi::MilitaryOrder(std::uint8_t nation, std::uint32_t count)
{
    // The count becomes the readiness byte and is capped before the cast: 300 gives 255, where the
    // cast alone would give 44.
    BecomeBuccaneer(nation, std::uint8_t(std::min<std::uint32_t>(count, 255)));
}

void CKonvoi::SetCourseState(std::uint8_t state)
{
    // The steering event's course check: look for a victim on the way.
    if (state != 0)
        FindVictim(state);
}
