// The route editor's working copy of a convoy's automatic trade route: its stops, each with the
// twenty goods sorted into the goods traded automatically, the goods not traded and the goods
// traded by manual orders with their amounts and price limits, and the goods excluded from the
// whole route.
#pragma once

#include "Simulation/Templates/CObjectHandle.h"

#include <cstdint>
#include <memory>
#include <vector>

// One side of a manual order.
struct CAutoTradeLimit {
    std::int32_t price = 0;
    // Below 0: as many as possible; -2: not given yet.
    std::int32_t amount = -2;
    std::uint8_t priced = 0;
};

struct CAutoTradeEditGood {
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
};

using CAutoTradeGoodList = std::vector<std::unique_ptr<CAutoTradeEditGood>>;

struct CAutoTradeEditStop {
    static constexpr std::uint8_t ACTION_NONE = 0, ACTION_REPAIR = 1, ACTION_HOUSE = 2;
    std::int32_t id = -1;
    CStadtHandle town;
    CAutoTradeGoodList automatic;
    CAutoTradeGoodList idle;
    CAutoTradeGoodList manual;
    std::uint8_t action = ACTION_NONE;

    // The entry of a good in any of the three lists, null when there is none.
    CAutoTradeEditGood* Find(int good) const;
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
};

// Moves an entry between two of a stop's lists (nothing when it is not in the source list).
bool MoveEditGood(CAutoTradeGoodList& from, CAutoTradeGoodList& to, const CAutoTradeEditGood* good,
                  std::size_t position);
// Puts the list's entries into the order given; entries the order lacks keep theirs at the end.
void OrderEditGoods(CAutoTradeGoodList& list, const std::vector<CAutoTradeEditGood*>& order);
