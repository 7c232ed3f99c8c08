/*
 * Drives a convoy round its stops. Step is the state machine that sells on arrival, waits for
 * repair, loads and sails on, while NextStop picks the stop and SailToStop starts the voyage.
 * Reasons for trouble gather in m_messageFlags, which these three clear on entry and Restart posts
 * when a running route ends. Statistics keep the running round in slot 0 and the last finished one
 * in slot 1, and market money is measured as the change of the owner's balance. Orders come in
 * through plans, route files and saved games; a route file is read into a temporary route first.
 */
#include "Simulation/Convoys/CAutoTradeRoute.h"

#include "Simulation/Convoys/CAutoTradeEdit.h"

#include "Simulation/CBattleConst.h"
#include "Simulation/CGoods.h"
#include "Simulation/CHaendler.h"
#include "Simulation/CTradePrice.h"
#include "Simulation/CWelt.h"
#include "Simulation/Convoys/CCaptain.h"
#include "Simulation/Convoys/CConvoyGoods.h"
#include "Simulation/Convoys/CKonvoi.h"
#include "Simulation/Convoys/CSchiff.h"
#include "Simulation/Convoys/IRouteFiles.h"
#include "Simulation/Events/Messages/CMessageSystem.h"
#include "Simulation/Kontor/CKontor.h"
#include "Simulation/Templates/CLoadExeption.h"
#include "Simulation/Templates/SaveFields.h"
#include "Simulation/Towns/CStadt.h"

#include <algorithm>

namespace {

// Loading waits while morale is below this value, and SailToStop gives low morale as a reason only
// below it.
constexpr std::int32_t MORALE_ONE = 0x10000;
constexpr const char* MODULE = "autotrade";
constexpr std::int32_t MORE_STOPS_THAN_ROOM = 22;

CHaendler* OwnerOf(const CKonvoi& convoy)
{
    CHaendler* t = convoy.GetOwnerTrader().Resolve();
    // An owner that resolves but is not in use counts as none: Balance then gives 0 and
    // CanServeStop refuses the stop.
    return t != nullptr && t->IsInUse() ? t : nullptr;
}

std::int32_t Balance(const CKonvoi& convoy)
{
    const CHaendler* t = OwnerOf(convoy);
    return t != nullptr ? t->GetAccount().GetBalance() : 0;
}

const CKontor* OfficeOf(const CKonvoi& convoy, CStadtHandle town)
{
    return convoy.GetOwnerTrader().Resolve() != nullptr ? FindKontor(convoy.GetOwnerTrader(), town) : nullptr;
}

bool HasOffice(const CKonvoi& convoy, CStadtHandle town)
{
    return OfficeOf(convoy, town) != nullptr;
}

// The convoy's town: the one it lies in, or at sea the town its way leads to.
CStadtHandle TownOf(const CKonvoi& convoy)
{
    if (convoy.Town.Resolve() != nullptr)
        return convoy.Town;
    return convoy.GetGoalTown();
}

std::int16_t Sat16(std::int32_t v)
{
    // Amounts are saturated, not cut: 40000 becomes 32767, where a plain cast would give -25536.
    return std::int16_t(std::clamp<std::int32_t>(v, -32768, 32767));
}

std::int32_t BarrelsOf(const CStadt& town, std::uint8_t good)
{
    return town.GetGoods().GetBarrels(good);
}

// The total value of the convoy's barrels of a good (16.16 average times barrels).
std::int64_t CargoValue(const CKonvoi& convoy, std::uint8_t good)
{
    // The product is formed in 64 bits before the shift. An average of 100 is stored as 6553600;
    // times 30 barrels and shifted by 16 it gives 3000.
    return (std::int64_t(convoy.GoodsValue[good]) * convoy.Goods[good]) >> 16;
}

}  // namespace

CAutoTradeRoute::CAutoTradeRoute(CConvoyHandle convoy) : m_convoy(convoy)
{
    ResetStats(true);
}

CAutoTradeRoute::~CAutoTradeRoute() = default;

CKonvoi* CAutoTradeRoute::Convoy() const
{
    return m_convoy.Resolve();
}

// ---- editing -----------------------------------------------------------------------------

std::uint8_t CAutoTradeRoute::AddStop(CStadtHandle town)
{
    if (town.Resolve() == nullptr || m_stops.size() >= 254)
        return BAD_STOP;
    auto stop = std::make_unique<CAutoTradeStop>();
    stop->SetTown(town);
    for (std::uint8_t g = 0; g < CAutoTradeStop::GOODS; ++g)
        stop->SetOrderKind(g, CAutoTradeStop::KIND_AUTO, m_goodsMask);
    m_stops.push_back(std::move(stop));
    while (m_capacity < m_stops.size())
        m_capacity = std::uint8_t(std::min(252, m_capacity + 4));
    if (m_capacity < m_stops.size())
        m_capacity = std::uint8_t(m_stops.size());
    return std::uint8_t(m_stops.size() - 1);
}

CAutoTradeStop* CAutoTradeRoute::GetStop(std::uint8_t i) const
{
    return i < m_stops.size() ? m_stops[i].get() : nullptr;
}

std::uint8_t CAutoTradeRoute::NextIndex(std::uint8_t i) const
{
    // The last stop is followed by the first, and an index beyond the list also leads to 0.
    return std::uint32_t(i) + 1 >= m_stops.size() ? 0 : std::uint8_t(i + 1);
}

void CAutoTradeRoute::RemoveStop(std::uint8_t i)
{
    if (i >= m_stops.size())
        return;
    m_stops.erase(m_stops.begin() + i);
    // The current index follows its stop: with current 3, removing stop 1 makes it 2. If the
    // current stop itself goes, NO_STOP makes Step look for a new one.
    if (m_current == i)
        m_current = NO_STOP;
    else if (m_current != NO_STOP && m_current > i)
        --m_current;
}

void CAutoTradeRoute::ClearStops()
{
    // Only the list is emptied; the current index, the state and the capacity stay, unlike in
    // Reset.
    m_stops.clear();
}

void CAutoTradeRoute::SetGoodAuto(std::uint8_t good, bool on)
{
    if (good >= CAutoTradeStop::GOODS)
        return;
    if (on)
        m_goodsMask |= 1u << good;
    else
        m_goodsMask &= ~(1u << good);
    // The mask was changed first because the new one is handed to the stops here. A good with a
    // manual order keeps it, whatever the route-wide setting.
    for (auto& stop : m_stops)
        if (stop->GetOrderKind(good) != CAutoTradeStop::KIND_MANUAL)
            stop->SetOrderKind(good, on ? CAutoTradeStop::KIND_AUTO : CAutoTradeStop::KIND_NONE, m_goodsMask);
}

// ---- which stop is next ----------------------------------------------------------------------

bool CAutoTradeRoute::CanServeStop(const CAutoTradeStop* stop) const
{
    if (stop == nullptr || stop->IsSkipped())
        return false;
    const CKonvoi* convoy = Convoy();
    const CStadt* town = stop->GetTown().Resolve();
    if (convoy == nullptr || town == nullptr)
        return false;
    const CHaendler* owner = OwnerOf(*convoy);
    if (owner == nullptr)
        return false;
    const std::uint8_t nation = town->GetNation();
    // Reputation is compared in 16.16 form. A town of the player's nation counts as 100, and
    // exactly 25 is not enough.
    const std::int32_t reputation = nation == CStadtLager::kPlayerNation ? (100 << 16) : owner->GetReputation(nation);
    return reputation > (25 << 16);
}

bool CAutoTradeRoute::Passes(const CAutoTradeStop& stop)
{
    if (!CanServeStop(&stop))
        return false;
    const CKonvoi& convoy = *Convoy();
    // A worn convoy passes at a repair stop whatever its cargo; from a condition of 85 up the
    // goods decide.
    if (stop.IsRepair() && convoy.Condition < 85)
        return true;
    bool passes = false;
    for (std::uint8_t g = 0; g < CAutoTradeStop::GOODS; ++g) {
        const std::uint32_t kind = stop.GetOrderKind(g);
        // One automatic good is enough, since what can be traded is worked out at the stop itself.
        if (kind == CAutoTradeStop::KIND_AUTO)
            return true;
        if (kind != CAutoTradeStop::KIND_MANUAL)
            continue;
        const CAutoTradeStop::SOrder& o = stop.GetOrder(g);
        const bool officeOk = HasOffice(convoy, stop.GetTown());
        // A limit below 0 marks an office order, which counts only if the owner has an office
        // there. A negative amount means as many as possible, so the test is against 0 and not for
        // a positive value.
        if (o.sellAmount != 0 && (o.sellLimit >= 0 || officeOk)) {
            if (convoy.Goods[g] > 0)
                passes = true;
            else
                m_messageFlags |= REASON_NOTHING_TO_SELL;
        }
        if (o.buyAmount != 0 && (o.buyLimit >= 0 || officeOk)) {
            // CConvoyGoods wants a convoy it may change; here it is only asked for the free space.
            if (CConvoyGoods(const_cast<CKonvoi&>(convoy)).GetFreeSpace() > 0)
                passes = true;
            else
                m_messageFlags |= REASON_CARGO_FULL;
        }
    }
    return passes;
}

std::uint8_t CAutoTradeRoute::NextStop()
{
    if (m_stops.empty() || Convoy() == nullptr)
        return NO_STOP;
    m_messageFlags = 0;
    const std::uint8_t n = GetStopCount();
    // The search begins behind the current stop and tries that stop last: with 4 stops and current
    // 2 the order is 3, 0, 1, 2. Without a valid current stop it starts from the last index, so
    // stop 0 comes first.
    const std::uint8_t start = m_current < n ? m_current : std::uint8_t(n - 1);
    std::uint8_t i = start;
    for (std::uint8_t k = 0; k < n; ++k) {
        i = NextIndex(i);
        if (Passes(*m_stops[i]))
            return i;
    }
    return NO_STOP;
}

bool CAutoTradeRoute::SailToStop(CStadtHandle town)
{
    m_messageFlags = 0;
    CKonvoi* convoy = Convoy();
    if (convoy == nullptr)
        return false;
    if (convoy->StarteFahrtZu(town))
        return true;
    if (!convoy->HasDamagedShip()) {
        // Arms[5] is raised to at least 0 before the cast, as a negative count would turn into a
        // huge unsigned number.
        if (convoy->GunPlaces >= std::uint32_t(std::max<std::int16_t>(convoy->Arms[5], 0)) &&
            convoy->Crew <= convoy->MaxCrew && convoy->Load <= convoy->Capacity) {
            // Low morale is noted only when guns, crew and load are within their limits, so it can
            // stand alone in the flags, which Step relies on.
            if (convoy->Morale.Get() < MORALE_ONE)
                m_messageFlags |= REASON_LOW_MORALE;
        } else {
            m_messageFlags |= REASON_CANNOT_SAIL;
        }
        return false;
    }
    // A damaged convoy that cannot leave may be repaired where it lies, if the current stop or
    // another stop in the same town is a repair stop.
    const CAutoTradeStop* current = GetStop(m_current);
    bool repairHere = current != nullptr && current->GetTown() == convoy->Town && current->IsRepair();
    for (std::size_t i = 0; !repairHere && i < m_stops.size(); ++i)
        repairHere = m_stops[i]->GetTown() == TownOf(*convoy) && m_stops[i]->IsRepair();
    if (repairHere) {
        // True here means that the route goes on, not that the convoy sails; callers must leave
        // this state in place.
        m_state = REPAIR_REQUESTED;
        return true;
    }
    m_messageFlags |= REASON_NO_REPAIR;
    return false;
}

// ---- the state machine -------------------------------------------------------------------

void CAutoTradeRoute::EndRoute()
{
    Restart(0, 0);
}

std::uint32_t CAutoTradeRoute::Step()
{
    m_messageFlags = 0;
    CKonvoi* convoy = Convoy();
    if (convoy == nullptr)
        return 0;
    if (m_state == DONE || m_current == NO_STOP) {
        const std::uint8_t next = m_stops.size() < 2 ? NO_STOP : NextStop();
        // NextStop tries the current stop last, so getting it back means that no other stop
        // passes. The route then ends with the reasons that NextStop collected.
        if (next == NO_STOP || next == m_current) {
            m_state = SAILING;
            EndRoute();
            return 0;
        }
        m_current = next;
        m_state = SAILING;
    }
    CAutoTradeStop* stop = GetStop(m_current);
    if (stop == nullptr) {
        EndRoute();
        return 0;
    }
    const std::uint32_t now = g_Welt.GetTime();
    // While the convoy is at sea TownOf can give the town it is heading for, so this branch covers
    // the approach as well as the stay.
    if (TownOf(*convoy) == stop->GetTown()) {
        switch (convoy->State) {
        case SHIPSTATE_TOWN:
            switch (m_state) {
            case SAILING:
                // The leg is booked before a round may be closed, so the voyage back to the start
                // still counts for the old round.
                m_stats[TICKS][0] += std::int32_t(now - m_legStart);
                m_legStart = now;
                m_state = ARRIVED;
                // m_roundStartStop holds the stop where loading was last finished. A smaller
                // current index means that the route has wrapped: after loading at 3, arrival at 0
                // closes the round, while 2 after 1 does not.
                if (m_roundStartStop == NO_STOP) {
                    StartRound();
                } else if (m_current < m_roundStartStop) {
                    CloseRound();
                    StartRound();
                }
                // Counted after StartRound, which clears the counter, so this stop is the first of
                // the new round.
                ++m_stopsVisited[0];
                return 1;
            case ARRIVED:
                // Selling comes before repair and loading, so the barrels sold here make room for
                // what is loaded later in the same stay.
                SellAutoGoods(*convoy, *stop);
                UnloadManualGoods(*convoy, *stop);
                if (stop->IsRepair()) {
                    m_state = REPAIR_WAIT;
                    return 64;
                }
                // A damaged convoy at a stop without repair ends the route with that reason
                // instead of loading.
                if (convoy->HasDamagedShip()) {
                    m_messageFlags |= REASON_NO_REPAIR;
                    Restart(0, REASON_NO_REPAIR);
                    return 64;
                }
                m_state = LOADING;
                return 64;
            case LOADING: {
                // The state stays LOADING, so the same test is made again at the next step until
                // morale has recovered.
                if (convoy->Morale.Get() < MORALE_ONE)
                    return 64;
                if (m_maintenance != 0)
                    DoMaintenance(*convoy);
                // Own orders are loaded first; TradeAtStop starts from the free space they leave.
                LoadManualGoods(*convoy, *stop);
                TradeAtStop(*convoy);
                m_state = DONE;
                // The next arrival compares its index with this one to tell whether the round is
                // complete.
                m_roundStartStop = m_current;
                // Three units of load for each piece of Arms[5] are taken off, so the load
                // statistic does not count them as cargo.
                const std::int32_t cannonRoom = 3 * std::max<std::int16_t>(convoy->Arms[5], 0);
                m_stats[LOAD_SUM][0] += std::int32_t(convoy->Load) - cannonRoom;
                const std::int32_t fill = CConvoyGoods(*convoy).GetLoadRatio();
                if (fill > m_bestFill[0]) {
                    m_bestFill[0] = std::uint16_t(std::clamp(fill, 0, 0xffff));
                    m_bestFillTown[0] = stop->GetTown();
                }
                return 64;
            }
            // Both ways into repair meet here: ARRIVED goes straight to REPAIR_WAIT,
            // REPAIR_REQUESTED passes through it, and loading follows.
            case REPAIR_WAIT:
                m_state = LOADING;
                return 1;
            case REPAIR_REQUESTED:
                m_state = REPAIR_WAIT;
                return 1;
            default:
                return 0;
            }
        case SHIPSTATE_ONSEA:
            // The convoy's town matches the stop but its goal is another, so it is sent back to
            // the stop.
            if (!(convoy->GetGoalTown() == stop->GetTown())) {
                convoy->StarteFahrtZu(stop->GetTown());
                m_state = SAILING;
            }
            return 0;
        case SHIPSTATE_LANDUNG: {
            // In this ship state nothing is traded; the route goes on to the next stop that
            // passes, or ends if there is none.
            const std::uint8_t next = m_stops.size() < 2 ? NO_STOP : NextStop();
            if (next == NO_STOP || next == m_current) {
                EndRoute();
                return 0;
            }
            m_current = next;
            if (!SailToStop(m_stops[m_current]->GetTown())) {
                EndRoute();
                return 0;
            }
            // SailToStop may have asked for a repair instead of sailing, and writing SAILING over
            // that would lose the request.
            if (m_state != REPAIR_REQUESTED)
                m_state = SAILING;
            return 0;
        }
        default:
            return 0;
        }
    }
    if (!SailToStop(stop->GetTown())) {
        // Low morale as the sole reason keeps the route running, and the departure is tried again
        // at a later step. Other reasons end the route.
        if (m_messageFlags != REASON_LOW_MORALE) {
            EndRoute();
            return 0;
        }
    }
    if (m_state != REPAIR_REQUESTED)
        m_state = SAILING;
    return 0;
}

std::uint32_t CAutoTradeRoute::Restart(std::uint8_t activate, std::uint8_t reasons)
{
    const bool wasActive = m_active != 0;
    // A request to switch on that the captain's check refuses falls through to the code below, so
    // it switches a running route off.
    if (activate != 0 && CanSwitchRouteOn()) {
        if (!wasActive)
            m_state = SAILING;
        // The stop the route last headed for is kept if it can still be served, so a route
        // switched off and on again resumes there.
        if (m_current == NO_STOP || !CanServeStop(GetStop(m_current)))
            m_current = NextStop();
        m_active = m_current != NO_STOP ? 1 : 0;
        // -1 marks a route without a repair stop: StartRound keeps the mark, and the cost sums
        // count only values above 0.
        m_extraCosts = m_extraCostsLast = AnyRepairStop() ? 0 : -1;
        if (m_active == 0) {
            // With no stop to go to, the route ends up off without a message, since this return
            // comes before the posting below.
            m_state = OFF;
            m_messageFlags = 0;
            return 0;
        }
        return Step();
    }
    ResetStats(true);
    m_state = OFF;
    m_active = 0;
    // The message goes out only if the route was running, so switching off an idle route is
    // silent. The flags are cleared after posting so that old reasons do not leak into a later
    // message.
    if (wasActive) {
        m_messageFlags |= reasons;
        GetMessageSystem().PostMessage(MESSAGE_ROUTE_STOPPED, m_convoy.GetValue(), m_messageFlags, -1);
    }
    m_messageFlags = 0;
    return 0;
}

// Posts no message and leaves the goods mask and the statistics alone; a caller that wants the
// player told must call Restart first, while m_active is still set.
void CAutoTradeRoute::Reset()
{
    m_stops.clear();
    m_capacity = 0;
    m_active = 0;
    m_current = NO_STOP;
    m_state = OFF;
    m_maintenance = 0;
}

bool CAutoTradeRoute::CanSwitchRouteOn() const
{
    const CKonvoi* convoy = Convoy();
    const CCaptain* captain = convoy != nullptr ? convoy->GetCaptain() : nullptr;
    return captain != nullptr && captain->IsExperienced();
}

bool CAutoTradeRoute::SwitchRoute(bool on)
{
    Restart(on ? 1 : 0, 0);
    // The result compares wish and outcome: switching on gives false when the captain is not
    // experienced enough or no stop can be served.
    return IsActive() == on;
}

bool CAutoTradeRoute::CanDropRoute() const
{
    // True as soon as one of the values that Reset clears differs from its cleared state.
    return !m_stops.empty() || m_capacity != 0 || m_current != NO_STOP || m_active != 0 || m_state != OFF ||
           m_maintenance != 0;
}

bool CAutoTradeRoute::DropRoute()
{
    if (!CanDropRoute())
        return false;
    Reset();
    return true;
}

bool CAutoTradeRoute::CanApplyPlan(const CAutoTradeEditRoute& plan) const
{
    if (plan.stops.size() > CAutoTradeEditRoute::MAX_STOPS)
        return false;
    const auto goodsValid = [](const CAutoTradeGoodList& list) {
        return std::all_of(list.begin(), list.end(), [](const auto& g) {
            return g != nullptr && g->good >= 0 && g->good < CAutoTradeEditRoute::GOODS;
        });
    };
    for (std::size_t k = 0; k < plan.stops.size(); ++k) {
        // IndexOf returns the first stop with an id, so a repeated id is caught at its second
        // place: 105 at 2 and 5 gives 2 for k = 5. The search goes no further than k, and the
        // stops before k were already found not to be null.
        const CAutoTradeEditStop* stop = plan.stops[k].get();
        if (stop == nullptr || stop->id < CAutoTradeEditRoute::FIRST_ID || stop->id > CAutoTradeEditRoute::LAST_ID ||
            plan.IndexOf(stop->id) != int(k))
            return false;
        if (!goodsValid(stop->automatic) || !goodsValid(stop->idle) || !goodsValid(stop->manual))
            return false;
    }
    return true;
}

bool CAutoTradeRoute::ApplyPlan(const CAutoTradeEditRoute& plan)
{
    if (!CanApplyPlan(plan))
        return false;
    // Only a running route whose stops stay in place is started again; after a rebuild the route
    // remains off.
    const bool restart = IsActive() && plan.rebuild == 0;
    // The plan's stop of each live stop, in route order.
    std::vector<const CAutoTradeEditStop*> placed;
    if (plan.rebuild != 0) {
        // Reset clears the maintenance setting, so it is saved here and put back afterwards.
        const bool maintenance = IsMaintenance();
        // Restart has to come before Reset: it posts its message only while m_active is still set.
        Restart(0, 8);
        Reset();
        SetMaintenance(maintenance);
        // A stop that the route refuses is left out of the placed list, so index k there still
        // matches live stop k. The count is compared at the end and the result is then false.
        for (const auto& stop : plan.stops)
            if (AddStop(stop->town) != BAD_STOP)
                placed.push_back(stop.get());
    } else {
        for (const auto& stop : plan.stops)
            placed.push_back(stop.get());
    }
    // The route-wide marks go first because SetGoodAuto rewrites the non-manual goods of the live
    // stops; run later, it would undo the idle goods set below.
    for (const CAutoTradeEditGood& record : plan.goods)
        if (record.good >= 0)
            SetGoodAuto(std::uint8_t(record.good), record.excluded == 0);
    for (std::size_t k = 0; k < placed.size(); ++k) {
        CAutoTradeStop* live = GetStop(std::uint8_t(k));
        if (live == nullptr)
            return false;
        const CAutoTradeEditStop& stop = *placed[k];
        live->SetAction(stop.action);
        for (const auto& g : stop.automatic)
            live->SetOrderKind(std::uint8_t(g->good), CAutoTradeStop::KIND_AUTO, m_goodsMask);
        for (const auto& g : stop.idle)
            live->SetOrderKind(std::uint8_t(g->good), CAutoTradeStop::KIND_NONE, 0);
        std::uint8_t place = 0;
        for (const auto& g : stop.manual) {
            const auto good = std::uint8_t(g->good);
            // Amounts are kept within what the route stores: below 0 stays "as many as possible".
            const auto amount = [](std::int32_t a) { return std::int16_t(std::clamp<std::int32_t>(a, -1, 32767)); };
            // UnloadManualGoods takes a limit below 0 as an office order, so the price of a market
            // order is held at 0 or more.
            if (g->unload.priced != 0)
                live->SetSellOrder(good, amount(g->unload.amount), std::max(g->unload.price, 0));
            else
                live->SetOfficeStoreOrder(good, amount(g->unload.amount));
            if (g->load.priced != 0)
                live->SetBuyOrder(good, amount(g->load.amount), std::max(g->load.price, 0));
            else
                live->SetOfficeLoadOrder(good, amount(g->load.amount));
            // The place follows the plan's manual list; unloading and loading walk the goods by
            // place, so this decides which good gets cargo space first.
            live->MoveInOrder(good, place++);
        }
    }
    if (placed.size() < plan.stops.size())
        return false;
    if (restart)
        Restart(1, 0);
    return true;
}

void CAutoTradeRoute::ApplyManualOrder(std::uint8_t index, const CAutoTradeEditStop& stop)
{
    CAutoTradeStop* live = GetStop(index);
    if (live == nullptr)
        return;
    // Places are counted for valid entries only, so a skipped entry leaves no gap. Amounts and
    // prices are not touched.
    std::uint8_t place = 0;
    for (const auto& entry : stop.manual)
        if (entry != nullptr && entry->good >= 0 && entry->good < CAutoTradeStop::GOODS)
            live->MoveInOrder(std::uint8_t(entry->good), place++);
}

bool CAutoTradeRoute::AnyRepairStop() const
{
    return std::any_of(m_stops.begin(), m_stops.end(), [](const auto& s) { return s->IsRepair(); });
}

void CAutoTradeRoute::AddExtraCost(std::int32_t amount)
{
    m_extraCosts += amount;
    // A zero or negative amount changes the sum but is not recorded as the latest cost.
    if (amount > 0) {
        m_lastExtraCostTick = std::int32_t(g_Welt.GetTime());
        m_lastExtraCostAmount = amount;
    }
}

void CAutoTradeRoute::NoteBattle()
{
    m_lastBattle = std::int32_t(g_Welt.GetTime());
}

// ---- rounds -------------------------------------------------------------------------------

void CAutoTradeRoute::StartRound()
{
    for (auto& s : m_stats)
        s[0] = 0;
    m_bestFill[0] = 0;
    m_bestFillTown[0] = CStadtHandle();
    m_stopsVisited[0] = 0;
    m_legStart = g_Welt.GetTime();
    // Stays NO_STOP until loading at a stop is finished; an arrival before that starts the round
    // afresh.
    m_roundStartStop = NO_STOP;
    if (m_extraCosts != -1)
        m_extraCosts = 0;
    m_maintenanceCosts = 0;
}

void CAutoTradeRoute::CloseRound()
{
    for (int i = 0; i < LOAD_SUM; ++i)
        m_stats[i][1] = m_stats[i][0];
    m_stopsVisited[1] = m_stopsVisited[0];
    m_bestFill[1] = m_bestFill[0];
    m_bestFillTown[1] = m_bestFillTown[0];
    // The last round keeps the average load per visited stop, not the sum: loads of 100, 200 and
    // 300 give 200. A round without visits gives 0.
    m_stats[LOAD_SUM][1] = m_stopsVisited[0] != 0 ? m_stats[LOAD_SUM][0] / m_stopsVisited[0] : 0;
    const CKonvoi* convoy = Convoy();
    const std::int32_t ticks = m_stats[TICKS][0];
    if (convoy != nullptr) {
        const std::int64_t crewCost = convoy->GetCrewPay();
        const CCaptain* captain = convoy->GetCaptain();
        const std::int64_t wage = captain != nullptr ? captain->GetWage() : 0;
        // The daily cost is multiplied by whole days of 256 ticks, so a round of 1000 ticks is
        // charged for 3 days.
        const std::int64_t perDay = crewCost + wage + convoy->ShipValue;
        m_runningCostsLast = std::int32_t(std::clamp<std::int64_t>(perDay * (ticks / 256), INT32_MIN, INT32_MAX));
    }
    m_extraCostsLast = m_extraCosts;
    m_maintenanceCostsLast = m_maintenanceCosts;
    m_roundDone = 1;
    // GetLastProfit reads the last-round slots and costs, so it must run after they have been
    // filled above.
    const std::int64_t r = GetLastProfit();
    if (ticks > 0) {
        // The first round sets the daily profit, later ones are averaged half and half with the
        // old value. 1000 in 512 ticks gives 500; then 2000 in 512 ticks gives 2000 * 128 / 512 +
        // 500 / 2 = 750.
        const std::int64_t v = m_totalTicks == 0 ? r * 256 / ticks : r * 128 / ticks + m_profitPerDay / 2;
        m_profitPerDay = std::int32_t(std::clamp<std::int64_t>(v, INT32_MIN, INT32_MAX));
    }
    // Added last, because a total of 0 is what marks the first round above.
    m_totalTicks += ticks;
}

std::int32_t CAutoTradeRoute::GetLastCosts() const
{
    const std::int64_t c =
        std::int64_t(m_maintenanceCostsLast) + m_runningCostsLast + (m_extraCostsLast > 0 ? m_extraCostsLast : 0);
    return std::int32_t(std::clamp<std::int64_t>(c, INT32_MIN, INT32_MAX));
}

// Goods stored in an office count as income and goods loaded from one as expense, at their value;
// the sum is formed in 64 bits and then clamped.
std::int32_t CAutoTradeRoute::GetLastProfit() const
{
    const std::int64_t r = std::int64_t(m_stats[OFFICE_STORED_VALUE][1]) + m_stats[MARKET_RECEIVED][1] -
                           m_stats[OFFICE_LOADED_VALUE][1] - m_stats[MARKET_PAID][1] - m_runningCostsLast -
                           m_maintenanceCostsLast - (m_extraCostsLast > 0 ? m_extraCostsLast : 0);
    return std::int32_t(std::clamp<std::int64_t>(r, INT32_MIN, INT32_MAX));
}

void CAutoTradeRoute::ResetStats(bool alsoLast)
{
    // StartRound forgets the last loaded stop, so it is kept aside. A reset of the running figures
    // alone then does not disturb the detection of a finished round.
    const std::uint8_t roundStart = m_roundStartStop;
    StartRound();
    m_roundStartStop = roundStart;
    if (!alsoLast)
        return;
    for (auto& s : m_stats)
        s[1] = 0;
    m_bestFill[1] = 0;
    m_bestFillTown[1] = CStadtHandle();
    m_stopsVisited[1] = 0;
    m_roundDone = 0;
    // Copied rather than set to 0, so the mark -1 for no repair stop carries over.
    m_extraCostsLast = m_extraCosts;
    m_lastBattle = m_lastExtraCostTick = m_lastMaintenanceTick = -1;
    m_lastExtraCostAmount = m_lastMaintenanceAmount = 0;
    m_maintenanceCostsLast = 0;
    m_runningCostsLast = 0;
    m_profitPerDay = 0;
    m_totalTicks = 0;
    m_roundStartStop = NO_STOP;
}

bool CAutoTradeRoute::IsTradeVolumeLow() const
{
    // Compares 80% of the barrels taken in with the average load: 100 barrels in and an average
    // load of 90 give 80 < 90, which is low. Before the first finished round the answer is false.
    return m_roundDone != 0 && m_stats[BARRELS_IN][1] * 8 / 10 < m_stats[LOAD_SUM][1];
}

// ---- at a stop ----------------------------------------------------------------------------

void CAutoTradeRoute::SellInMarket(CKonvoi& convoy, std::uint8_t good, std::int32_t n)
{
    // The balance before and after gives what the town really paid, so no price has to be worked
    // out here.
    const std::int32_t before = Balance(convoy);
    m_stats[BARRELS_OUT][0] += CConvoyGoods(convoy).SellToTown(good, Sat16(n));
    m_stats[MARKET_RECEIVED][0] += Balance(convoy) - before;
}

void CAutoTradeRoute::BuyInMarket(CKonvoi& convoy, std::uint8_t good, std::int32_t n)
{
    const std::int32_t before = Balance(convoy);
    m_stats[BARRELS_IN][0] += CConvoyGoods(convoy).BuyFromTown(good, Sat16(n));
    m_stats[MARKET_PAID][0] += before - Balance(convoy);
}

void CAutoTradeRoute::SellAutoGoods(CKonvoi& convoy, const CAutoTradeStop& stop)
{
    CStadt* town = convoy.Town.Resolve();
    if (town == nullptr)
        return;
    CConvoyGoods cargo(convoy);
    // Good 19 is left out of this loop because it is sold by the town's need for workers, further
    // down.
    for (std::uint8_t g = 0; g < 19; ++g) {
        if (stop.GetOrderKind(g) != CAutoTradeStop::KIND_AUTO || convoy.Goods[g] <= 0)
            continue;
        // The cargo's own average value serves as the price limit for the sale.
        const std::int16_t average = Sat16(cargo.GetGoodsValue(g));
        std::int32_t n = CTradePrice::GetSellBarrelsForPrice(average, g, convoy.Town);
        const std::int32_t t0 = town->GetLimitBarrels(g, 0), t1 = town->GetLimitBarrels(g, 1);
        // The number sold is also capped at the first limit plus 80% of the span to the second:
        // limits of 10 and 60 give 10 + 40 = 50.
        n = std::min(n, t0 + (t1 - t0) * 8 / 10);
        n = std::min<std::int32_t>(n, convoy.Goods[g]);
        if (n <= 0)
            continue;
        SellInMarket(convoy, g, n);
    }
    // Sells no more than the workers the town needs. Only the barrels are counted; the proceeds do
    // not enter the market statistic.
    if (stop.GetOrderKind(19) == CAutoTradeStop::KIND_AUTO && convoy.Goods[19] > 0) {
        const std::int16_t sold =
            cargo.SellToTown(19, Sat16(std::min<std::int32_t>(town->GetWorkersNeeded(), convoy.Goods[19])));
        m_stats[BARRELS_OUT][0] += sold;
    }
}

void CAutoTradeRoute::UnloadManualGoods(CKonvoi& convoy, CAutoTradeStop& stop)
{
    CConvoyGoods cargo(convoy);
    for (std::uint8_t place = 0; place < CAutoTradeStop::GOODS; ++place) {
        const std::uint8_t g = stop.GetGoodAt(place);
        // The first good without an own order ends the walk, so manual goods must stand at the
        // front of the stop's order.
        if (stop.GetOrderKind(g) != CAutoTradeStop::KIND_MANUAL)
            break;
        const CAutoTradeStop::SOrder& o = stop.GetOrder(g);
        const std::int32_t amount = o.sellAmount < 0 ? 32767 : o.sellAmount;
        if (o.sellLimit < 0) {
            if (g >= 19)
                continue;
            const CKontor* office = OfficeOf(convoy, convoy.Town);
            if (office == nullptr) {
                // An office order in a town without an office turns into automatic trade, and the
                // change stays in the stop. SellAutoGoods has already run in this visit, so it
                // sells the good from the next one on.
                stop.SetOrderKind(g, CAutoTradeStop::KIND_AUTO, m_goodsMask);
                continue;
            }
            // An office that buys the good takes no more than it wants.
            std::int16_t wanted = Sat16(amount);
            if (office->IsTradeFlagSet(CKontor::MODE_BUY, g))
                office->LimitPurchase(wanted, g);
            if (wanted <= 0)
                continue;
            // The value per barrel is read before storing, while the goods are still in the cargo.
            const std::int32_t value = cargo.GetGoodsValue(g);
            const std::int16_t stored = cargo.StoreGoods(g, wanted);
            m_stats[BARRELS_OUT][0] += stored;
            m_stats[OFFICE_STORED_VALUE][0] += stored * value;
        } else if (amount > 0) {
            // The smallest of three numbers is sold: what the price limit allows, what the order
            // asks and what is aboard.
            std::int32_t n = CTradePrice::GetSellBarrelsForPrice(Sat16(o.sellLimit), g, convoy.Town);
            n = std::min({n, amount, std::int32_t(convoy.Goods[g])});
            if (n <= 0)
                continue;
            SellInMarket(convoy, g, n);
        }
    }
}

void CAutoTradeRoute::LoadManualGoods(CKonvoi& convoy, CAutoTradeStop& stop)
{
    CConvoyGoods cargo(convoy);
    // Goods are served by place until the hold is full, so a good far back in the order may get
    // nothing.
    for (std::uint8_t place = 0; place < CAutoTradeStop::GOODS && cargo.GetFreeSpace() > 0; ++place) {
        const std::uint8_t g = stop.GetGoodAt(place);
        if (stop.GetOrderKind(g) != CAutoTradeStop::KIND_MANUAL)
            break;
        const CAutoTradeStop::SOrder& o = stop.GetOrder(g);
        const std::int32_t amount = o.buyAmount < 0 ? 32767 : o.buyAmount;
        if (o.buyLimit < 0) {
            if (g >= 19)
                continue;
            const CKontor* office = OfficeOf(convoy, convoy.Town);
            if (office == nullptr) {
                // Unlike when unloading, the good can still be traded in this visit, because
                // TradeAtStop runs afterwards and looks at automatic goods.
                stop.SetOrderKind(g, CAutoTradeStop::KIND_AUTO, m_goodsMask);
                continue;
            }
            // An office that sells the good gives no more than it offers: its keep amount stays.
            std::int32_t offered = amount;
            if (office->IsTradeFlagSet(CKontor::MODE_SELL, g))
                offered = std::min(offered, office->GetSellableBarrels(g));
            if (offered <= 0)
                continue;
            // Loading can change the average value, so the value taken in is the difference of the
            // total cargo value before and after.
            const std::int64_t before = CargoValue(convoy, g);
            const std::int16_t loaded = cargo.TakeFromKontor(g, Sat16(offered));
            m_stats[BARRELS_IN][0] += loaded;
            m_stats[OFFICE_LOADED_VALUE][0] += std::int32_t(CargoValue(convoy, g) - before);
        } else if (amount > 0) {
            std::int32_t n = CTradePrice::GetBuyBarrelsForPrice(Sat16(o.buyLimit), g, convoy.Town,
                                                                convoy.GetOwnerTrader(), convoy.GetHandle());
            n = std::min(n, amount);
            if (n <= 0)
                continue;
            BuyInMarket(convoy, g, n);
        }
    }
}

// Buys goods here for the stops ahead, nearest in route order first. For each stop it estimates
// the stock on arrival, spreads the free space over the goods that will be short there, deducts
// what is already aboard and buys the rest.
void CAutoTradeRoute::TradeAtStop(CKonvoi& convoy)
{
    CStadt* here = convoy.Town.Resolve();
    const CAutoTradeStop* current = GetStop(m_current);
    if (here == nullptr || current == nullptr)
        return;
    CConvoyGoods cargo(convoy);
    std::int32_t free = cargo.GetFreeSpace();
    std::int32_t aboard[CAutoTradeStop::GOODS];
    for (std::uint8_t g = 0; g < CAutoTradeStop::GOODS; ++g)
        aboard[g] = std::max<std::int16_t>(convoy.Goods[g], 0);
    // Held at 1 or more because it is a divisor below.
    const std::int32_t fass = std::max(FASS, 1);
    std::uint8_t d = NextIndex(m_current);
    for (std::size_t visited = 0; visited + 1 < m_stops.size() && free > 0; ++visited, d = NextIndex(d)) {
        const CAutoTradeStop& stop = *m_stops[d];
        // The route comes back to this town at that stop, so goods for the stops beyond it can be
        // bought then.
        if (stop.GetTown() == convoy.Town)
            break;
        const CStadt* there = stop.GetTown().Resolve();
        if (there == nullptr || !CanServeStop(&stop))
            continue;
        std::int32_t plan[CAutoTradeStop::GOODS] = {};
        std::int32_t target[CAutoTradeStop::GOODS] = {};
        std::int32_t expected[CAutoTradeStop::GOODS] = {};
        bool candidate[CAutoTradeStop::GOODS] = {};
        const std::int64_t p32 = std::int64_t(there->GetTraderPriceFactor(convoy.GetOwnerTrader(), convoy.GetHandle()))
                                 << 16;
        // In 32.32 form this is (1.6 - 1.2 * price factor) * 2, so a poorer price lowers the
        // target. A price factor of 1.0 gives just under 0.8; with limits of 10 and 60 the target
        // is 10 + 39 = 49, as the shift rounds down.
        const std::int64_t factor = ((std::int64_t(16) << 32) / 10 - p32 * 12 / 10) * 2;
        const std::int32_t days = CWelt::GetTownTravelTime(convoy.Town, stop.GetTown(), convoy.GetHandle()) >> 16;
        for (std::uint8_t g = 0; g < 19; ++g) {
            // A good takes part only if it is automatic at both ends; a manual or idle setting at
            // either stop leaves it out.
            if (stop.GetOrderKind(g) != CAutoTradeStop::KIND_AUTO ||
                current->GetOrderKind(g) != CAutoTradeStop::KIND_AUTO)
                continue;
            const std::int64_t t0 = there->GetLimitBarrels(g, 0), t1 = there->GetLimitBarrels(g, 1);
            target[g] = std::int32_t(t0 + (((t1 - t0) * factor) >> 32));
            const CGoods& goods = there->GetGoods();
            const std::int64_t net = std::int64_t(goods.GetDailyProduction(g)) - there->GetDailyConsumptionOf(g) -
                                     goods.GetDailyRawMaterials(g);
            // The stock expected on arrival: today's units, those in transit and the net daily
            // change over the voyage. It is turned into barrels below, and a negative result
            // counts as 0.
            const std::int64_t units = net * days + goods.GetUnits(g) + std::int64_t(there->GetInTransit(g));
            expected[g] = std::int32_t(std::clamp<std::int64_t>(units / fass, 0, INT32_MAX));
            // Only goods that will be short there and are above the second limit here are
            // considered.
            candidate[g] = expected[g] < target[g] && BarrelsOf(*here, g) > here->GetLimitBarrels(g, 1);
        }
        // Ten passes raise the wanted stock by a tenth of the limit at a time, so scarce space is
        // shared among the goods instead of going to the first one.
        for (int r = 1; r <= 10 && free > 0; ++r) {
            for (std::uint8_t g = 0; g < 19 && free > 0; ++g) {
                if (!candidate[g])
                    continue;
                std::int32_t want = std::max(1, there->GetLimitBarrels(g, 1) * r / 10);
                want = std::min(want, target[g]);
                // With a limit of 100, a target of 80 and 30 expected, pass 4 needs 10, pass 8
                // needs 50, and passes 9 and 10 stay at 50. The plan is cumulative, so only the
                // increase is taken from the free space.
                std::int32_t need = want - expected[g];
                const std::int32_t surplus = BarrelsOf(*here, g) - here->GetLimitBarrels(g, 1);
                // This town is not drained below its second limit; once the surplus is smaller
                // than the need, the good takes the surplus and drops out of later passes.
                if (surplus < need) {
                    need = surplus;
                    candidate[g] = false;
                }
                if (need > plan[g]) {
                    const std::int32_t more = std::min(need - plan[g], free);
                    free -= more;
                    plan[g] += more;
                }
            }
        }
        for (std::uint8_t g = 0; g < 19; ++g) {
            if (plan[g] <= 0)
                continue;
            const std::int32_t covered = std::min(plan[g], aboard[g]);
            // Barrels set aside for this stop are taken off, so they are not counted again for a
            // later one.
            aboard[g] -= covered;
            plan[g] -= covered;
            if (plan[g] <= 0)
                continue;
            BuyInMarket(convoy, g, plan[g]);
        }
        // Good 19 is carried only if the next town lacks workers and has no settlers, while this
        // town has more settlers than it needs.
        if (stop.GetOrderKind(19) == CAutoTradeStop::KIND_AUTO &&
            current->GetOrderKind(19) == CAutoTradeStop::KIND_AUTO && free >= 1 && there->GetMissingWorkers() > 0 &&
            there->GetSettlers() == 0 && here->GetSettlers() > here->GetWorkersNeeded()) {
            // Those already aboard count towards the need: 12 missing, 5 aboard and 4 free places
            // give a want of 7 and an order for 4.
            const std::int32_t want = std::int32_t(there->GetMissingWorkers()) - aboard[19];
            if (want > 0) {
                const std::int16_t bought = cargo.BuyFromTown(19, Sat16(std::min(want, free)));
                free -= bought;
                aboard[19] += bought;
                m_stats[BARRELS_IN][0] += bought;
            }
        }
    }
}

void CAutoTradeRoute::DoMaintenance(CKonvoi& convoy)
{
    std::int32_t cannons = 0, sailors = 0, ammunition = 0;
    for (const CSchiffHandle& h : convoy.Ships) {
        const CSchiff* ship = h.Resolve();
        // The first handle that does not resolve ends the walk, so the ships are expected at the
        // front of the list.
        if (ship == nullptr)
            break;
        if (!ship->IsBattleShip())
            continue;
        // A battle ship should have its full guns, twice as many sailors and 20 rounds per gun.
        // With 10 guns as the full number, 7 mounted and 15 sailors, it adds 3 cannons, 5 sailors
        // and 200 ammunition.
        const std::int32_t g = CBattleConst::Type(ship->GetShipType()).guns;
        cannons += g - ship->GetGuns();
        sailors += 2 * g - ship->GetSailors();
        ammunition += 20 * g;
    }
    const std::int32_t before = Balance(convoy);
    CConvoyGoods cargo(convoy);
    // Hiring comes first because equipment 0 is then filled up to the convoy's crew.
    if (sailors > 0)
        convoy.HireSailors(std::uint32_t(sailors));
    if (cannons > 0)
        cargo.BuyEquipmentFromTown(5, Sat16(cannons));
    if (cargo.GetEquipment(0) < std::int32_t(convoy.Crew))
        cargo.BuyEquipmentFromTown(0, Sat16(std::int32_t(convoy.Crew) - cargo.GetEquipment(0)));
    // Each of the kinds 2 to 4 is filled up to the whole ammunition figure, not to a share of it.
    for (std::uint8_t kind = 2; kind <= 4; ++kind)
        if (cargo.GetEquipment(kind) < ammunition)
            cargo.BuyEquipmentFromTown(kind, Sat16(ammunition - cargo.GetEquipment(kind)));
    // One balance difference covers hiring and buying together; if nothing was spent, the latest
    // maintenance record stays as it was.
    const std::int32_t spent = before - Balance(convoy);
    m_maintenanceCosts += spent;
    if (spent > 0) {
        m_lastMaintenanceTick = std::int32_t(g_Welt.GetTime());
        m_lastMaintenanceAmount = spent;
    }
}

// ---- files and stream ----------------------------------------------------------------------

// The stops part: the count, the room, the goods mask, the current stop (from version 1046 on),
// then the stops. Every stop is read before the route changes, so a short or damaged part
// changes nothing.
template <class V>
void CAutoTradeRoute::StopFields(V& v)
{
    // Reading and writing share this code, so the fields pass through local copies and the members
    // change only after the last stop has been read.
    std::uint8_t count = GetStopCount();
    std::uint8_t capacity = std::max<std::uint8_t>(m_capacity, count);
    std::uint32_t mask = m_goodsMask;
    std::uint8_t current = m_current;
    v.U8(count);
    v.U8(capacity);
    v.U32(mask);
    v.Since(1046).U8(current, m_current);
    if constexpr (V::IS_READER) {
        v.Check(count <= capacity, MODULE, MORE_STOPS_THAN_ROOM);
        // The stream is checked for the full length of the stops before memory is taken for them.
        v.GetStream().CheckRead(std::uint32_t(count) * CAutoTradeStop::STREAM_SIZE);
        std::vector<std::unique_ptr<CAutoTradeStop>> stops;
        for (std::uint8_t i = 0; i < count; ++i) {
            auto stop = std::make_unique<CAutoTradeStop>();
            v.Object(*stop);
            stops.push_back(std::move(stop));
        }
        m_stops = std::move(stops);
        m_capacity = std::max(capacity, count);
        // Only the bits of the twenty goods are kept.
        m_goodsMask = mask & 0xfffff;
        // An index beyond the stops read becomes NO_STOP, so Step will choose a stop.
        m_current = current < count ? current : NO_STOP;
    } else {
        for (const auto& stop : m_stops)
            v.Object(*stop);
    }
}

void CAutoTradeRoute::WriteStops(CMemStream& s) const
{
    CFieldWriter writer(s);
    // StopFields serves both directions and cannot be const; its writing branch assigns no member.
    const_cast<CAutoTradeRoute&>(*this).StopFields(writer);
}

void CAutoTradeRoute::ReadStops(CMemStream& s, std::uint32_t version)
{
    CFieldReader reader(s, version);
    StopFields(reader);
}

std::vector<std::uint8_t> CAutoTradeRoute::FileBytes() const
{
    // The first pass writes into a stream without a buffer just to learn the length. Both passes
    // must write the same fields, or the second would not fit.
    CMemStream measure;
    measure.WriteU32(FILE_VERSION);
    WriteStops(measure);
    std::vector<std::uint8_t> bytes(measure.GetPosition());
    CMemStream out(bytes.data(), std::uint32_t(bytes.size()));
    out.WriteU32(FILE_VERSION);
    WriteStops(out);
    return bytes;
}

std::string CAutoTradeRoute::FilePath(const std::string& name)
{
    std::string plain = name;
    const std::size_t ext = std::char_traits<char>::length(FILE_EXTENSION);
    // A name that already ends in the extension, in upper or lower case, loses it so that it is
    // not added twice. A name no longer than the extension is left whole.
    if (plain.size() > ext) {
        std::string tail = plain.substr(plain.size() - ext);
        std::transform(tail.begin(), tail.end(), tail.begin(), [](unsigned char c) { return char(std::tolower(c)); });
        if (tail == FILE_EXTENSION)
            plain.resize(plain.size() - ext);
    }
    return RouteFiles().PathOf(plain, FILE_EXTENSION);
}

bool CAutoTradeRoute::WriteFile(const std::string& name) const
{
    const std::string path = FilePath(name);
    if (path.empty())
        return false;
    const std::vector<std::uint8_t> bytes = FileBytes();
    return RouteFiles().WriteReplacing(path, bytes.data(), bytes.size());
}

std::uint8_t CAutoTradeRoute::ReadFile(const std::string& name)
{
    const std::string path = FilePath(name);
    std::vector<std::uint8_t> bytes;
    if (path.empty() || !RouteFiles().ReadWhole(path, bytes))
        return READ_FAILED;
    return ReadFileBytes(bytes);
}

std::uint8_t CAutoTradeRoute::ReadFileBytes(const std::vector<std::uint8_t>& bytes)
{
    // Four bytes are the least that holds the version number read next.
    if (bytes.size() < 4 || bytes.size() > MAX_FILE_BYTES)
        return READ_FAILED;
    CMemStream in(bytes.data(), std::uint32_t(bytes.size()));
    const std::uint32_t version = in.ReadU32();
    if (version > FILE_VERSION)
        return READ_FAILED;
    // The file is read into a route of its own; the route takes it only when it read whole.
    CAutoTradeRoute read(m_convoy);
    try {
        read.ReadStops(in, version);
    } catch (const CLoadExeption&) {
        // The exception ends the reading of the temporary route; this route has not been touched
        // yet.
        return READ_FAILED;
    }
    std::uint8_t result = READ_OK;
    const CHaendlerHandle player = GetPlayerHandle();
    // Walking backwards keeps the indexes still to be visited valid after an erase.
    for (std::size_t i = read.m_stops.size(); i-- > 0;) {
        const CStadt* town = read.m_stops[i]->GetTown().Resolve();
        // Stops in towns that do not resolve or lack the TOWN_KNOWN flag are dropped, and the
        // result tells the caller so.
        if (town == nullptr || (town->GetFlags() & TOWN_KNOWN) == 0) {
            read.m_stops.erase(read.m_stops.begin() + std::ptrdiff_t(i));
            result = READ_STOPS_REMOVED;
        }
    }
    for (auto& stop : read.m_stops) {
        if (FindKontor(player, stop->GetTown()) != nullptr)
            continue;
        for (std::uint8_t g = 0; g < CAutoTradeStop::GOODS; ++g) {
            std::int16_t amount = 0;
            std::int32_t limit = 0;
            // One office side is enough to turn the whole order into automatic trade, so a market
            // limit on its other side is lost too.
            if (stop->GetOrderKind(g) == CAutoTradeStop::KIND_MANUAL &&
                (stop->GetLimits(g, CAutoTradeStop::SIDE_BUY, amount, limit) == CAutoTradeStop::LIMIT_LOAD_OFFICE ||
                 stop->GetLimits(g, CAutoTradeStop::SIDE_SELL, amount, limit) == CAutoTradeStop::LIMIT_STORE_OFFICE))
                stop->SetOrderKind(g, CAutoTradeStop::KIND_AUTO, read.m_goodsMask);
        }
    }
    m_stops = std::move(read.m_stops);
    m_capacity = std::max(read.m_capacity, GetStopCount());
    m_goodsMask = read.m_goodsMask;
    // The index from the file may no longer fit after stops were dropped, and a route that is
    // running picks a new stop in its next step.
    m_current = NO_STOP;
    return result;
}

std::uint8_t CAutoTradeRoute::LoadFromFile(const std::string& name)
{
    const std::uint8_t result = ReadFile(name);
    // A route read with stops dropped stands until the player looks at it; a file that could not
    // be read changed nothing, and a running route keeps running.
    if (result == READ_STOPS_REMOVED) {
        // Switched off directly and not through Restart, so no message is posted and the
        // statistics stay.
        m_active = 0;
        m_state = OFF;
    }
    return result;
}

// Two values of the round that saves before version 1067 held are passed over; the latest
// repair and supply (time and amount) came with version 1074.
template <class V>
void CAutoTradeRoute::Fields(V& v)
{
    if constexpr (V::IS_READER) {
        m_active = 0;
        Reset();
    }
    // The order of these calls is the layout of a saved game. Writer and reader run the same
    // lines, so a field added or moved without a version bound makes older saves unreadable.
    StopFields(v);
    v.Handle(m_convoy);
    v.U8(m_active);
    v.U32(m_state);
    v.S32(m_stats);
    v.U16(m_bestFill);
    v.Handle(m_bestFillTown);
    v.U8(m_stopsVisited);
    v.U32(m_legStart);
    v.U8(m_roundStartStop);
    v.Until(1066).Skip(8);
    v.U8(m_roundDone);
    v.S32(m_extraCosts);
    v.S32(m_extraCostsLast);
    v.S32(m_maintenanceCosts);
    v.S32(m_maintenanceCostsLast);
    v.S32(m_lastBattle);
    v.S32(m_runningCostsLast);
    v.S32(m_profitPerDay);
    v.S32(m_totalTicks);
    v.U8(m_maintenance);
    // Saves from before this version leave the times at -1, which ResetStats also uses for events
    // that have not happened.
    auto latest = v.Since(1074);
    latest.S32(m_lastExtraCostTick, -1);
    latest.S32(m_lastMaintenanceTick, -1);
    latest.S32(m_lastExtraCostAmount, 0);
    latest.S32(m_lastMaintenanceAmount, 0);
}

// The template's body is in this source file, so both forms are instantiated here for callers
// elsewhere to link against.
template void CAutoTradeRoute::Fields(CFieldWriter&);
template void CAutoTradeRoute::Fields(CFieldReader&);

void CAutoTradeRoute::MemoryWrite(CMemStream& s) const
{
    WriteFields(s, *this);
}

void CAutoTradeRoute::MemoryRead(CMemStream& s, std::uint32_t v)
{
    ReadFields(s, v, *this);
}
