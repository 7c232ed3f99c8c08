// A player convoy's automatic trade route: a cyclic list of stops that the convoy sails by
// itself, selling, unloading, buying and loading at each, with the statistics of the current and
// the last completed round. Routes are kept in the convoy's savegame block and can be saved to
// and read from route files (".ahr") in the user's route folder.
#pragma once

#include "Simulation/Convoys/CAutoTradeStop.h"
#include "Simulation/Templates/CMemStream.h"
#include "Simulation/Templates/CObjectHandle.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class CKonvoi;
struct CAutoTradeEditRoute;
struct CAutoTradeEditStop;

class CAutoTradeRoute {
public:
    static constexpr std::uint32_t FILE_VERSION = 1089;
    static constexpr const char* FILE_EXTENSION = ".ahr";
    // Route files larger than this are not read.
    static constexpr std::size_t MAX_FILE_BYTES = 4 + 7 + 255 * CAutoTradeStop::STREAM_SIZE;
    static constexpr std::uint8_t NO_STOP = 255;
    static constexpr std::uint8_t BAD_STOP = 20;
    static constexpr std::int32_t MESSAGE_ROUTE_STOPPED = 1;
    // Route states.
    enum : std::uint32_t {
        OFF = 0,
        SAILING = 1,
        LOADING = 2,
        ARRIVED = 3,
        REPAIR_WAIT = 4,
        DONE = 5,
        REPAIR_REQUESTED = 6
    };
    // Reasons posted with message 1.
    static constexpr std::uint8_t REASON_CARGO_FULL = 0x1, REASON_NOTHING_TO_SELL = 0x2, REASON_NO_REPAIR = 0x4,
                                  REASON_CANNOT_SAIL = 0x10, REASON_LOW_MORALE = 0x20;
    // Results of ReadFile.
    enum : std::uint8_t { READ_OK = 0, READ_STOPS_REMOVED = 1, READ_FAILED = 2 };
    // Round statistics.
    enum : int {
        TICKS = 0,
        MARKET_PAID = 1,
        MARKET_RECEIVED = 2,
        OFFICE_LOADED_VALUE = 3,
        OFFICE_STORED_VALUE = 4,
        BARRELS_IN = 5,
        BARRELS_OUT = 6,
        LOAD_SUM = 7,
        STATS = 8
    };

    explicit CAutoTradeRoute(CConvoyHandle convoy);
    ~CAutoTradeRoute();
    CAutoTradeRoute(const CAutoTradeRoute&) = delete;
    CAutoTradeRoute& operator=(const CAutoTradeRoute&) = delete;

    // Editing.
    std::uint8_t AddStop(CStadtHandle town);
    CAutoTradeStop* GetStop(std::uint8_t i) const;
    std::uint8_t NextIndex(std::uint8_t i) const;
    void RemoveStop(std::uint8_t i);
    void ClearStops();
    void SetGoodAuto(std::uint8_t good, bool on);
    std::uint8_t GetStopCount() const { return std::uint8_t(m_stops.size()); }
    std::uint8_t GetStopCapacity() const { return m_capacity; }
    std::uint32_t GetGoodsMask() const { return m_goodsMask; }
    std::uint8_t GetCurrentStop() const { return m_current; }

    // The player's plan of the route (the route editor's): whether the route can take it, with at
    // most 16 stops of the ids 100-999, each once, each with goods 0-19 only.
    bool CanApplyPlan(const CAutoTradeEditRoute& plan) const;
    // Writes the plan into the route as its check allows (nothing when refused): with the plan's
    // rebuild flag the stops are laid anew and a running route is left off (reason 8; the supply
    // stop stays); without it a running route runs on. A stop whose town is gone is left out, and
    // every other stop gets its own orders. False when the route lacks a stop of the plan: the
    // plan is then to be read from the route again.
    bool ApplyPlan(const CAutoTradeEditRoute& plan);
    // The player's own orders at the stop of that index run in the order of the plan stop's
    // manual goods.
    void ApplyManualOrder(std::uint8_t index, const CAutoTradeEditStop& stop);
    // The player orders the route's supply stop (crew and arms bought on the way) on or off.
    void OrderSupply(bool on) { SetMaintenance(on); }
    // The player's switch of the route: switching it on runs it only under a captain of enough
    // experience (switching off is always open).
    bool CanSwitchRouteOn() const;
    // Switches the route on as its check allows, from the current stop or the next one it can
    // serve, and it stays off when it can serve none; off, or on where the check refuses, stops
    // it with its round's statistics cleared, and a route that ran says it stopped. True when the
    // route now runs or stands as asked.
    bool SwitchRoute(bool on);
    // The player deletes the route: refused when nothing is left to delete, the route holding no
    // stop (nor room for one), standing and without its supply stop.
    bool CanDropRoute() const;
    // Empties the route as its check allows: no stops, switched off, the supply stop off; the
    // goods the route trades and its statistics stay.
    bool DropRoute();

    // Running.
    std::uint32_t Step();
    std::uint32_t Restart(std::uint8_t activate, std::uint8_t reasons);
    void Reset();
    void AddExtraCost(std::int32_t amount);
    void NoteBattle();
    std::uint8_t NextStop();
    bool CanServeStop(const CAutoTradeStop* stop) const;
    bool SailToStop(CStadtHandle town);
    bool IsActive() const { return m_active != 0; }
    std::uint32_t GetState() const { return m_state; }
    void SetMaintenance(bool on) { m_maintenance = on ? 1 : 0; }
    bool IsMaintenance() const { return m_maintenance != 0; }

    // Statistics.
    std::int32_t GetCurrent(int i) const { return i >= 0 && i < STATS ? m_stats[i][0] : 0; }
    std::int32_t GetLast(int i) const { return i >= 0 && i < STATS ? m_stats[i][1] : 0; }
    std::int32_t GetProfitPerDay() const { return m_profitPerDay; }
    std::int32_t GetTotalTicks() const { return m_totalTicks; }
    std::int32_t GetRunningCostsLast() const { return m_runningCostsLast; }
    std::int32_t GetExtraCosts() const { return m_extraCosts; }
    std::int32_t GetLastBattle() const { return m_lastBattle; }
    bool IsRoundDone() const { return m_roundDone != 0; }
    std::uint8_t GetRoundStartStop() const { return m_roundStartStop; }
    std::uint8_t GetStopsVisited() const { return m_stopsVisited[0]; }
    bool IsTradeVolumeLow() const;
    // The last round's highest load share (256 full) and the town where the convoy had it.
    std::uint16_t GetLastMaxLoad() const { return m_bestFill[1]; }
    CStadtHandle GetLastMaxLoadTown() const { return m_bestFillTown[1]; }
    // The latest repair and the latest crew and arms purchase: amount and world time (-1 none).
    std::int32_t GetLatestRepairCost() const { return m_lastExtraCostAmount; }
    std::int32_t GetLatestRepairTime() const { return m_lastExtraCostTick; }
    std::int32_t GetLatestSupplyCost() const { return m_lastMaintenanceAmount; }
    std::int32_t GetLatestSupplyTime() const { return m_lastMaintenanceTick; }
    // What the route panel shows of the last round: the market's and the offices' results, the
    // costs, and the profit.
    std::int32_t GetLastMarketResult() const { return GetLast(MARKET_RECEIVED) - GetLast(MARKET_PAID); }
    std::int32_t GetLastOfficeResult() const { return GetLast(OFFICE_STORED_VALUE) - GetLast(OFFICE_LOADED_VALUE); }
    std::int32_t GetLastCosts() const;
    std::int32_t GetLastProfit() const;

    // Route files: a bare file name in the user's route folder (".ahr" added when missing).
    bool WriteFile(const std::string& name) const;
    std::uint8_t ReadFile(const std::string& name);
    bool SaveToFile(const std::string& name) const { return WriteFile(name); }
    std::uint8_t LoadFromFile(const std::string& name);
    // The path of a route file name in the route folder, "" for a name that is not plain.
    static std::string FilePath(const std::string& name);
    // The route file's bytes: version, then the stops part.
    std::vector<std::uint8_t> FileBytes() const;
    // Reads route file bytes as ReadFile does.
    std::uint8_t ReadFileBytes(const std::vector<std::uint8_t>& bytes);

    void WriteStops(CMemStream& stream) const;
    void ReadStops(CMemStream& stream, std::uint32_t version);
    void MemoryWrite(CMemStream& stream) const;
    void MemoryRead(CMemStream& stream, std::uint32_t version);
    // The record's one field list, walked by the writer and the reader: the stops part (the part
    // route files hold), then the convoy, the state and the round's statistics.
    template <class V>
    void Fields(V& v);
    template <class V>
    void StopFields(V& v);

private:
    CKonvoi* Convoy() const;
    void StartRound();
    void CloseRound();
    void ResetStats(bool alsoLast);
    void EndRoute();
    bool AnyRepairStop() const;
    // Market trade, booked in the round's statistics (money as the change of the balance).
    void SellInMarket(CKonvoi& convoy, std::uint8_t good, std::int32_t n);
    void BuyInMarket(CKonvoi& convoy, std::uint8_t good, std::int32_t n);
    void SellAutoGoods(CKonvoi& convoy, const CAutoTradeStop& stop);
    void UnloadManualGoods(CKonvoi& convoy, CAutoTradeStop& stop);
    void LoadManualGoods(CKonvoi& convoy, CAutoTradeStop& stop);
    void TradeAtStop(CKonvoi& convoy);
    void DoMaintenance(CKonvoi& convoy);
    bool Passes(const CAutoTradeStop& stop);

    std::vector<std::unique_ptr<CAutoTradeStop>> m_stops;
    std::uint8_t m_current = NO_STOP;
    std::uint8_t m_capacity = 0;
    std::uint32_t m_goodsMask = 0xfffff;
    CConvoyHandle m_convoy;
    std::uint8_t m_active = 0;
    std::uint32_t m_state = OFF;
    std::int32_t m_stats[STATS][2] = {};
    std::uint16_t m_bestFill[2] = {};
    CStadtHandle m_bestFillTown[2];
    std::uint8_t m_stopsVisited[2] = {};
    std::int32_t m_extraCosts = -1;
    std::int32_t m_extraCostsLast = -1;
    std::int32_t m_maintenanceCosts = 0;
    std::int32_t m_maintenanceCostsLast = 0;
    std::uint32_t m_legStart = 0;
    std::int32_t m_lastBattle = -1;
    std::int32_t m_lastExtraCostTick = -1;
    std::int32_t m_lastExtraCostAmount = 0;
    std::int32_t m_lastMaintenanceTick = -1;
    std::int32_t m_lastMaintenanceAmount = 0;
    std::int32_t m_runningCostsLast = 0;
    std::int32_t m_profitPerDay = 0;
    std::int32_t m_totalTicks = 0;
    std::uint8_t m_roundStartStop = NO_STOP;
    std::uint8_t m_roundDone = 0;
    std::uint8_t m_maintenance = 0;
    std::uint8_t m_messageFlags = 0;
};
