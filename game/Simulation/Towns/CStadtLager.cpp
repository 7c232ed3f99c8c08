/*
 * Keeps a town's stock, needs and mood, and the conditions that change them. The daily step takes
 * the people's consumption from the stock, derives four stock limits per good from consumption,
 * office production and capital demand, and turns the supply into quality of life, which in turn
 * sets the wealth level. Events such as plague, rats, gold or a strike set flags that later steps
 * read, and mostly schedule a town event. Changes a viewer may care about go out through
 * TownChangedSignal. Population and the production mask must be set before the start stock is
 * worked out.
 */
#include "Simulation/Towns/CStadtLager.h"

#include "Simulation/CHaendler.h"
#include "Simulation/CNation.h"
#include "Simulation/CRandom.h"
#include "Simulation/CWelt.h"
#include "Simulation/Convoys/CCaptain.h"
#include "Simulation/Convoys/CKonvoi.h"
#include "Simulation/Events/CEventBase.h"
#include "Simulation/Events/CEventTownState.h"
#include "Simulation/Events/Letters/CChronicleEpidemic.h"
#include "Simulation/Events/Letters/CChronicleGoldrush.h"
#include "Simulation/Events/Letters/CChronicleRats.h"
#include "Simulation/Events/Letters/CChronicleStarvation.h"
#include "Simulation/Events/Letters/CLetterRats.h"
#include "Simulation/Events/Messages/CMessageSystem.h"
#include "Simulation/IGameClock.h"
#include "Simulation/Kontor/CKontor.h"
#include "Simulation/Templates/SaveFields.h"
#include "Simulation/Towns/BuildingGoods.h"
#include "Simulation/Towns/CGewerbe.h"
#include "Simulation/Towns/ProductionData.h"

#include <algorithm>

#include "OrvaneException.h"

sigc::signal<void(CStadtHandle)> TownChangedSignal;
sigc::signal<void(CStadtHandle)> PlayerTownSignal;
sigc::signal<void(CStadtHandle)> TownAddedSignal;

namespace {
// Four days as a 32.32 fixed-point number, the unit DaysOfStock answers in.
constexpr int64_t kFour32 = int64_t(4) << 32;
}  // namespace

CStadtLager::CStadtLager()
{
    // Limits of one to four barrels keep the bands of GetSupplyLevel rising until UpdateThresholds
    // has run.
    for (unsigned g = 0; g < kGoods; ++g) {
        for (unsigned i = 0; i < 4; ++i)
            m_thresholds[g][i] = FASS * static_cast<int32_t>(i + 1);
    }
}

CStadtLager::~CStadtLager()
{
    m_incomingConvoys.Destroy();
}

void CStadtLager::InitRegion(uint32_t region, uint32_t miniRegion, uint16_t productionMask)
{
    // Region 4 marks a town whose region is not set yet; a second call would silently change its
    // production mask.
    if (m_region != 4)
        throw NOrvane::CException(0, "CStadtLager: InitRegion called twice");
    m_region = region;
    m_miniRegion = miniRegion;
    m_productionMask = productionMask;
}

// Needs the flags, the population and the production mask. The 1000 barrels are only a filler
// while consumption and limits are worked out; afterwards each good from 0 to 18 is cut to its
// first limit, or to its second if the town can produce it.
void CStadtLager::SetUpStartStock()
{
    for (uint8_t g = 0; g < kGoods; ++g) {
        m_goods.SetBarrels(g, 1000);
        m_goods.SetDailyRawMaterials(g, 0);
        m_goods.SetDailyProduction(g, 0);
    }
    m_goods.SetBarrels(19, (m_flags & TOWN_PLAYER_TOWN) != 0 ? 0 : 5);
    for (uint8_t k = 0; k < WEAPAMMO_COUNT; ++k)
        m_goods.SetWeapAmmo(k, 0);
    // UpdateThresholds reads the consumption that ConsumeDaily stores, so this order matters.
    ConsumeDaily();
    UpdateThresholds();
    for (uint8_t g = 0; g < 19; ++g) {
        const int32_t t = m_thresholds[g][(m_productionMask & (1u << g)) != 0 ? 1 : 0] / FASS;
        m_goods.SetBarrels(g, static_cast<int16_t>(t > 32767 ? 32767 : (t < 0 ? 0 : t)));
    }
}

// Returns the amount the store reports as moved, which the caller should use instead of the amount
// asked for. The watched good is looked at again, since this change may have ended its shortage.
int16_t CStadtLager::AlterGoodsAmount(uint8_t good, int16_t barrels)
{
    const int16_t moved = m_goods.AlterBarrels(good, barrels);
    UpdateWatchedGood(good);
    return moved;
}

int32_t CStadtLager::GetDailyConsumption(uint8_t good) const
{
    return good < 19 ? ConsumptionAtRate(good, NProduction::Tables().consumptionRate[good]) : 0;
}

int32_t CStadtLager::ConsumptionAtRate(uint8_t good, int32_t rate) const
{
    if (good >= 19 || rate == 0)
        return 0;
    // The rate is units per person and day in 16.16, and the sum is rounded up except for a
    // remainder below 9/65536. With 1000 people and a rate of 6554 the exact figure is just over
    // 100 and the result is 101.
    int64_t c = (static_cast<int64_t>(m_population) * rate + 65527) >> 16;
    const auto doubled = [&](uint32_t mask) {
        if ((m_flags & mask) != 0)
            c *= 2;
    };
    switch (good) {
    case 0:
    case 1:
    case 4:
    case 8:
        doubled(TOWN_RATS);
        break;
    case 2:
        // The two conditions multiply: with both set, good 2 is used four times as fast.
        doubled(TOWN_PLAGUE);
        doubled(TOWN_DOUBLE_NEED_2_3);
        break;
    case 3:
        doubled(TOWN_DOUBLE_NEED_2_3);
        break;
    case 9:
        doubled(TOWN_PLAGUE);
        break;
    case 16:
    case 17:
    case 18:
        doubled(TOWN_GOLD);
        break;
    default:
        break;
    }
    return static_cast<int32_t>(c > INT32_MAX ? INT32_MAX : c);
}

void CStadtLager::ConsumeDaily()
{
    const auto& rates = NProduction::Tables().consumptionRate;
    for (uint8_t g = 0; g < kGoods; ++g) {
        const int32_t c = ConsumptionAtRate(g, rates[g]);
        m_dailyConsumption[g] = c;
        m_goods.AlterUnits(g, -c);
    }
    // This flag is only raised here; a later fall of the population leaves it set.
    if (m_population > 6000)
        m_flags |= TOWN_WAS_ABOVE_6000;
}

// Consumption comes first, because both the limits and the quality of life work from the figures
// it stores.
void CStadtLager::DailyStockStep()
{
    ConsumeDaily();
    UpdateThresholds();
    // Neither the people nor the conditions that double a need change in between: the day's
    // consumption just taken is what the quality of life weighs.
    UpdateQualityOfLife(m_dailyConsumption);
}

int32_t CStadtLager::GetLimitBarrels(uint8_t good, uint8_t index) const
{
    if (good >= kGoods || index > 3)
        return 0;
    return m_thresholds[good][index] / FASS;
}

// Places the stock on a scale with 256 steps to each band between limits, so 256 is the first
// limit and 1024 the fourth. With limits 100, 300, 400 and 500, a stock of 200 is halfway through
// the second band: 128 + 256 = 384. Above the fourth limit the scale goes on rising, and a good
// outside the range counts as plentiful.
int32_t CStadtLager::GetSupplyLevel(uint8_t good) const
{
    if (good >= kGoods)
        return 1000000;
    const int64_t s = m_goods.GetUnits(good);
    const int32_t* t = m_thresholds[good];
    // Each band is guarded against equal thresholds read from a file.
    const auto band = [](int64_t v, int64_t lo, int64_t hi) { return hi > lo ? (v - lo) * 256 / (hi - lo) : 0; };
    int64_t level;
    if (s < t[0])
        level = t[0] > 0 ? s * 256 / t[0] : 0;
    else if (s < t[1])
        level = band(s, t[0], t[1]) + 256;
    else if (s < t[2])
        level = band(s, t[1], t[2]) + 512;
    else if (s < t[3])
        level = band(s, t[2], t[3]) + 768;
    else
        level = (t[3] > 0 ? (s - t[3]) * 256 / t[3] : 0) + 1024;
    return static_cast<int32_t>(level > INT32_MAX ? INT32_MAX : level);
}

bool CStadtLager::IsShort(uint8_t good) const
{
    if (good > 18)
        return false;
    // Short means below three quarters of the second limit, multiplied out in 64 bits to avoid
    // rounding: with a limit of 400, 299 is short and 300 is not.
    return static_cast<int64_t>(m_goods.GetUnits(good)) * 4 < static_cast<int64_t>(m_thresholds[good][1]) * 3;
}

// Days the stock lasts, in 32.32: 500 units at 200 a day give 2.5. Without stock the result is
// minus the daily need, so empty goods rank before stocked ones and the most needed of them comes
// first. A stocked good that nobody uses lasts for ever.
int64_t CStadtLager::DaysOfStock(uint8_t good, int64_t perDay) const
{
    const int64_t s = m_goods.GetUnits(good);
    if (s >= 1)
        return perDay > 0 ? (s << 32) / perDay : INT64_MAX;
    // Two 31-bit figures: their sum times 2^32 must not leave 64 bits.
    const int64_t need = static_cast<int64_t>(m_goods.GetDailyRawMaterials(good)) + m_dailyConsumption[good];
    return need >= (int64_t(1) << 31) ? INT64_MIN : -need * (int64_t(1) << 32);
}

// Only a governor's seat in nation 0-3 has this demand, and only for goods 12-18. The nation's
// demand is shared out by population among its seats, then scaled by the 8.8 capital factor. A
// demand of 1000 for 2000 of 8000 people is 250; a factor of 512 makes it 500.
int32_t CStadtLager::GetCapitalDemand(uint8_t good) const
{
    if (good < 12 || good > 18)
        return 0;
    if (!IsGovernorSeat() || m_nation > 3)
        return 0;
    const CNation* nation = g_Welt.GetNation(m_nation);
    if (nation == nullptr || nation->GetSeatPopulation() == 0)
        return 0;
    int64_t v = static_cast<int64_t>(nation->GetDemand(good)) * m_population / nation->GetSeatPopulation();
    v = v * m_capitalFactor / 256;
    if (good >= 16) {
        constexpr int64_t kNinetenths = static_cast<int64_t>(0.9 * 4294967296.0);
        // The 128-bit product keeps a large demand from overflowing. The factor for nine tenths is
        // itself cut down, so 500 becomes 449, not 450.
        v = static_cast<int64_t>((static_cast<__int128>(v) * kNinetenths) >> 32);
    }
    return static_cast<int32_t>(v > INT32_MAX ? INT32_MAX : (v < INT32_MIN ? INT32_MIN : v));
}

// Recomputes the limits, the ten-day needs, the watched good and the capital factor. It relies on
// m_dailyConsumption being up to date. The needs are cleared first because CollectOfficeProduction
// adds to them.
void CStadtLager::UpdateThresholds()
{
    int64_t produced[kGoods] = {};
    for (auto& need : m_tenDayNeed)
        need = 0;
    CollectOfficeProduction(produced);

    int64_t capitalSum = 0;
    int64_t best = kFour32;
    // 20 means that no good runs out within four days.
    uint8_t watched = 20;
    for (uint8_t g = 0; g < 19; ++g) {
        // Until here m_tenDayNeed holds one day's raw materials from the offices; from here on it
        // holds ten days of raw materials and consumption together.
        int64_t a = (static_cast<int64_t>(m_tenDayNeed[g]) + m_dailyConsumption[g]) * 10;
        m_tenDayNeed[g] = static_cast<int32_t>(a > INT32_MAX ? INT32_MAX : a);
        // A good nobody needs is still treated as needing one barrel in ten days, so its limits do
        // not collapse.
        if (a == 0)
            a = FASS;
        int64_t b = NProduction::GetBaseStock(g);
        // A harbour tower waiting for its wood and bricks raises their stock wanted once.
        if ((m_flags & TOWN_EXTRA_BUILDING_STOCK) != 0 && (g == 2 || g == 3)) {
            const NBuildings::SBuildingGoods& goods = NBuildings::Table();
            // Wood is good 2 and bricks good 3, so the flag may fall only after the bricks, when
            // both have had their extra.
            b += int64_t(g == 2 ? goods.wood[NBuildings::TYPE_TOWER] : goods.bricks[NBuildings::TYPE_TOWER]) * FASS;
            if (g == 3)
                m_flags &= ~TOWN_EXTRA_BUILDING_STOCK;
        }
        int64_t c = 0, e = 0;
        if (g >= 12 && g <= 15) {
            c = GetCapitalDemand(g);
            capitalSum += c;
        } else if (g >= 16) {
            e = GetCapitalDemand(g);
        }
        const int64_t d = produced[g] * 10;
        const int64_t m = produced[g] > 0 ? std::min(a, d) : 0;
        // Doubled after m_tenDayNeed was stored: starvation raises the limits and the watch on
        // food, not the recorded need.
        if ((m_flags & TOWN_STARVATION) != 0 && (g == 0 || g == 1 || g == 4 || g == 8))
            a *= 2;
        const int64_t days = DaysOfStock(g, a / 10);
        if (days < best) {
            best = days;
            watched = g;
        }
        const auto clamp = [](int64_t v) {
            return static_cast<int32_t>(v > INT32_MAX ? INT32_MAX : (v < INT32_MIN ? INT32_MIN : v));
        };
        // Own production lowers the second limit by at most ten days' need and raises the upper
        // two. With need 1000, base stock 200, production 600 and no capital demand the limits are
        // 1200, 2600, 4800 and 5800.
        m_thresholds[g][0] = clamp(a + b);
        m_thresholds[g][1] = clamp(3 * a + c + b - m);
        m_thresholds[g][2] = clamp(d + 4 * a + c + b);
        m_thresholds[g][3] = clamp(d + 5 * a + e + c + b);
    }
    SetWatchedGood(watched);
    if (capitalSum / FASS > 0) {
        // The factor is kept between 768 and 2560, three to ten times in 8.8, and takes effect at
        // the next call because this one has already used the old value. A demand of 2000 barrels
        // gives 1408, 1000 gives 2816 and is cut to 2560. Below one barrel the old factor stays.
        int64_t f = 2816000 / (capitalSum / FASS);
        m_capitalFactor = static_cast<uint32_t>(f < 768 ? 768 : (f > 2560 ? 2560 : f));
    }
}

// Adds up the daily output by good and puts the daily raw materials into m_tenDayNeed, which
// UpdateThresholds has cleared and later turns into ten-day figures. The guard ends the walk if
// the chain of offices should loop.
void CStadtLager::CollectOfficeProduction(int64_t (&produced)[kGoods])
{
    // Computer traders' offices count at their planned capacity, the player's at its workers.
    int guard = 0;
    for (const CKontor* office = g_Kontors.Get(m_firstOffice); office != nullptr && guard < 0x10000;
         office = g_Kontors.Get(office->GetNextKontorInTown()), ++guard) {
        const CHaendler* owner = g_Traders.Get(office->GetOwner());
        const bool planned = owner == nullptr || !owner->IsPlayer();
        for (const CGewerbe* node = office->GetEnterprises().GetFirst(); node != nullptr; node = node->GetNext()) {
            // Preset to no good, so an enterprise that names no raw material adds nothing to the
            // needs.
            uint8_t raw = NProduction::kNoGood;
            int32_t rawUnits = 0;
            const int32_t amount = node->GetDailyAmount(raw, rawUnits, planned, true, false);
            if (node->GetKind() < kGoods)
                produced[node->GetKind()] += amount;
            if (raw < kGoods) {
                const int64_t need = static_cast<int64_t>(m_tenDayNeed[raw]) + rawUnits;
                m_tenDayNeed[raw] = static_cast<int32_t>(need > INT32_MAX ? INT32_MAX : need);
            }
        }
    }
}

// Picks another good to watch only when the watched one itself has changed and now lasts for more
// than about four days. With a ten-day need of 1000, a stock of 400 keeps the watch and 404 starts
// the search.
void CStadtLager::UpdateWatchedGood(uint8_t changed)
{
    if (changed != m_watchedGood || changed >= kGoods)
        return;
    if (static_cast<int64_t>(m_goods.GetUnits(changed)) / 4 <= m_tenDayNeed[changed] / 10)
        return;
    // The search divides by the ten-day need, so 0.35 means three and a half days. Ending the
    // watch at four days and starting it below 3.5 keeps it from flickering.
    constexpr int64_t kLimit = static_cast<int64_t>(0.35 * 4294967296.0);
    int64_t best = kLimit;
    uint8_t found = 255;
    for (uint8_t g = 0; g < 19; ++g) {
        if (m_tenDayNeed[g] <= 0)
            continue;
        const int64_t days = DaysOfStock(g, m_tenDayNeed[g]);
        if (days < best) {
            best = days;
            found = g;
        }
    }
    SetWatchedGood(found);
}

// The share runs from 40% at factor 0 to 60% at 255: 510/1275 and 765/1275. With 1000 unemployed
// and factor 128 it is 500.
uint16_t CStadtLager::GetShareOfPopulation() const
{
    return static_cast<uint16_t>(static_cast<uint32_t>(m_unemployed) * (m_shareFactor + 510u) / 1275u);
}

// Taken as the remainder, so the two groups add up to the unemployed despite rounding.
uint16_t CStadtLager::GetRestOfPopulation() const
{
    return static_cast<uint16_t>(m_unemployed - GetShareOfPopulation());
}

void CStadtLager::SetShareFactor(uint32_t a, uint32_t b)
{
    uint8_t f;
    if (2 * static_cast<uint64_t>(a) > 3 * static_cast<uint64_t>(b))
        f = 128;
    else if (3 * static_cast<uint64_t>(a) < 2 * static_cast<uint64_t>(b))
        f = 0;
    else if (static_cast<uint64_t>(a) + b < 5)
        f = 64;
    else
        f = static_cast<uint8_t>((static_cast<uint64_t>(b) * 128) / ((static_cast<uint64_t>(a) + b) / 5));
    m_shareFactor = static_cast<uint8_t>(f + g_Welt.GetRandom().Next() % 128);
}

// At most the unemployed leave. Population and unemployed fall together, so the number of people
// at work stays the same.
void CStadtLager::RemoveUnemployed(uint16_t n)
{
    if (n > m_unemployed)
        n = m_unemployed;
    m_population = static_cast<uint16_t>(m_population > n ? m_population - n : 0);
    m_unemployed = static_cast<uint16_t>(m_unemployed - n);
}

void CStadtLager::SetPopulationFromHousing()
{
    // More free places than capacity gives an empty town instead of a wrapped 16-bit number.
    m_population = static_cast<uint16_t>(m_housingCapacity > m_freeHousing ? m_housingCapacity - m_freeHousing : 0);
}

void CStadtLager::AddOpenJobs(uint16_t n)
{
    const uint32_t jobs = static_cast<uint32_t>(m_openJobs) + n;
    m_openJobs = static_cast<uint16_t>(jobs > 0xffff ? 0xffff : jobs);
}

// Takes the whole points of m_ALQ and the population to a level from 0 to 7. The upper levels need
// both: 85 points give 6 with 5000 people, 5 with 3000 and 4 with 1500.
void CStadtLager::UpdateWealth(uint16_t population)
{
    const int q = (m_ALQ >> 8) & 0xff;
    constexpr uint32_t kRecoveries = TOWN_RECOVERY | TOWN_PLAGUE_RECOVERY;
    if (q <= 40) {
        m_wealth = q <= 20 ? 0 : 1;
        m_flags &= ~kRecoveries;
    } else if (q <= 60) {
        // A town recovering from a battle or plague ranks one level higher in this band.
        m_wealth = (m_flags & kRecoveries) != 0 ? 3 : 2;
    } else if (q <= 70) {
        m_wealth = 4;
        m_flags &= ~kRecoveries;
    } else {
        if (q > 90 && population >= 6000)
            m_wealth = 7;
        else if (q > 80 && population >= 4000)
            m_wealth = 6;
        else if (population >= 2000)
            m_wealth = 5;
        else
            m_wealth = 4;
        m_flags &= ~TOWN_RECOVERY;
    }
}

namespace {
int16_t AddToQuality(int16_t value, int32_t delta)
{
    const int32_t v = value + delta;
    return static_cast<int16_t>(v < 0 ? 0 : (v > INT16_MAX ? INT16_MAX : v));
}
}  // namespace

// Wealth is derived from the quality, so both change in the same call.
void CStadtLager::AlterALQ(int32_t delta)
{
    m_ALQ = AddToQuality(m_ALQ, delta);
    UpdateWealth(m_population);
}

// The date is stored for any kind; only kinds 0-2 bring points, 3, 6 or 10. The wealth level
// follows at the next UpdateWealth.
void CStadtLager::AddCelebration(uint8_t kind)
{
    m_celebrationDate = g_Welt.GetTime();
    static constexpr int32_t kGain[3] = {3 * 256, 6 * 256, 10 * 256};
    if (kind < 3)
        m_ALQ = AddToQuality(m_ALQ, kGain[kind]);
}

// Listeners hear of a town the player has not discovered only when always is set.
void CStadtLager::Notify(bool always)
{
    if (always || (m_flags & TOWN_KNOWN) != 0)
        TownChangedSignal.emit(GetHandle());
}

void CStadtLager::SetWarningFlags(uint32_t mask)
{
    // Nothing is sent when every bit asked for is already set; ClearWarningFlags likewise stays
    // silent when none of them is.
    if ((m_warnings & mask) == mask)
        return;
    m_warnings |= mask;
    Notify(false);
}

void CStadtLager::ClearWarningFlags(uint32_t mask)
{
    if ((m_warnings & mask) == 0)
        return;
    m_warnings &= ~mask;
    Notify(false);
}

void CStadtLager::SetWatchedGood(uint8_t good)
{
    if (good == m_watchedGood)
        return;
    m_watchedGood = good;
    Notify(false);
}

void CStadtLager::Discover()
{
    m_flags |= TOWN_KNOWN;
    Notify(true);
}

// The plain store holds no buildings, so this and the next three methods only refuse;
// CStadtGebaeude overrides them.
int32_t CStadtLager::GetHousePurchasePrice(uint8_t) const
{
    return 0;
}

int32_t CStadtLager::GetHouseSalePrice(uint8_t) const
{
    return 0;
}

bool CStadtLager::BuyHouse(CGebaeudeHandle, int32_t)
{
    return false;
}

bool CStadtLager::SellHouse(CGebaeudeHandle, int32_t)
{
    return false;
}

void CStadtLager::MakePlayerTown()
{
    m_flags |= TOWN_PLAYER_TOWN | TOWN_KNOWN;
    PlayerTownSignal.emit(GetHandle());
}

// A new storm during an old one restarts the six days without a second signal. The days are set
// before the signal, so listeners already see the storm.
void CStadtLager::HitByStorm()
{
    const bool notify = m_stormDays == 0 && (m_flags & TOWN_KNOWN) != 0;
    m_stormDays = 6;
    if (notify)
        Notify(true);
}

void CStadtLager::StormDayPassed()
{
    if (m_stormDays == 0)
        return;
    --m_stormDays;
    if (m_stormDays == 0)
        Notify(false);
}

void CStadtLager::SetStarvation(bool on)
{
    if (((m_flags & TOWN_STARVATION) != 0) == on)
        return;
    if (on)
        m_flags |= TOWN_STARVATION;
    else
        m_flags &= ~TOWN_STARVATION;
    Notify(true);
}

void CStadtLager::SetAttackedFromSea()
{
    m_flags |= TOWN_ATTACKED_FROM_SEA;
    Notify(true);
}

void CStadtLager::SetAttackedFromLand()
{
    m_flags |= TOWN_ATTACKED_FROM_LAND;
    Notify(true);
}

void CStadtLager::NotifyChanged()
{
    Notify(true);
}

// Works in two steps: the first call marks the school as placed and stores the date, whatever
// finished says; only a later call can mark it finished. MarkHospital follows the same pattern.
void CStadtLager::MarkSchool(bool finished)
{
    if ((m_flags & TOWN_SCHOOL_PLACED) != 0) {
        if (finished)
            m_flags |= TOWN_SCHOOL_FINISHED;
    } else {
        m_flags |= TOWN_SCHOOL_PLACED;
        m_schoolDate = g_Welt.GetTime();
    }
}

void CStadtLager::MarkHospital(bool finished)
{
    if ((m_flags & TOWN_HOSPITAL_PLACED) != 0) {
        if (finished)
            m_flags |= TOWN_HOSPITAL_FINISHED;
    } else {
        m_flags |= TOWN_HOSPITAL_PLACED;
        m_hospitalDate = g_Welt.GetTime();
    }
}

void CStadtLager::SetStayAway()
{
    m_flags |= TOWN_STAY_AWAY;
}

bool CStadtLager::IsProtectionOver() const
{
    return m_protectedUntil < g_Welt.GetTime();
}

namespace {

// The trader who trades at a price of his own: the player in use; null for every other.
const CHaendler* OwnPriceTrader(CHaendlerHandle trader)
{
    const CHaendler* t = trader.Resolve();
    return t != nullptr && t->IsInUse() && t->IsPlayer() ? t : nullptr;
}

}  // namespace

bool CStadtLager::TradesAtPlainPrice(CHaendlerHandle trader)
{
    return OwnPriceTrader(trader) == nullptr;
}

// A 16.16 factor on the price, 65536 being the plain price. A captain with Barter 8 on an
// automatic route takes off 5242, giving 60294 without a surcharge, about 0.92. Such a route
// without a captain gets no discount.
int32_t CStadtLager::GetTraderPriceFactor(CHaendlerHandle trader, CConvoyHandle convoy) const
{
    constexpr int32_t kOne = 65536;
    const CHaendler* t = OwnPriceTrader(trader);
    if (t == nullptr)
        return kOne;
    // Another owner's convoy trades at the plain price; a convoy on an active automatic route
    // trades with its captain's barter skill in hundredths instead of the trader's discount.
    const CKonvoi* k = g_Convoys.Get(convoy);
    if (k != nullptr && !(k->GetOwnerTrader() == trader))
        return kOne;
    int32_t bonus = t->GetTradingTalent() != 0 ? 0 : kOne * 5 / 100;
    if (k != nullptr && k->HasActiveAutoTrade()) {
        const CCaptain* captain = k->GetCaptain();
        bonus = captain != nullptr ? kOne * int32_t(captain->Barter) / 100 : 0;
    }
    const int32_t surcharge = m_nation <= 3 ? t->GetPriceSurcharge(m_nation) : 0;
    return kOne + surcharge - bonus;
}

// Rebuilds the amounts on their way to this town from nothing, so it can be called at any time
// without counting a convoy twice.
void CStadtLager::UpdateTransAmounts()
{
    for (auto& units : m_inTransit)
        units = 0;
    const CStadtHandle own = GetHandle();
    // The convoys are counted in the list's order in batches: a batch's convoys and their trade
    // plans are fetched from memory together before the first is counted, as each lies apart.
    constexpr std::size_t BATCH = 16;
    CKonvoi* batch[BATCH];
    for (auto it = m_incomingConvoys.begin(); it != m_incomingConvoys.end();) {
        std::size_t n = 0;
        // A handle that no longer resolves takes no place in the batch.
        for (; it != m_incomingConvoys.end() && n < BATCH; ++it)
            if (CKonvoi* convoy = g_Convoys.Get(CConvoyHandle(*it)); convoy != nullptr) {
                __builtin_prefetch(&convoy->Type);
                __builtin_prefetch(&convoy->Goods[0]);
                __builtin_prefetch(&convoy->TradeDestTown);
                batch[n++] = convoy;
            }
        for (std::size_t i = 0; i < n; ++i)
            if (const CTradeDest* plan = batch[i]->FindTradeDest(); plan != nullptr)
                __builtin_prefetch(plan);
        for (std::size_t i = 0; i < n; ++i) {
            CKonvoi* convoy = batch[i];
            // A convoy that changed its kind or its plan while it was listed brings nothing here:
            // the list is corrected when it leaves, so the count goes on without it.
            if (convoy->Type != CONVOY_AI_TRADER && convoy->Type != CONVOY_TRANSPORT)
                continue;
            uint32_t units[kGoods] = {};
            if (!convoy->GetTransitUnitsFor(own, units))
                continue;
            // Sums stop at the 32-bit maximum instead of wrapping to a small amount.
            for (uint8_t g = 0; g < kGoods; ++g)
                m_inTransit[g] =
                    static_cast<uint32_t>(std::min<uint64_t>(uint64_t(m_inTransit[g]) + units[g], UINT32_MAX));
        }
    }
}

// With mark, a town without a nation becomes kPlayerNation and keeps a nation 0-3 as its origin; a
// town that has one stays as it is. Otherwise the town moves into the given nation.
void CStadtLager::AddToNation(uint8_t nation, bool mark)
{
    if (mark) {
        if (m_nation > 3) {
            m_originNation = nation > 3 ? static_cast<uint8_t>(nation & 3) : nation;
            m_nation = kPlayerNation;
        }
        return;
    }
    if (nation == m_nation)
        return;
    CNation* target = nation <= 3 ? g_Welt.GetNation(nation) : nullptr;
    if (target == nullptr) {
        // An unknown nation is an error only for a town that would be left without one; a town
        // with a nation simply keeps it.
        if (m_nation > 3)
            throw NOrvane::CException(0, "CStadtLager::AddToNation - invalid nation id");
        return;
    }
    const uint8_t old = m_nation;
    // The town belongs to no nation while it leaves one list and joins the other; the new nation
    // is entered once both lists are right.
    m_nation = kNoNation;
    if (old <= 3) {
        if (CNation* former = g_Welt.GetNation(old))
            former->GetTowns().Remove(GetHandle());
    }
    target->AddTown(GetHandle());
    m_nation = m_originNation = nation;
}

// One routine serves saving and loading, so the order of the lines is the save format: moving or
// inserting one breaks existing saves. Fields added later go through Since, which ties them to a
// save version.
template <class V>
void CStadtLager::Fields(V& v)
{
    v.Block(m_goods);
    v.U32(m_schoolDate);
    v.U32(m_hospitalDate);
    v.U32(m_celebrationDate);
    v.U32(m_flags);
    v.U32(m_warnings);
    v.S16(m_ALQ);
    v.S16(m_ELQ);
    v.U8(m_starvationCounter);
    v.U8(m_wealth);
    v.U8(m_watchedGood);
    v.U8(m_alertState);
    v.Since(1071).U32(m_protectedUntil);
    v.Since(1077).U8(m_stormDays);
    v.Handle(m_firstOffice);
    v.U16(m_productionMask);
    v.U8(m_nation);
    v.U8(m_originNation);
    v.U32(m_region);
    v.U32(m_miniRegion);
    v.U16(m_unemployed);
    v.U8(m_shareFactor);
    v.U16(m_population);
    v.U16(m_openJobs);
    v.U16(m_housingCapacity);
    v.U16(m_freeHousing);
    v.S32(m_thresholds);
    for (uint32_t& units : m_inTransit) {
        // Only 16 bits are stored, so 70000 units come back as 65535 until UpdateTransAmounts
        // counts again.
        std::uint16_t stored = static_cast<std::uint16_t>(units > 0xffff ? 0xffff : units);
        v.U16(stored);
        if constexpr (V::IS_READER)
            units = stored;
    }
    v.S32(m_dailyConsumption);
    v.U8(m_spareByte);
    v.U32(m_capitalFactor);
    v.Object(m_incomingConvoys);
    v.S32(m_tenDayNeed);
    v.U32(m_settlerGrowth);
    if constexpr (V::IS_READER)
        CheckLoaded();
}

template void CStadtLager::Fields(CFieldWriter&);
template void CStadtLager::Fields(CFieldReader&);

void CStadtLager::MemoryWrite(CMemStream& s) const
{
    WriteFields(s, *this);
}

void CStadtLager::MemoryRead(CMemStream& s, uint32_t version)
{
    ReadFields(s, version, *this);
}

// kPlayerNation is accepted for the nation but not for the origin, because AddToNation always
// leaves a nation 0-3 there when it marks a town.
void CStadtLager::CheckLoaded() const
{
    // The values that later arithmetic and lookups rely on, in the ranges the store keeps them.
    if ((m_nation > 3 && m_nation != kPlayerNation && m_nation != kNoNation) ||
        (m_originNation > 3 && m_originNation != kNoNation))
        throw CLoadExeption(MODULE, LINE_NATION);
    if (m_watchedGood > kGoods && m_watchedGood != kNoGood)
        throw CLoadExeption(MODULE, LINE_WATCHED_GOOD);
    if (m_capitalFactor > kMaxCapitalFactor)
        throw CLoadExeption(MODULE, LINE_CAPITAL_FACTOR);
    for (unsigned g = 0; g < kGoods; ++g) {
        for (const int32_t t : m_thresholds[g])
            if (t < 0)
                throw CLoadExeption(MODULE, LINE_THRESHOLDS);
        if (m_dailyConsumption[g] < 0 || m_tenDayNeed[g] < 0)
            throw CLoadExeption(MODULE, LINE_NEEDS);
    }
}

// Prefers the first local trader with an office here. Without one it falls back to the first owner
// in use, whoever that is, and without any such owner the handle is empty.
CHaendlerHandle CStadtLager::GetLocalTrader() const
{
    CHaendlerHandle first;
    int guard = 0;
    for (CKontor* office = g_Kontors.Get(m_firstOffice); office != nullptr && guard < 0x10000;
         office = g_Kontors.Get(office->GetNextKontorInTown()), ++guard) {
        const CHaendler* owner = office->GetOwner().Resolve();
        if (owner == nullptr || !owner->IsInUse())
            continue;
        if (owner->IsLocalTrader())
            return owner->GetHandle();
        if (first.IsEmpty())
            first = owner->GetHandle();
    }
    return first;
}

namespace {
constexpr int64_t kOne32 = int64_t(1) << 32;
constexpr int32_t kPoint = 256;  // one point of quality of life (8.8)

constexpr int32_t MESSAGE_PLAGUE = 27;
constexpr int32_t MESSAGE_GOLD = 28;
constexpr int32_t MESSAGE_STARVATION = 29;
constexpr int32_t MESSAGE_RATS = 30;

// Both delays count 256 time steps to the day: 30 x 256 and 14 x 256.
constexpr uint32_t kThirtyDays = 7680;
constexpr uint32_t kFourteenDays = 3584;

void PostTownMessage(int32_t type, CStadtHandle town)
{
    GetMessageSystem().PostMessage(type, town.GetValue(), -1, -1);
}

template <class Chronicle>
void FileTownChronicle(CStadtHandle town)
{
    typename Chronicle::CreateData data;
    data.town = town;
    FileLetter(&data);
}
}  // namespace

bool CStadtLager::PlayerHasOffice() const
{
    const CHaendlerHandle player = GetPlayerHandle();
    return !player.IsEmpty() && FindKontor(player, GetHandle()) != nullptr;
}

// The goods store takes 16-bit amounts, so larger ones go in parts: 70000 becomes 32767, 32767 and
// 4466. The loop counts what was asked, not what was moved, so it ends even if the store refuses
// some.
void CStadtLager::AlterSettlers(int32_t barrels)
{
    while (barrels != 0) {
        const int16_t part = static_cast<int16_t>(std::clamp<int32_t>(barrels, -32767, 32767));
        AlterGoodsAmount(19, part);
        barrels -= part;
    }
}

// Works the consumption out anew for callers outside the daily step, without touching the stock.
void CStadtLager::UpdateQualityOfLife()
{
    int32_t consumption[kGoods];
    for (uint8_t g = 0; g < kGoods; ++g)
        consumption[g] = GetDailyConsumption(g);
    UpdateQualityOfLife(consumption);
}

// Each good brings up to six points, one per day of stock, and each of the five groups at most 18,
// so goods can give 90. Bonuses and penalties follow, and the result is the target m_ELQ that
// m_ALQ approaches. The same pass counts missing food towards starvation. Sums are in 32.32, the
// stored qualities in 8.8.
void CStadtLager::UpdateQualityOfLife(const int32_t (&consumption)[kGoods])
{
    static constexpr uint8_t kGroupEnd[5] = {4, 8, 12, 16, 19};
    int64_t total = 0;
    uint8_t good = 0;
    for (uint8_t end : kGroupEnd) {
        int64_t group = 0;
        for (; good < end; ++good) {
            const int64_t use = int64_t(m_goods.GetDailyRawMaterials(good)) + consumption[good];
            const int64_t stock = std::max<int64_t>(m_goods.GetUnits(good), 0);
            if (use > 0) {
                // A stock for more than six days (its quotient by six days' use above one in
                // 32.32: (stock - 6 use) << 32 >= 6 use) counts the most without the division.
                const int64_t sixDays = 6 * use;
                if (stock > sixDays && ((stock - sixDays) << 32) >= sixDays) {
                    group += 6 * kOne32;
                    continue;
                }
                const int64_t days = ((stock << 32) / sixDays) * 6;
                // Reached with no stock of a good in use: only the four foods 0, 1, 4 and 8 count
                // towards starvation, one step each.
                if (days > 6 * kOne32)
                    group += 6 * kOne32;
                else if (days > 0)
                    group += days;
                else if (good == 0 || good == 1 || good == 4 || good == 8)
                    m_starvationCounter = static_cast<uint8_t>(std::min(m_starvationCounter + 1, 255));
            } else if (stock >= FASS) {
                group += 6 * kOne32;
            }
        }
        total += std::min(group, 18 * kOne32);
    }
    const int32_t workers = int32_t(m_population) - m_unemployed;
    // Small towns get help: one point per 20 workers below 800, at most 20. With 500 workers it is
    // 15.
    if (workers < 800)
        total += std::min((800 - workers) / 20, 20) * kOne32;
    if ((m_flags & TOWN_HOSPITAL_FINISHED) != 0)
        total += 5 * kOne32;
    if ((m_flags & TOWN_SCHOOL_FINISHED) != 0)
        total += 5 * kOne32;
    if ((m_flags & TOWN_LQ_MINUS_40) != 0)
        total = std::max<int64_t>(total - 40 * kOne32, 0);
    // The cap comes after the bonuses, so neither hospital nor school lifts a plague town above
    // 60.
    if ((m_flags & TOWN_PLAGUE) != 0)
        total = std::min(total, 60 * kOne32);
    // Dropping 24 of the 32 fraction bits leaves 8.8. The highest total, 120 points, is 30720 and
    // fits.
    m_ELQ = static_cast<int16_t>(total >> 24);
    // The actual quality moves by one point a call, so a sudden shortage or delivery shows only
    // over many days.
    if (m_ALQ < m_ELQ)
        m_ALQ = static_cast<int16_t>(m_ALQ + kPoint);
    else if (m_ALQ > m_ELQ)
        m_ALQ = static_cast<int16_t>(m_ALQ <= kPoint ? 0 : m_ALQ - kPoint);
    // Below 2000, 4000 and 6000 people the quality stops at 70, 80 and 90 points, whatever the
    // supply.
    const int16_t cap = m_population < 2000
                            ? 70 * kPoint
                            : (m_population < 4000 ? 80 * kPoint : (m_population < 6000 ? 90 * kPoint : INT16_MAX));
    m_ALQ = std::min(m_ALQ, cap);
    UpdateWealth(m_population);

    if (m_starvationCounter <= 2) {
        m_starvationCounter = 0;
        SetStarvation(false);
        return;
    }
    // Two steps are forgiven per call, so up to two missing foods never start a starvation. With
    // all four missing the counter gains 2 a day and reaches 20 on the tenth. The cap of 25 limits
    // how long it lingers once food is back.
    m_starvationCounter = static_cast<uint8_t>(std::min(m_starvationCounter - 2, 25));
    if (m_starvationCounter >= 20 && (m_flags & TOWN_STARVATION) == 0) {
        SetStarvation(true);
        FileTownChronicle<CChronicleStarvation>(GetHandle());
        if (PlayerHasOffice())
            PostTownMessage(MESSAGE_STARVATION, GetHandle());
    }
}

// Adds population/5000 settlers a call and carries the fraction in 16.16. With 2000 people that is
// 0.4, so the first comes at the third call, and growth stops at 20 in stock, a hundredth of the
// population.
void CStadtLager::GrowSettlers(uint16_t population)
{
    if (m_goods.GetUnits(19) / FASS >= population / 100)
        return;
    m_settlerGrowth += (uint32_t(population) << 16) / 5000;
    AlterSettlers(int32_t(m_settlerGrowth >> 16));
    m_settlerGrowth &= 0xffff;
}

// Lets each weapon kind drift around a target. A seat of 4000 people aims at 400 of kind 2 plus h.
// Gains apply only below the target, losses always.
void CStadtLager::RestockWeapons()
{
    struct SRow {
        uint8_t kind;
        int32_t seatDiv, otherDiv, randDiv, randAdd, offset;
    };
    // Other towns keep no kind 5 (otherDiv 0).
    static constexpr SRow kRows[6] = {{2, 10, 20, 50, 20, 10},  {3, 15, 25, 75, 20, 10},  {4, 16, 26, 75, 20, 10},
                                      {1, 80, 110, 800, 20, 9}, {0, 30, 60, 300, 20, 10}, {5, 110, 0, 400, 6, 3}};
    const bool seat = (m_warnings & WARN_GOVERNOR_SEAT) != 0;
    // Gives each town its own fixed offset of 0 to 8, so towns of equal size do not aim at the
    // same stock.
    const int32_t h = int32_t(GetHandle().GetValue() % 9);
    const int32_t people = m_population;
    CRandom& random = GameClock().GetRandom();
    for (const SRow& row : kRows) {
        const int32_t div = seat ? row.seatDiv : row.otherDiv;
        if (div == 0)
            continue;
        const int32_t target = people / div + h;
        const int32_t r = int32_t(random.Next(uint32_t(people / row.randDiv + row.randAdd))) - row.offset;
        if ((m_goods.GetWeapAmmo(row.kind) < target && r > 0) || r < 0)
            m_goods.AlterWeapAmmo(row.kind, static_cast<int16_t>(r));
    }
}

// Nothing happens while a plague already runs, so its end is scheduled only once. Messages go out
// only if the player has an office here.
void CStadtLager::SetPlague(bool chronicle)
{
    if ((m_flags & TOWN_PLAGUE) != 0)
        return;
    m_flags |= TOWN_PLAGUE;
    Notify(true);
    ScheduleTownEvent(GetHandle(), kThirtyDays, 0);
    const int q = (m_ALQ >> 8) & 0xff;
    // From 40 points up the quality drops to 41 and the recovery flag lifts the wealth to level 3;
    // 75 becomes 41. Between 21 and 39 it loses 20, and at 20 or less it stays. The flag must be
    // set before UpdateWealth reads it.
    if (q > 39) {
        m_ALQ = 41 * kPoint;
        m_flags |= TOWN_PLAGUE_RECOVERY;
    } else if (q > 20) {
        m_ALQ = static_cast<int16_t>(m_ALQ - 20 * kPoint);
    }
    UpdateWealth(m_population);
    if (chronicle)
        FileTownChronicle<CChronicleEpidemic>(GetHandle());
    if (PlayerHasOffice())
        PostTownMessage(MESSAGE_PLAGUE, GetHandle());
}

void CStadtLager::SetGoldFound()
{
    if ((m_flags & TOWN_GOLD) != 0)
        return;
    m_flags |= TOWN_GOLD;
    Notify(true);
    m_ALQ = AddToQuality(m_ALQ, 10 * kPoint);
    ScheduleTownEvent(GetHandle(), kThirtyDays, 1);
    FileTownChronicle<CChronicleGoldrush>(GetHandle());
    if (PlayerHasOffice())
        PostTownMessage(MESSAGE_GOLD, GetHandle());
    UpdateWealth(m_population);
}

// The town event and chronicle concern the town; the message and the losses concern the player's
// office and are skipped without one.
void CStadtLager::SetRats(bool chronicle)
{
    if ((m_flags & TOWN_RATS) != 0)
        return;
    m_flags |= TOWN_RATS;
    ScheduleTownEvent(GetHandle(), kThirtyDays, 4);
    if (chronicle)
        FileTownChronicle<CChronicleRats>(GetHandle());
    const CHaendlerHandle playerHandle = GetPlayerHandle();
    CKontor* office = playerHandle.IsEmpty() ? nullptr : FindKontor(playerHandle, GetHandle());
    if (office == nullptr)
        return;
    PostTownMessage(MESSAGE_RATS, GetHandle());
    static constexpr uint8_t kFood[4] = {0, 1, 4, 8};
    int32_t barrels = 0;
    for (uint8_t g : kFood)
        barrels += office->GetGoods().GetBarrels(g);
    // The loss test is made for ranks 1-16; a player of rank 0 counts as rank 1.
    const CHaendler* player = playerHandle.Resolve();
    const int32_t rank = std::max<int32_t>(player != nullptr ? player->GetRank() : 1, 1);
    // Small stores are spared: the four foods together must reach 51 barrels per rank, so rank 3
    // loses nothing below 153.
    if (barrels / rank < 51)
        return;
    CLetterRats::CreateData data;
    data.town = GetHandle();
    for (unsigned i = 0; i < 4; ++i) {
        // Each food loses its own random share of 30 to 49 percent; at 40 percent, 100 barrels
        // become 60. The amounts in the letter follow the order of kFood.
        const int32_t share = int32_t(g_Welt.GetRandom().Next() % 20 + 30);
        const int32_t have = office->GetGoods().GetBarrels(kFood[i]);
        const int32_t lost = have * share / 100;
        office->GetGoods().SetBarrels(kFood[i], static_cast<int16_t>(std::min(have - lost, 32767)));
        data.amounts[i] = static_cast<int16_t>(std::min(lost, 32767));
    }
    FileLetter(&data);
}

void CStadtLager::SetStrike(uint32_t delay)
{
    if ((m_flags & TOWN_STRIKE) != 0)
        return;
    ScheduleTownEvent(GetHandle(), delay, 5);
    m_flags |= TOWN_STRIKE;
}

void CStadtLager::EndStrike()
{
    m_flags &= ~TOWN_STRIKE;
}

void CStadtLager::SetCropsLost()
{
    if ((m_flags & TOWN_CROPS_LOST) != 0)
        return;
    ScheduleTownEvent(GetHandle(), kFourteenDays, 6);
    m_flags |= TOWN_CROPS_LOST;
}

// One alert at a time: a second is dropped until EndAlert clears the first. Value 0 is refused
// because it means no alert.
void CStadtLager::ScheduleEventOnce(uint8_t value)
{
    if (m_alertState != 0 || value == 0)
        return;
    ScheduleTownEvent(GetHandle(), kFourteenDays, 8);
    m_alertState = value;
    Notify(true);
}

bool CStadtLager::EndAlert()
{
    const bool wasSet = m_alertState != 0;
    m_alertState = 0;
    return wasSet;
}

// The counter must go up with the flag, or the next quality update would end the starvation at
// once. From 25, with food in stock, it ends at the thirteenth update. As the flag is already set,
// no starvation chronicle is filed.
void CStadtLager::StartFoodPoisoning()
{
    m_starvationCounter = 25;
    SetStarvation(true);
}

// With recovery, a quality above 40 points is set to 41, so 80 falls to 41, and the flag set
// before UpdateWealth makes that wealth level 3. Then the attack flag of the given side is lifted,
// with a signal only if it was set.
void CStadtLager::UpdateAfterBattle(bool seaSide, bool recovery, bool protection)
{
    if (recovery && m_ALQ > 40 * kPoint) {
        m_ALQ = 41 * kPoint;
        m_flags |= TOWN_RECOVERY;
        UpdateWealth(m_population);
    }
    if (protection)
        m_protectedUntil = g_Welt.GetTime() + 192;
    const uint32_t bit = seaSide ? TOWN_ATTACKED_FROM_SEA : TOWN_ATTACKED_FROM_LAND;
    if ((m_flags & bit) != 0) {
        m_flags &= ~bit;
        Notify(true);
    }
}
