/*
 * Runs a convoy's stay in harbour: a tick handler picks the steps by convoy type and moves each
 * stay through numbered phases, leaving in WaitTicks the pause before the next one. Computer
 * traders unload, repair, exchange ships, rate trips between towns by expected gain, load for the
 * best one and sail; transports, treasure fleets, warships and buccaneers have shorter cycles. The
 * plan lives in the convoy itself: TradeDestTown is the final goal, m_tradeDest an optional stop
 * on the way with the barrels meant for it, and TradeGood and Flags tell how the trip was chosen.
 * Selling has to come before choosing, as it clears the finished plan. Arming comes before
 * loading, and the transit figures are recounted when a plan ends.
 */
#include "Simulation/Convoys/CConvoyTrade.h"

#include "Simulation/Bookings.h"
#include "Simulation/CNation.h"
#include "Simulation/CTradePrice.h"
#include "Simulation/Convoys/CAutoTradeRoute.h"
#include "Simulation/Convoys/CConvoyCrew.h"
#include "Simulation/Convoys/CConvoyEnlisted.h"
#include "Simulation/Convoys/CConvoyGoods.h"
#include "Simulation/Convoys/CConvoyRepair.h"
#include "Simulation/Convoys/CTradeDest.h"
#include "Simulation/Convoys/ConvoyRules.h"
#include "Simulation/Events/Letters/CChronicleTreasureFleetTown.h"
#include "Simulation/Events/Messages/CMessageSystem.h"

#include <algorithm>
#include <bit>
#include <vector>

using namespace NConvoyRules;

// ---- harbour tasks -------------------------------------------------------------------------

void CConvoyTrade::TimeStepHarbourTasks()
{
    m_convoy.TaskHolds();
    // A convoy with a task runs none of the trade phases below. The task advances while the convoy
    // is outside its area, or inside it without a way to follow.
    if (m_convoy.Task != CKonvoi::TASK_NONE) {
        if (!m_convoy.InTaskArea() || m_convoy.GetWay() == nullptr)
            m_convoy.TaskStep();
        return;
    }
    CRandom& random = g_Welt.GetRandom();
    switch (m_convoy.Type) {
    case CONVOY_PLAYER:
        if (m_convoy.HasActiveAutoTrade()) {
            // The route's own step decides the wait. RepairAndCrew replaces it with the repair's
            // ticks when a repair starts; when none does, the saved value is put back, so the
            // route's pause still counts.
            m_convoy.WaitTicks = m_convoy.m_route->Step();
            if (m_convoy.m_route->GetState() == CAutoTradeRoute::REPAIR_WAIT && m_convoy.State == SHIPSTATE_TOWN) {
                const std::uint32_t wait = m_convoy.WaitTicks;
                if (!RepairAndCrew())
                    m_convoy.WaitTicks = wait;
            }
        }
        break;
    case CONVOY_AI_TRADER: {
        if (m_convoy.Town.Resolve() == nullptr)
            throw NOrvane::CException(0, "CKonvoi::TimeStepHarbourTasks - Convoy is not in town");
        // Phase 0 waits after arrival, 1 sells and repairs, 2 plans and loads, and the default
        // phase sails. Phase 2 repeats every 128 ticks until it finds somewhere to go.
        switch (m_convoy.TradePhase) {
        case 0:
            m_convoy.WaitTicks = 16;
            m_convoy.TradePhase = 1;
            break;
        case 1:
            m_convoy.TradePhase = 2;
            AI_SellAll();
            // On true, WaitTicks already holds the length of the repair and must not be
            // overwritten; the fixed wait is for the case without one.
            if (!RepairAndCrew())
                m_convoy.WaitTicks = 128;
            break;
        case 2:
            // Low morale does not stop the planning. It only leaves a wait behind, so a convoy
            // that finds a trip in this step loads now and sails after the pause.
            if (m_convoy.Morale.Get() < MORALE_ONE)
                m_convoy.WaitTicks = 128;
            // A trip to exchange ships goes first and skips the buying, since AI_TradeInTown would
            // choose a trade destination instead. ArmUp is called here because that method, which
            // normally calls it, is bypassed.
            if (PlanShipExchange()) {
                ArmUp();
                m_convoy.TradePhase = 3;
            } else if (AI_TradeInTown()) {
                m_convoy.TradePhase = 3;
            } else {
                m_convoy.WaitTicks = 128;
            }
            break;
        default: {
            // The stop on the way is sailed to before the final destination; TradeDestTown stays
            // as it is, so the voyage can go on from the stop later.
            const CStadtHandle goal = m_convoy.m_tradeDest && m_convoy.m_tradeDest->NamesTown()
                                          ? m_convoy.m_tradeDest->GetTown()
                                          : m_convoy.TradeDestTown;
            if (goal.Resolve() != nullptr && m_convoy.StarteFahrtZu(goal))
                return;
            // From here on the voyage could not start, so the whole plan is undone: the convoy
            // leaves the lists of the towns it was bound for, their transit is recounted, and the
            // cargo is sold where it lies.
            if ((m_convoy.Flags & CKonvoi::FLAG_TRANSIT_REGISTERED) != 0) {
                if (CConvoyEnlisted::IsEnlisted(m_convoy, m_convoy.TradeDestTown))
                    CConvoyEnlisted::RemoveFromTradeConvoys(m_convoy, m_convoy.TradeDestTown);
                RecountTransit(m_convoy.TradeDestTown);
                m_convoy.Flags &= ~CKonvoi::FLAG_TRANSIT_REGISTERED;
            }
            if (m_convoy.m_tradeDest) {
                if (CConvoyEnlisted::IsEnlisted(m_convoy, m_convoy.m_tradeDest->GetTown()) &&
                    !(m_convoy.m_tradeDest->GetTown() == m_convoy.Town)) {
                    // The handle is copied because the plan is reset before the recount, which
                    // still needs to know the town.
                    const CStadtHandle stop = m_convoy.m_tradeDest->GetTown();
                    CConvoyEnlisted::RemoveFromTradeConvoys(m_convoy, stop);
                    m_convoy.m_tradeDest->Reset();
                    RecountTransit(stop);
                }
                m_convoy.m_tradeDest->Reset();
            }
            // Naming this town as the destination makes AI_SellAll treat the convoy as arrived and
            // sell its whole cargo. With the old destination left in place it would sell nothing.
            m_convoy.TradeDestTown = m_convoy.Town;
            if (!CConvoyEnlisted::IsEnlisted(m_convoy, m_convoy.Town))
                CConvoyEnlisted::AddToTradeConvoys(m_convoy, m_convoy.Town);
            // This has to be cleared before AI_SellAll, which keeps TradeDestTown while the flag
            // is set. The next round would then find an old destination instead of choosing one.
            m_convoy.Flags &= ~FLAG_EXCHANGE_TRIP;
            AI_SellAll();
            m_convoy.WaitTicks = 128;
            m_convoy.TradePhase = 0;
            break;
        }
        }
        break;
    }
    case CONVOY_TRANSPORT:
        switch (m_convoy.TradePhase) {
        case 0:
            // The load ratio is taken on arrival, before phase 1 sells the cargo and changes it.
            m_convoy.TypeData = std::uint32_t(CConvoyGoods(m_convoy).GetLoadRatio());
            m_convoy.WaitTicks = 16;
            m_convoy.TradePhase = 1;
            break;
        case 1:
            m_convoy.TradePhase = 2;
            // The test is needed, as Transport_SellAll throws in a town that is not the
            // destination. A transport that put in elsewhere keeps its cargo.
            if (m_convoy.Town == m_convoy.TradeDestTown)
                Transport_SellAll();
            ArmUp();
            if (!RepairAndCrew())
                m_convoy.WaitTicks = 128;
            break;
        case 2:
            m_convoy.TradePhase = 3;
            TransportBuy();
            break;
        default:
            m_convoy.SailToMapEdge();
            break;
        }
        break;
    case CONVOY_TREASURE:
        switch (m_convoy.TradePhase) {
        case 0: {
            m_convoy.WaitTicks = 128;
            m_convoy.TradePhase = 1;
            // The flag is cleared as the news goes out, so the letter and the message come once
            // per fleet and not again in the next town.
            if ((m_convoy.Flags & CONVOY_FLAG_TREASURE_NEW) != 0) {
                m_convoy.Flags &= ~CONVOY_FLAG_TREASURE_NEW;
                CChronicleTreasureFleetTown::CreateData data;
                data.town = m_convoy.Town;
                GetLetterHandler().CreateLetter(&data);
                GetMessageSystem().PostMessage(MESSAGE_TREASURE_FLEET, m_convoy.Town.GetValue(), -1, -1);
            }
            m_convoy.TradeDestTown = m_convoy.NextTreasureTown(m_convoy.Nation, m_convoy.Town);
            break;
        }
        case 1:
            if (!RepairAndCrew())
                m_convoy.WaitTicks = 128;
            m_convoy.TradePhase = 2;
            break;
        case 2:
            // The stay lasts 256 to 383 ticks, since the mask leaves a random part of 0 to 127.
            m_convoy.WaitTicks = 256 + (random.Next() & 127);
            m_convoy.TradePhase = 3;
            ArmUp();
            LoadTreasure();
            break;
        default:
            if (m_convoy.TradeDestTown.Resolve() != nullptr) {
                // The town is copied before the voyage starts, because the flag to refresh is that
                // of the town being left and the convoy's own field may change on departure.
                const CStadtHandle old = m_convoy.Town;
                m_convoy.StarteFahrtZu(m_convoy.TradeDestTown);
                CWelt::UpdateTownConvoyFlag(old);
            } else {
                m_convoy.SailToMapEdge();
            }
            break;
        }
        break;
    case CONVOY_MILITARY:
        switch (m_convoy.TradePhase) {
        case 0:
            // Returning here leaves the phase at 0, so after the repair this step runs again. It
            // moves on once the hulls pass the check or no repair can be had.
            if (RepairAndCrew())
                return;
            m_convoy.WaitTicks = 0;
            break;
        case 1: {
            CConvoyGoods cargo(m_convoy);
            // The hold is emptied first so that the room worked out below is free for cannons.
            for (std::uint8_t g = 0; g < CKonvoi::GOODS; ++g)
                cargo.RemoveGoods(g, 10000);
            if (m_convoy.Arms[5] < std::int32_t(m_convoy.GunPlaces)) {
                // The free load is divided by three to get the number of cannons that fit. With 40
                // gun places, 10 cannons and 60 load units free, 30 are missing but 60 / 3 = 20
                // are added. The lower bound of 0 covers a convoy loaded beyond its capacity.
                const std::int32_t room = (std::int32_t(m_convoy.Capacity) - std::int32_t(m_convoy.Load)) / 3;
                cargo.AddEquipment(5,
                                   std::int16_t(std::clamp<std::int32_t>(
                                       std::min<std::int32_t>(m_convoy.GunPlaces - m_convoy.Arms[5], room), 0, 32767)));
            }
            m_convoy.WaitTicks = 512;
            break;
        }
        case 2:
            // The fleet is renewed in a governor's or viceroy's seat only. In any other town an
            // incomplete fleet is marked with the patrol flag, which the next renewal takes off
            // again.
            if (const CStadt* town = m_convoy.Town.Resolve();
                town != nullptr && (town->GetWarnings() & (WARN_GOVERNOR_SEAT | WARN_VICEROY_SEAT)) != 0) {
                m_convoy.RenewMilitaryFleet();
                m_convoy.Flags &= ~FLAG_MILITARY_PATROL;
            } else if (!m_convoy.IsMilitaryFleetComplete()) {
                m_convoy.Flags |= FLAG_MILITARY_PATROL;
            }
            m_convoy.WaitTicks = 256;
            break;
        default:
            // The last phase returns before the shared increment below, so TradePhase is left to
            // MilitaryNextMove; an increment here would add to whatever that call has set.
            m_convoy.Morale.FillUp();
            ArmUp();
            m_convoy.MilitaryNextMove();
            return;
        }
        ++m_convoy.TradePhase;
        break;
    case CONVOY_MISSION:
        m_convoy.WaitTicks = 255;
        break;
    case CONVOY_BUCCANEER: {
        // The same phases mean different things at the base and away from it. At the base the
        // convoy repairs, sells its loot and arms; elsewhere phase 0 leads either to a raid in
        // phase 1 or straight on to phase 3.
        const bool atBase = m_convoy.Town == m_convoy.BaseTown;
        switch (m_convoy.TradePhase) {
        case 0:
            if (!atBase) {
                // A town that is the chosen target is raided after a wait of 128 ticks. A town
                // that is not the target is left without a raid.
                if (m_convoy.TradeDestTown == m_convoy.Town) {
                    m_convoy.WaitTicks = 128;
                    m_convoy.TradePhase = 1;
                } else {
                    m_convoy.TradePhase = 3;
                }
                return;
            }
            // As with warships, a started repair keeps phase 0, and the step is taken again when
            // the repair is over.
            if (RepairAndCrew())
                return;
            break;
        case 1:
            if (!atBase) {
                m_convoy.BuccaneerRaid();
                m_convoy.WaitTicks = 10;
                m_convoy.TradePhase = 3;
                return;
            }
            CConvoyGoods(m_convoy).SellAllToTown();
            break;
        case 2:
            ArmUp();
            break;
        default:
            m_convoy.BuccaneerNextTown();
            m_convoy.Morale.FillUp();
            return;
        }
        // Shared by the phases at the base that end with a break. The paths that return have set
        // their own wait or phase and must not come through here.
        m_convoy.WaitTicks = 256;
        ++m_convoy.TradePhase;
        break;
    }
    case CONVOY_PIRATE:
    case CONVOY_PIRATE_SPARING:
    default:
        // Types outside this range are left where they are.
        if (m_convoy.Type >= CONVOY_PLAYER && m_convoy.Type <= CONVOY_BUCCANEER)
            m_convoy.StartVoyage(FindHarbourExit(m_convoy.GetPosition()));
        break;
    }
}

// Fills up the crew, then starts a repair when a ship is worn below its type's threshold. True
// means a repair has begun and WaitTicks holds its length; on false the caller sets the wait
// itself. The price is booked to the owner if there is one. A convoy without an owner in use is
// repaired with no booking.
bool CConvoyTrade::RepairAndCrew()
{
    CRandom& random = g_Welt.GetRandom();
    // A target of -1 leaves the crew alone, as for players and missions. The share is the hull
    // threshold in 256ths: 217 is about 85 percent, 230 about 90 percent and 256 the full hull.
    std::int32_t crewTarget = -1;
    std::int64_t share = 217;
    switch (m_convoy.Type) {
    case CONVOY_PLAYER:
    case CONVOY_MISSION:
        break;
    case CONVOY_AI_TRADER:
        // The test avoids a remainder by zero for a convoy with room for fewer than three sailors.
        // With a MaxCrew of 60 the target lies between 0 and 19.
        crewTarget = m_convoy.MaxCrew / 3 > 0 ? std::int32_t(random.Next() % (m_convoy.MaxCrew / 3)) : 0;
        break;
    case CONVOY_MILITARY:
    case CONVOY_BUCCANEER:
        crewTarget = m_convoy.MaxCrew;
        break;
    case CONVOY_TRANSPORT:
        // The roll gives 66 to 100 percent of the full crew: a MaxCrew of 50 and a roll of 80 make
        // 40 sailors.
        crewTarget = std::int32_t(std::uint32_t(m_convoy.MaxCrew) * (random.Next() % 35 + 66) / 100);
        share = 230;
        break;
    case CONVOY_TREASURE:
        crewTarget = m_convoy.MaxCrew;
        share = 256;
        break;
    default:
        return false;
    }
    // Sailors are only added; a crew above the target keeps its number.
    if (crewTarget >= 0 && m_convoy.Crew < crewTarget)
        CConvoyCrew(m_convoy).AddCrew(crewTarget - m_convoy.Crew);
    bool damaged = false;
    for (const CSchiffHandle& h : m_convoy.Ships) {
        const CSchiff* s = h.Resolve();
        if (s == nullptr)
            break;
        // MaxHull is divided first, which drops its remainder. For a MaxHull of 1000 that gives 3,
        // so the threshold is 217 * 3 = 651, and even a share of 256 asks for 768 and not 1000.
        if (s->GetHull() < share * (s->GetMaxHull() / 256))
            damaged = true;
    }
    if (!damaged)
        return false;
    std::uint32_t cost = 0, ticks = 0, days = 0;
    // A refusal that still reports a price means the repair was not to be had at that price. An
    // active auto trade route is then restarted with that reason; a refusal without a price leaves
    // the route alone.
    if (!CConvoyRepair::CalcRepairCost(m_convoy, cost, ticks, days)) {
        if (cost != 0 && m_convoy.HasActiveAutoTrade())
            m_convoy.m_route->Restart(0, CAutoTradeRoute::REASON_NO_REPAIR);
        return false;
    }
    // The price is capped at the largest signed 32-bit value before the sign is turned. A larger
    // unsigned price would otherwise become negative, and the booking would credit the owner.
    if (CHaendler* owner = TraderInUse(m_convoy.GetOwnerTrader()))
        owner->GetAccount().AddMoney(-std::int32_t(std::min<std::uint32_t>(cost, 0x7fffffff)), NBooking::ShipCosts);
    if (m_convoy.HasActiveAutoTrade())
        m_convoy.m_route->AddExtraCost(std::int32_t(std::min<std::uint32_t>(cost, 0x7fffffff)));
    m_convoy.WaitTicks = ticks;
    CConvoyRepair(m_convoy).StartRepairWait();
    return true;
}

// ---- trading -------------------------------------------------------------------------------

namespace {

// The rated goods are 0 to 18. Good 19, the settlers, has no rating and is bought by BuySettlers
// under rules of its own.
constexpr int RATINGS = 19;
// These three values stand in TradeGood where a good's number would be. They mark a trip home, a
// trip made without cargo to fetch goods from the other town, and no trip at all; they lie above
// the goods' numbers, so they match no rated good.
constexpr std::uint8_t TRADEGOOD_HOME = 253;
constexpr std::uint8_t TRADEGOOD_NO_PROFIT = 254;
constexpr std::uint8_t TRADEGOOD_NONE = 255;

// A town that computer traders call at: not a player's town, or one of more than 999 people.
bool TraderCallsAt(const CStadt& town)
{
    return (town.GetFlags() & TOWN_PLAYER_TOWN) == 0 || town.GetPopulation() > 999;
}

std::int32_t WholeDays(CStadtHandle a, CStadtHandle b, CConvoyHandle convoy)
{
    // Travel times carry 16 fraction bits, so the shift cuts to full days: 2.75 days, or 0x2C000,
    // becomes 2.
    return CWelt::GetTownTravelTime(a, b, convoy) >> 16;
}

std::int32_t BarrelsIn(const CStadt& town, std::uint8_t good)
{
    return town.GetGoods().GetBarrels(good);
}

std::int16_t Sat16(std::int64_t v)
{
    // A plain cast would wrap: 40000 barrels would turn negative, while here they become 32767.
    return std::int16_t(std::clamp<std::int64_t>(v, -32768, 32767));
}

// The fields of goods' markets that the rating of a trip reads, from the town at hand; the
// population, the arms and the nation, which it does not read, keep their defaults.
void ReadRatedGoods(const CStadt& town, std::uint32_t goods, CFixed16 traderFactor, CTradePrice::SMarket* out)
{
    const CGoods& stores = town.GetGoods();
    // Each set bit is one good. The loop takes the lowest bit and clears it, so a mask of binary
    // 10100 fills entries 2 and 4 and leaves the others untouched.
    for (; goods != 0; goods &= goods - 1) {
        const std::uint8_t good = std::uint8_t(std::countr_zero(goods));
        // Transit is counted in units while the rating wants barrels, hence the division; the
        // result is capped below to fit 16 bits.
        const std::uint32_t transit = town.GetInTransit(good) / std::uint32_t(FASS);
        out[good] = CTradePrice::SMarket{.stock = stores.GetUnits(good),
                                         .t = {town.GetThreshold(good, 0), town.GetThreshold(good, 1),
                                               town.GetThreshold(good, 2), town.GetThreshold(good, 3)},
                                         .transitBarrels = std::int16_t(transit > 32767 ? 32767 : transit),
                                         .dailyConsumption = town.GetDailyConsumptionOf(good),
                                         .dailyProduction = stores.GetDailyProduction(good),
                                         .dailyRawMaterials = stores.GetDailyRawMaterials(good),
                                         .traderFactor = traderFactor};
    }
}

// A convoy's markets of a town, which is held by them when it resolves. A trader that is no
// player (or none) trades at the plain price in every town, as the towns rate a trader
// (CStadtLager::TradesAtPlainPrice; plain says so, asked once per choice): its markets are read
// without asking each town for its factor.
CTownMarkets ConvoyMarkets(CStadtHandle handle, const CStadt* town, const CKonvoi& convoy, bool plain)
{
    CTownMarkets markets(handle, convoy.GetOwnerTrader(), convoy.GetHandle());
    // A null town leaves the markets without a held town, and MarketsTown then resolves the handle
    // instead.
    if (town != nullptr)
        markets.HoldTown(*town, ReadRatedGoods);
    if (plain)
        markets.SetTraderFactor(CFixed16::FromRaw(CFixed16::ONE));
    return markets;
}

CTownMarkets ConvoyMarkets(CStadtHandle town, const CKonvoi& convoy, bool plain)
{
    return ConvoyMarkets(town, town.Resolve(), convoy, plain);
}

// The town of a convoy's markets, held or resolved.
const CStadt* MarketsTown(const CTownMarkets& markets)
{
    return markets.GetHeldTown() != nullptr ? markets.GetHeldTown() : markets.GetTown().Resolve();
}

// The capacity of a ship: twice its type's barrel value.
std::int32_t ShipCapacity(const CSchiff& ship)
{
    return 2 * std::int32_t(CBattleConst::Type(ship.GetShipType()).fass);
}

}  // namespace

// Orders by gain, highest first, then by the lower good number; empty entries, whose good is 255,
// go to the end. Gains of 10 for good 3, 10 for good 1 and 50 for good 2 come out as 2, 1, 3.
// BuyByItems relies on this order, as it fills the hold from the front and stops at the first
// empty entry.
void CConvoyTrade::SortRatings(SRating* items, int count)
{
    const auto before = [](const SRating& a, const SRating& b) {
        // Empty entries are dealt with before the gains are compared. Otherwise an empty entry
        // with a gain of zero would stand ahead of a good that loses money.
        if (a.good == 255 || b.good == 255)
            return a.good != 255 && b.good == 255;
        if (!(a.gain == b.gain))
            return b.gain < a.gain;
        return a.good < b.good;
    };
    // A stable insertion sort: the lists are a trip's few ratings, sorted without a buffer.
    for (int i = 1; i < count; ++i) {
        const SRating item = items[i];
        int j = i;
        for (; j > 0 && before(item, items[j - 1]); --j)
            items[j] = items[j - 1];
        items[j] = item;
    }
}

// The form for callers that hold only handles: it sets up both markets afresh and rates the one
// trip. items must have room for RATINGS entries, as all of them are written whatever the result.
// Loops over many towns should build the start market once and use the other overloads.
std::uint8_t CConvoyTrade::AI_CalcSingleExVec(CConvoyHandle handle, CStadtHandle from, CStadtHandle to, SRating* items,
                                              std::int16_t minAmount, bool useCapacity)
{
    CKonvoi* convoy = handle.Resolve();
    if (convoy == nullptr)
        throw NOrvane::CException(0, "CKonvoi::AI_CalcSingleExVec - bad convoy handle");
    const bool plain = CStadtLager::TradesAtPlainPrice(convoy->GetOwnerTrader());
    CTownMarkets start = ConvoyMarkets(from, *convoy, plain);
    CTownMarkets goal = ConvoyMarkets(to, *convoy, plain);
    return CConvoyTrade(*convoy).RateTrip(start, goal, items, minAmount, useCapacity);
}

std::uint8_t CConvoyTrade::RateTrip(CTownMarkets& fromMarkets, CTownMarkets& toMarkets, SRating* items,
                                    std::int16_t minAmount, bool useCapacity)
{
    // The full capacity rates the trip as if the hold were empty; otherwise only the space left
    // beside the present cargo counts.
    const std::int32_t room = useCapacity ? std::int32_t(m_convoy.Capacity) : CConvoyGoods(m_convoy).GetFreeSpace();
    return RateTrip(fromMarkets, toMarkets, items, minAmount, room, CWelt::GetTravelSpeed(m_convoy.m_handle));
}

// The gains and amounts of a trip's goods, the goods bought, and the best item: the first of
// the highest gain, NO_GOOD when it moves fewer barrels than asked for.
struct CConvoyTrade::STripGains {
    CFixed64 gains[GOOD_SETTLERS];
    std::int16_t amounts[GOOD_SETTLERS];
    std::uint32_t bought = 0;
    std::uint8_t best = CKonvoi::NO_GOOD;

    // The gains array is meaningful only for goods with their bit set in bought. Reading through
    // this method gives zero for the rest.
    CFixed64 Gain(int n) const { return (bought >> n & 1) != 0 ? gains[n] : CFixed64(); }
    // Each item is one that gains nothing, or a good bought with its gain and amount.
    void SetItems(SRating* items) const
    {
        for (std::uint8_t n = 0; n < RATINGS; ++n) {
            items[n].good = n;
            items[n].gain = Gain(n);
            items[n].amount = amounts[n];
        }
    }
};

// Rates each good for the trip and scales its gain by how desirable the destination is. It returns
// false when there is no room, both towns are the same, one cannot be resolved or the destination
// is to be avoided. True does not mean a worthwhile trip: best may still be NO_GOOD.
bool CConvoyTrade::RateGoods(CTownMarkets& fromMarkets, CTownMarkets& toMarkets, std::int32_t room, std::int64_t speed,
                             std::int16_t minAmount, STripGains& trip)
{
    const CStadtHandle from = fromMarkets.GetTown();
    const CStadtHandle to = toMarkets.GetTown();
    const CStadt* dest = MarketsTown(toMarkets);
    if (room < 1 || from == to || dest == nullptr || MarketsTown(fromMarkets) == nullptr)
        return false;
    // Both towns are in use: the time is GetTownTravelTime's.
    const std::int32_t t = std::max(1, CWelt::GetSlotTravelTime(from.GetSlotIndex(), to.GetSlotIndex(), speed) >> 16);
    // The factor starts at 1, or at 0.3 for a town with plague, loses 0.1 for each day beyond the
    // fifth and 0.5 when the nations are at war, and never ends below 0.3. A trip of 8 days to an
    // enemy town gives 1 - 0.3 - 0.5 = 0.2, which is raised to 0.3.
    CFixed64 factor = (dest->GetFlags() & TOWN_PLAGUE) != 0 ? CFixed64::FromRaw(0x4CCCCCCCLL) : CFixed64::FromInt(1);
    const CFixed64 tenth = CFixed64::FromRaw(0x19999999LL);
    if (t >= 6)
        factor = factor - tenth.MulInt(t - 5);
    const std::uint8_t destNation = dest->GetNation();
    // Only nations 0 to 3 are looked up for war; a town or convoy with a higher number skips the
    // deduction.
    if (destNation <= 3 && m_convoy.Nation <= 3) {
        const CNation* own = g_Welt.GetNation(m_convoy.Nation);
        if (own != nullptr && own->IsAtWar(destNation))
            factor = factor - CFixed64::FromRaw(0x80000000LL);
    }
    if (factor < CFixed64::FromRaw(0x4CCCCCCCLL))
        factor = CFixed64::FromRaw(0x4CCCCCCCLL);
    if ((dest->GetFlags() & TOWN_STAY_AWAY) != 0)
        return false;
    trip.bought = CTradePrice::RateTrip(fromMarkets, toMarkets, std::int16_t(std::min(t, 32767)), Sat16(room),
                                        trip.gains, trip.amounts);
    // Most goods are not bought and gain nothing; of those only the first can be the best.
    int best = -1;
    CFixed64 bestGain;
    for (std::uint32_t rest = trip.bought; rest != 0; rest &= rest - 1) {
        const int n = std::countr_zero(rest);
        // The gain per barrel becomes the gain of the whole amount, already scaled, and replaces
        // the entry. Later comparisons are therefore between totals.
        const CFixed64 gain = trip.gains[n].MulInt(trip.amounts[n]) * factor;
        trip.gains[n] = gain;
        // The strict comparison keeps the lower good when two gains are equal, as bits are visited
        // from the lowest up.
        if (best < 0 || bestGain < gain) {
            best = n;
            bestGain = gain;
        }
    }
    // Goods not bought count as a gain of zero. The first of them wins when each bought good loses
    // money, or when the best gain is exactly zero and its number is higher. If goods 2 and 5 gain
    // -3 and -1, good 0 becomes the best.
    if (const std::uint32_t notBought = ~trip.bought & ((std::uint32_t(1) << RATINGS) - 1); notBought != 0) {
        const int first = std::countr_zero(notBought);
        if (best < 0 || bestGain < CFixed64() || (bestGain == CFixed64() && first < best))
            best = first;
    }
    // The minimum is checked for the best item alone. If that item moves too few barrels the
    // result is NO_GOOD, even where another good would have met the minimum.
    trip.best = best < 0 || trip.amounts[best] < minAmount ? CKonvoi::NO_GOOD : std::uint8_t(best);
    return true;
}

// NO_GOOD has two meanings here. For a trip that was not rated the items are empty; when the best
// item moves too few barrels they are still filled in, and callers that ignore the result can buy
// by them.
std::uint8_t CConvoyTrade::RateTrip(CTownMarkets& fromMarkets, CTownMarkets& toMarkets, SRating* items,
                                    std::int16_t minAmount, std::int32_t room, std::int64_t speed)
{
    STripGains trip;
    if (!RateGoods(fromMarkets, toMarkets, room, speed, minAmount, trip)) {
        // A trip not rated leaves every item empty.
        for (int i = 0; i < RATINGS; ++i)
            items[i] = SRating();
        return CKonvoi::NO_GOOD;
    }
    trip.SetItems(items);
    return trip.best;
}

// Like RateTrip, but it reports a trip only when its best item gains strictly more than floor.
// items is written in that case alone, so a search can pass the same scratch array again and
// again.
std::uint8_t CConvoyTrade::RateTripAbove(CTownMarkets& fromMarkets, CTownMarkets& toMarkets, SRating* items,
                                         std::int16_t minAmount, std::int32_t room, std::int64_t speed, CFixed64 floor)
{
    // A trip that buys nothing gains nothing: without goods to spare at the start it is not
    // rated further.
    if (!(floor < CFixed64()) && fromMarkets.GetSpareGoods() == 0)
        return CKonvoi::NO_GOOD;
    STripGains trip;
    if (!RateGoods(fromMarkets, toMarkets, room, speed, minAmount, trip) || trip.best == CKonvoi::NO_GOOD ||
        !(floor < trip.Gain(trip.best)))
        return CKonvoi::NO_GOOD;
    trip.SetItems(items);
    return trip.best;
}

// Buys in the order given until the hold is full, so the list should be sorted first. With
// registerAmounts the barrels actually bought are added to the plan of the stop, which later tells
// how much to sell there and how much to keep for the final destination.
void CConvoyTrade::BuyByItems(const SRating* items, int count, bool registerAmounts)
{
    CConvoyGoods cargo(m_convoy);
    std::int32_t free = cargo.GetFreeSpace();
    for (int i = 0; i < count && i < RATINGS && free > 0; ++i) {
        const std::uint8_t good = items[i].good;
        // An empty entry carries 255, and after sorting nothing useful follows it.
        if (good > 19)
            break;
        // Goods without an amount are passed over, except the convoy's chosen trade good, which is
        // tried even then.
        if (good != m_convoy.TradeGood && items[i].amount < 1)
            continue;
        const std::int16_t bought = cargo.BuyFromTown(good, items[i].amount);
        // The space falls by what was really bought, not by what was asked for, so a short
        // delivery leaves room for the next good.
        free -= bought;
        if (registerAmounts && bought > 0)
            m_convoy.GetTradeDest().SetAmount(good,
                                              Sat16(m_convoy.GetTradeDest().GetAmount(good) + std::int32_t(bought)));
    }
}

// Takes settlers aboard, good 19, by one of two rules. In general the number follows the workers
// the destination lacks; from an ordinary town to a governor's seat it follows the surplus of the
// town of departure.
void CConvoyTrade::BuySettlers(CStadtHandle fromHandle, CStadtHandle toHandle, bool registerAmounts)
{
    CConvoyGoods cargo(m_convoy);
    const CStadt* from = fromHandle.Resolve();
    const CStadt* to = toHandle.Resolve();
    if (from == nullptr || to == nullptr || cargo.GetFreeSpace() < 1)
        return;
    std::int32_t amount = 0;
    if (!to->IsGovernorSeat() || from->IsGovernorSeat()) {
        const std::int32_t need = to->GetMissingWorkers();
        const std::int32_t available = from->GetSettlersAvailable();
        if (need <= 0 || available <= 0)
            return;
        // Draws between 1 and half the need, rounded up: a need of 7 gives 1 to 4. The result is
        // then cut to the settlers available.
        amount = std::int32_t(g_Welt.GetRandom().Next() % std::uint32_t((need + 1) / 2 > 0 ? (need + 1) / 2 : 1)) + 1;
        amount = std::min(amount, available);
    } else {
        const std::int32_t surplus = std::int32_t(BarrelsIn(*from, 19)) - from->GetMissingWorkers();
        if (surplus <= 0)
            return;
        // A seat whose free settlers already make up one percent of its people gets no more: with
        // 2000 inhabitants the limit is 20.
        if (std::int32_t(to->GetSettlersAvailable()) * 100 >= std::int32_t(to->GetPopulation()))
            return;
        // A tenth of the surplus plus 15, so a surplus of 40 asks for 19 and even a surplus of 1
        // asks for 15.
        amount = surplus / 10 + 15;
    }
    if (amount < 1)
        return;
    const std::int16_t bought = cargo.BuyFromTown(19, Sat16(amount));
    if (registerAmounts && bought > 0)
        m_convoy.GetTradeDest().SetAmount(19, Sat16(m_convoy.GetTradeDest().GetAmount(19) + std::int32_t(bought)));
}

// Sells according to the plan. At the stop on the way only the barrels registered for it are
// offered, and the rest stays aboard for the final destination; at the final destination the whole
// cargo goes. In any other town nothing happens.
void CConvoyTrade::AI_SellAll()
{
    CConvoyGoods cargo(m_convoy);
    if (m_convoy.m_tradeDest && m_convoy.m_tradeDest->GetTown() == m_convoy.Town && !m_convoy.Town.IsEmpty()) {
        // The smaller of the planned and the carried amount is sold, as the cargo may have shrunk
        // on the way: 30 planned and 20 aboard means 20 sold.
        for (std::uint8_t g = 0; g < 19; ++g)
            if (const std::int16_t n = std::min<std::int16_t>(m_convoy.m_tradeDest->GetAmount(g), m_convoy.Goods[g]);
                n > 0)
                cargo.SellToTown(g, n);
        if (CConvoyEnlisted::IsEnlisted(m_convoy, m_convoy.Town))
            CConvoyEnlisted::RemoveFromTradeConvoys(m_convoy, m_convoy.Town);
        RecountTransit(m_convoy.Town);
        m_convoy.m_tradeDest->Reset();
        // The town is written back into the emptied plan to show that the convoy lies at its stop.
        // AI_BuyAtStop tests for this and then loads for the final destination instead of choosing
        // a new one.
        m_convoy.m_tradeDest->SetTown(m_convoy.Town);
        return;
    }
    if (m_convoy.TradeDestTown == m_convoy.Town && !m_convoy.Town.IsEmpty()) {
        cargo.SellAllToTown();
        if (CConvoyEnlisted::IsEnlisted(m_convoy, m_convoy.Town))
            CConvoyEnlisted::RemoveFromTradeConvoys(m_convoy, m_convoy.Town);
        m_convoy.Flags &= ~CKonvoi::FLAG_TRANSIT_REGISTERED;
        RecountTransit(m_convoy.Town);
        // During an exchange trip the destination is kept; ExchangeShips clears it together with
        // the flag when the convoy trades in the town.
        if ((m_convoy.Flags & FLAG_EXCHANGE_TRIP) == 0)
            m_convoy.ClearTradeDestTown();
        return;
    }
    // A trader whose plan names another town sells nothing here; it goes on with that plan.
}

void CConvoyTrade::Transport_SellAll()
{
    CStadt* town = m_convoy.Town.Resolve();
    if (town == nullptr || !(m_convoy.Town == m_convoy.TradeDestTown))
        throw NOrvane::CException(0, "CKonvoi::Transport_SellAll - Transport is not in DestTradeTown");
    CConvoyGoods cargo(m_convoy);
    for (std::uint8_t g = 0; g < 19; ++g) {
        // The town is filled up to its limit 3 and no further. With a limit of 80, a stock of 50
        // and 40 barrels aboard, 30 are sold and 10 stay in the hold.
        const std::int32_t shortfall = std::max<std::int32_t>(town->GetLimitBarrels(g, 3) - BarrelsIn(*town, g), 0);
        if (const std::int32_t n = std::min<std::int32_t>(shortfall, m_convoy.Goods[g]); n > 0)
            cargo.SellToTown(g, Sat16(n));
    }
    // Settlers are landed all together or not at all, and only where the town has fewer of them
    // than the convoy carries.
    if (BarrelsIn(*town, 19) < m_convoy.Goods[19])
        cargo.SellToTown(19, m_convoy.Goods[19]);
    if (CConvoyEnlisted::IsEnlisted(m_convoy, m_convoy.Town))
        CConvoyEnlisted::RemoveFromTradeConvoys(m_convoy, m_convoy.Town);
    RecountTransit(m_convoy.Town);
    m_convoy.ClearTradeDestTown();
}

// Picks the next destination and loads for it; false means no town is worth a trip, and the caller
// waits and asks again. A plan already under way is followed without a new search. Otherwise the
// owner's home comes first when the convoy is to go home, and then the town with the highest gain
// for a single good.
bool CConvoyTrade::AI_ChooseDestination()
{
    // The result of the departure is deliberately dropped, here and below: having a plan counts as
    // success. If the voyage did not start, the sailing phase tries again and undoes the plan on
    // failure.
    if (m_convoy.m_tradeDest && m_convoy.m_tradeDest->NamesTown())
        return m_convoy.StarteFahrtZu(m_convoy.m_tradeDest->GetTown()) || true;
    if (m_convoy.TradeDestTown.Resolve() != nullptr && !(m_convoy.TradeDestTown == m_convoy.Town))
        return m_convoy.StarteFahrtZu(m_convoy.TradeDestTown) || true;
    if (m_convoy.Town.Resolve() == nullptr)
        return false;
    m_convoy.TradeGood = TRADEGOOD_NONE;
    // One bank holds the best trip so far while the other takes the next attempt. On a better trip
    // the roles swap, which saves copying the list.
    SRating bank[2][RATINGS];
    int bestBank = -1;
    CStadtHandle best;
    // The search begins at a gain of 1, so a trip must beat that to be taken at all.
    CFixed64 bestGain = CFixed64::FromInt(1);
    const CHaendler* owner = TraderInUse(m_convoy.GetOwnerTrader());
    const CStadtHandle home = owner != nullptr ? owner->GetHomeTown() : CStadtHandle();
    if (m_convoy.GoHome != 0 && home.Resolve() != nullptr && !(home == m_convoy.Town)) {
        // The rating serves only to fill the items. The trip home is made even when nothing can be
        // gained by it.
        AI_CalcSingleExVec(m_convoy.m_handle, m_convoy.Town, home, bank[0], 5, false);
        best = home;
        bestBank = 0;
        m_convoy.TradeGood = TRADEGOOD_HOME;
    } else {
        int scratch = 0;
        // Nothing trades while the towns are rated: the markets of this town serve every trip.
        const bool plain = CStadtLager::TradesAtPlainPrice(m_convoy.GetOwnerTrader());
        CTownMarkets here = ConvoyMarkets(m_convoy.Town, m_convoy, plain);
        const std::int32_t room = CConvoyGoods(m_convoy).GetFreeSpace();
        const std::int64_t speed = CWelt::GetTravelSpeed(m_convoy.m_handle);
        // Only a trip that gains is kept: none from here without goods to spare here.
        for (int pass = here.GetSpareGoods() == 0 ? 1 : 0; pass < 2 && best.IsEmpty(); ++pass) {
            // The first pass rates trips from here to each town. Only if none qualifies does the
            // second pass rate the way back, from there to here, to find a town worth sailing to
            // for its goods.
            for (CStadt* t = g_Towns.GetFirst(); t != nullptr; t = g_Towns.GetNext(t->GetHandle())) {
                if (t->GetHandle() == m_convoy.Town || !TraderCallsAt(*t))
                    continue;
                CTownMarkets there = ConvoyMarkets(t->GetHandle(), t, m_convoy, plain);
                const std::uint8_t r = pass == 0 ? RateTripAbove(here, there, bank[scratch], 5, room, speed, bestGain)
                                                 : RateTripAbove(there, here, bank[scratch], 5, room, speed, bestGain);
                if (r < CKonvoi::NO_GOOD) {
                    // Raising the floor with each find means later towns must do strictly better;
                    // of two equal trips the first in the list stays.
                    bestGain = bank[scratch][r].gain;
                    best = t->GetHandle();
                    bestBank = scratch;
                    scratch = 1 - scratch;
                }
            }
            if (pass == 1 && !best.IsEmpty())
                m_convoy.TradeGood = TRADEGOOD_NO_PROFIT;
        }
        if (best.IsEmpty()) {
            m_convoy.TradeGood = TRADEGOOD_NONE;
            return false;
        }
    }
    m_convoy.TradeDestTown = best;
    // After the second pass the bank describes goods to be bought in the other town, so nothing is
    // loaded here by it.
    if (m_convoy.TradeGood != TRADEGOOD_NO_PROFIT) {
        SRating* items = bank[bestBank];
        SortRatings(items, RATINGS);
        // After sorting, the first item has the highest gain. A trip home keeps its own mark
        // instead.
        if (m_convoy.TradeGood != TRADEGOOD_HOME)
            m_convoy.TradeGood = items[0].good;
        BuyByItems(items, RATINGS, false);
        BuySettlers(m_convoy.Town, m_convoy.TradeDestTown, false);
    }
    return true;
}

// Looks for a stop on the way to the chosen destination that can use the space still free, and
// loads for it. It expects TradeDestTown to be set and its goods to be aboard. The first random
// candidate that passes is taken, not the best one.
bool CConvoyTrade::AI_PlanDetour()
{
    const std::int32_t room = CConvoyGoods(m_convoy).GetFreeSpace();
    // With less than a tenth of the capacity free a stop is not looked for.
    if (room * 10 < std::int32_t(m_convoy.Capacity) || m_convoy.Town.Resolve() == nullptr ||
        m_convoy.TradeDestTown.Resolve() == nullptr)
        return false;
    const std::int32_t direct = CWelt::GetTownTravelTime(m_convoy.Town, m_convoy.TradeDestTown, m_convoy.m_handle);
    // The detour may cost a tenth of the direct time, or one day if that is more: 2 days on a trip
    // of 20, but 1 day on a trip of 4.
    const std::int32_t limit = std::max(direct / 10, 0x10000);
    // Both ends and every town walked are in use: the times are those of GetTownTravelTime.
    const std::int64_t speed = CWelt::GetTravelSpeed(m_convoy.m_handle);
    const std::uint16_t fromSlot = m_convoy.Town.GetSlotIndex(), goalSlot = m_convoy.TradeDestTown.GetSlotIndex();
    std::vector<CStadtHandle> candidates;
    for (CStadt* t = g_Towns.GetFirst(); t != nullptr; t = g_Towns.GetNext(t->GetHandle())) {
        const CStadtHandle h = t->GetHandle();
        if (h == m_convoy.Town || h == m_convoy.TradeDestTown || !TraderCallsAt(*t))
            continue;
        const std::uint16_t via = h.GetSlotIndex();
        const std::int64_t detour = std::int64_t(CWelt::GetSlotTravelTime(fromSlot, via, speed)) +
                                    CWelt::GetSlotTravelTime(via, goalSlot, speed) - direct;
        if (detour < limit)
            candidates.push_back(h);
    }
    SRating items[RATINGS];
    const bool plain = CStadtLager::TradesAtPlainPrice(m_convoy.GetOwnerTrader());
    CTownMarkets here = ConvoyMarkets(m_convoy.Town, m_convoy, plain);
    while (!candidates.empty()) {
        // The loop relies on PickRandom taking its pick out of the list; otherwise it would not
        // end when no candidate passes.
        const CStadtHandle c = PickRandom(candidates);
        CTownMarkets there = ConvoyMarkets(c, m_convoy, plain);
        if (RateTrip(here, there, items, 5, room, speed) < CKonvoi::NO_GOOD) {
            // The old plan is emptied before the buying, because BuyByItems and BuySettlers add to
            // the amounts they find there.
            m_convoy.GetTradeDest().Reset();
            m_convoy.GetTradeDest().SetTown(c);
            SortRatings(items, RATINGS);
            BuyByItems(items, RATINGS, true);
            BuySettlers(m_convoy.Town, c, true);
            return true;
        }
    }
    return false;
}

// At the stop on the way, fills the space freed by the sale with goods for the final destination.
// It works only after AI_SellAll has written this town back into the plan; false tells the caller
// to choose a destination instead.
bool CConvoyTrade::AI_BuyAtStop()
{
    if (!m_convoy.m_tradeDest || m_convoy.Town.Resolve() == nullptr ||
        !(m_convoy.m_tradeDest->GetTown() == m_convoy.Town))
        return false;
    SRating items[RATINGS + 2];
    AI_CalcSingleExVec(m_convoy.m_handle, m_convoy.Town, m_convoy.TradeDestTown, items, 1, false);
    SortRatings(items, RATINGS);
    BuyByItems(items, RATINGS, false);
    BuySettlers(m_convoy.Town, m_convoy.TradeDestTown, false);
    // With the stop gone from the plan, the sailing phase heads for TradeDestTown. The recount
    // follows because the cargo bound for that town has grown.
    m_convoy.m_tradeDest->Reset();
    RecountTransit(m_convoy.TradeDestTown);
    return true;
}

bool CConvoyTrade::AI_TradeInTown()
{
    if (TraderInUse(m_convoy.GetOwnerTrader()) == nullptr)
        return false;
    // Called so that the plan object exists; m_tradeDest is used further down without a test for
    // null.
    m_convoy.GetTradeDest();
    // Ships are exchanged before arming, as crew and guns are worked out from the ships. Both come
    // before the buying, which depends on the free space that remains.
    ExchangeShips();
    ArmUp();
    if (!AI_BuyAtStop()) {
        if (!AI_ChooseDestination())
            return false;
        // A stop is sought only when none is planned, and not for a trip made to fetch goods.
        if (!m_convoy.m_tradeDest->NamesTown() && m_convoy.TradeGood != TRADEGOOD_NO_PROFIT)
            AI_PlanDetour();
    }
    m_convoy.TypeData = std::uint32_t(CConvoyGoods(m_convoy).GetLoadRatio());
    // This comes after the loading, since it judges the fleet by whether any space is left.
    CheckFleetNeeds();
    return true;
}

// Loads a transport in three steps: goods 12 to 15 by the nation's demand, then goods 11 down to 0
// from the town's surplus while space lasts, then more settlers. Only stock above the town's limit
// 0 is taken in the first two.
void CConvoyTrade::TransportBuy()
{
    CStadt* town = m_convoy.Town.Resolve();
    if (town == nullptr)
        return;
    CConvoyGoods cargo(m_convoy);
    const CNation* nation = m_convoy.Nation <= 3 ? g_Welt.GetNation(m_convoy.Nation) : nullptr;
    const CNation* townNation = town->GetNation() <= 3 ? g_Welt.GetNation(town->GetNation()) : nullptr;
    std::int64_t want[4] = {};
    std::int64_t sum = 0;
    const std::int32_t fass = std::max(FASS, 1);
    for (std::uint8_t g = 12; g <= 15; ++g) {
        const std::int32_t above = BarrelsIn(*town, g) - town->GetLimitBarrels(g, 0);
        if (above <= 0 || nation == nullptr)
            continue;
        std::int64_t w = nation->GetDemand(g);
        // The demand is scaled to the town by its population against that of the nation's seat.
        // Without those figures the whole demand is used.
        if (town->GetPopulation() > 0 && townNation != nullptr && townNation->GetSeatPopulation() > 0)
            w = w * town->GetPopulation() / townNation->GetSeatPopulation();
        w = w * town->GetCapitalFactor() * 11 / 2560 / fass;
        // The wish is held between zero and the surplus, so the town is not drawn below its limit.
        want[g - 12] = std::clamp<std::int64_t>(w, 0, above);
        sum += want[g - 12];
    }
    const std::int64_t free = cargo.GetFreeSpace();
    // When the wishes exceed the space, each is cut in proportion: with 100 free, wishes of 150
    // and 50 become 75 and 25. Rounding down keeps the sum within the space.
    if (sum > free)
        for (auto& w : want)
            w = sum > 0 ? w * free / sum : 0;
    for (std::uint8_t g = 12; g <= 15; ++g)
        if (want[g - 12] > 0)
            cargo.BuyFromTown(g, Sat16(want[g - 12]));
    for (int g = 11; g >= 0 && cargo.GetFreeSpace() > 0; --g) {
        const std::int32_t above = BarrelsIn(*town, std::uint8_t(g)) - town->GetLimitBarrels(std::uint8_t(g), 0);
        // Goods the town can produce itself are left out of this step.
        if (above <= 0 || (town->GetProductionMask() & (1u << g)) != 0)
            continue;
        // The nation takes a good home when it does not hold fifteen days of its demand.
        if (townNation != nullptr &&
            std::int64_t(townNation->GetDemand(unsigned(g))) * 15 > townNation->GetStock(unsigned(g)))
            continue;
        cargo.BuyFromTown(std::uint8_t(g), Sat16(std::min<std::int32_t>(above, cargo.GetFreeSpace())));
    }
    // The settlers aboard are doubled if the town has at least three times their number: 20 aboard
    // need 60 in the town and become 40. They are moved directly from its stock, not bought.
    if (m_convoy.Goods[19] > 0 && BarrelsIn(*town, 19) >= 3 * std::int32_t(m_convoy.Goods[19])) {
        const std::int16_t n = m_convoy.Goods[19];
        town->AlterGoodsAmount(19, std::int16_t(-n));
        town->CheckSettlerBalance();
        cargo.AddGoods(19, n);
    }
}

void CConvoyTrade::LoadTreasure()
{
    if (m_convoy.Type != CONVOY_TREASURE)
        return;
    const CHaendler* player = TraderInUse(GetPlayerHandle());
    const std::uint32_t b = 5 + (player != nullptr ? player->GetRank() : 0);
    // The value grows with the player's rank. At rank 3 the base is 8, the roll adds 0 to 5, and
    // the result lies between 20000 and 32500; with no player in use the rank counts as 0.
    const std::uint32_t value = (b + g_Welt.GetRandom().Next() % 6) * 2500;
    if ((m_convoy.Flags & CONVOY_FLAG_TREASURE_NEW) != 0)
        m_convoy.TypeData = value;
    else
        m_convoy.TypeData += value;
}

// Traders and transports are equipped from nothing each time, by the battle ships they have.
// Warships, treasure fleets and buccaneers keep their arms and only have the cannons dealt out
// again. For other types just the derived values are brought up to date.
void CConvoyTrade::ArmUp()
{
    CConvoyGoods cargo(m_convoy);
    if (m_convoy.Type == CONVOY_AI_TRADER || m_convoy.Type == CONVOY_TRANSPORT) {
        // Crew and arms are cleared first, so repeated calls do not pile up and arms for ships
        // that have left are dropped.
        m_convoy.Crew = 0;
        for (std::uint8_t k = 0; k < CKonvoi::ARMS; ++k)
            cargo.RemoveEquipment(k, CConvoyGoods::MAX_ARMS);
        std::int32_t crew = 0, guns = 0;
        for (const CSchiffHandle& h : m_convoy.Ships) {
            const CSchiff* s = h.Resolve();
            if (s == nullptr)
                break;
            if (!s->IsBattleShip())
                continue;
            crew += CBattleConst::Type(s->GetShipType()).crew;
            guns += CBattleConst::Type(s->GetShipType()).guns;
        }
        m_convoy.Crew = std::uint16_t(std::min(crew, std::int32_t(m_convoy.MaxCrew)));
        cargo.AddEquipment(5, Sat16(guns));
        cargo.AddEquipment(0, Sat16(crew));
        // Each gun gets 10 shots of each of the three kinds, or 20 on a transport: 24 guns make
        // 240 or 480 per kind.
        const std::int32_t shot = (m_convoy.Type == CONVOY_TRANSPORT ? 20 : 10) * guns;
        for (std::uint8_t k = 2; k <= 4; ++k)
            cargo.AddEquipment(k, Sat16(shot));
    } else if (m_convoy.Type == CONVOY_MILITARY || m_convoy.Type == CONVOY_TREASURE ||
               m_convoy.Type == CONVOY_BUCCANEER) {
        CConvoyCrew(m_convoy).DealOutCannons(m_convoy.Arms[5]);
    }
    m_convoy.UpdateDerived();
}

// Keeps a record of the last five loadings and asks for a larger fleet once full holds become
// common. It sets FLAG_PLAN_EXCHANGE only; PlanShipExchange acts on it the next time the convoy
// plans in a town.
void CConvoyTrade::CheckFleetNeeds()
{
    if ((m_convoy.Flags & (FLAG_PLAN_EXCHANGE | FLAG_EXCHANGE_TRIP)) != 0)
        return;
    // The low five bits are the record, newest in bit 0; the upper three bits are kept. Shifting
    // binary 10101 drops the oldest entry and gives 01010, and a full hold then makes it 01011.
    m_convoy.TradeHistory = std::uint8_t((m_convoy.TradeHistory & 0xe0) | ((m_convoy.TradeHistory << 1) & 0x1e));
    if (CConvoyGoods(m_convoy).GetFreeSpace() == 0)
        m_convoy.TradeHistory |= 1;
    if (m_convoy.CountTradeHistory() < 2)
        return;
    bool small = false;
    for (const CSchiffHandle& h : m_convoy.Ships)
        if (const CSchiff* s = h.Resolve(); s != nullptr && ShipCapacity(*s) < 100)
            small = true;
    if (m_convoy.ShipCount < 10 || small)
        m_convoy.Flags |= FLAG_PLAN_EXCHANGE;
}

// Turns the wish for an exchange into a trip to the nearest governor's seat with a suitable ship
// for sale. True means the convoy has to sail there; false lets the caller go on with normal
// trading, also when the exchange was made on the spot.
bool CConvoyTrade::PlanShipExchange()
{
    // A convoy with a destination keeps its plan; the flag stays set and is looked at again when
    // the trip is over.
    if (m_convoy.Type != CONVOY_AI_TRADER || m_convoy.TradePhase != 2 || (m_convoy.Flags & FLAG_PLAN_EXCHANGE) == 0 ||
        (m_convoy.Flags & FLAG_EXCHANGE_TRIP) != 0 || m_convoy.TradeDestTown.Resolve() != nullptr)
        return false;
    // The request is used up here even if nothing comes of it, so CheckFleetNeeds has to raise it
    // again.
    m_convoy.Flags &= ~FLAG_PLAN_EXCHANGE;
    bool small = false;
    for (const CSchiffHandle& h : m_convoy.Ships)
        if (const CSchiff* s = h.Resolve(); s != nullptr && ShipCapacity(*s) < 100)
            small = true;
    if (m_convoy.ShipCount >= 10 && !small)
        return false;
    CStadtHandle large, little;
    std::int32_t largeDays = 0, littleDays = 0;
    for (CStadt* t = g_Towns.GetFirst(); t != nullptr; t = g_Towns.GetNext(t->GetHandle())) {
        if (!t->IsGovernorSeat())
            continue;
        bool offersLarge = false, offersLittle = false;
        for (const CObjectHandle h : t->GetPlaceLists().ShipsForSale)
            if (const CSchiff* s = CSchiffHandle(h).Resolve()) {
                if (ShipCapacity(*s) > 100)
                    offersLarge = true;
                else
                    offersLittle = true;
            }
        const std::int32_t days = WholeDays(m_convoy.Town, t->GetHandle(), m_convoy.m_handle);
        // Distance is compared in whole days, and among equal ones the first town in the list is
        // kept.
        if (offersLarge && (large.IsEmpty() || days < largeDays)) {
            large = t->GetHandle();
            largeDays = days;
        }
        if (offersLittle && (little.IsEmpty() || days < littleDays)) {
            little = t->GetHandle();
            littleDays = days;
        }
    }
    m_convoy.Flags |= FLAG_EXCHANGE_TRIP;
    // A convoy with a small ship looks for a large one to replace it. One without prefers a small
    // addition and turns to a large ship only when no small one is on offer. If neither is found,
    // the exchange takes place in this town.
    if (small || little.IsEmpty())
        m_convoy.TradeDestTown = large.IsEmpty() ? m_convoy.Town : large;
    else
        m_convoy.TradeDestTown = little;
    if (!(m_convoy.TradeDestTown == m_convoy.Town))
        return true;
    ExchangeShips();
    return false;
}

void CConvoyTrade::ExchangeShips()
{
    if ((m_convoy.Flags & FLAG_EXCHANGE_TRIP) == 0 || m_convoy.Type != CONVOY_AI_TRADER || m_convoy.TradePhase != 2)
        return;
    CStadt* town = m_convoy.Town.Resolve();
    // The plan and the flag are cleared before anything can fail, so the exchange trip ends here
    // whether or not a ship is found.
    if (m_convoy.m_tradeDest && m_convoy.m_tradeDest->NamesTown())
        m_convoy.m_tradeDest->Reset();
    m_convoy.ClearTradeDestTown();
    m_convoy.Flags &= ~FLAG_EXCHANGE_TRIP;
    if (town == nullptr)
        return;
    CSchiff* smallest = nullptr;
    for (const CSchiffHandle& h : m_convoy.Ships) {
        CSchiff* s = h.Resolve();
        if (s == nullptr)
            break;
        if (smallest == nullptr || ShipCapacity(*s) < ShipCapacity(*smallest))
            smallest = s;
    }
    // Ten ships with none below 100 are a full fleet and stay as they are.
    if (smallest == nullptr || (m_convoy.ShipCount >= 10 && ShipCapacity(*smallest) >= 100))
        return;
    std::vector<CSchiffHandle> listA, listB;
    for (const CObjectHandle h : town->GetPlaceLists().ShipsForSale)
        if (const CSchiff* s = CSchiffHandle(h).Resolve()) {
            if (ShipCapacity(*s) >= 100) {
                // A convoy of one ship accepts only a large ship with more capacity than three
                // times its guns, so that a single heavily armed ship does not leave it without
                // cargo space.
                if (m_convoy.ShipCount != 1 ||
                    ShipCapacity(*s) > 3 * std::int32_t(CBattleConst::Type(s->GetShipType()).guns))
                    listA.push_back(s->GetHandle());
            } else {
                listB.push_back(s->GetHandle());
            }
        }
    const CHaendlerHandle owner = m_convoy.GetOwnerTrader();
    CSchiffHandle fresh;
    if (ShipCapacity(*smallest) < 100) {
        // The small ship leaves only if another remains and the town has no sound ship of its
        // type. Otherwise it stays, and the new ship joins beside it.
        if (m_convoy.ShipCount > 1 && town->GetPlaceLists().FindSoundShip(smallest->GetShipType()).IsEmpty()) {
            // The handle is kept because the ship must still be found after it has left the
            // convoy, to be placed in the town.
            const CSchiffHandle old = smallest->GetHandle();
            m_convoy.RemoveShip(old);
            old.Resolve()->SetTown(m_convoy.Town);
        }
        // With nothing suitable on sale a new ship is created, so the exchange does not depend on
        // the town's offers.
        fresh = !listA.empty() ? PickRandom(listA)
                               : CreateSchiff(m_convoy.Town, owner, PickRandomShipType(m_convoy.Nation, false));
    } else {
        fresh = !listB.empty()   ? PickRandom(listB)
                : !listA.empty() ? PickRandom(listA)
                                 : CreateSchiff(m_convoy.Town, owner, PickRandomShipType(m_convoy.Nation, true));
    }
    if (CSchiff* s = fresh.Resolve()) {
        // The owner is set before the ship joins, so the convoy receives a ship that already
        // belongs to its trader.
        s->SetOwner(owner);
        m_convoy.AddShip(fresh);
    }
    // The record starts empty, so the changed fleet is judged by its own loadings.
    m_convoy.TradeHistory = 0;
}

void CConvoyTrade::GetTransAmounts()
{
    if (!m_convoy.m_tradeDest)
        return;
    // Lowers planned amounts to what is aboard, for cargo lost since the plan was made; a negative
    // stock counts as none. Plans below the cargo are left alone.
    for (std::uint8_t g = 0; g < CKonvoi::GOODS; ++g)
        if (m_convoy.m_tradeDest->GetAmount(g) > m_convoy.Goods[g])
            m_convoy.m_tradeDest->SetAmount(g, std::max<std::int16_t>(m_convoy.Goods[g], 0));
}

// Gives the units of each good the convoy is bringing to a town. The stop gets its planned barrels
// and the final destination the remainder: of 50 barrels with 20 planned, the stop counts 20 and
// the destination 30. The choice does not depend on the good, so false comes on the first pass and
// units is left untouched.
bool CConvoyTrade::GetTransitUnitsFor(CStadtHandle town, std::uint32_t (&units)[CConvoy::GOODS])
{
    const std::int64_t fass = std::max(FASS, 1);
    if (m_convoy.Type == CONVOY_AI_TRADER)
        GetTransAmounts();
    const bool stop = m_convoy.m_tradeDest && m_convoy.m_tradeDest->NamesTown();
    for (std::uint8_t g = 0; g < CKonvoi::GOODS; ++g) {
        const std::int64_t carried = std::max<std::int16_t>(m_convoy.Goods[g], 0);
        std::int64_t barrels;
        // The stop is tested first; a town that is both stop and destination therefore counts only
        // the planned barrels.
        if (stop && m_convoy.m_tradeDest->GetTown() == town)
            barrels = std::min<std::int64_t>(carried, std::max<std::int16_t>(m_convoy.m_tradeDest->GetAmount(g), 0));
        else if (m_convoy.TradeDestTown == town || m_convoy.GetDestTown() == town)
            barrels =
                carried -
                (stop ? std::min<std::int64_t>(carried, std::max<std::int16_t>(m_convoy.m_tradeDest->GetAmount(g), 0))
                      : 0);
        else
            return false;
        // Barrels are turned into units in 64 bits and capped, so a large product does not wrap in
        // the 32-bit result.
        units[g] = std::uint32_t(std::min<std::int64_t>(barrels * fass, 0xffffffffLL));
    }
    return true;
}
