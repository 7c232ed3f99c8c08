/*
 * Keeps a convoy's store of goods and equipment and moves it to and from towns, the owner's office
 * and other convoys. Amounts are 16-bit counts, each with an average value per item in 16.16 fixed
 * point. Load has to equal the goods plus CANNON_ROOM per cannon, so the add and remove methods
 * adjust it along with the amounts. A transfer first cuts the wanted number to stock, room and,
 * for purchases, money; it then takes the items from one side and adds them to the other. Without
 * an owner in use, trades run without money.
 */
#include "Simulation/Convoys/CConvoyGoods.h"

#include "Simulation/Bookings.h"
#include "Simulation/CBattleConst.h"
#include "Simulation/CFixed64.h"
#include "Simulation/CHaendler.h"
#include "Simulation/CTradePrice.h"
#include "Simulation/CWelt.h"
#include "Simulation/Convoys/CConvoyCrew.h"
#include "Simulation/Convoys/CKonvoi.h"
#include "Simulation/Convoys/CSchiff.h"
#include "Simulation/Kontor/CKontor.h"
#include "Simulation/Towns/CStadt.h"

#include "OrvaneException.h"

#include <algorithm>

namespace {

// Saturates instead of wrapping: 40000 becomes 32767.
std::int16_t Clamp16(std::int64_t v)
{
    return std::int16_t(std::clamp<std::int64_t>(v, -32768, 32767));
}

// The rounding to tens in the methods below applies to these kinds only.
bool IsAmmunition(std::uint8_t kind)
{
    return kind >= 2 && kind <= 4;
}

// The average of a 16.16 value over old items and n new ones bought for totalPrice, worked in
// 32.32 and stored without its low 16 bits.
std::uint32_t Average(std::uint32_t value, std::int64_t old, std::int64_t n, std::int64_t totalPrice)
{
    if (old + n <= 0)
        return 0;
    // 10 items at 20 each and 5 more for 130 in all give (200 + 130) / 15 = 22. The sum needs 128
    // bits: a 48-bit value times a 15-bit count already reaches the limit of a signed 64-bit
    // number.
    const __int128 sum = __int128(std::int64_t(value) << 16) * old + (__int128(totalPrice) << 32);
    return std::uint32_t(std::uint64_t(std::int64_t(sum / (old + n))) >> 16);
}

// The whole part of a rounded 16.16 value times n, as the 32.32 product keeps it.
std::int32_t PriceOf(std::int32_t roundedValue, std::int32_t n)
{
    return CFixed64::FromInt(roundedValue).MulInt(n).GetInteger();
}

}  // namespace

// Space and values.

std::int16_t CConvoyGoods::GetFreeSpace() const
{
    // Counted from the amounts themselves, not from Load. Equipment other than cannons takes no
    // room, and an overloaded convoy reports 0.
    std::int16_t free = std::int16_t(m_convoy.Capacity);
    for (std::int16_t g : m_convoy.Goods)
        free = std::int16_t(free - g);
    free = std::int16_t(free - CANNON_ROOM * m_convoy.Arms[CANNONS]);
    return free < 0 ? 0 : free;
}

// Rebuilds Load from the amounts, for cases where counting it up or down would not do.
void CConvoyGoods::RecalcLoad()
{
    std::int32_t load = CANNON_ROOM * m_convoy.Arms[CANNONS];
    for (std::int16_t g : m_convoy.Goods)
        load += g;
    m_convoy.Load = std::uint16_t(std::clamp(load, 0, 0xffff));
}

void CConvoyGoods::UpdateCargoWorth()
{
    std::uint64_t worth = 0;
    // The last good is left out. Base prices are used, not what the owner paid, so two convoys
    // with equal cargo are worth the same to FindVictim.
    for (std::uint8_t g = 0; g < GOODS - 1; ++g)
        worth += std::uint64_t(std::max<std::int16_t>(m_convoy.Goods[g], 0)) * CTradePrice::GetBasePrice(g);
    m_convoy.SpareValue = std::uint32_t(std::min<std::uint64_t>(worth, UINT32_MAX));
}

std::int32_t CConvoyGoods::GetGoodsValue(std::uint8_t good) const
{
    // Adding half before the shift rounds to the nearest: 12.5 becomes 13. The sum is made in 64
    // bits so a large value cannot wrap.
    return good < GOODS ? std::int32_t((std::uint64_t(m_convoy.GoodsValue[good]) + 0x8000) >> 16) : 0;
}

std::int32_t CConvoyGoods::GetEquipmentValue(std::uint8_t kind) const
{
    return kind < ARMS ? std::int32_t((std::uint64_t(m_convoy.ArmsValue[kind]) + 0x8000) >> 16) : 0;
}

std::int32_t CConvoyGoods::GetLoadRatio() const
{
    // The ratio covers goods only, with 256 for full. With capacity 400, cannons taking 100 and a
    // load of 250, it is 150 * 256 / 300 = 128. If cannons fill the whole capacity, the early
    // return avoids a division by 0.
    const std::int32_t c = CANNON_ROOM * std::max<std::int32_t>(m_convoy.Arms[CANNONS], 0);
    if (c == m_convoy.Capacity)
        return 256;
    return (std::int32_t(m_convoy.Load) - c) * 256 / (std::int32_t(m_convoy.Capacity) - c);
}

// Goods.

void CConvoyGoods::AddGoodsPriced(std::uint8_t good, std::int16_t n, std::int32_t totalPrice)
{
    if (good >= GOODS)
        return;
    // totalPrice is not scaled down when n is cut here, so a caller that pays for goods has to
    // limit n to the free space beforehand, or the value per barrel comes out too high.
    n = std::min(n, GetFreeSpace());
    if (n <= 0)
        return;
    std::int16_t& amount = m_convoy.Goods[good];
    // An empty good takes the new value outright: 8 barrels for 100 are stored as 12.5 each.
    // Otherwise old and new barrels are averaged.
    if (amount <= 0) {
        amount = n;
        m_convoy.GoodsValue[good] = std::uint32_t((std::int64_t(totalPrice) << 16) / n);
    } else {
        m_convoy.GoodsValue[good] = Average(m_convoy.GoodsValue[good], amount, n, totalPrice);
        amount = std::int16_t(amount + n);
    }
    m_convoy.Load = std::uint16_t(m_convoy.Load + n);
    UpdateCargoWorth();
}

std::int16_t CConvoyGoods::RemoveGoods(std::uint8_t good, std::int16_t n)
{
    if (good >= GOODS || n <= 0)
        return 0;
    std::int16_t& amount = m_convoy.Goods[good];
    // Callers rely on the returned number, which may be anything from 0 to the n they asked for.
    n = std::min(n, std::max<std::int16_t>(amount, 0));
    amount = std::int16_t(amount - n);
    // Subtracting from a Load no larger than n could wrap the unsigned field, so it is rebuilt
    // from the amounts instead.
    if (m_convoy.Load > n)
        m_convoy.Load = std::uint16_t(m_convoy.Load - n);
    else
        RecalcLoad();
    // The value goes with the last barrel. Callers that need it afterwards have to read it before
    // this call.
    if (amount <= 0)
        m_convoy.GoodsValue[good] = 0;
    UpdateCargoWorth();
    return n;
}

// Equipment.

std::int16_t CConvoyGoods::GetRoomEquipment(std::uint8_t kind, std::int16_t n) const
{
    if (kind >= ARMS)
        return 0;
    // The room is rounded for ammunition, not n: a room of 47 counts as 40, and a wish for 35
    // stays 35. The result can fall to 0 or below, which callers have to test.
    std::int32_t room = MAX_ARMS - m_convoy.Arms[kind];
    if (IsAmmunition(kind))
        room -= room % 10;
    return std::int16_t(std::min<std::int32_t>(n, room));
}

// Looks at the free space alone; the limit set by GunPlaces is left to the callers.
std::int16_t CConvoyGoods::CapCannons(std::int16_t n) const
{
    return std::min<std::int16_t>(n, std::int16_t(GetFreeSpace() / CANNON_ROOM));
}

// GetShipShare reads guns and cutlasses from the ships themselves, so a changed total has to be
// dealt out to them.
void CConvoyGoods::DealOutCannons()
{
    CConvoyCrew(m_convoy).DealOutCannons(m_convoy.Arms[CANNONS]);
}

void CConvoyGoods::DealOutCutlasses()
{
    CConvoyCrew(m_convoy).DealOutCutlasses(m_convoy.Arms[0]);
}

void CConvoyGoods::AddEquipmentPriced(std::uint8_t kind, std::int16_t n, std::int32_t totalPrice)
{
    if (n <= 0 || kind >= ARMS)
        return;
    // Whatever exceeds the room is dropped without notice, and totalPrice still counts in full for
    // the rest.
    n = kind == CANNONS ? CapCannons(n) : GetRoomEquipment(kind, n);
    if (n <= 0)
        return;
    std::int16_t& count = m_convoy.Arms[kind];
    // A count of 0 gives the old value no weight, so a value left over from equipment long gone
    // does no harm.
    m_convoy.ArmsValue[kind] = Average(m_convoy.ArmsValue[kind], std::max<std::int16_t>(count, 0), n, totalPrice);
    count = std::int16_t(count + n);
    if (kind == CANNONS) {
        m_convoy.Load = std::uint16_t(m_convoy.Load + CANNON_ROOM * n);
        DealOutCannons();
    }
}

// Unlike RemoveGoods, this leaves the value in place when the count reaches 0. Load changes for
// cannons only, and the ships' own guns or cutlasses are dealt out anew.
std::int16_t CConvoyGoods::RemoveEquipment(std::uint8_t kind, std::int16_t n)
{
    if (kind >= ARMS || n <= 0)
        return 0;
    std::int16_t& count = m_convoy.Arms[kind];
    const std::int16_t removed = std::min(n, std::max<std::int16_t>(count, 0));
    count = std::int16_t(count - removed);
    if (kind == CANNONS) {
        const std::int32_t load = std::int32_t(m_convoy.Load) - CANNON_ROOM * removed;
        m_convoy.Load = std::uint16_t(std::max(load, 0));
        DealOutCannons();
    } else if (kind == 0) {
        DealOutCutlasses();
    }
    return removed;
}

std::int16_t CConvoyGoods::GetEquipment(std::uint8_t kind) const
{
    return kind < ARMS ? m_convoy.Arms[kind] : 0;
}

void CConvoyGoods::SetAmmunition(bool random)
{
    const std::int32_t cannons = std::max<std::int16_t>(m_convoy.Arms[CANNONS], 0);
    for (std::uint8_t k = 2; k <= 4; ++k) {
        // The fixed setting gives (54 + 6) / 4 = 15 per cannon, so 10 cannons get 150 of each
        // kind. At random, each kind is drawn separately, between 15 and 52 for the same 10
        // cannons.
        const std::int32_t v = random ? std::int32_t(g_Welt.GetRandom().Next() & 15) : 54;
        m_convoy.Arms[k] = Clamp16((v + 6) * cannons / 4);
    }
}

// The fills bypass the remove methods that keep Load and SpareValue in step, so both are set here
// by hand.
void CConvoyGoods::ClearCargo()
{
    m_convoy.Load = 0;
    std::fill(std::begin(m_convoy.Goods), std::end(m_convoy.Goods), std::int16_t(0));
    std::fill(std::begin(m_convoy.GoodsValue), std::end(m_convoy.GoodsValue), 0u);
    std::fill(std::begin(m_convoy.Arms), std::end(m_convoy.Arms), std::int16_t(0));
    std::fill(std::begin(m_convoy.ArmsValue), std::end(m_convoy.ArmsValue), 0u);
    m_convoy.SpareValue = 0;
}

// Fits the convoy out for nothing: no money is booked and no values are set. The crew comes first
// because the cutlasses and kind 1 are measured by it, and the cannons come before the ammunition
// for the same reason.
void CConvoyGoods::Equip()
{
    CConvoyCrew crew(m_convoy);
    crew.RemoveCrew(m_convoy.Crew);
    crew.AddCrew(m_convoy.MaxCrew);
    const std::int32_t cannons = m_convoy.Arms[CANNONS];
    const std::int32_t room = (std::int32_t(m_convoy.Capacity) - m_convoy.Load) / CANNON_ROOM;
    // The change may be negative. 10 cannons with 24 gun places and room for 8 gain 8; with only 6
    // gun places they lose 4. An overloaded convoy loses at most the cannons it has.
    const std::int32_t e = std::max(std::min(room, std::int32_t(m_convoy.GunPlaces) - cannons), -cannons);
    m_convoy.Arms[CANNONS] = Clamp16(cannons + e);
    m_convoy.Load = std::uint16_t(std::max<std::int32_t>(std::int32_t(m_convoy.Load) + CANNON_ROOM * e, 0));
    DealOutCannons();
    const std::int32_t sailors = m_convoy.Crew;
    m_convoy.Arms[0] = Clamp16(sailors);
    // 45 sailors get 4 plus a random 0 to 3. The branch for up to 10 sailors keeps the divisor of
    // the remainder from being 0.
    m_convoy.Arms[1] = Clamp16(
        sailors <= 10 ? 2 : sailors / 10 + std::int32_t(g_Welt.GetRandom().Next() % std::uint32_t(sailors / 10)));
    const std::int32_t placed = m_convoy.Arms[CANNONS];
    m_convoy.Arms[2] = Clamp16(50 * placed);
    m_convoy.Arms[3] = Clamp16(30 * placed);
    m_convoy.Arms[4] = Clamp16(30 * placed);
    DealOutCutlasses();
}

// Common preconditions.

bool CConvoyGoods::IsDocked() const
{
    return m_convoy.State == SHIPSTATE_TOWN;
}

// Null both when the convoy is not in state SHIPSTATE_TOWN and when its town no longer exists, so
// one test covers both.
CStadt* CConvoyGoods::DockedTown() const
{
    return IsDocked() ? m_convoy.Town.Resolve() : nullptr;
}

// A trader record that is no longer in use counts as no owner, like an empty handle.
CHaendler* CConvoyGoods::Owner() const
{
    CHaendler* owner = m_convoy.GetOwnerTrader().Resolve();
    return owner != nullptr && owner->IsInUse() ? owner : nullptr;
}

bool CConvoyGoods::PassesReputation(const CHaendler* owner, const CStadt& town) const
{
    // A convoy without an owner has no reputation to fail and passes.
    return owner == nullptr || owner->HasMinReputation(town.GetNation());
}

std::int16_t CConvoyGoods::CapSettlers(const CStadt& town, const CHaendler* owner, std::int16_t n) const
{
    if (owner == nullptr)
        return n;
    // Players draw on the town's surplus, other traders on all settlers available. The result may
    // be 0 or less, so the callers test n afterwards.
    const std::int32_t cap = owner->IsPlayer() ? town.GetSettlerSurplus() : town.GetSettlersAvailable();
    return std::int16_t(std::min<std::int32_t>(n, cap));
}

// The market.

std::int16_t CConvoyGoods::BuyFromTown(std::uint8_t good, std::int16_t n)
{
    CStadt* town = DockedTown();
    if (good >= GOODS || n < 1 || town == nullptr)
        return 0;
    CHaendler* owner = Owner();
    if (!PassesReputation(owner, *town))
        return 0;
    n = std::int16_t(std::min<std::int32_t>(n, town->GetGoods().GetBarrels(good)));
    if (good == GOOD_SETTLERS)
        n = CapSettlers(*town, owner, n);
    n = std::min(n, GetFreeSpace());
    std::int32_t price = 0;
    // Settlers, and purchases by a convoy without an owner, skip the money and enter the store at
    // price 0.
    if (owner != nullptr && good != GOOD_SETTLERS && n > 0) {
        const CHaendlerHandle trader = owner->GetHandle();
        price = CTradePrice::GetBuyPrice(good, m_convoy.Town, n, trader, m_convoy.GetHandle());
        const std::int32_t balance = owner->GetAccount().GetBalance();
        // If the money does not cover the price, n and price are cut together so that they still
        // match.
        if (price > balance)
            CTradePrice::GetMaxBuyBarrels(good, m_convoy.Town, balance, price, n, trader, m_convoy.GetHandle());
        owner->BookPurchase(m_convoy.Town, good, price, n, false);
    }
    if (n <= 0)
        return 0;
    // The town's stock changes only now, after the price was asked, so the price rests on the
    // stock before the purchase.
    town->AlterGoodsAmount(good, std::int16_t(-n));
    if (good == GOOD_SETTLERS)
        town->CheckSettlerBalance();
    // n was already held to the free space above, so no barrel that was paid for is dropped here.
    AddGoodsPriced(good, n, price);
    return n;
}

std::int16_t CConvoyGoods::SellToTown(std::uint8_t good, std::int16_t n)
{
    if (good >= GOODS || m_convoy.Goods[good] <= 0)
        return 0;
    CStadt* town = m_convoy.Town.Resolve();
    if (town == nullptr || !IsDocked())
        return 0;
    // The town's room may be smaller than the offer, and the inner max turns a negative n into 0.
    n = town->GetGoods().GetRoomBarrels(good, std::max<std::int16_t>(std::min(n, m_convoy.Goods[good]), 0));
    if (n <= 0)
        return m_convoy.Goods[good];
    CHaendler* owner = Owner();
    if (!PassesReputation(owner, *town))
        return 0;
    const std::int16_t sold = RemoveGoods(good, n);
    if (owner != nullptr && good != GOOD_SETTLERS) {
        // Asked before the town's stock rises below, for the number of barrels that really left
        // the convoy.
        const std::int32_t price =
            CTradePrice::GetSellPrice(good, m_convoy.Town, sold, owner->GetHandle(), m_convoy.GetHandle());
        owner->BookSale(m_convoy.Town, good, price, sold, false);
    } else if (owner != nullptr) {
        // Settlers are not sold at a price; the owner is paid a bonus for those delivered.
        owner->PaySettlerBonus(m_convoy.Town, sold);
    }
    town->AlterGoodsAmount(good, sold);
    if (good == GOOD_SETTLERS && owner != nullptr)
        town->CheckSettlerBalance();
    return sold;
}

void CConvoyGoods::SellAllToTown()
{
    // A good the convoy does not carry is not offered at all.
    for (std::uint8_t g = 0; g < GOODS; ++g)
        if (m_convoy.Goods[g] > 0)
            SellToTown(g, m_convoy.Goods[g]);
}

std::int16_t CConvoyGoods::BuyEquipmentFromTown(std::uint8_t kind, std::int16_t n)
{
    CStadt* town = DockedTown();
    if (n <= 0 || kind >= ARMS || town == nullptr)
        return 0;
    CHaendler* owner = Owner();
    if (!PassesReputation(owner, *town))
        return 0;
    n = std::min(n, town->GetGoods().GetWeapAmmo(kind));
    if (kind == CANNONS) {
        // Cannons need a free gun place as well as room in the hold, and the smaller of the two
        // decides.
        n = std::min<std::int16_t>(
            n, std::int16_t(std::max(std::int32_t(m_convoy.GunPlaces) - m_convoy.Arms[CANNONS], 0)));
        if (CANNON_ROOM * n > GetFreeSpace())
            n = CapCannons(n);
    } else {
        n = GetRoomEquipment(kind, n);
        // Ammunition is bought in tens. With 37 wanted and room for 40, 30 are bought.
        if (IsAmmunition(kind))
            n = std::int16_t(n - n % 10);
    }
    if (n <= 0)
        return 0;
    std::int32_t price = 0;
    if (owner != nullptr) {
        price = CTradePrice::GetWeapAmmoBuyPrice(m_convoy.Town, kind, n);
        const std::int32_t balance = owner->GetAccount().GetBalance();
        if (balance < price)
            CTradePrice::GetMaxWeapAmmoBarrels(m_convoy.Town, kind, balance, n, price);
        // Tested again, because the balance may not cover even one piece.
        if (n <= 0)
            return 0;
        owner->GetAccount().AddMoney(-price, NBooking::GoodsBought);
    }
    AddEquipmentPriced(kind, n, price);
    town->GetGoods().AlterWeapAmmo(kind, std::int16_t(-n));
    return n;
}

// Returns what is left aboard, not the number sold. 0 also stands for a refusal, and -1 for an
// unknown kind or a town that no longer exists.
std::int16_t CConvoyGoods::SellEquipmentToTown(std::uint8_t kind, std::int16_t n)
{
    if (n <= 0 || !IsDocked())
        return 0;
    CStadt* town = m_convoy.Town.Resolve();
    if (kind >= ARMS || town == nullptr)
        return -1;
    CHaendler* owner = Owner();
    if (!PassesReputation(owner, *town))
        return 0;
    n = std::min(n, std::max<std::int16_t>(m_convoy.Arms[kind], 0));
    n = town->GetGoods().GetRoomWeapAmmo(kind, n);
    if (n > 0) {
        RemoveEquipment(kind, n);
        // A convoy without an owner still hands the equipment over, but nobody is paid.
        if (owner != nullptr)
            owner->GetAccount().AddMoney(CTradePrice::GetWeapAmmoSellPrice(m_convoy.Town, kind, n),
                                         NBooking::GoodsSold);
        town->GetGoods().AlterWeapAmmo(kind, n);
    }
    return m_convoy.Arms[kind];
}

// The owner's office.

std::int16_t CConvoyGoods::TakeFromKontor(std::uint8_t good, std::int16_t n)
{
    CHaendler* owner = Owner();
    // Offices deal in goods below GOOD_SETTLERS only, so settlers never pass through here.
    if (good >= GOOD_SETTLERS || owner == nullptr || n <= 0 || DockedTown() == nullptr)
        return 0;
    CKontor* office = FindKontor(owner->GetHandle(), m_convoy.Town);
    if (office == nullptr)
        return 0;
    n = std::int16_t(std::min<std::int32_t>({n, office->GetGoods().GetBarrels(good), GetFreeSpace()}));
    if (n <= 0)
        return 0;
    // No money changes hands. The office's value per barrel, rounded to a whole number, travels
    // with the goods as their price.
    const std::int32_t price = PriceOf(office->GetRoundedGoodsValue(good), n);
    office->RemoveBarrels(good, n);
    AddGoodsPriced(good, n, price);
    return n;
}

std::int16_t CConvoyGoods::StoreGoods(std::uint8_t good, std::int16_t n)
{
    if (n <= 0 || !IsDocked())
        return 0;
    const CHaendler* owner = Owner();
    CKontor* office = owner != nullptr ? FindKontor(owner->GetHandle(), m_convoy.Town) : nullptr;
    // Reached only when docked with something to store; at sea the method has already returned 0.
    // From here on, a caller without an office gets an exception, so it has to look for one first.
    if (good >= GOOD_SETTLERS || office == nullptr)
        throw NOrvane::CException(0, "CConvoyGoods::StoreGoods - bad parameters");
    n = office->GetGoods().GetRoomBarrels(good, n);
    // Read before RemoveGoods, which clears the value with the last barrel. It is rounded, so 8
    // barrels at 12.5 enter the office as 8 * 13 = 104.
    const std::int32_t value = GetGoodsValue(good);
    const std::int16_t moved = RemoveGoods(good, n);
    if (moved > 0)
        office->AddBarrelsWithValue(good, moved, PriceOf(value, moved));
    return moved;
}

std::int16_t CConvoyGoods::TakeEquipmentFromKontor(std::uint8_t kind, std::int16_t n)
{
    CHaendler* owner = Owner();
    if (n <= 0 || kind >= ARMS || owner == nullptr || DockedTown() == nullptr)
        return 0;
    CKontor* office = FindKontor(owner->GetHandle(), m_convoy.Town);
    if (office == nullptr)
        return 0;
    n = std::min(n, office->GetGoods().GetWeapAmmo(kind));
    if (kind == CANNONS) {
        // Only as many cannons as there are free gun places, and then as many as the hold has room
        // for.
        n = std::min<std::int16_t>(
            n, std::int16_t(std::max(std::int32_t(m_convoy.GunPlaces) - m_convoy.Arms[CANNONS], 0)));
        n = CapCannons(n);
    } else {
        n = GetRoomEquipment(kind, n);
    }
    if (n <= 0)
        return 0;
    // Here the fraction is cut, not rounded: an office value of 12.5 counts as 12.
    const std::int32_t value = std::int32_t(std::int64_t(office->GetEquipmentValue(kind)) >> 16);
    office->RemoveEquipment(kind, n);
    AddEquipmentPriced(kind, n, PriceOf(value, n));
    return n;
}

// Returns what is left aboard once it gets past the first checks, whether or not anything was
// stored.
std::int16_t CConvoyGoods::StoreEquipment(std::uint8_t kind, std::int16_t n)
{
    if (n <= 0 || kind >= ARMS || DockedTown() == nullptr)
        return 0;
    n = std::min(n, std::max<std::int16_t>(m_convoy.Arms[kind], 0));
    const CHaendler* owner = Owner();
    CKontor* office = owner != nullptr ? FindKontor(owner->GetHandle(), m_convoy.Town) : nullptr;
    if (office == nullptr)
        return m_convoy.Arms[kind];
    n = office->GetGoods().GetRoomWeapAmmo(kind, n);
    // Ammunition goes in tens: of 25 pieces, 20 are stored and 5 stay aboard.
    if (IsAmmunition(kind))
        n = std::int16_t(n - n % 10);
    if (n > 0) {
        // Rounded to a whole number, and handed to the office as the price of the pieces stored.
        const std::int32_t value = GetEquipmentValue(kind);
        RemoveEquipment(kind, n);
        office->AddEquipment(kind, n, PriceOf(value, n));
    }
    return m_convoy.Arms[kind];
}

// Transfers between convoys. Goods keep their value between convoys of one owner docked in one
// town; in a shared battle they go at price 0; otherwise nothing moves (two convoys anywhere on
// the sea are no trade partners).

namespace {
bool SameOwnerInTown(const CKonvoi& a, const CKonvoi& b)
{
    return a.Owner == b.Owner && a.Town == b.Town && a.State == SHIPSTATE_TOWN && b.State == SHIPSTATE_TOWN &&
           a.Town.Resolve() != nullptr;
}

bool SharedBattle(const CKonvoi& a, const CKonvoi& b)
{
    // Two convoys outside any battle share the same empty handle, so equality alone would not be
    // enough.
    return a.Battle == b.Battle && !a.Battle.IsEmpty();
}
}  // namespace

std::int16_t CConvoyGoods::TransferGoods(CKonvoi& target, std::uint8_t good, std::int16_t n)
{
    // The target has to be the live convoy in the world's table, not a copy or a removed one, and
    // not this convoy itself.
    if (n <= 0 || good >= GOODS || g_Convoys.Get(target.GetHandle()) != &target || &target == &m_convoy)
        return 0;
    CConvoyGoods to(target);
    n = std::min({n, std::max<std::int16_t>(m_convoy.Goods[good], 0), to.GetFreeSpace()});
    if (n <= 0)
        return 0;
    std::int32_t price = 0;
    if (SameOwnerInTown(m_convoy, target))
        price = CFixed64::FromRaw(std::int64_t(m_convoy.GoodsValue[good]) << 16).MulInt(n).GetInteger();
    else if (!SharedBattle(m_convoy, target))
        return 0;
    // The price has been worked out by now, because emptying the good clears its value.
    RemoveGoods(good, n);
    to.AddGoodsPriced(good, n, price);
    return n;
}

std::int16_t CConvoyGoods::TransferArms(CKonvoi& target, std::uint8_t kind, std::int16_t n)
{
    if (g_Convoys.Get(target.GetHandle()) != &target || &target == &m_convoy || n <= 0 || kind >= ARMS)
        return 0;
    if (!SharedBattle(m_convoy, target) && !SameOwnerInTown(m_convoy, target))
        return 0;
    CConvoyGoods to(target);
    if (kind == CANNONS) {
        // Every limit of the receiver is applied before the removal, so cannons taken out here
        // also find their place there.
        n = std::min<std::int16_t>({n, std::max<std::int16_t>(m_convoy.Arms[CANNONS], 0),
                                    std::int16_t(std::max(std::int32_t(target.GunPlaces) - target.Arms[CANNONS], 0)),
                                    std::int16_t(to.GetFreeSpace() / CANNON_ROOM)});
        if (n <= 0)
            return 0;
        RemoveEquipment(CANNONS, n);
        to.AddEquipment(CANNONS, n);
        return n;
    }
    // The receiver's room decides, for ammunition rounded down to tens.
    n = to.GetRoomEquipment(kind, std::min(n, std::max<std::int16_t>(m_convoy.Arms[kind], 0)));
    if (n <= 0)
        return 0;
    RemoveEquipment(kind, n);
    to.AddEquipment(kind, n);
    return n;
}

// Free transfers with a town.

std::int16_t CConvoyGoods::TakeFromTown(CStadtHandle townHandle, std::uint8_t good, std::int16_t n)
{
    // The town is named by the caller. Neither docking nor reputation is asked for, and no money
    // is booked.
    CStadt* town = townHandle.Resolve();
    if (town == nullptr || good >= GOODS || n <= 0)
        return 0;
    n = std::int16_t(std::min<std::int32_t>(n, town->GetGoods().GetBarrels(good)));
    if (good == GOOD_SETTLERS)
        n = CapSettlers(*town, Owner(), n);
    n = std::min(n, GetFreeSpace());
    if (n <= 0)
        return 0;
    town->AlterGoodsAmount(good, std::int16_t(-n));
    AddGoods(good, n);
    return n;
}

std::int16_t CConvoyGoods::GiveToTown(CStadtHandle townHandle, std::uint8_t good, std::int16_t n)
{
    CStadt* town = townHandle.Resolve();
    if (town == nullptr || good >= GOODS || n <= 0 || m_convoy.Goods[good] <= 0)
        return 0;
    // Limited by the cargo aboard and by the town's room, so the same n can be booked on both
    // sides.
    n = town->GetGoods().GetRoomBarrels(good, std::min(n, m_convoy.Goods[good]));
    if (n <= 0)
        return 0;
    town->AlterGoodsAmount(good, n);
    RemoveGoods(good, n);
    if (good == GOOD_SETTLERS && Owner() != nullptr)
        town->CheckSettlerBalance();
    return n;
}

std::int16_t CConvoyGoods::TakeEquipmentFromTown(CStadtHandle townHandle, std::uint8_t kind, std::int16_t n)
{
    CStadt* town = townHandle.Resolve();
    if (town == nullptr || kind >= ARMS || n <= 0)
        return 0;
    n = std::min(n, town->GetGoods().GetWeapAmmo(kind));
    if (kind == CANNONS) {
        n = std::min<std::int16_t>(
            n, std::int16_t(std::max(std::int32_t(m_convoy.GunPlaces) - m_convoy.Arms[CANNONS], 0)));
        n = CapCannons(n);
    } else {
        // The wish is rounded to tens first and then held to the convoy's room, which is itself
        // rounded for ammunition.
        if (IsAmmunition(kind))
            n = std::int16_t(n - n % 10);
        n = GetRoomEquipment(kind, n);
    }
    if (n <= 0)
        return 0;
    AddEquipment(kind, n);
    town->GetGoods().AlterWeapAmmo(kind, std::int16_t(-n));
    return n;
}

std::int16_t CConvoyGoods::GiveEquipmentToTown(CStadtHandle townHandle, std::uint8_t kind, std::int16_t n)
{
    CStadt* town = townHandle.Resolve();
    if (town == nullptr || kind >= ARMS || n <= 0)
        return 0;
    const std::int16_t carried = std::max<std::int16_t>(m_convoy.Arms[kind], 0);
    // Rounding applies only when more is asked for than is carried: of 37 aboard, a wish for 50
    // gives 30, while a wish for 25 stays 25.
    if (IsAmmunition(kind) && n > carried)
        n = std::int16_t(carried - carried % 10);
    n = std::min(n, carried);
    n = town->GetGoods().GetRoomWeapAmmo(kind, n);
    if (n <= 0)
        return 0;
    town->GetGoods().AlterWeapAmmo(kind, n);
    RemoveEquipment(kind, n);
    return n;
}

// Merging and shedding.

namespace {
// Folds the other's amounts and values into these (value-weighted averages); the other's
// amounts end 0. Returns the amounts moved.
template <std::size_t N>
std::int32_t Fold(std::int16_t (&amounts)[N], std::uint32_t (&values)[N], std::int16_t (&otherAmounts)[N],
                  std::uint32_t (&otherValues)[N], bool clearOtherValues)
{
    std::int32_t moved = 0;
    for (std::size_t i = 0; i < N; ++i) {
        const std::int16_t a = otherAmounts[i];
        if (a <= 0)
            continue;
        const std::int16_t b = amounts[i];
        // Both values are per item, so they are weighted by their amounts: 10 at 20 and 5 at 26
        // give 22. Into an empty slot, the other's value is copied.
        if (b > 0)
            values[i] = std::uint32_t(std::int64_t((__int128(values[i]) * b + __int128(otherValues[i]) * a) / (a + b)));
        else
            values[i] = otherValues[i];
        amounts[i] = Clamp16(std::int32_t(std::max<std::int16_t>(b, 0)) + a);
        otherAmounts[i] = 0;
        if (clearOtherValues)
            otherValues[i] = 0;
        moved += a;
    }
    return moved;
}
}  // namespace

// Takes over cargo, equipment and crew without looking at the capacity, so the convoy may be
// overloaded afterwards.
void CConvoyGoods::MergeFrom(CKonvoi& other)
{
    if (&other == &m_convoy)
        return;
    const std::int32_t goods = Fold(m_convoy.Goods, m_convoy.GoodsValue, other.Goods, other.GoodsValue, true);
    // This has to stand before the second Fold, which sets the other's cannons to 0 and would
    // leave their room out of the load.
    m_convoy.Load = std::uint16_t(m_convoy.Load + goods + CANNON_ROOM * std::max<std::int16_t>(other.Arms[CANNONS], 0));
    other.Load = 0;
    Fold(m_convoy.Arms, m_convoy.ArmsValue, other.Arms, other.ArmsValue, false);
    UpdateCargoWorth();
    other.SpareValue = 0;
    CConvoyCrew otherCrew(other);
    // Copied first, since RemoveCrew changes the field that tells how many sailors to add here.
    const std::int32_t sailors = other.Crew;
    otherCrew.RemoveCrew(sailors);
    CConvoyCrew(m_convoy).AddCrew(sailors);
}

void CConvoyGoods::ShedToCapacity()
{
    // Each pass over the goods throws some over board; a pass that throws nothing ends it, so a
    // load that exceeds the capacity only by cannons does not hold the loop.
    while (m_convoy.Load > m_convoy.Capacity) {
        bool shed = false;
        for (std::uint8_t g = 0; g < GOODS && m_convoy.Load > m_convoy.Capacity; ++g) {
            const std::int32_t d = m_convoy.Goods[g];
            if (d <= 0)
                continue;
            // The division rounds down, so the loss is at least 1 while the convoy is overloaded.
            // With capacity 100 and two goods of 60, the first pass throws 10 and then 6
            // overboard, as the load has meanwhile fallen to 110; the second throws 2 and 2 and
            // reaches 100.
            const std::int32_t loss = d - std::int32_t(std::int64_t(m_convoy.Capacity) * d / m_convoy.Load);
            if (loss > 0)
                shed = RemoveGoods(g, std::int16_t(loss)) > 0 || shed;
        }
        if (!shed)
            break;
    }
}

// The share of one ship.

bool CConvoyGoods::GetShipShare(const CSchiff& ship, std::int32_t (&out)[SHARE_COUNTS], bool reset) const
{
    // Without reset, the share is added to what out already holds, so a caller can sum several
    // ships.
    if (reset)
        std::fill(std::begin(out), std::end(out), 0);
    const bool inConvoy = m_convoy.HoldsShip(ship.GetHandle());
    // A lone ship carries everything, including cannons and cutlasses as the store counts them.
    if (m_convoy.ShipCount <= 1) {
        if (!inConvoy)
            return false;
        for (std::uint8_t g = 0; g < GOODS; ++g)
            out[g] += std::max<std::int16_t>(m_convoy.Goods[g], 0);
        for (std::uint8_t k = 0; k < ARMS; ++k)
            out[GOODS + k] += std::max<std::int16_t>(m_convoy.Arms[k], 0);
        return true;
    }
    // The capacities are summed separately because cargo fills the other ships first; battle ships
    // carry only what does not fit there.
    std::int64_t battle = 0;
    std::int64_t other = 0;
    for (const CSchiffHandle& handle : m_convoy.Ships) {
        const CSchiff* s = handle.Resolve();
        if (s == nullptr)
            break;
        (s->IsBattleShip() ? battle : other) += s->GetCapacity();
    }
    if (!inConvoy)
        return false;
    std::int64_t carried = 0;
    for (std::int16_t g : m_convoy.Goods)
        carried += std::max<std::int16_t>(g, 0);
    const std::int64_t share = ship.GetCapacity();
    // m barrels at the ratio r, both 32.32.
    CFixed64 m;
    CFixed64 r;
    if (carried > 0) {
        // Take 250 barrels, 200 places on other ships and 100 on battle ships. A battle ship with
        // 50 places carries half of the 50 left over, so m = 25 and r = 0.1.
        if (ship.IsBattleShip()) {
            if (other < carried && battle > 0) {
                m = CFixed64::FromRaw((share << 32) / battle).MulInt(std::int32_t(carried - other));
                r = m.DivInt64(carried);
            }
        } else if (other < carried) {
            // The other ships are full, so this one carries its whole capacity: with 100 places
            // and 250 barrels, r = 0.4.
            r = CFixed64::FromRaw((share << 32) / carried);
            m = CFixed64::FromInt(std::int32_t(share));
        } else if (other > 0) {
            // Everything fits on the other ships, which share it by capacity: 100 of 200 places
            // and 150 barrels give r = 0.5 and m = 75.
            r = CFixed64::FromRaw((share << 32) / other);
            m = r.MulInt(std::int32_t(carried));
        }
    }
    const CFixed64 almostOne = CFixed64::FromWords(0xFD70A3D7u, 0);
    for (std::uint8_t g = 0; g < GOODS && !(m < CFixed64::FromInt(1)); ++g) {
        const std::int16_t t = m_convoy.Goods[g];
        if (t < 1)
            continue;
        // Adding almost one rounds parts up: 25 barrels at 0.1 give 3. What is taken comes off m,
        // and the loop ends with less than one barrel left, so goods with a low index are served
        // first.
        const std::int32_t w = std::min<std::int32_t>(t, (r.MulInt(t) + almostOne).GetInteger());
        out[g] += w;
        m = m - CFixed64::FromInt(w);
    }
    if (ship.IsBattleShip() && m_convoy.Capacity > 0) {
        // Kinds 1 to 4 lie on battle ships only, by their part of the convoy's capacity: 200 of
        // 800 places and 60 pieces give 15.
        const std::int64_t fass2 = 2 * std::int64_t(CBattleConst::Type(ship.GetShipType()).fass);
        for (std::uint8_t k = 1; k <= 4; ++k)
            out[GOODS + k] += std::int32_t(fass2 * std::max<std::int16_t>(m_convoy.Arms[k], 0) / m_convoy.Capacity);
    }
    // Cutlasses and guns are counted on the ship itself, not worked out from the convoy's totals.
    out[GOODS] += ship.GetCutlasses();
    out[GOODS + CANNONS] += ship.GetGuns();
    return true;
}

void CConvoyGoods::RemoveShipShare(CSchiff& ship, std::int32_t* totalsOut)
{
    std::int32_t share[SHARE_COUNTS] = {};
    // For a ship that is not in this convoy nothing changes, and totalsOut is left as it was.
    if (!GetShipShare(ship, share, true))
        return;
    std::int32_t barrels = 0;
    for (std::uint8_t g = 0; g < GOODS; ++g)
        barrels += RemoveGoods(g, Clamp16(share[g]));
    // Stops before the cannons, because RemoveEquipment would deal the rest out over the ships
    // again while this one is still among them.
    for (std::uint8_t k = 0; k <= 4; ++k)
        RemoveEquipment(k, Clamp16(share[GOODS + k]));
    // The ship's guns go with it: the convoy's cannons are recounted without them.
    const std::int16_t guns = std::min<std::int16_t>(ship.GetGuns(), std::max<std::int16_t>(m_convoy.Arms[CANNONS], 0));
    // Sets the ship's guns to 0 but keeps its sailors and cutlasses. The gun count had to be read
    // before this.
    ship.SetCrewDeal(0, ship.GetSailors(), ship.GetCutlasses());
    m_convoy.Arms[CANNONS] = std::int16_t(m_convoy.Arms[CANNONS] - guns);
    m_convoy.Load = std::uint16_t(std::max<std::int32_t>(std::int32_t(m_convoy.Load) - CANNON_ROOM * guns, 0));
    if (totalsOut != nullptr) {
        // Barrels are added up over several calls, while the guns are overwritten each time. The
        // caller therefore sets the first entry to 0 before its first ship.
        totalsOut[0] += barrels;
        totalsOut[1] = guns;
    }
}
