#include "Simulation/Convoys/CConvoyRepair.h"

#include "Simulation/Bookings.h"
#include "Simulation/CHaendler.h"
#include "Simulation/Convoys/CConvoyCrew.h"
#include "Simulation/Convoys/CConvoyGoods.h"
#include "Simulation/Convoys/CKonvoi.h"
#include "Simulation/Convoys/CRepairCost.h"
#include "Simulation/Convoys/CSchiff.h"
#include "Simulation/Events/Letters/CLetterConvoyShipLost.h"
#include "Simulation/Events/Letters/CLetterHandler.h"
#include "Simulation/Events/Messages/CMessageSystem.h"
#include "Simulation/Towns/CStadt.h"

#include <algorithm>

namespace {

// The town's byte that shortens repairs. The towns keep no such value, so repairs are not
// shortened.
constexpr std::uint8_t REPAIR_BYTE = 0;

constexpr std::int32_t MESSAGE_SHIPS_REMAIN = 7;
constexpr std::int32_t MESSAGE_NO_SHIP_LEFT = 37;
// Above any ship's speed units (at most 100 x 255).
constexpr std::uint32_t NO_SHIP_KEPT = 0xffffffff;
// The most ticks of sea wear counted before the ships are walked again.
constexpr std::int64_t MAX_CALM_TICKS = 0xffff;
// The most ticks of a repair counted before the ships are walked again.
constexpr std::int64_t MAX_REPAIR_SPAN = 0xff;

template <class Fn>
void ForEachShip(const CKonvoi& convoy, Fn&& fn)
{
    for (const CSchiffHandle& handle : convoy.Ships) {
        // What Resolve gives, taken from the ship store itself: the sea wear walks the ships of
        // every convoy at sea each tick.
        CSchiff* ship = g_Ships.Get(CSchiffHandle(CSchiffHandle::Convert(handle.GetValue())));
        if (ship == nullptr)
            break;
        fn(*ship);
    }
}

std::uint8_t ReputationLevel(const CHaendler& owner, std::uint8_t nation)
{
    if (nation > 3)
        return 0;
    return std::uint8_t(std::min((owner.GetReputation(nation) >> 16) / 25, 3));
}

// The shared rules of a town repair for a damage D and the worst damage of one ship.
bool TownRepairCost(CStadtHandle townHandle, CHaendlerHandle ownerHandle, std::uint64_t damage, std::uint32_t worst,
                    std::uint32_t worstMax, bool needTwoPercent, std::uint32_t& cost, std::uint32_t& ticks,
                    std::uint32_t& days)
{
    const CStadt* town = townHandle.Resolve();
    if (town == nullptr || (town->GetFlags() & TOWN_SHIPYARD_FINISHED) == 0 || worst == 0 || worstMax == 0)
        return false;
    const std::uint32_t percent = CRepairCost::DamagePercent(worst, worstMax);
    if (needTwoPercent && percent < (2u << 16))
        return false;
    CRepairCost::TownDuration(percent, REPAIR_BYTE, ticks, days);
    const CHaendler* owner = ownerHandle.Resolve();
    if (owner == nullptr || !owner->IsInUse() ||
        ((town->GetFlags() & CConvoyRepair::TOWN_FREE_REPAIR) != 0 && ownerHandle == GetPlayerHandle()))
        return true;
    cost = CRepairCost::Price(damage, ReputationLevel(*owner, town->GetNation()));
    return std::int64_t(cost) <= owner->GetAccount().GetBalance() && days >= 1;
}

}  // namespace

namespace {

struct SWear {
    int wrecks = 0;
    std::int64_t hull = 0;  // the hulls kept, as computed (before they are held to 32 bits)
    std::int64_t maxHull = 0;  // their ships' maxima

    // The condition as the damage leaves it.
    std::uint8_t Condition() const
    {
        return maxHull < 100 ? 0 : std::uint8_t(std::min<std::int64_t>(hull / (maxHull / 100), 255));
    }

    // One ship's wear: its hull falls by d x (MaxHull >> 10) / 256; at 0 or below the ship is a
    // wreck with hull 0, else it keeps the hull held to 32 bits and counts in the sums. Returns
    // the hull kept, 0 for a wreck. Both walks over the hulls take this step, and every convoy at
    // sea takes it for each ship each tick: it is inline and compares by value, so that the sums
    // stay in registers.
    std::int32_t WearShip(CSchiff& ship, std::int32_t d)
    {
        const std::int32_t max = ship.GetMaxHull();
        const std::int64_t left = std::int64_t(ship.GetHull()) - std::int64_t(d) * (max >> 10) / 256;
        if (left <= 0) {
            ship.SetHull(0);
            ++wrecks;
            return 0;
        }
        const std::int32_t kept = left < INT32_MAX ? std::int32_t(left) : INT32_MAX;
        ship.SetHull(kept);
        hull += left;
        maxHull += max;
        return kept;
    }
};

// The condition hull / (maxHull / 100), at most 255, as UpdateDerived takes it. At sea it mostly
// stays what it was the tick before, and two products show that where a new value needs a
// division.
std::uint8_t SeaCondition(std::int64_t hull, std::int64_t maxHull, std::uint8_t previous)
{
    const std::int64_t share = maxHull / 100;
    if (share <= 0 || maxHull <= 100)
        return 0;
    const bool kept = previous == 255 ? hull >= 255 * share : hull >= previous * share && hull < (previous + 1) * share;
    return kept ? previous : std::uint8_t(std::min<std::int64_t>(hull / share, 255));
}

// The condition of a repair: hull x 100 / maxHull, at most 255.
std::uint8_t RepairCondition(std::int64_t hull, std::int64_t maxHull)
{
    return maxHull == 0 ? 0 : std::uint8_t(std::min<std::int64_t>(hull * 100 / maxHull, 255));
}

// Every hull falls by d x (MaxHull >> 10) / 256; a ship that keeps a hull is handed to kept.
template <class Kept>
SWear WearHulls(CKonvoi& convoy, std::int32_t d, Kept&& kept)
{
    SWear wear;
    ForEachShip(convoy, [&](CSchiff& ship) {
        if (wear.WearShip(ship, d) != 0)
            kept(ship);
    });
    return wear;
}

}  // namespace

int CConvoyRepair::ApplyHullDamage(std::int32_t d)
{
    const SWear wear = WearHulls(m_convoy, d, [](CSchiff&) {});
    m_convoy.Condition = wear.Condition();
    return wear.wrecks;
}

int CConvoyRepair::ApplySeaWear()
{
    // A calm tick: counted, the condition and the speed as the last walk left them.
    if (m_convoy.WearCalm != 0) {
        --m_convoy.WearCalm;
        ++m_convoy.WearDue;
        m_convoy.Condition = m_convoy.WearCondition;
        m_convoy.Speed = m_convoy.WearSpeed;
        return 0;
    }
    SettleSeaWear();
    // One walk over the ships: the damage, the hulls and the slowest ship's speed. The condition
    // is set once, from the damage when a ship is wrecked (the loss then updates the convoy), else
    // as UpdateDerived takes it from the hulls. The sums stay in registers and the speed band is
    // read off the hull here; a ship in battle asks its own rules. The walk also finds how many
    // ticks ahead change nothing of that but the hulls: each ship's wreck and next speed band,
    // and the next step of the condition.
    SWear wear;
    std::int64_t hull = 0;  // the hulls as held to 32 bits, for the condition
    std::uint32_t slowest = NO_SHIP_KEPT;
    std::int64_t calm = MAX_CALM_TICKS, perTick = 0;
    bool inBattle = false;
    for (const CSchiffHandle& handle : m_convoy.Ships) {
        CSchiff* ship = g_Ships.Get(CSchiffHandle(CSchiffHandle::Convert(handle.GetValue())));
        if (ship == nullptr)
            break;
        const std::int32_t kept = wear.WearShip(*ship, 1);
        if (kept == 0)
            continue;
        hull += kept;
        const std::int64_t max = ship->GetMaxHull();
        std::uint32_t percent;
        if (ship->GetState() == SHIPSTATE_BATTLE) {
            percent = ship->GetSpeedPercent();
            inBattle = true;
        } else {
            percent = CSchiff::HullSpeedPercent(kept, max);
        }
        const std::uint32_t units = percent * CBattleConst::Type(ship->GetShipType()).vmax;
        slowest = units < slowest ? units : slowest;
        if (const std::int64_t step = CSchiff::SeaWearPerTick(max); step > 0) {
            perTick += step;
            // Still afloat while kept - k x step > 0; in its band while (kept - k x step) x 10 >
            // tenths x max.
            calm = std::min(calm, (kept - 1) / step);
            const std::int64_t tenths = percent == 100 ? 6 : percent == 90 ? 4 : percent == 80 ? 2 : 0;
            if (tenths != 0)
                calm = std::min(calm, (10 * std::int64_t(kept) - tenths * max - 1) / (10 * step));
        }
    }
    if (wear.wrecks != 0) {
        m_convoy.Condition = wear.Condition();
        return LoseWrecks(wear.wrecks);
    }
    m_convoy.Condition = SeaCondition(hull, wear.maxHull, m_convoy.Condition);
    m_convoy.Speed = slowest == NO_SHIP_KEPT ? 0 : CSchiff::SpeedValue(slowest);
    if (inBattle || slowest == NO_SHIP_KEPT)
        return 0;
    // The condition keeps its step while the hulls' sum less k x the wear of a tick stays at or
    // above it.
    if (const std::int64_t share = wear.maxHull / 100; share > 0 && wear.maxHull > 100 && perTick > 0)
        calm = std::min(calm, (hull - std::int64_t(m_convoy.Condition) * share) / perTick);
    if (calm <= 0)
        return 0;
    m_convoy.WearCalm = std::uint32_t(calm);
    m_convoy.WearDue = 0;
    m_convoy.WearCondition = m_convoy.Condition;
    m_convoy.WearSpeed = m_convoy.Speed;
    ForEachShip(m_convoy, [](CSchiff& ship) { ship.OweWear(); });
    return 0;
}

void CConvoyRepair::SettleSeaWear()
{
    // The ships owe wear only while calm ticks are granted or counted.
    if (m_convoy.WearCalm == 0 && m_convoy.WearDue == 0)
        return;
    const std::uint32_t due = m_convoy.WearDue;
    m_convoy.WearCalm = 0;
    m_convoy.WearDue = 0;
    ForEachShip(m_convoy, [due](CSchiff& ship) { ship.PutOnOwedWear(due); });
}

int CConvoyRepair::ApplyBattleLosses(std::int32_t d)
{
    const int wrecks = ApplyHullDamage(d);
    return wrecks == 0 ? 0 : LoseWrecks(wrecks);
}

int CConvoyRepair::LoseWrecks(int wrecks)
{
    // The player hears of ships lost outside a battle: a letter for each, then one message.
    const CHaendler* owner = m_convoy.GetOwnerTrader().Resolve();
    const bool report = owner != nullptr && owner->IsInUse() && owner->IsPlayer() && m_convoy.Battle.IsEmpty();
    const CConvoyHandle handle = m_convoy.GetHandle();
    int lost = 0;
    for (int i = 0; i < wrecks; ++i) {
        CSchiff* wreck = nullptr;
        ForEachShip(m_convoy, [&wreck](CSchiff& ship) {
            if (wreck == nullptr && ship.GetHull() == 0)
                wreck = &ship;
        });
        if (wreck == nullptr)
            break;
        std::int32_t totals[2] = {};
        CConvoyGoods(m_convoy).RemoveShipShare(*wreck, totals);
        const std::int32_t sailors = wreck->GetSailors();
        const std::uint8_t shipType = wreck->GetShipType();
        // Destroying the record takes the ship out of the convoy.
        wreck->Destroy();
        CConvoyCrew(m_convoy).RemoveCrew(sailors);
        if (report) {
            CLetterConvoyShipLost::CreateData letter;
            letter.convoy = handle;
            letter.shipType = shipType;
            letter.barrels = std::uint16_t(std::clamp<std::int32_t>(totals[0], 0, 0xffff));
            letter.first = std::uint16_t(std::clamp<std::int32_t>(totals[1], 0, 0xffff));
            letter.second = std::uint16_t(std::clamp<std::int32_t>(sailors, 0, 0xffff));
            GetLetterHandler().CreateLetter(&letter);
        }
        ++lost;
    }
    m_convoy.UpdateDerived();
    if (report)
        GetMessageSystem().PostMessage(m_convoy.ShipCount != 0 ? MESSAGE_SHIPS_REMAIN : MESSAGE_NO_SHIP_LEFT,
                                       handle.GetValue(), -1, -1);
    return lost;
}

void CConvoyRepair::StartRepairWait()
{
    switch (m_convoy.State) {
    case SHIPSTATE_TOWN:
    case SHIPSTATE_GUARD:
        m_convoy.SetState(SHIPSTATE_TOWNREP);
        break;
    case SHIPSTATE_ISLAND:
        m_convoy.SetState(SHIPSTATE_ISLANDREP);
        break;
    default:
        break;
    }
}

void CConvoyRepair::EndRepairWait()
{
    if (m_convoy.State == SHIPSTATE_TOWNREP) {
        m_convoy.SetState(SHIPSTATE_TOWN);
        m_convoy.Flags &= ~FLAG_REPAIRING;
    }
}

void CConvoyRepair::RepairStep(std::uint32_t n)
{
    if (n == 0)
        return;
    SettleOwedHulls();
    // A ship missing m = q n + r (0 <= r < n) gains q + 1 for r ticks, then q: each tick takes one
    // off r and keeps q. So every ship gains what it gains now for the ticks ahead until the least
    // r is used up; the last tick (n = 1) is walked again.
    std::int64_t hull = 0;
    std::int64_t maxHull = 0;
    std::int64_t gains = 0;
    std::int64_t ahead = std::int64_t(n) - 2;
    int ships = 0;
    ForEachShip(m_convoy, [&](CSchiff& ship) {
        std::int64_t now = ship.GetHull();
        const std::int64_t missing = CSchiff::MissingHull(now, ship.GetMaxHull());
        if (missing != 0) {
            const std::int64_t gain = CSchiff::RepairGain(missing, n);
            // missing - (gain - 1) x n is r, or n for r = 0.
            ahead = std::min(ahead, missing - (gain - 1) * n - 1);
            now += gain;
            gains += gain;
            ship.SetHull(std::int32_t(now));
        }
        hull += now;
        maxHull += ship.GetMaxHull();
        ++ships;
    });
    m_convoy.Condition = RepairCondition(hull, maxHull);
    // The span's counter and sums must fit its fields.
    ahead = std::min(ahead, MAX_REPAIR_SPAN);
    if (ahead <= 0 || ships == 0 || n - 1 > UINT16_MAX || hull < 0 || maxHull > UINT32_MAX ||
        hull + ahead * gains > UINT32_MAX)
        return;
    m_convoy.RepairFrom = std::uint16_t(n - 1);
    m_convoy.RepairDone = 0;
    m_convoy.RepairAhead = std::uint8_t(ahead);
    m_convoy.RepairHull = std::uint32_t(hull);
    m_convoy.RepairMax = std::uint32_t(maxHull);
    m_convoy.RepairGain = std::uint32_t(gains);
    ForEachShip(m_convoy, [](CSchiff& ship) { ship.OweRepair(); });
}

void CConvoyRepair::SettleRepair()
{
    if (m_convoy.RepairFrom == 0)
        return;
    const std::uint32_t done = m_convoy.RepairDone;
    const std::uint32_t from = m_convoy.RepairFrom;
    m_convoy.RepairFrom = m_convoy.RepairDone = m_convoy.RepairAhead = 0;
    ForEachShip(m_convoy, [done, from](CSchiff& ship) { ship.PutOnOwedRepair(done, from); });
}

void CConvoyRepair::SettleOwedHulls()
{
    SettleSeaWear();
    SettleRepair();
}

bool CConvoyRepair::StepRepair(std::uint32_t& counter)
{
    if (counter > 0) {
        const std::uint32_t n = counter--;
        // A tick of the span with the counter it expects only counts; any other walks the ships.
        if (m_convoy.RepairAhead != 0 && n == std::uint32_t(m_convoy.RepairFrom - m_convoy.RepairDone)) {
            --m_convoy.RepairAhead;
            ++m_convoy.RepairDone;
            m_convoy.Condition = RepairCondition(std::int64_t(m_convoy.RepairHull) +
                                                     std::int64_t(m_convoy.RepairDone) * m_convoy.RepairGain,
                                                 m_convoy.RepairMax);
        } else {
            RepairStep(n);
        }
    }
    if (counter != 0)
        return false;
    if (m_convoy.State == SHIPSTATE_TOWNREP)
        m_convoy.SetState(SHIPSTATE_TOWN);
    else if (m_convoy.State == SHIPSTATE_ISLANDREP)
        m_convoy.SetState(SHIPSTATE_ISLAND);
    m_convoy.Flags &= ~FLAG_REPAIRING;
    return true;
}

bool CConvoyRepair::CalcRepairCost(const CKonvoi& convoy, std::uint32_t& cost, std::uint32_t& ticks,
                                   std::uint32_t& days)
{
    cost = ticks = days = 0;
    if (g_Convoys.Get(convoy.GetHandle()) != &convoy ||
        (convoy.State != SHIPSTATE_TOWN && convoy.State != SHIPSTATE_GUARD) ||
        convoy.Condition > MAX_REPAIRED_CONDITION)
        return false;
    std::uint64_t damage = 0;
    std::uint32_t worst = 0;
    std::uint32_t worstMax = 0;
    ForEachShip(convoy, [&](CSchiff& ship) {
        const std::uint32_t d =
            std::uint32_t(std::max<std::int64_t>(std::int64_t(ship.GetMaxHull()) - ship.GetHull(), 0));
        damage += d;
        if (d > worst) {
            worst = d;
            worstMax = std::uint32_t(std::max(ship.GetMaxHull(), 0));
        }
    });
    return TownRepairCost(convoy.Town, convoy.GetOwnerTrader(), damage, worst, worstMax, false, cost, ticks, days);
}

bool CConvoyRepair::CalcShipRepairCost(const CSchiff& ship, std::uint32_t& cost, std::uint32_t& ticks,
                                       std::uint32_t& days)
{
    cost = ticks = days = 0;
    const std::uint32_t damage =
        std::uint32_t(std::max<std::int64_t>(std::int64_t(ship.GetMaxHull()) - ship.GetHull(), 0));
    const std::uint32_t maxHull = std::uint32_t(std::max(ship.GetMaxHull(), 0));
    if (ship.GetState() == SHIPSTATE_TOWN)
        return TownRepairCost(ship.GetTownOrConvoyPos(), ship.GetOwner(), damage, damage, maxHull, true, cost, ticks,
                              days);
    if (ship.GetState() == SHIPSTATE_ISLAND && ship.GetConvoy().Resolve() == nullptr &&
        ship.GetHull() < ship.GetMaxHull()) {
        CRepairCost::IslandDuration(damage, maxHull, ticks, days);
        return days >= 1;
    }
    return false;
}

bool CConvoyRepair::CanRepairInTown(const CKonvoi& convoy, CHaendlerHandle orderedBy, std::uint32_t& cost,
                                    std::uint32_t& ticks, std::uint32_t& days)
{
    const bool repairable = CalcRepairCost(convoy, cost, ticks, days);
    return repairable && ticks > 0 && convoy.GetOwnerTrader() == orderedBy && orderedBy.Resolve() != nullptr;
}

bool CConvoyRepair::CanRepairShip(const CSchiff& ship, CHaendlerHandle orderedBy, std::uint32_t& cost,
                                  std::uint32_t& ticks, std::uint32_t& days)
{
    const bool repairable = CalcShipRepairCost(ship, cost, ticks, days);
    return repairable && ticks > 0 && ship.GetOwner() == orderedBy && orderedBy.Resolve() != nullptr;
}

bool CConvoyRepair::RepairInTown(CKonvoi& convoy, CHaendlerHandle orderedBy, std::uint32_t& cost, std::uint32_t& days)
{
    std::uint32_t ticks = 0;
    if (!CanRepairInTown(convoy, orderedBy, cost, ticks, days))
        return false;
    convoy.StartRepair(ticks);
    if (convoy.State != SHIPSTATE_TOWNREP)
        return false;
    orderedBy.Resolve()->GetAccount().AddMoney(-std::int32_t(cost), NBooking::ShipCosts);
    return true;
}

bool CConvoyRepair::RepairShip(CSchiff& ship, CHaendlerHandle orderedBy, std::uint32_t& cost, std::uint32_t& days)
{
    std::uint32_t ticks = 0;
    if (!CanRepairShip(ship, orderedBy, cost, ticks, days) || !ship.StartRepair(ticks))
        return false;
    orderedBy.Resolve()->GetAccount().AddMoney(-std::int32_t(cost), NBooking::ShipCosts);
    return true;
}
