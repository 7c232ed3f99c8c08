/*
 * Looks up and rearranges the goods and stops of a route being edited. Each list owns its entries
 * through unique_ptr, so moving or sorting hands over ownership while the entry keeps its address,
 * and pointers held elsewhere stay valid. The lookups scan linearly and give null or -1 when
 * nothing matches.
 */
#include "screens/trade/CAutoTradeEdit.h"

#include <algorithm>

CAutoTradeEditGood* CAutoTradeEditStop::Find(int good) const
{
    for (const CAutoTradeGoodList* list : {&automatic, &idle, &manual})
        for (const auto& g : *list)
            if (g->good == good)
                return g.get();
    return nullptr;
}

CAutoTradeEditRoute::CAutoTradeEditRoute() = default;

std::int32_t CAutoTradeEditRoute::FreeId() const
{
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

bool MoveEditGood(CAutoTradeGoodList& from, CAutoTradeGoodList& to, const CAutoTradeEditGood* good,
                  std::size_t position)
{
    const auto it = std::find_if(from.begin(), from.end(), [good](const auto& g) { return g.get() == good; });
    if (it == from.end())
        return false;
    // The entry is taken out first and position clamped after the erase, so it counts places
    // without the entry: within one list of 3, position 5 becomes 2.
    std::unique_ptr<CAutoTradeEditGood> moved = std::move(*it);
    from.erase(it);
    to.insert(to.begin() + std::ptrdiff_t(std::min(position, to.size())), std::move(moved));
    return true;
}

void OrderEditGoods(CAutoTradeGoodList& list, const std::vector<CAutoTradeEditGood*>& order)
{
    CAutoTradeGoodList sorted;
    for (CAutoTradeEditGood* g : order) {
        const auto it = std::find_if(list.begin(), list.end(), [g](const auto& e) { return e.get() == g; });
        // A slot already moved from is null; this test keeps a null in the order from matching it.
        if (it != list.end() && *it) {
            sorted.push_back(std::move(*it));
        }
    }
    for (auto& rest : list)
        if (rest)
            sorted.push_back(std::move(rest));
    list = std::move(sorted);
}
