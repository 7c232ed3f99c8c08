// One of the four nations: relations, the lists of its traders, convoys and towns, the daily
// sums of its towns' need, production and stock, the export counters of its transports, its
// sites for new towns and the state of the annexation commissions.
#pragma once

#include "Simulation/Templates/CHandleList.h"
#include "Simulation/Templates/CMemStream.h"
#include "Simulation/Templates/CObjectHandle.h"
#include "Simulation/Templates/SimuArrayFixed.h"

#include <algorithm>
#include <cstdint>
#include <vector>

class CEventBase;
class CStadt;

class CNation {
public:
    static constexpr unsigned kGoods = 20;
    static constexpr unsigned kExportGoods = 5;  // goods 15, 14, 13, 5 and 6 in this order
    static constexpr uint8_t kNoSlot = 255;

    explicit CNation(uint8_t index);
    ~CNation();
    CNation(const CNation&) = delete;
    CNation& operator=(const CNation&) = delete;

    // Queries.
    uint8_t GetRelation(unsigned j) const;
    bool IsAtWar(unsigned j) const;
    void SetRelationValue(unsigned j, uint8_t value)
    {
        if (j < 4)
            m_relations[j] = value;
    }
    int32_t CountTowns() const { return m_towns.GetCount(); }
    int32_t CountList1() const { return m_militaryConvoys.GetCount(); }
    int32_t CountGovernorSeats() const;
    int32_t MilitaryTarget() const;
    uint8_t RateStrength() const;
    uint32_t GetLastBuccActionDate(unsigned j) const { return j < 4 ? m_lastBuccActionDates[j] : 0; }
    void SetLastBuccActionDate(unsigned j, uint32_t date)
    {
        if (j < 4)
            m_lastBuccActionDates[j] = date;
    }

    // Changes.
    void AddExports(const uint32_t (&amounts)[kExportGoods]);
    // The daily sums over the world's towns; on the first of a month and of a year the export
    // counters move on.
    void UpdateDaily();
    void UpdateDaily(const SimuArrayFixed<CStadt, CStadtHandle>& towns, uint32_t dayOfMonth, uint32_t dayOfYear);
    // The same for every nation given (by index; empty entries are left out) in one walk over the
    // towns, as the world's day runs it.
    static void UpdateDaily(CNation* const (&nations)[4], const SimuArrayFixed<CStadt, CStadtHandle>& towns,
                            uint32_t dayOfMonth, uint32_t dayOfYear);
    // Sets the military convoys still to create: up to the target, after a lost town at most
    // the lost-towns allowance, and never more than the player's defeats of military convoys
    // allow. (The reinforcement event that creates them runs with the convoys.)
    // Sets the pending military convoys up to the target (limited by the player's victories) and
    // schedules the reinforcement, which brings one a day.
    void UpdateMilitaryNeed(bool afterLoss);
    // One pending military convoy sails in from the map edge for the least-served town.
    void CreatePendingMilitaryConvoy();
    // The start of a new game: relations 0, the nation's timers, the military need and the four
    // new-town slots, one site of each kind 1-4 that no other nation has taken.
    void StartNewGame();
    // Empties every new-town slot whose site is taken: its approach point (the entry of the same
    // index in the towns' approach table) is in use, since a town stands there now. A slot naming
    // no approach point at all cannot be founded either and is emptied too.
    void ClearInvalidSlots();
    // Takes a new-town slot of another nation of the world when this one has fewer than two.
    void TakeNewTownSlot();
    void TakeNewTownSlot(CNation* const (&nations)[4]);
    // The running annexation timer's event, or null.
    CEventBase* GetAnnexationEvent() const;

    // The nation step: one more workshop, for a computer trader in one of the nation's
    // prosperous, well-staffed towns, of a good the whole map produces too little of (at most
    // the five scarcest goods tried, none whose workshop is being built somewhere). Returns the
    // ticks until the next step: 10 days without people, else 4000 / sqrt(population) days
    // within 1-20.
    uint32_t PlanProduction();
    // The delay of the nation step for a population.
    static uint32_t StepDelay(int32_t population);

    // Annexation commissions. Outcome bits, read and cleared by the viceroy's dialog.
    static constexpr uint32_t ANNEX_LAPSED = 0x2;
    static constexpr uint32_t ANNEX_DONE = 0x4;
    // The commission's run: tick 255 of the 50th day after today; a relation change due sooner
    // than 51 days is put off to tick 255 of the 51st day.
    static constexpr uint32_t ANNEX_TIMER_DELAY = 13055;
    static constexpr uint32_t ANNEX_WAR_DELAY = 13311;
    // The nation to annex a town from: none (4) while a commission runs or unless this nation
    // rates strong (2); else the first nation at war with it that has at least 2 towns and
    // rates weak (0). The list receives every nation at war with at least 2 towns. Throws
    // without the peace event.
    uint8_t SelectNationForAnnexation(std::vector<uint8_t>& candidates) const;
    // Starts the commission's timer against the target, prolonging the war to outlast it.
    // Throws while a timer runs, for a target above 3 and for a target not at war.
    void StartAnnexationTimer(uint8_t target);
    // Whether the running commission lets this nation take the town: a town of the target
    // nation that is no viceroy seat, or one whose nation keeps another governor seat.
    bool CanAnnex(CStadtHandle town) const;
    // The timer's own event handle where CanAnnex holds, else 0xffffffff.
    uint32_t GetAnnexTimerFor(CStadtHandle town) const;
    // The town taken and handed over joins this nation with its local trader; a viceroy seat
    // moves to another governor seat of the losing nation, a governor seat gets a new governor.
    // The commission ends as done. False, changing nothing, when the town cannot be annexed.
    bool AnnexTown(CStadtHandle town);
    // The timer's run: the commission lapses (when the timer is the event running now).
    void OnAnnexationTimer();

    // Lists.
    CHandleList& GetTowns() { return m_towns; }
    const CHandleList& GetTowns() const { return m_towns; }
    // Appends the town unless it is listed already.
    void AddTown(CStadtHandle town);
    CHandleList& GetTraders() { return m_traders; }
    CHandleList& GetMilitaryConvoys() { return m_militaryConvoys; }
    CHandleList& GetTransports() { return m_transports; }
    CHandleList& GetTreasureFleets() { return m_treasureFleets; }

    uint8_t GetIndex() const { return m_index; }
    int32_t GetTotalPopulation() const { return m_totalPopulation; }
    int32_t GetSeatPopulation() const { return m_seatPopulation; }
    int32_t GetDemand(unsigned good) const { return good < kGoods ? m_demand[good] : 0; }
    int32_t GetProduction(unsigned good) const { return good < kGoods ? m_production[good] : 0; }
    int32_t GetStock(unsigned good) const { return good < kGoods ? m_stock[good] : 0; }
    uint16_t GetExportsMonth(unsigned i) const { return i < kExportGoods ? m_exportsMonth[i] : 0; }
    uint16_t GetExportsLastMonth(unsigned i) const { return i < kExportGoods ? m_exportsLastMonth[i] : 0; }
    uint16_t GetExportsYear(unsigned i) const { return i < kExportGoods ? m_exportsYear[i] : 0; }
    uint16_t GetExportsLastYear(unsigned i) const { return i < kExportGoods ? m_exportsLastYear[i] : 0; }
    uint32_t GetAnnexOutcome() const { return m_annexOutcome; }
    void SetAnnexOutcome(uint32_t v) { m_annexOutcome = v; }
    uint8_t GetLuxuryShortage() const { return m_luxuryShortage; }
    void SetLuxuryShortage(uint8_t v) { m_luxuryShortage = v; }
    uint8_t GetNewTownSlot(unsigned k) const { return k < 4 ? m_newTownSlots[k] : kNoSlot; }
    void SetNewTownSlot(unsigned k, uint8_t town)
    {
        if (k < 4)
            m_newTownSlots[k] = town;
    }
    CEventHandle GetAnnexTimer() const { return m_annexTimer; }
    void SetAnnexTimer(CEventHandle e) { m_annexTimer = e; }
    uint32_t GetPendingMilitary() const { return m_pendingMilitary; }
    void SetPendingMilitary(uint32_t n) { m_pendingMilitary = n; }
    uint16_t GetLostTowns() const { return m_lostTowns; }
    void SetLostTowns(uint16_t n) { m_lostTowns = n; }

    void MemoryWrite(CMemStream& stream) const;
    void MemoryRead(CMemStream& stream, uint32_t version);

    template <class V>
    void Fields(V& v);

private:
    void TurnExportCounters(uint32_t dayOfMonth, uint32_t dayOfYear);

    uint8_t m_relations[4] = {};
    CHandleList m_traders{CHaendlerHandle::TYPE_ID};
    CHandleList m_militaryConvoys{CConvoyHandle::TYPE_ID};
    CHandleList m_transports{CConvoyHandle::TYPE_ID};
    CHandleList m_treasureFleets{CConvoyHandle::TYPE_ID};
    CHandleList m_towns{CStadtHandle::TYPE_ID};
    uint8_t m_index;
    int32_t m_totalPopulation = 0;
    int32_t m_seatPopulation = 0;
    int32_t m_demand[kGoods] = {};
    int32_t m_production[kGoods] = {};
    int32_t m_stock[kGoods] = {};
    uint16_t m_exportsMonth[kExportGoods] = {};
    uint16_t m_exportsLastMonth[kExportGoods] = {};
    uint16_t m_exportsYear[kExportGoods] = {};
    uint16_t m_exportsLastYear[kExportGoods] = {};
    uint32_t m_annexOutcome = 0;
    uint8_t m_luxuryShortage = 0;
    uint8_t m_newTownSlots[4] = {kNoSlot, kNoSlot, kNoSlot, kNoSlot};
    CEventHandle m_annexTimer;
    uint32_t m_lastBuccActionDates[4] = {};
    uint32_t m_pendingMilitary = 0;
    uint16_t m_lostTowns = 0;

public:
    // The nation's life as the scheduled events call it: the war counter, the war's start and
    // step are the military reinforcement, the limit is the military target. The home country's
    // settler base is the nation's population (as of its last daily update); its supply switch is
    // the luxury shortage, which holds back the supply convoys' cargo.
    uint32_t GetSettlerBase() const { return m_totalPopulation > 0 ? uint32_t(m_totalPopulation) : 0u; }
    void SetSettlerBase(uint32_t base) { m_totalPopulation = int32_t(std::min<uint32_t>(base, INT32_MAX)); }
    uint8_t GetSupplySwitch() const { return m_luxuryShortage; }
    uint32_t GetWarCounter() const;
    void StartWar(uint8_t how);
    void WarStep();
    int32_t GetMilitaryLimit() const;
};

// The town that should receive a military convoy of the nation (PickMilitaryTown).
CStadtHandle UpdateMilitaryConvoys(uint8_t nation);

// The 32.32 square root: floor(sqrt(x)) in 32.32 for an unsigned 32.32 x, digit by digit.
uint64_t Sqrt64(uint64_t x);
