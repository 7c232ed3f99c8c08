/*
 * Judges an order between two parties and carries it out. Check and Move both go through Sides,
 * which resolves each handle to an object the trader may order and lets DealOf name the deal from
 * the pair. Move then passes the count to the convoy if one takes part, otherwise to the office,
 * and those calls do the moving. Nothing is kept between calls, so Move judges the order afresh
 * even after a Check.
 */
#include "Simulation/Convoys/CGoodsOrder.h"

#include "Simulation/Convoys/CConvoyGoods.h"
#include "Simulation/Convoys/CKonvoi.h"
#include "Simulation/Kontor/CKontor.h"
#include "Simulation/Towns/CStadt.h"

namespace {

using EDeal = CGoodsOrder::EDeal;
using EItem = CGoodsOrder::EItem;

// One side of an order resolved: at most one of the three is set.
struct SSide {
    CStadt* town = nullptr;
    CKontor* kontor = nullptr;
    CKonvoi* convoy = nullptr;
    CStadtHandle standsIn;  // the town the party stands in
};

// A party the trader may order: any town, but only the trader's own offices and convoys.
bool Resolve(const CGoodsOrder::SParty& party, CHaendlerHandle trader, SSide& side)
{
    // PARTY_NONE and unknown kinds fall to the default and are refused. Ownership is tested after
    // the pointer is stored, so side can hold another trader's object when the result is false.
    switch (party.kind) {
    case CGoodsOrder::PARTY_TOWN:
        side.town = CStadtHandle(party.handle).Resolve();
        if (side.town != nullptr)
            side.standsIn = side.town->GetHandle();
        return side.town != nullptr;
    case CGoodsOrder::PARTY_KONTOR:
        side.kontor = CKontorHandle(party.handle).Resolve();
        if (side.kontor == nullptr || !(side.kontor->GetOwner() == trader))
            return false;
        side.standsIn = side.kontor->GetTown();
        return true;
    case CGoodsOrder::PARTY_CONVOY:
        side.convoy = CConvoyHandle(party.handle).Resolve();
        if (side.convoy == nullptr || !(side.convoy->GetOwnerTrader() == trader))
            return false;
        side.standsIn = side.convoy->Town;
        return true;
    default:
        return false;
    }
}

// Settlers count as good 19, so goods run to 19 inclusive, while equipment stops at 5. For sailors
// the index is ignored.
bool ValidItem(EItem item, std::uint8_t index)
{
    switch (item) {
    case EItem::Good:
        return index <= CGoodsOrder::SETTLERS;
    case EItem::Equipment:
        return index < CGoodsOrder::EQUIPMENT_KINDS;
    case EItem::Sailors:
        return true;
    }
    return false;
}

// The deal of two resolved sides, None for a pair that does not trade the item.
EDeal DealOf(const SSide& from, const SSide& to, EItem item, std::uint8_t index)
{
    // The empty handle is tested on its own because two parties standing in no town could
    // otherwise compare equal.
    if (!ValidItem(item, index) || from.standsIn.IsEmpty() || !(from.standsIn == to.standsIn))
        return EDeal::None;
    // An office keeps neither sailors nor settlers.
    const bool officeItem = item == EItem::Equipment || (item == EItem::Good && index < CGoodsOrder::SETTLERS);
    if (from.town != nullptr && to.convoy != nullptr)
        return EDeal::Buy;
    if (from.convoy != nullptr && to.town != nullptr)
        return EDeal::Sell;
    // Deals between the market and a convoy are settled above, so sailors and settlers pass there;
    // each deal below has an office in it.
    if (!officeItem)
        return EDeal::None;
    if (from.town != nullptr && to.kontor != nullptr)
        return EDeal::Buy;
    if (from.kontor != nullptr && to.town != nullptr)
        return EDeal::Sell;
    if (from.kontor != nullptr && to.convoy != nullptr)
        return EDeal::Load;
    if (from.convoy != nullptr && to.kontor != nullptr)
        return EDeal::Store;
    return EDeal::None;
}

EDeal Sides(const CGoodsOrder::SParty& from, const CGoodsOrder::SParty& to, EItem item, std::uint8_t index,
            CHaendlerHandle trader, SSide& a, SSide& b)
{
    // Stops at the first refusal, which can leave a or b unfilled; callers use them only when the
    // deal is not None.
    if (trader.Resolve() == nullptr || !Resolve(from, trader, a) || !Resolve(to, trader, b))
        return EDeal::None;
    return DealOf(a, b, item, index);
}

// A convoy's side of a deal with the market or its office.
void MoveConvoy(CKonvoi& convoy, EDeal deal, EItem item, std::uint8_t index, std::int16_t count)
{
    CConvoyGoods goods(convoy);
    const bool equipment = item == EItem::Equipment;
    switch (deal) {
    case EDeal::Buy:
        if (item == EItem::Sailors)
            convoy.HireSailors(std::uint32_t(count));
        else
            equipment ? goods.BuyEquipmentFromTown(index, count) : goods.BuyFromTown(index, count);
        break;
    case EDeal::Sell:
        if (item == EItem::Sailors)
            convoy.DismissSailors(std::uint32_t(count));
        else
            equipment ? goods.SellEquipmentToTown(index, count) : goods.SellToTown(index, count);
        break;
    // Sailors do not reach Load or Store, since DealOf refuses them when an office takes part.
    case EDeal::Load:
        equipment ? goods.TakeEquipmentFromKontor(index, count) : goods.TakeFromKontor(index, count);
        break;
    case EDeal::Store:
        equipment ? goods.StoreEquipment(index, count) : goods.StoreGoods(index, count);
        break;
    case EDeal::None:
        break;
    }
}

}  // namespace

CGoodsOrder::EDeal CGoodsOrder::Check(const SParty& from, const SParty& to, EItem item, std::uint8_t index,
                                      CHaendlerHandle trader)
{
    SSide a, b;
    return Sides(from, to, item, index, trader, a, b);
}

CGoodsOrder::EDeal CGoodsOrder::Move(const SParty& from, const SParty& to, EItem item, std::uint8_t index,
                                     std::int16_t count, CHaendlerHandle trader)
{
    SSide a, b;
    // A count below 1 must stop here: MoveConvoy casts the count to unsigned for sailors, so -1
    // would become 4294967295.
    const EDeal deal = count < 1 ? EDeal::None : Sides(from, to, item, index, trader, a, b);
    if (deal == EDeal::None)
        return deal;
    // Load and Store have both a convoy and an office, and the convoy's calls handle them. Two
    // convoys give None, so at most one side matches.
    if (CKonvoi* convoy = a.convoy != nullptr ? a.convoy : b.convoy) {
        MoveConvoy(*convoy, deal, item, index, count);
        return deal;
    }
    // The market and an office.
    CKontor& kontor = a.kontor != nullptr ? *a.kontor : *b.kontor;
    // Without a convoy the pair is the market and an office, so the deal is Buy or Sell and one
    // side holds the office.
    const bool equipment = item == EItem::Equipment;
    if (deal == EDeal::Buy)
        equipment ? kontor.BuyEquipmentFromTown(index, count) : kontor.BuyGoodsFromTown(index, count, false);
    else
        equipment ? kontor.SellEquipmentToTown(index, count) : kontor.SellGoodsToTown(index, count, false);
    return deal;
}
