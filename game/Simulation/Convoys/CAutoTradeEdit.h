// The player's plan of a convoy's automatic trade route, as the route editor shows and changes it:
// its stops, each with the twenty goods sorted into the goods traded automatically, the goods not
// traded and the goods traded by the player's own orders with their amounts and price limits, and
// the goods excluded from the whole route. The plan keeps the rules of a route's orders: at most
// 16 stops with the ids 100-999, each once; an excluded good is traded automatically nowhere. The
// convoy's live route takes a plan through CAutoTradeRoute::CanApplyPlan and ApplyPlan.
#pragma once

#include "Simulation/Templates/CObjectHandle.h"

#include <cstdint>
#include <memory>
#include <vector>

class CAutoTradeRoute;

// One side of a manual order.
struct CAutoTradeLimit {
    std::int32_t price = 0;
    // Below 0: as many as possible; -2: not given yet.
    std::int32_t amount = -2;
    std::uint8_t priced = 0;
};

struct CAutoTradeEditGood {
    // The largest amount and price that an own order keeps.
    static constexpr std::int32_t MAX_VALUE = 32767;
    // The good that only the market trades, and that has no price of its own at a stop.
    static constexpr int MARKET_ONLY_GOOD = 19;

    std::int32_t good = -1;
    std::uint8_t manual = 0;
    std::uint8_t excluded = 0;
    // The stop's town produces the good.
    std::uint8_t townMark = 0;
    CAutoTradeLimit unload;
    CAutoTradeLimit load;
    std::uint32_t position = 0;

    // Side 0 unload (sell), 1 load (buy).
    CAutoTradeLimit& Side(int d) { return d == 0 ? unload : load; }

    bool MarketOnly() const { return good == MARKET_ONLY_GOOD; }
    // A side of the own order may trade with the player's office: the stop's town has one and the
    // good is not the one only the market trades.
    bool CanUseOffice(bool townHasOffice) const { return townHasOffice && !MarketOnly(); }
    // The side trades in the market (with its price limit) or, as its check allows, with the
    // office; false when refused.
    bool SetOrderMarket(int side, bool market, bool townHasOffice);
    // An own order taken up at a stop: an amount not given yet becomes 0, a price below 1 the
    // player's price mark of the side, and where the office cannot be used both sides trade in
    // the market.
    void TakeUpOrder(std::int32_t unloadMark, std::int32_t loadMark, bool townHasOffice);
    // A side's amount (below 0: as many as possible) and price, kept within what an order holds.
    void SetOrderAmount(int side, std::int32_t amount);
    void SetOrderPrice(int side, std::int64_t price);
};

using CAutoTradeGoodList = std::vector<std::unique_ptr<CAutoTradeEditGood>>;

struct CAutoTradeEditStop {
    static constexpr std::uint8_t ACTION_NONE = 0, ACTION_REPAIR = 1, ACTION_HOUSE = 2;
    // The stop's three lists of goods.
    enum : int { LIST_AUTOMATIC = 0, LIST_IDLE = 1, LIST_MANUAL = 2 };
    std::int32_t id = -1;
    CStadtHandle town;
    CAutoTradeGoodList automatic;
    CAutoTradeGoodList idle;
    CAutoTradeGoodList manual;
    std::uint8_t action = ACTION_NONE;

    // The entry of a good in any of the three lists, null when there is none.
    CAutoTradeEditGood* Find(int good) const;
    // One of the three lists by its number, null for any other number.
    CAutoTradeGoodList* List(int list);
    const CAutoTradeGoodList* List(int list) const;
    // The list of that number takes the good at all: an excluded good goes to the automatic list
    // of no stop.
    bool Takes(int good, int list) const;
    // A good may go from one list to a place of another: it stands in the first, the place lies
    // within the second, which takes the good and has room for it.
    bool CanMoveGood(int good, int from, int to, std::size_t position) const;
    // Moves the good as its check allows; an entry in the manual list is marked manual.
    bool MoveGood(int good, int from, int to, std::size_t position);
    // Moves every good of one list to the end of another, as far as each good may go there.
    void MoveAllGoods(int from, int to);
    // Puts the manual entries into the order given; entries the order lacks keep theirs at the end.
    void OrderManualGoods(const std::vector<CAutoTradeEditGood*>& order);
};

struct CAutoTradeEditRoute {
    static constexpr std::size_t MAX_STOPS = 16;
    static constexpr std::int32_t FIRST_ID = 100, LAST_ID = 999;
    static constexpr int GOODS = 20;

    CAutoTradeEditRoute();

    std::vector<std::unique_ptr<CAutoTradeEditStop>> stops;
    CAutoTradeEditGood goods[GOODS];
    CConvoyHandle convoy;
    std::uint8_t rebuild = 0;

    // The lowest id from 100 to 999 that no stop uses, -1 when none is free.
    std::int32_t FreeId() const;
    // The index of the stop of that id, -1 when no stop has it.
    int IndexOf(std::int32_t id) const;
    CAutoTradeEditStop* Stop(std::int32_t id) const;

    // No stops, every good of the route allowed, the rebuild flag clear; the convoy stays.
    void ClearPlan();
    // The plan of a live route: its goods, and its first 16 stops with the ids 100, 101, ...
    void ReadLiveRoute(const CAutoTradeRoute& route);
    // A stop of that id can be added: the id lies within 100-999, no stop has it, and the plan
    // has fewer than 16 stops.
    bool CanAddPlanStop(std::int32_t id) const;
    // Appends a stop as its check allows (null when refused); with goods, every good that the
    // route allows is traded automatically there and the others not at all.
    CAutoTradeEditStop* AddPlanStop(std::int32_t id, CStadtHandle town, bool withGoods);
    // A town chosen on the map can be added: a stop and an id are free.
    bool CanAddTown() const { return CanAddPlanStop(FreeId()); }
    // Adds the town as a stop of the lowest free id that trades every allowed good; the route's
    // only stop is its repair stop. Null when refused.
    CAutoTradeEditStop* AddTown(CStadtHandle town);
    bool RemovePlanStop(std::int32_t id);
    // The moved stop can go behind the target (-1 or an unknown id: the front): it is found, and
    // its place changes (behind the stop directly in front of it, or the front for the first
    // stop, is its own place).
    bool CanMovePlanStop(std::int32_t target, std::int32_t moved) const;
    bool MovePlanStop(std::int32_t target, std::int32_t moved);
    // A stop's action (none, repair, house) can change: the stop is found and its action differs.
    bool CanSetPlanStopAction(std::int32_t id, int action) const;
    bool SetPlanStopAction(std::int32_t id, int action);
    // The whole route's good can be excluded or allowed again: a good of 0-19 whose mark differs.
    bool CanSetGoodExcluded(int good, bool excluded) const;
    // The whole route's good is excluded or allowed as its check allows (nothing when refused):
    // the route's goods record and every stop's entry of it take the mark; an excluded good
    // leaves the automatic lists for the end of the idle ones, an allowed one goes from the idle
    // lists to the end of the automatic ones; manual entries stay manual.
    bool SetGoodExcluded(int good, bool excluded);
};
