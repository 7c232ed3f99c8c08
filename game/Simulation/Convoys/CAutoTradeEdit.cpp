/*
 * Builds and changes an editable copy of a route; the live route is read here and not written. A
 * plan is filled by ReadLiveRoute or stop by stop through AddTown and AddPlanStop, and both make
 * their entries from the route-wide goods records, so a new entry carries the current exclusion
 * mark. Changes come as pairs of a check and an action: the action runs its check first and leaves
 * the plan as it was when refused. A stop owns its entries, which move between its lists without
 * being copied, so a pointer to an entry outlives a move but not ClearPlan.
 */
#include "Simulation/Convoys/CAutoTradeEdit.h"

#include "Simulation/Convoys/CAutoTradeRoute.h"
#include "Simulation/Towns/CStadt.h"

#include <algorithm>
#include <utility>

namespace {

std::uint8_t TownMark(const CStadt* town, int good)
{
    // Goods 0 to 15 are tested against the production mask; higher goods and a null town give 0.
    // With bit 3 set, good 3 gives mask >> 3 & 1 = 1.
    return town != nullptr && good >= 0 && good < 16 && (town->GetProductionMask() >> good & 1) != 0 ? 1 : 0;
}

std::unique_ptr<CAutoTradeEditGood> NewEntry(const CAutoTradeEditGood& record, const CStadt* town)
{
    auto entry = std::make_unique<CAutoTradeEditGood>();
    entry->good = record.good;
    entry->excluded = record.excluded;
    entry->townMark = TownMark(town, record.good);
    return entry;
}

CAutoTradeGoodList::const_iterator FindIn(const CAutoTradeGoodList& list, int good)
{
    // Null slots are passed over rather than dereferenced.
    return std::find_if(list.begin(), list.end(), [good](const auto& g) { return g && g->good == good; });
}

}  // namespace

bool CAutoTradeEditGood::SetOrderMarket(int side, bool market, bool townHasOffice)
{
    // Only a switch to the office can be refused, and the side then keeps its former setting.
    if (!market && !CanUseOffice(townHasOffice))
        return false;
    Side(side).priced = market ? 1 : 0;
    return true;
}

void CAutoTradeEditGood::TakeUpOrder(std::int32_t unloadMark, std::int32_t loadMark, bool townHasOffice)
{
    for (const int d : {0, 1}) {
        CAutoTradeLimit& side = Side(d);
        if (side.price <= 0)
            side.price = d == 0 ? unloadMark : loadMark;
        // Only -2 is replaced: -1 means as many as possible and has to survive, as does an amount
        // already given.
        if (side.amount == -2)
            side.amount = 0;
    }
    if (!CanUseOffice(townHasOffice)) {
        unload.priced = 1;
        load.priced = 1;
    }
}

void CAutoTradeEditGood::SetOrderAmount(int side, std::int32_t amount)
{
    // Values below -1 become -1, so the mark -2 (not given yet) cannot come back this way; 40000
    // becomes 32767.
    Side(side).amount = std::clamp<std::int32_t>(amount, -1, MAX_VALUE);
}

void CAutoTradeEditGood::SetOrderPrice(int side, std::int64_t price)
{
    // The price is clamped while it still has 64 bits, so a huge value ends at 32767 instead of
    // wrapping in the cast.
    Side(side).price = std::int32_t(std::clamp<std::int64_t>(price, 0, MAX_VALUE));
}

CAutoTradeEditGood* CAutoTradeEditStop::Find(int good) const
{
    for (const CAutoTradeGoodList* list : {&automatic, &idle, &manual}) {
        const auto it = FindIn(*list, good);
        if (it != list->end())
            return it->get();
    }
    return nullptr;
}

CAutoTradeGoodList* CAutoTradeEditStop::List(int list)
{
    // The const overload does the choosing; casting const away again is allowed because this
    // overload runs on a non-const stop.
    return const_cast<CAutoTradeGoodList*>(std::as_const(*this).List(list));
}

const CAutoTradeGoodList* CAutoTradeEditStop::List(int list) const
{
    switch (list) {
    case LIST_AUTOMATIC:
        return &automatic;
    case LIST_IDLE:
        return &idle;
    case LIST_MANUAL:
        return &manual;
    default:
        return nullptr;
    }
}

bool CAutoTradeEditStop::Takes(int good, int list) const
{
    // The exclusion is read from the stop's own entry, not from the route's record, so the entry's
    // mark must be right before a move is tried.
    const CAutoTradeEditGood* entry = Find(good);
    return list >= LIST_AUTOMATIC && list <= LIST_MANUAL && entry != nullptr &&
           !(list == LIST_AUTOMATIC && entry->excluded != 0);
}

bool CAutoTradeEditStop::CanMoveGood(int good, int from, int to, std::size_t position) const
{
    const CAutoTradeGoodList* source = List(from);
    const CAutoTradeGoodList* target = List(to);
    if (source == nullptr || target == nullptr)
        return false;
    const auto it = FindIn(*source, good);
    if (it == source->end())
        return false;
    // A position equal to the size means the end of the list; one beyond it is refused, not
    // clamped.
    return Takes(good, to) && position <= target->size() && target->size() < std::size_t(CAutoTradeEditRoute::GOODS);
}

bool CAutoTradeEditStop::MoveGood(int good, int from, int to, std::size_t position)
{
    if (!CanMoveGood(good, from, to, position))
        return false;
    CAutoTradeGoodList& source = *List(from);
    CAutoTradeGoodList& target = *List(to);
    // FindIn gives a const iterator, so its distance from the start is used to get a mutable one.
    // CanMoveGood has already found the good here, so the result is not the end.
    const auto it = source.begin() + (FindIn(source, good) - source.cbegin());
    std::unique_ptr<CAutoTradeEditGood> moved = std::move(*it);
    source.erase(it);
    moved->manual = to == LIST_MANUAL ? 1 : 0;
    // Within one list the position was checked before the erase shortened it. In a list of 3, a
    // move to position 3 finds only 2 entries left, and min turns it into 2, the new end.
    target.insert(target.begin() + std::ptrdiff_t(std::min(position, target.size())), std::move(moved));
    return true;
}

void CAutoTradeEditStop::MoveAllGoods(int from, int to)
{
    CAutoTradeGoodList* source = List(from);
    if (source == nullptr)
        return;
    // The numbers are copied first because MoveGood erases from the source, which would upset a
    // walk over it. Appending in this order keeps the goods in their former sequence; one that is
    // refused stays behind.
    std::vector<int> goods;
    for (const auto& g : *source)
        goods.push_back(g->good);
    for (const int good : goods)
        if (CAutoTradeGoodList* target = List(to))
            MoveGood(good, from, to, target->size());
}

// Entries are matched by address, not by good. Taking one leaves a null slot in the manual list,
// so a pointer named twice is not found the second time and no entry is doubled.
void CAutoTradeEditStop::OrderManualGoods(const std::vector<CAutoTradeEditGood*>& order)
{
    CAutoTradeGoodList sorted;
    for (CAutoTradeEditGood* g : order) {
        const auto it = std::find_if(manual.begin(), manual.end(), [g](const auto& e) { return e.get() == g; });
        // A null pointer in the order can match a slot already emptied; the second test keeps that
        // null out of the sorted list.
        if (it != manual.end() && *it)
            sorted.push_back(std::move(*it));
    }
    for (auto& rest : manual)
        if (rest)
            sorted.push_back(std::move(rest));
    manual = std::move(sorted);
}

CAutoTradeEditRoute::CAutoTradeEditRoute()
{
    // A default record has the good number -1; ClearPlan gives the records their numbers 0 to 19.
    ClearPlan();
}

std::int32_t CAutoTradeEditRoute::FreeId() const
{
    // With at most 16 stops, one of the ids 100 to 116 is free, so the search is short.
    for (std::int32_t id = FIRST_ID; id <= LAST_ID; ++id)
        if (IndexOf(id) < 0)
            return id;
    return -1;
}

int CAutoTradeEditRoute::IndexOf(std::int32_t id) const
{
    for (std::size_t i = 0; i < stops.size(); ++i)
        if (stops[i]->id == id)
            return int(i);
    return -1;
}

CAutoTradeEditStop* CAutoTradeEditRoute::Stop(std::int32_t id) const
{
    const int i = IndexOf(id);
    return i < 0 ? nullptr : stops[std::size_t(i)].get();
}

void CAutoTradeEditRoute::ClearPlan()
{
    rebuild = 0;
    for (int i = 0; i < GOODS; ++i) {
        goods[i] = CAutoTradeEditGood();
        goods[i].good = i;
    }
    stops.clear();
}

void CAutoTradeEditRoute::ReadLiveRoute(const CAutoTradeRoute& route)
{
    ClearPlan();
    for (int i = 0; i < GOODS; ++i)
        goods[i].excluded = (route.GetGoodsMask() >> i & 1) == 0 ? 1 : 0;
    for (std::uint8_t k = 0; k < route.GetStopCount() && stops.size() < MAX_STOPS; ++k) {
        const CAutoTradeStop* live = route.GetStop(k);
        if (live == nullptr)
            break;
        // The plan was just cleared, so the ids rise from 100 in route order. The stop is added
        // without goods because its lists are filled below from the live orders.
        CAutoTradeEditStop* stop = AddPlanStop(FreeId(), live->GetTown(), false);
        if (stop == nullptr)
            break;
        // The plan holds one action per stop, so a live stop that is both skipped and marked for
        // repair becomes ACTION_HOUSE.
        stop->action = live->IsSkipped()  ? CAutoTradeEditStop::ACTION_HOUSE
                       : live->IsRepair() ? CAutoTradeEditStop::ACTION_REPAIR
                                          : CAutoTradeEditStop::ACTION_NONE;
        const CStadt* town = live->GetTown().Resolve();
        for (std::uint8_t j = 0; j < CAutoTradeStop::GOODS; ++j) {
            auto entry = NewEntry(goods[j], town);
            switch (live->GetOrderKind(j)) {
            case CAutoTradeStop::KIND_AUTO:
                stop->automatic.push_back(std::move(entry));
                break;
            case CAutoTradeStop::KIND_MANUAL: {
                entry->manual = 1;
                entry->position = live->GetOrderPosition(j);
                std::int16_t amount = 0;
                std::int32_t price = 0;
                // GetLimits writes into amount and price, which both sides share, so the buy side
                // must be stored in load before the sell side is asked for. A limit kind that
                // neither branch names leaves the side at its defaults, with the amount -2.
                const std::uint8_t buy = live->GetLimits(j, CAutoTradeStop::SIDE_BUY, amount, price);
                if (buy == CAutoTradeStop::LIMIT_BUY_MARKET)
                    entry->load = {price, amount, 1};
                else if (buy == CAutoTradeStop::LIMIT_LOAD_OFFICE)
                    entry->load = {0, amount, 0};
                const std::uint8_t sell = live->GetLimits(j, CAutoTradeStop::SIDE_SELL, amount, price);
                if (sell == CAutoTradeStop::LIMIT_SELL_MARKET)
                    entry->unload = {price, amount, 1};
                else if (sell == CAutoTradeStop::LIMIT_STORE_OFFICE)
                    entry->unload = {0, amount, 0};
                stop->manual.push_back(std::move(entry));
                break;
            }
            default:
                stop->idle.push_back(std::move(entry));
            }
        }
        // The entries were collected by good number; the stable sort keeps that sequence where two
        // positions are equal.
        std::stable_sort(stop->manual.begin(), stop->manual.end(),
                         [](const auto& a, const auto& b) { return a->position < b->position; });
    }
}

bool CAutoTradeEditRoute::CanAddPlanStop(std::int32_t id) const
{
    // The -1 of FreeId lies below FIRST_ID, so a lack of free ids is refused here as well.
    return id >= FIRST_ID && id <= LAST_ID && IndexOf(id) < 0 && stops.size() < MAX_STOPS;
}

CAutoTradeEditStop* CAutoTradeEditRoute::AddPlanStop(std::int32_t id, CStadtHandle town, bool withGoods)
{
    if (!CanAddPlanStop(id))
        return nullptr;
    auto stop = std::make_unique<CAutoTradeEditStop>();
    stop->id = id;
    stop->town = town;
    if (withGoods) {
        const CStadt* t = town.Resolve();
        for (const CAutoTradeEditGood& record : goods)
            (record.excluded != 0 ? stop->idle : stop->automatic).push_back(NewEntry(record, t));
    }
    stops.push_back(std::move(stop));
    return stops.back().get();
}

CAutoTradeEditStop* CAutoTradeEditRoute::AddTown(CStadtHandle town)
{
    CAutoTradeEditStop* stop = AddPlanStop(FreeId(), town, true);
    if (stop != nullptr && stops.size() == 1)
        stop->action = CAutoTradeEditStop::ACTION_REPAIR;
    return stop;
}

bool CAutoTradeEditRoute::RemovePlanStop(std::int32_t id)
{
    const int i = IndexOf(id);
    if (i < 0)
        return false;
    stops.erase(stops.begin() + i);
    return true;
}

bool CAutoTradeEditRoute::CanMovePlanStop(std::int32_t target, std::int32_t moved) const
{
    const int t = IndexOf(target);
    const int m = IndexOf(moved);
    // With the stops 100, 101, 102, moving 101 behind 100 gives t = 0 and m = 1, its own place,
    // and is refused; moving 101 behind 102 is allowed.
    return !(m < 0 || t == m || t == m - 1 || (t < 0 && m == 0));
}

bool CAutoTradeEditRoute::MovePlanStop(std::int32_t target, std::int32_t moved)
{
    if (!CanMovePlanStop(target, moved))
        return false;
    const auto m = std::size_t(IndexOf(moved));
    std::unique_ptr<CAutoTradeEditStop> stop = std::move(stops[m]);
    // The slot is null after the move, and IndexOf dereferences the slots it passes, so the erase
    // must come before the next search.
    stops.erase(stops.begin() + std::ptrdiff_t(m));
    // The target is looked up again because the erase may have shifted it. Moving 100 behind 102
    // in 100, 101, 102 leaves 101, 102; the target is now at 1, and the insert at 2 gives 101,
    // 102, 100.
    const int after = IndexOf(target);
    stops.insert(stops.begin() + (after < 0 ? 0 : after + 1), std::move(stop));
    return true;
}

bool CAutoTradeEditRoute::CanSetPlanStopAction(std::int32_t id, int action) const
{
    const CAutoTradeEditStop* stop = Stop(id);
    return stop != nullptr && action >= CAutoTradeEditStop::ACTION_NONE && action <= CAutoTradeEditStop::ACTION_HOUSE &&
           stop->action != action;
}

bool CAutoTradeEditRoute::SetPlanStopAction(std::int32_t id, int action)
{
    if (!CanSetPlanStopAction(id, action))
        return false;
    Stop(id)->action = std::uint8_t(action);
    return true;
}

bool CAutoTradeEditRoute::CanSetGoodExcluded(int good, bool excluded) const
{
    return good >= 0 && good < GOODS && (goods[good].excluded != 0) != excluded;
}

bool CAutoTradeEditRoute::SetGoodExcluded(int good, bool excluded)
{
    if (!CanSetGoodExcluded(good, excluded))
        return false;
    goods[good].excluded = excluded ? 1 : 0;
    for (const auto& stop : stops) {
        CAutoTradeEditGood* entry = stop->Find(good);
        if (entry == nullptr)
            continue;
        // The mark must change before the move, since Takes reads it and would refuse the
        // automatic list to a good still marked excluded. MoveGood also refuses when the good is
        // not in the list it should leave, which is how manual entries stay put.
        entry->excluded = goods[good].excluded;
        if (excluded)
            stop->MoveGood(good, CAutoTradeEditStop::LIST_AUTOMATIC, CAutoTradeEditStop::LIST_IDLE, stop->idle.size());
        else
            stop->MoveGood(good, CAutoTradeEditStop::LIST_IDLE, CAutoTradeEditStop::LIST_AUTOMATIC,
                           stop->automatic.size());
    }
    return true;
}
