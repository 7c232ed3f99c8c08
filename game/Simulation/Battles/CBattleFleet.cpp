/*
 * Measures what a fight cost a convoy by comparing two moments. Fill stores the amounts before the
 * fight, and ComputeLosses later overwrites the same fields with the difference to the convoy as
 * it is then. The totals therefore mean possessions before that call and losses after it, while
 * the two ship counts go on to mean the ships kept.
 */
#include "Simulation/Battles/CBattleFleet.h"

#include "Simulation/CBattleConst.h"
#include "Simulation/CTradePrice.h"
#include "Simulation/Convoys/CKonvoi.h"
#include "Simulation/Convoys/CSchiff.h"
#include "Simulation/Templates/SaveFields.h"

#include <algorithm>

namespace {

constexpr int ARMS_CANNONS = 5;

std::int32_t Worth(const CSchiff& s)
{
    return std::int32_t(CBattleConst::Type(s.GetShipType()).wert) * 1000;
}

// A gain during the fight counts as no loss: 50 before and 70 now gives 0, not a wrapped 16-bit
// number.
std::uint16_t Lost(std::int32_t before, std::int32_t now)
{
    return std::uint16_t(std::clamp(before - now, 0, 0xffff));
}

}  // namespace

bool CBattleFleet::Fill(CConvoyHandle handle)
{
    Clear();
    const CKonvoi* k = handle.Resolve();
    if (k == nullptr)
        return false;
    convoy = handle;
    int n = 0;
    for (const CSchiffHandle& h : k->Ships) {
        const CSchiff* s = h.Resolve();
        // A ship already without hull stays out, so it can't be reported later as lost in this
        // fight.
        if (s == nullptr || s->GetHull() <= 0)
            continue;
        ships[n++] = h;
        hull += s->GetHull();
        value += Worth(*s);
        ++(s->IsBattleShip() ? battleShips : otherShips);
    }
    for (int g = 0; g < GOODS; ++g)
        goods[g] = std::uint16_t(std::max<std::int16_t>(k->Goods[g], 0));
    cannons = std::uint16_t(std::max<std::int16_t>(k->Arms[ARMS_CANNONS], 0));
    crew = k->Crew;
    return true;
}

void CBattleFleet::ComputeLosses()
{
    // A second pass would subtract the present stock from the losses, so done guards the fields.
    if (done || !IsUsed())
        return;
    done = 1;
    const CKonvoi* k = convoy.Resolve();
    std::int32_t hullNow = 0, valueNow = 0, maxHullNow = 0;
    if (k != nullptr) {
        for (const CSchiffHandle& h : k->Ships) {
            const CSchiff* s = h.Resolve();
            if (s == nullptr)
                continue;
            if (s->GetHull() > 0) {
                hullNow += s->GetHull();
                valueNow += Worth(*s);
                maxHullNow += s->GetMaxHull();
            }
        }
    }
    // When the convoy is gone, everything it had counts as lost.
    for (int g = 0; g < GOODS; ++g)
        goods[g] = Lost(goods[g], k ? k->Goods[g] : 0);
    cannons = Lost(cannons, k ? k->Arms[ARMS_CANNONS] : 0);
    crew = Lost(crew, k ? k->Crew : 0);
    hull = std::max(hull - hullNow, 0);
    value = std::max(value - valueNow, 0);
    for (CSchiffHandle& h : ships) {
        const CSchiff* s = h.Resolve();
        // A ship that no longer exists or has left the convoy stays in the list, which marks it as
        // lost; only a survivor's handle is emptied below.
        if (s == nullptr || k == nullptr || !k->HoldsShip(h))
            continue;
        if (s->GetHull() < 1) {
            ++(s->IsBattleShip() ? battleShipsSunk : otherShipsSunk);
            continue;  // a sunk ship is among the lost ones
        }
        h = CSchiffHandle();
    }
    // The ships left in the list are lost: each lowers the kept count of its kind.
    for (const CSchiffHandle& h : ships) {
        if (h.IsEmpty())
            continue;
        const CSchiff* s = h.Resolve();
        // A ship that no longer resolves can't tell its kind and is taken as an ordinary one. If
        // that count is already 0 the other is lowered, so neither wraps to 255.
        const bool battleShip = s != nullptr && s->IsBattleShip();
        std::uint8_t& own = battleShip ? battleShips : otherShips;
        std::uint8_t& other = battleShip ? otherShips : battleShips;
        if (own > 0)
            --own;
        else if (other > 0)
            --other;
    }
    // The hull lost in percent of the maximum hull still afloat: 500 lost against 2000 gives 500 /
    // 20 = 25. Below 100 the divisor would be 0. The result can pass 100 and is capped at 255.
    hullPercentage =
        maxHullNow > 99 ? std::uint8_t(std::min<std::int64_t>(std::int64_t(hull) / (maxHullNow / 100), 255)) : 0;
}

std::uint32_t CBattleFleet::TotalGoods() const
{
    std::uint32_t sum = 0;
    for (int g = 0; g < GOODS - 1; ++g)
        sum += goods[g];
    return sum;
}

// The sum runs in 64 bits and is clamped at the end, so large stocks can't overflow it. The last
// good is left out, as in TotalGoods.
std::int32_t CBattleFleet::TotalValue() const
{
    std::int64_t sum = std::int64_t(cannons) * 800 + value;
    for (int g = 0; g < GOODS - 1; ++g)
        sum += std::int64_t(goods[g]) * CTradePrice::GetBasePrice(std::uint8_t(g));
    return std::int32_t(std::clamp<std::int64_t>(sum, INT32_MIN, INT32_MAX));
}

void CBattleFleet::Write(CMemStream& stream) const
{
    WriteFields(stream, *this);
}

void CBattleFleet::Read(CMemStream& stream, std::uint32_t version)
{
    ReadFields(stream, version, *this);
}
