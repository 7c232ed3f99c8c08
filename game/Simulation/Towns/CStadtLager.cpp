#include "Simulation/Towns/CStadtLager.h"

#include "Simulation/CHaendler.h"
#include "Simulation/CCaptain.h"
#include "Simulation/CKonvoi.h"
#include "Simulation/Kontor/CKontor.h"
#include "Simulation/Towns/CGewerbe.h"
#include "Simulation/CNation.h"
#include "Simulation/Towns/ProductionData.h"
#include "Simulation/CWelt.h"

#include "OrvaneException.h"

sigc::signal<void(CStadtHandle)> TownChangedSignal;
sigc::signal<void(CStadtHandle)> PlayerTownSignal;

namespace {
constexpr int64_t kFour32 = int64_t(4) << 32;
}  // namespace

CStadtLager::CStadtLager()
{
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
    if (m_region != 4)
        throw NOrvane::CException(0, "CStadtLager: InitRegion called twice");
    m_region = region;
    m_miniRegion = miniRegion;
    m_productionMask = productionMask;
}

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
    ConsumeDaily();
    UpdateThresholds();
    for (uint8_t g = 0; g < 19; ++g) {
        const int32_t t = m_thresholds[g][(m_productionMask & (1u << g)) != 0 ? 1 : 0] / FASS;
        m_goods.SetBarrels(g, static_cast<int16_t>(t > 32767 ? 32767 : (t < 0 ? 0 : t)));
    }
}

int16_t CStadtLager::AlterGoodsAmount(uint8_t good, int16_t barrels)
{
    const int16_t moved = m_goods.AlterBarrels(good, barrels);
    UpdateWatchedGood(good);
    return moved;
}

int32_t CStadtLager::GetDailyConsumption(uint8_t good) const
{
    if (good >= 19)
        return 0;
    const int32_t rate = NProduction::Tables().consumptionRate[good];
    if (rate == 0)
        return 0;
    int64_t c = (static_cast<int64_t>(m_population) * rate + 65527) >> 16;
    const auto doubled = [&](uint32_t mask) {
        if ((m_flags & mask) != 0)
            c *= 2;
    };
    switch (good) {
    case 0: case 1: case 4: case 8:
        doubled(TOWN_RATS);
        break;
    case 2:
        doubled(TOWN_PLAGUE);
        doubled(TOWN_DOUBLE_NEED_2_3);
        break;
    case 3:
        doubled(TOWN_DOUBLE_NEED_2_3);
        break;
    case 9:
        doubled(TOWN_PLAGUE);
        break;
    case 16: case 17: case 18:
        doubled(TOWN_GOLD);
        break;
    default:
        break;
    }
    return static_cast<int32_t>(c > INT32_MAX ? INT32_MAX : c);
}

void CStadtLager::ConsumeDaily()
{
    for (uint8_t g = 0; g < kGoods; ++g) {
        const int32_t c = GetDailyConsumption(g);
        m_dailyConsumption[g] = c;
        m_goods.AlterUnits(g, -c);
    }
    if (m_population > 6000)
        m_flags |= TOWN_WAS_ABOVE_6000;
}

int32_t CStadtLager::GetLimitBarrels(uint8_t good, uint8_t index) const
{
    if (good >= kGoods || index > 3)
        return 0;
    return m_thresholds[good][index] / FASS;
}

int32_t CStadtLager::GetSupplyLevel(uint8_t good) const
{
    if (good >= kGoods)
        return 1000000;
    const int64_t s = m_goods.GetUnits(good);
    const int32_t* t = m_thresholds[good];
    // Each band is guarded against equal thresholds read from a file.
    const auto band = [](int64_t v, int64_t lo, int64_t hi) {
        return hi > lo ? (v - lo) * 256 / (hi - lo) : 0;
    };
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
    return static_cast<int64_t>(m_goods.GetUnits(good)) * 4 < static_cast<int64_t>(m_thresholds[good][1]) * 3;
}

int64_t CStadtLager::DaysOfStock(uint8_t good, int64_t perDay) const
{
    const int64_t s = m_goods.GetUnits(good);
    if (s >= 1)
        return perDay > 0 ? (s << 32) / perDay : INT64_MAX;
    // Two 31-bit figures: their sum times 2^32 must not leave 64 bits.
    const int64_t need = static_cast<int64_t>(m_goods.GetDailyRawMaterials(good)) + m_dailyConsumption[good];
    return need >= (int64_t(1) << 31) ? INT64_MIN : -need * (int64_t(1) << 32);
}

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
        v = static_cast<int64_t>((static_cast<__int128>(v) * kNinetenths) >> 32);
    }
    return static_cast<int32_t>(v > INT32_MAX ? INT32_MAX : (v < INT32_MIN ? INT32_MIN : v));
}

void CStadtLager::UpdateThresholds()
{
    int64_t produced[kGoods] = {};
    for (auto& need : m_tenDayNeed)
        need = 0;
    CollectOfficeProduction(produced);

    int64_t capitalSum = 0;
    int64_t best = kFour32;
    uint8_t watched = 20;
    for (uint8_t g = 0; g < 19; ++g) {
        int64_t a = (static_cast<int64_t>(m_tenDayNeed[g]) + m_dailyConsumption[g]) * 10;
        m_tenDayNeed[g] = static_cast<int32_t>(a > INT32_MAX ? INT32_MAX : a);
        if (a == 0)
            a = FASS;
        int64_t b = NProduction::GetBaseStock(g);
        int64_t c = 0, e = 0;
        if (g >= 12 && g <= 15) {
            c = GetCapitalDemand(g);
            capitalSum += c;
        } else if (g >= 16) {
            e = GetCapitalDemand(g);
        }
        const int64_t d = produced[g] * 10;
        const int64_t m = produced[g] > 0 ? std::min(a, d) : 0;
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
        m_thresholds[g][0] = clamp(a + b);
        m_thresholds[g][1] = clamp(3 * a + c + b - m);
        m_thresholds[g][2] = clamp(d + 4 * a + c + b);
        m_thresholds[g][3] = clamp(d + 5 * a + e + c + b);
    }
    SetWatchedGood(watched);
    if (capitalSum / FASS > 0) {
        int64_t f = 2816000 / (capitalSum / FASS);
        m_capitalFactor = static_cast<uint32_t>(f < 768 ? 768 : (f > 2560 ? 2560 : f));
    }
}

void CStadtLager::CollectOfficeProduction(int64_t (&produced)[kGoods])
{
    // Computer traders' offices count at their planned capacity, the player's at its workers.
    int guard = 0;
    for (const CKontor* office = g_Kontors.Get(m_firstOffice); office != nullptr && guard < 0x10000;
         office = g_Kontors.Get(office->GetNextKontorInTown()), ++guard) {
        const CHaendler* owner = g_Traders.Get(office->GetOwner());
        const bool planned = owner == nullptr || !owner->IsPlayer();
        for (const CGewerbe* node = office->GetEnterprises().GetFirst(); node != nullptr; node = node->GetNext()) {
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

void CStadtLager::UpdateWatchedGood(uint8_t changed)
{
    if (changed != m_watchedGood || changed >= kGoods)
        return;
    if (static_cast<int64_t>(m_goods.GetUnits(changed)) / 4 <= m_tenDayNeed[changed] / 10)
        return;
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

uint16_t CStadtLager::GetShareOfPopulation() const
{
    return static_cast<uint16_t>(static_cast<uint32_t>(m_unemployed) * (m_shareFactor + 510u) / 1275u);
}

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

void CStadtLager::RemoveUnemployed(uint16_t n)
{
    if (n > m_unemployed)
        n = m_unemployed;
    m_population = static_cast<uint16_t>(m_population > n ? m_population - n : 0);
    m_unemployed = static_cast<uint16_t>(m_unemployed - n);
}

void CStadtLager::SetPopulationFromHousing()
{
    m_population = static_cast<uint16_t>(m_housingCapacity > m_freeHousing ? m_housingCapacity - m_freeHousing : 0);
}

void CStadtLager::AddOpenJobs(uint16_t n)
{
    const uint32_t jobs = static_cast<uint32_t>(m_openJobs) + n;
    m_openJobs = static_cast<uint16_t>(jobs > 0xffff ? 0xffff : jobs);
}

void CStadtLager::UpdateWealth(uint16_t population)
{
    const int q = (m_ALQ >> 8) & 0xff;
    constexpr uint32_t kRecoveries = TOWN_RECOVERY | TOWN_PLAGUE_RECOVERY;
    if (q <= 40) {
        m_wealth = q <= 20 ? 0 : 1;
        m_flags &= ~kRecoveries;
    } else if (q <= 60) {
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

void CStadtLager::AlterALQ(int32_t delta)
{
    m_ALQ = AddToQuality(m_ALQ, delta);
    UpdateWealth(m_population);
}

void CStadtLager::AddCelebration(uint8_t kind)
{
    m_celebrationDate = g_Welt.GetTime();
    static constexpr int32_t kGain[3] = {3 * 256, 6 * 256, 10 * 256};
    if (kind < 3)
        m_ALQ = AddToQuality(m_ALQ, kGain[kind]);
}

void CStadtLager::Notify(bool always)
{
    if (always || (m_flags & TOWN_KNOWN) != 0)
        TownChangedSignal.emit(GetHandle());
}

void CStadtLager::SetWarningFlags(uint32_t mask)
{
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

void CStadtLager::MakePlayerTown()
{
    m_flags |= TOWN_PLAYER_TOWN | TOWN_KNOWN;
    PlayerTownSignal.emit(GetHandle());
}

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

int32_t CStadtLager::GetTraderPriceFactor(CHaendlerHandle trader, CConvoyHandle convoy) const
{
    constexpr int32_t kOne = 65536;
    const CHaendler* t = trader.Resolve();
    if (t == nullptr || !t->IsInUse() || !t->IsPlayer())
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

void CStadtLager::UpdateTransAmounts()
{
    for (auto& units : m_inTransit)
        units = 0;
    const CStadtHandle own = GetHandle();
    for (const CObjectHandle h : m_incomingConvoys) {
        CKonvoi* convoy = g_Convoys.Get(CConvoyHandle(h));
        if (convoy == nullptr)
            continue;
        // A convoy that changed its kind or its plan while it was listed brings nothing here: the
        // list is corrected when it leaves, so the count goes on without it.
        if (convoy->Type != CONVOY_AI_TRADER && convoy->Type != CONVOY_TRANSPORT)
            continue;
        uint32_t units[kGoods] = {};
        if (!convoy->GetTransitUnitsFor(own, units))
            continue;
        for (uint8_t g = 0; g < kGoods; ++g)
            m_inTransit[g] = static_cast<uint32_t>(std::min<uint64_t>(uint64_t(m_inTransit[g]) + units[g], UINT32_MAX));
    }
}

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
        if (m_nation > 3)
            throw NOrvane::CException(0, "CStadtLager::AddToNation - invalid nation id");
        return;
    }
    const uint8_t old = m_nation;
    m_nation = kNoNation;
    if (old <= 3) {
        if (CNation* former = g_Welt.GetNation(old))
            former->GetTowns().Remove(GetHandle());
    }
    target->AddTown(GetHandle());
    m_nation = m_originNation = nation;
}

void CStadtLager::MemoryWrite(CMemStream& s) const
{
    m_goods.MemoryWrite(s);
    s.WriteU32(m_schoolDate);
    s.WriteU32(m_hospitalDate);
    s.WriteU32(m_celebrationDate);
    s.WriteU32(m_flags);
    s.WriteU32(m_warnings);
    s.WriteS16(m_ALQ);
    s.WriteS16(m_ELQ);
    s.WriteU8(m_starvationCounter);
    s.WriteU8(m_wealth);
    s.WriteU8(m_watchedGood);
    s.WriteU8(m_alertState);
    s.WriteU32(m_protectedUntil);
    s.WriteU8(m_stormDays);
    s.WriteHandle(m_firstOffice);
    s.WriteU16(m_productionMask);
    s.WriteU8(m_nation);
    s.WriteU8(m_originNation);
    s.WriteU32(m_region);
    s.WriteU32(m_miniRegion);
    s.WriteU16(m_unemployed);
    s.WriteU8(m_shareFactor);
    s.WriteU16(m_population);
    s.WriteU16(m_openJobs);
    s.WriteU16(m_housingCapacity);
    s.WriteU16(m_freeHousing);
    for (const auto& row : m_thresholds) {
        s.WriteArray<std::int32_t>(row);
    }
    for (uint32_t units : m_inTransit)
        s.WriteU16(static_cast<uint16_t>(units > 0xffff ? 0xffff : units));
    s.WriteArray<std::int32_t>(m_dailyConsumption);
    s.WriteU8(m_spareByte);
    s.WriteU32(m_capitalFactor);
    m_incomingConvoys.MemoryWrite(s);
    s.WriteArray<std::int32_t>(m_tenDayNeed);
    s.WriteU32(m_settlerGrowth);
}

void CStadtLager::MemoryRead(CMemStream& s, uint32_t version)
{
    m_goods.MemoryRead(s, version);
    m_schoolDate = s.ReadU32();
    m_hospitalDate = s.ReadU32();
    m_celebrationDate = s.ReadU32();
    m_flags = s.ReadU32();
    m_warnings = s.ReadU32();
    m_ALQ = s.ReadS16();
    m_ELQ = s.ReadS16();
    m_starvationCounter = s.ReadU8();
    m_wealth = s.ReadU8();
    m_watchedGood = s.ReadU8();
    m_alertState = s.ReadU8();
    m_protectedUntil = version > 1070 ? s.ReadU32() : 0;
    m_stormDays = version >= 1077 ? s.ReadU8() : 0;
    m_firstOffice = CKontorHandle();
    s.ReadHandle(m_firstOffice);
    m_productionMask = s.ReadU16();
    m_nation = s.ReadU8();
    m_originNation = s.ReadU8();
    m_region = s.ReadU32();
    m_miniRegion = s.ReadU32();
    m_unemployed = s.ReadU16();
    m_shareFactor = s.ReadU8();
    m_population = s.ReadU16();
    m_openJobs = s.ReadU16();
    m_housingCapacity = s.ReadU16();
    m_freeHousing = s.ReadU16();
    for (auto& row : m_thresholds) {
        s.ReadArray<std::int32_t>(row);
    }
    for (uint32_t& units : m_inTransit)
        units = s.ReadU16();
    s.ReadArray<std::int32_t>(m_dailyConsumption);
    m_spareByte = s.ReadU8();
    m_capitalFactor = s.ReadU32();
    m_incomingConvoys.MemoryRead(s, version);
    s.ReadArray<std::int32_t>(m_tenDayNeed);
    m_settlerGrowth = s.ReadU32();
    CheckLoaded();
}

void CStadtLager::CheckLoaded() const
{
    // The values that later arithmetic and lookups rely on, in the ranges the store keeps them.
    if ((m_nation > 3 && m_nation != kPlayerNation && m_nation != kNoNation) || (m_originNation > 3 && m_originNation != kNoNation))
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

// Least forms of the town's life.
CHaendlerHandle CStadtLager::GetLocalTrader() const
{
    return CHaendlerHandle();
}

bool CStadtLager::ClearStateByte()
{
    return false;
}

void CStadtLager::SetPlague(uint8_t /*on*/) {}

void CStadtLager::RunPlayerOfficeEvent(uint8_t /*on*/) {}

void CStadtLager::TownEventA() {}

void CStadtLager::SettlersLeave() {}
