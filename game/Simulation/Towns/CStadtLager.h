// The economic part of a town: the market's goods store, population and work, the per-good need
// and the four stock thresholds the trade prices are measured against, quality of life and
// wealth, the town's state and warning bits, its nation, its chain of trading offices and the
// convoys bound for it.
#pragma once

#include "Simulation/CGoods.h"
#include "Simulation/Templates/CHandleArray.h"
#include "Simulation/Templates/CMemStream.h"
#include "Simulation/Templates/CObjectHandle.h"

#include <sigc++/sigc++.h>

#include <cstdint>

// Emitted with the town's handle when a town known to the player changes, and when a town
// becomes the player's own town. The in-game screen connects its handlers at start.
extern sigc::signal<void(CStadtHandle)> TownChangedSignal;
extern sigc::signal<void(CStadtHandle)> PlayerTownSignal;
// Emitted with the new town's handle when a town is founded during play (the viceroy's grant), so
// that the sea map shows it at once.
extern sigc::signal<void(CStadtHandle)> TownAddedSignal;

// State bits (flags).
enum ETownFlags : uint32_t {
    TOWN_DOUBLE_NEED_2_3 = 0x1,
    TOWN_GOLD = 0x2,
    TOWN_RATS = 0x4,
    TOWN_PLAGUE = 0x8,
    TOWN_STARVATION = 0x10,
    TOWN_RECOVERY = 0x40,
    TOWN_LQ_MINUS_40 = 0x80,
    TOWN_HOSPITAL_PLACED = 0x100,
    TOWN_HOSPITAL_FINISHED = 0x200,
    TOWN_CHURCH_PLACED = 0x400,
    TOWN_CHURCH_FINISHED = 0x800,
    TOWN_SCHOOL_PLACED = 0x1000,
    TOWN_SCHOOL_FINISHED = 0x2000,
    TOWN_SHIPYARD_PLACED = 0x4000,
    TOWN_SHIPYARD_FINISHED = 0x8000,
    TOWN_TAVERN_PLACED = 0x10000,
    TOWN_TAVERN_FINISHED = 0x20000,
    TOWN_WAS_ABOVE_6000 = 0x40000,
    TOWN_ATTACKED_FROM_SEA = 0x80000,
    TOWN_ATTACKED_FROM_LAND = 0x100000,
    TOWN_KNOWN = 0x200000,
    TOWN_PLAYER_TOWN = 0x400000,
    TOWN_LUXURY_SHORTAGE = 0x800000,
    TOWN_STAY_AWAY = 0x1000000,
    TOWN_STRIKE = 0x2000000,
    TOWN_CROPS_LOST = 0x4000000,
    TOWN_PLAGUE_RECOVERY = 0x8000000,
    TOWN_PLAGUE_PROTECTION = 0x20000000,
    TOWN_EXTRA_BUILDING_STOCK = 0x40000000,
    // Church, shipyard and tavern placed and finished: every town of a new game has them.
    TOWN_START_BUILDINGS = 0x400 | 0x800 | 0x4000 | 0x8000 | 0x10000 | 0x20000,
};

// Warning and seat bits (warnings).
enum ETownWarnings : uint32_t {
    WARN_GOVERNOR_SEAT = 0x1,
    WARN_CONVOY = 0x2,
    WARN_SETTLER_SURPLUS = 0x4,
    WARN_SETTLERS_MISSING = 0x8,
    WARN_VICEROY_SEAT = 0x2000,
    WARN_REPUTATION_0 = 0x8000,
};

class CStadtLager {
public:
    static constexpr unsigned kGoods = 20;
    static constexpr uint8_t kNoNation = 255;
    static constexpr const char* MODULE = "store";
    // The load checks: a nation other than 0-3, the player's or none; a watched good out of
    // range; a capital factor above its largest; a negative threshold; a negative need.
    enum : int32_t {
        LINE_NATION = 1,
        LINE_WATCHED_GOOD = 2,
        LINE_CAPITAL_FACTOR = 3,
        LINE_THRESHOLDS = 4,
        LINE_NEEDS = 5
    };
    static constexpr uint32_t kMaxCapitalFactor = 2560;
    // The watched good when none is short (the daily update leaves 20 then, the goods' 255).
    static constexpr uint8_t kNoGood = 255;
    static constexpr uint8_t kPlayerNation = 5;

    CStadtLager();
    virtual ~CStadtLager();
    CStadtLager(const CStadtLager&) = delete;
    CStadtLager& operator=(const CStadtLager&) = delete;

    // The town's handle, answered by the town.
    virtual CStadtHandle GetHandle() const = 0;

    // The player's dealings in the town's houses (residential kinds 16-21 and the workshops):
    // what buying one of another trader's costs and what selling one of his own brings, and the
    // purchase and the sale at a price. The town's buildings answer them; a store alone owns no
    // buildings and refuses.
    virtual int32_t GetHousePurchasePrice(uint8_t kind) const;
    virtual int32_t GetHouseSalePrice(uint8_t kind) const;
    virtual bool BuyHouse(CGebaeudeHandle building, int32_t price);
    // False when nothing was sold (no other office in the town takes the house).
    virtual bool SellHouse(CGebaeudeHandle building, int32_t price);

    // Only while the region is still 4 (none); a second call throws.
    void InitRegion(uint32_t region, uint32_t miniRegion, uint16_t productionMask);

    // The stock of a new town: 1000 barrels of everything, settlers 5 (none in the player's own
    // town), no arms; after a day's consumption and thresholds each good 0-18 stands at t1 when
    // the town makes it, else at t0.
    void SetUpStartStock();

    // Goods.
    int16_t AlterGoodsAmount(uint8_t good, int16_t barrels);
    int32_t GetDailyConsumption(uint8_t good) const;
    void ConsumeDaily();
    // The town day's stock step: consumption, thresholds, then the quality of life.
    void DailyStockStep();
    int32_t GetLimitBarrels(uint8_t good, uint8_t index) const;
    int32_t GetSupplyLevel(uint8_t good) const;
    bool IsShort(uint8_t good) const;
    void UpdateThresholds();
    // The demand of a governor seat for goods 12-18 from its nation's sums.
    int32_t GetCapitalDemand(uint8_t good) const;

    // People.
    uint16_t GetShareOfPopulation() const;
    uint16_t GetRestOfPopulation() const;
    void SetShareFactor(uint32_t a, uint32_t b);
    void RemoveUnemployed(uint16_t n);
    void SetPopulationFromHousing();
    void AddOpenJobs(uint16_t n);
    void ClearOpenJobs() { m_openJobs = 0; }

    // Quality of life and wealth.
    void UpdateWealth(uint16_t population);
    void AlterALQ(int32_t delta);
    void AddCelebration(uint8_t kind);

    // State changes that notify the interface.
    void SetWarningFlags(uint32_t mask);
    void ClearWarningFlags(uint32_t mask);
    void SetWatchedGood(uint8_t good);
    void Discover();
    void MakePlayerTown();
    void HitByStorm();
    void StormDayPassed();
    void SetStarvation(bool on);
    void SetAttackedFromSea();
    void SetAttackedFromLand();
    void NotifyChanged();
    void MarkSchool(bool finished);
    void MarkHospital(bool finished);
    // The world times at which the school and the hospital were finished (0 none).
    uint32_t GetSchoolDate() const { return m_schoolDate; }
    uint32_t GetHospitalDate() const { return m_hospitalDate; }
    void SetStayAway();
    bool IsProtectionOver() const;

    // Offices and traders.
    CKontorHandle GetFirstKontorHandle() const { return m_firstOffice; }
    void SetFirstKontorHandle(CKontorHandle office) { m_firstOffice = office; }
    // The price factor of a trader (16.16); the convoy's route bonus comes with the convoys.
    int32_t GetTraderPriceFactor(CHaendlerHandle trader, CConvoyHandle convoy) const;
    // A trader that is no player (or none, or one not in use) trades at the plain price in every
    // town.
    static bool TradesAtPlainPrice(CHaendlerHandle trader);

    // Nation change (the mark flag makes the town fly n's flag as the player's own town).
    void AddToNation(uint8_t nation, bool mark = false);

    // Goods in transit, per good in units.
    uint32_t GetInTransit(uint8_t good) const { return good < kGoods ? m_inTransit[good] : 0; }
    void SetInTransit(uint8_t good, uint32_t units)
    {
        if (good < kGoods)
            m_inTransit[good] = units;
    }
    CHandleArray& GetIncomingConvoys() { return m_incomingConvoys; }
    // Recomputes the goods in transit from the convoys bound for the town (computer traders and
    // transports); a convoy of another type, or one that is not bound here, is a fault.
    void UpdateTransAmounts();

    void MemoryWrite(CMemStream& stream) const;
    // Throws CLoadExeption (module "store") for a value outside the range the store keeps it in.
    void MemoryRead(CMemStream& stream, uint32_t version);
    template <class V>
    void Fields(V& v);

    // Field access.
    CGoods& GetGoods() { return m_goods; }
    const CGoods& GetGoods() const { return m_goods; }
    uint32_t GetFlags() const { return m_flags; }
    void SetFlags(uint32_t mask) { m_flags |= mask; }
    void ClearFlags(uint32_t mask) { m_flags &= ~mask; }
    uint32_t GetWarnings() const { return m_warnings; }
    bool IsGovernorSeat() const { return (m_warnings & WARN_GOVERNOR_SEAT) != 0; }
    bool IsViceroySeat() const { return (m_warnings & WARN_VICEROY_SEAT) != 0; }
    int16_t GetALQ() const { return m_ALQ; }
    int16_t GetELQ() const { return m_ELQ; }
    void SetELQ(int16_t v) { m_ELQ = v; }
    uint8_t GetWealth() const { return m_wealth; }
    void SetWealth(uint8_t w) { m_wealth = w; }
    uint8_t GetWatchedGood() const { return m_watchedGood; }
    uint8_t GetStormDays() const { return m_stormDays; }
    uint8_t GetNation() const { return m_nation; }
    uint8_t GetOriginNation() const { return m_originNation; }
    // The nation answered to scripts: nation when 0-3, else the origin nation.
    uint8_t GetScriptNation() const { return m_nation < 4 ? m_nation : m_originNation; }
    uint32_t GetRegion() const { return m_region; }
    uint32_t GetMiniRegion() const { return m_miniRegion; }
    uint16_t GetProductionMask() const { return m_productionMask; }
    uint16_t GetPopulation() const { return m_population; }
    void SetPopulation(uint16_t p) { m_population = p; }
    uint16_t GetUnemployed() const { return m_unemployed; }
    void SetUnemployed(uint16_t u) { m_unemployed = u; }
    uint16_t GetOpenJobs() const { return m_openJobs; }
    uint16_t GetHousingCapacity() const { return m_housingCapacity; }
    void SetHousing(uint16_t capacity, uint16_t free)
    {
        m_housingCapacity = capacity;
        m_freeHousing = free;
    }
    int32_t GetThreshold(uint8_t good, uint8_t index) const
    {
        return (good < kGoods && index < 4) ? m_thresholds[good][index] : 0;
    }
    int32_t GetDailyConsumptionOf(uint8_t good) const { return good < kGoods ? m_dailyConsumption[good] : 0; }
    int32_t GetTenDayNeed(uint8_t good) const { return good < kGoods ? m_tenDayNeed[good] : 0; }
    uint32_t GetCapitalFactor() const { return m_capitalFactor; }
    uint32_t GetSettlerGrowth() const { return m_settlerGrowth; }
    void SetSettlerGrowth(uint32_t v) { m_settlerGrowth = v; }

protected:
    void CheckLoaded() const;
    // A good's daily consumption at the given rate of the production tables.
    int32_t ConsumptionAtRate(uint8_t good, int32_t rate) const;
    // The quality-of-life step weighing the given daily consumption per good.
    void UpdateQualityOfLife(const int32_t (&consumption)[kGoods]);
    // Emits TownChangedSignal when the town is known to the player (or always).
    void Notify(bool always);
    // The stock of a good divided by a need, as 32.32; without stock the negative day's use.
    int64_t DaysOfStock(uint8_t good, int64_t need) const;
    // Adds the daily output of the office enterprises per good (units) and their raw-material
    // need to the ten-day need.
    void CollectOfficeProduction(int64_t (&produced)[kGoods]);
    // Keeps the watched good after a change of the given good.
    void UpdateWatchedGood(uint8_t changed);

    uint32_t m_celebrationDate = 0;
    uint32_t m_flags = 0;
    uint32_t m_warnings = 0;
    uint32_t m_schoolDate = 0;
    uint32_t m_hospitalDate = 0;
    uint32_t m_protectedUntil = 0;
    int16_t m_ALQ = 65 * 256;
    int16_t m_ELQ = 65 * 256;
    uint8_t m_wealth = 4;
    uint8_t m_starvationCounter = 0;
    uint8_t m_watchedGood = 0;
    uint8_t m_alertState = 0;
    uint8_t m_stormDays = 0;
    CGoods m_goods;
    uint16_t m_housingCapacity = 0;
    uint16_t m_freeHousing = 0;
    CKontorHandle m_firstOffice;
    uint32_t m_region = 4;
    uint32_t m_miniRegion = 8;
    // Units on their way; stored as u16 in the block (saturated there), kept wide here.
    uint32_t m_inTransit[kGoods] = {};
    int32_t m_thresholds[kGoods][4];
    int32_t m_dailyConsumption[kGoods] = {};
    CHandleArray m_incomingConvoys{CConvoyHandle::TYPE_ID};
    uint32_t m_capitalFactor = 2560;
    int32_t m_tenDayNeed[kGoods] = {};
    uint16_t m_openJobs = 0;
    uint16_t m_population = 0;
    uint16_t m_productionMask = 0;
    uint16_t m_unemployed = 0;
    uint8_t m_nation = kNoNation;
    uint8_t m_originNation = kNoNation;
    uint8_t m_shareFactor = 127;
    uint32_t m_settlerGrowth = 0;
    uint8_t m_spareByte = 0;

public:
    // The town's local trader: the owner of the first office whose owner is a local trader, else
    // the first owner that resolves, else the empty handle.
    CHaendlerHandle GetLocalTrader() const;

    // The daily quality-of-life step: ELQ from the stock days of goods 0-18, the workers, the
    // public buildings and the conditions; ALQ moves one point toward it; wealth and starvation
    // follow.
    void UpdateQualityOfLife();
    // Settler growth of a wealthy town, while its settlers stay below a hundredth of the people.
    void GrowSettlers(uint16_t population);
    // The town's weapons drift toward targets set by its population.
    void RestockWeapons();

    // Conditions: each starts once and ends through a town event (kinds 0-8).
    void SetPlague(bool chronicle);
    void SetGoldFound();
    void SetRats(bool chronicle);
    void SetStrike(uint32_t delay);
    void EndStrike();
    void SetCropsLost();
    void ScheduleEventOnce(uint8_t value);
    void StartFoodPoisoning();
    void UpdateAfterBattle(bool seaSide, bool recovery, bool protection);
    // The end of the alert (town event 8): alertState 0; whether it was set.
    bool EndAlert();
    uint8_t GetAlertState() const { return m_alertState; }
    uint8_t GetStarvationCounter() const { return m_starvationCounter; }
    void SetStarvationCounter(uint8_t v) { m_starvationCounter = v; }
    void SetALQ(int16_t v) { m_ALQ = v; }
    uint16_t GetFreeHousing() const { return m_freeHousing; }

protected:
    // Settlers (in barrels) into (positive) or out of the store.
    void AlterSettlers(int32_t barrels);
    bool PlayerHasOffice() const;
};
