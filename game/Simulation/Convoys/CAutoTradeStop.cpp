/*
 * Keeps, for each of 20 goods, how one stop trades it and at which place in the order, and
 * converts all of it to and from a saved record. m_order is a permutation of the goods, and
 * m_kinds holds the kind of each, indexed by good. Giving a good a buy or sell order makes it
 * manual and brings it to the end of the manual goods at the front of m_order. GetLimitsAt reads
 * by place rather than by good, and turns the stored order into an amount, a limit and a market or
 * office answer.
 */
#include "Simulation/Convoys/CAutoTradeStop.h"

#include "Simulation/Templates/CLoadExeption.h"
#include "Simulation/Templates/SaveFields.h"
#include "Simulation/Towns/CStadt.h"

#include <algorithm>

namespace {

constexpr const char* MODULE = "autotrade";
constexpr std::int32_t BAD_ORDER = 20;
constexpr std::int32_t BAD_KIND = 21;

}  // namespace

CAutoTradeStop::CAutoTradeStop()
{
    for (std::uint8_t g = 0; g < GOODS; ++g) {
        m_order[g] = g;
        m_kinds[g] = KIND_AUTO;
    }
}

std::uint8_t CAutoTradeStop::GetOrderPosition(std::uint8_t good) const
{
    for (std::uint8_t i = 0; i < GOODS; ++i)
        if (m_order[i] == good)
            return i;
    return GOODS;
}

std::uint8_t CAutoTradeStop::CountManual() const
{
    return std::uint8_t(std::count(std::begin(m_kinds), std::end(m_kinds), KIND_MANUAL));
}

std::uint8_t CAutoTradeStop::MoveInOrder(std::uint8_t good, std::uint8_t place)
{
    if (good >= GOODS || m_kinds[good] != KIND_MANUAL)
        return GOODS;
    const std::uint8_t n = CountManual();
    // The good itself is manual, so n is at least 1 and n - 1 cannot wrap.
    place = std::min<std::uint8_t>(place, std::uint8_t(n - 1));
    const std::uint8_t from = GetOrderPosition(good);
    if (from >= GOODS)
        return GOODS;
    std::uint8_t* begin = std::begin(m_order);
    // The goods between the two places shift by one and keep their order among themselves: with 4,
    // 7, 9 in front, moving 4 to place 2 gives 7, 9, 4.
    if (from < place)
        std::rotate(begin + from, begin + from + 1, begin + place + 1);
    else if (from > place)
        std::rotate(begin + place, begin + from, begin + from + 1);
    return place;
}

void CAutoTradeStop::SetOrderKind(std::uint8_t good, std::uint32_t kind, std::uint32_t goodsMask)
{
    if (good >= GOODS)
        return;
    // The good goes to the group's last place while it still counts as manual, so that the group
    // shrinks from its end. With 7, 3, 9 manual, releasing 7 cuts place 20 to 2 and gives 3, 9, 7;
    // the group is then 3, 9.
    if (m_kinds[good] == KIND_MANUAL && kind != KIND_MANUAL)
        MoveInOrder(good, GOODS);
    if (kind == KIND_AUTO && (goodsMask & (1u << good)) == 0)
        kind = KIND_NONE;
    m_kinds[good] = kind;
}

void CAutoTradeStop::MakeManual(std::uint8_t good)
{
    if (m_kinds[good] == KIND_MANUAL)
        return;
    // The good joins the manual group at its end: it moves to the place after the goods that
    // have manual orders already.
    const std::uint8_t n = CountManual();
    // The kind is set before the move, because MoveInOrder refuses a good that is not manual. With
    // goods 0 and 1 manual in a fresh order, good 5 goes to place 2: 0, 1, 5, 2, 3, 4, 6.
    m_kinds[good] = KIND_MANUAL;
    MoveInOrder(good, n);
}

void CAutoTradeStop::SetBuyOrder(std::uint8_t good, std::int16_t amount, std::int32_t limit)
{
    if (good >= GOODS)
        return;
    // The selling side keeps its values, even those from before the good last stopped being
    // manual, since a change of kind leaves m_orders alone.
    m_orders[good].buyAmount = amount;
    m_orders[good].buyLimit = limit;
    MakeManual(good);
}

void CAutoTradeStop::SetSellOrder(std::uint8_t good, std::int16_t amount, std::int32_t limit)
{
    if (good >= GOODS)
        return;
    m_orders[good].sellAmount = amount;
    m_orders[good].sellLimit = limit;
    MakeManual(good);
}

std::uint8_t CAutoTradeStop::GetLimits(std::uint8_t good, std::uint8_t side, std::int16_t& amount,
                                       std::int32_t& limit) const
{
    if (good >= GOODS)
        return LIMIT_NONE;
    const SOrder& o = m_orders[good];
    // The sign of the stored limit picks the partner: -1 is answered as limit 0 with the office,
    // while a stored 0 stays 0 with the market. A side other than SIDE_BUY is taken as selling.
    if (side == SIDE_BUY) {
        amount = o.buyAmount;
        limit = std::max(o.buyLimit, 0);
        return o.buyLimit < 0 ? LIMIT_LOAD_OFFICE : LIMIT_BUY_MARKET;
    }
    amount = o.sellAmount;
    limit = std::max(o.sellLimit, 0);
    return o.sellLimit < 0 ? LIMIT_STORE_OFFICE : LIMIT_SELL_MARKET;
}

std::uint8_t CAutoTradeStop::GetLimitsAt(std::uint8_t place, std::uint8_t side, std::uint8_t& good,
                                         std::int16_t& amount, std::int32_t& limit) const
{
    good = GetGoodAt(place);
    const std::uint8_t r = GetLimits(good, side, amount, limit);
    if (r == LIMIT_NONE)
        good = GOODS;
    return r;
}

void CAutoTradeStop::SetTown(CStadtHandle town)
{
    if (m_town.IsEmpty() && town.Resolve() != nullptr)
        m_town = town;
}

void CAutoTradeStop::SetAction(std::uint8_t action)
{
    m_repair = action == 1 ? 1 : 0;
    m_skip = action == 2 ? 1 : 0;
    if (action == 0)
        m_repair = m_skip = 0;
}

// The record: the goods order and kinds (checked as soon as they are read), each good's buy and
// sell limit and amount with two empty bytes after each amount, the town, repair and skip.
template <class V>
void CAutoTradeStop::Fields(V& v)
{
    v.U8(m_order);
    v.U32(m_kinds);
    if constexpr (V::IS_READER) {
        bool seen[GOODS] = {};
        for (std::uint8_t g : m_order) {
            // A failed check ends the read with an exception, so seen[g] is written only for g
            // below 20. Twenty values below 20 without a repeat are a permutation.
            v.Check(g < GOODS && !seen[g], MODULE, BAD_ORDER);
            seen[g] = true;
        }
        for (std::uint32_t k : m_kinds)
            v.AtMost(k, KIND_MANUAL, MODULE, BAD_KIND);
    }
    // Each good takes 16 bytes here, 4 + 2 + 2 for each side, so the orders fill 320 of the
    // record's 426 bytes.
    for (SOrder& o : m_orders) {
        v.S32(o.buyLimit);
        v.S16(o.buyAmount);
        v.Skip(2);
        v.S32(o.sellLimit);
        v.S16(o.sellAmount);
        v.Skip(2);
    }
    v.Handle(m_town);
    v.U8(m_repair);
    v.U8(m_skip);
}

template void CAutoTradeStop::Fields(CFieldWriter&);
template void CAutoTradeStop::Fields(CFieldReader&);

void CAutoTradeStop::MemoryWrite(CMemStream& s) const
{
    WriteFields(s, *this);
}

// Read into a fresh stop first: a short or damaged record leaves this one as it was.
void CAutoTradeStop::MemoryRead(CMemStream& s)
{
    CAutoTradeStop read;
    ReadFields(s, 0, read);
    *this = read;
}
