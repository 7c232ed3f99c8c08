/*
 * Runs a trader's office in one town: its store with average purchase values, automatic trade,
 * daily production, buildings and save block. UpdateDaily drives the day: trading first, then
 * production, then wages and rents. Trades change the owner's account, the town's stock and the
 * office's store together, so the three must stay in step. Buildings are counted in m_link, and
 * the enterprises are rebuilt from those counts through Recount whenever buildings change hands.
 * Offices hang in two handle chains, one per trader and one per town, which FindKontor walks and
 * DestroyKontor must leave before the slot is freed.
 */
#include "Simulation/Kontor/CKontor.h"

#include "Simulation/Bookings.h"
#include "Simulation/CHaendler.h"
#include "Simulation/CTradePrice.h"
#include "Simulation/CWelt.h"
#include "Simulation/Events/CEventBase.h"
#include "Simulation/Events/Letters/CLetterBuildingLost.h"
#include "Simulation/Events/Messages/CMessageSystem.h"
#include "Simulation/Templates/CLoadExeption.h"
#include "Simulation/Templates/SaveFields.h"
#include "Simulation/Towns/CGewerbe.h"
#include "Simulation/Towns/CStadt.h"
#include "Simulation/Towns/ProductionData.h"

#include <algorithm>
#include <new>

SimuArrayFixed<CKontor, CKontorHandle> g_Kontors;

namespace {
constexpr std::int32_t MESSAGE_RAW_MAT_MISSING = 4;
// The comma expression yields true, so the registration runs as part of initialising this
// constant, before any handle of this type needs resolving through it.
const bool g_registered =
    (RegisterHandleResolver(CKontorHandle::TYPE_ID,
                            [](std::uint32_t v) -> void* { return g_Kontors.Get(CKontorHandle(v)); }),
     true);

// Limits instead of cutting off the high bits: a plain cast would typically turn 40000 into
// -25536, while this gives 32767.
std::int16_t Clamp16(std::int64_t v)
{
    return std::int16_t(std::clamp<std::int64_t>(v, -32768, 32767));
}

// (value x old + price) / (old + added) for a 16.16 value and whole-number price, weighted by
// amounts of any unit; the price is per `unit` amounts.
std::int32_t Average(std::int32_t value, std::int64_t oldAmount, std::int64_t price, std::int64_t unit,
                     std::int64_t newAmount)
{
    // An empty result has no average, and this also keeps the division below from dividing by
    // zero.
    if (newAmount <= 0)
        return 0;
    // The sum fits 64 bits for every day-to-day amount; 128 bits only when it does not.
    std::int64_t held = 0;
    std::int64_t paid = 0;
    std::int64_t sum = 0;
    // Each step stores its result even when it overflows, but the || chain stops at the first
    // overflow and the 128-bit branch starts again from the arguments. Example in barrels: 2 held
    // at 100 and 1 bought for 130 give (200 + 130) / 3 = 110, kept as 110 x 65536.
    if (__builtin_mul_overflow(std::int64_t(value), oldAmount, &held) || __builtin_mul_overflow(price, unit, &paid) ||
        __builtin_mul_overflow(paid, std::int64_t(65536), &paid) || __builtin_add_overflow(held, paid, &sum)) {
        const __int128 wide = __int128(value) * oldAmount + (__int128(price) << 16) * unit;
        return std::int32_t(std::clamp<__int128>(wide / newAmount, INT32_MIN, INT32_MAX));
    }
    return std::int32_t(std::clamp<std::int64_t>(sum / newAmount, INT32_MIN, INT32_MAX));
}

// A good's market as the price model weighs an office's trade with the town: the stock and the
// thresholds, read here from the town at hand. A sale is priced without a trader factor.
CTradePrice::SMarket TownMarket(const CStadt& town, std::uint8_t good)
{
    CTradePrice::SMarket m;
    m.stock = town.GetGoods().GetUnits(good);
    for (std::uint8_t i = 0; i < 4; ++i)
        m.t[i] = town.GetThreshold(good, i);
    return m;
}

std::int32_t TownSellPrice(const CStadt& town, std::uint8_t good, std::int16_t barrels)
{
    return CTradePrice::SellPrice(TownMarket(town, good), good, barrels);
}

// A purchase weighs the buyer's price factor in the town as well.
std::int32_t TownBuyPrice(const CStadt& town, std::uint8_t good, std::int16_t barrels, CHaendlerHandle buyer)
{
    CTradePrice::SMarket m = TownMarket(town, good);
    m.traderFactor = CFixed16::FromRaw(town.GetTraderPriceFactor(buyer, CConvoyHandle()));
    return CTradePrice::BuyPrice(m, good, barrels);
}
}  // namespace

// Sets only the office's own handle. The office belongs to no trader or town until Init links it.
CKontor::CKontor(CKontorHandle handle)
{
    m_link.own = handle;
}

CKontor::~CKontor() = default;

// Multiplies in 64 bits and limits the result, so a very large barrel count ends at the 32-bit
// bound instead of overflowing.
std::int32_t CKontor::BarrelsToUnits(std::int32_t barrels)
{
    return std::int32_t(std::clamp<std::int64_t>(std::int64_t(barrels) * FASS, INT32_MIN, INT32_MAX));
}

// Turns a fresh slot into a working office: empty store, enterprises for the town, place in both
// chains, storage room, then Reset for the rest. An unknown trader counts as not being the player.
void CKontor::Init(CHaendlerHandle trader, CStadtHandle town)
{
    m_goods = CGoods();
    const CHaendler* owner = g_Traders.Get(trader);
    m_enterprises.Init(town, owner != nullptr && trader == GetPlayerHandle());
    m_link.LinkIntoChains(trader, town);
    const CStadt* t = g_Towns.Get(town);
    // An office without warehouses has the fixed storage room: the same as loading it would give
    // (the reader sets it for an office with no warehouse), so that saving and loading do not
    // change its room.
    const bool playerTown = t != nullptr && (t->GetFlags() & TOWN_PLAYER_TOWN) != 0;
    // The ?: applies to the whole || expression, so a player town or the lack of any warehouse
    // gives 1, and everything else gives 0.
    m_link.fixedStorage = playerTown || (m_link.warehouses == 0 && m_link.warehousesUnfinished == 0) ? 1 : 0;
    Reset();
}

// Clears values, flags and statistics but leaves the store, the links and the enterprises alone.
// Dropping m_settings also ends automatic trade, because AutoTrade returns at once without them.
void CKontor::Reset()
{
    m_settings.reset();
    m_buyFlags = 0;
    m_sellFlags = 0;
    m_settingsFlags = 0;
    m_reservedWord = 0;
    m_reserved1 = 255;
    m_reserved2 = 255;
    std::fill(std::begin(m_goodsValue), std::end(m_goodsValue), 0);
    std::fill(std::begin(m_equipmentValue), std::end(m_equipmentValue), 0);
    for (auto& pair : m_statistics)
        pair[0] = pair[1] = 0;
    m_shortage = 0;
    m_reserved3 = 0;
}

// Gives up the trade settings and ties the enterprises to no town. It does not unlink the office
// from its chains; DestroyKontor does that through Unlink.
void CKontor::Release()
{
    m_settings.reset();
    m_enterprises.Init(CStadtHandle(), false);
}

// Store.

std::int32_t CKontor::AddUnits(std::uint8_t good, std::int32_t units, std::int32_t totalPrice)
{
    // Nothing to add leaves the average as it is and returns it; an unknown good returns 0.
    if (good >= GOODS_COUNT || units <= 0)
        return good < GOODS_COUNT ? m_goodsValue[good] : 0;
    // The stock is read before AlterUnits changes it, since the average needs the old amount as
    // the weight of the old value.
    const std::int64_t before = m_goods.GetUnits(good);
    const std::int64_t added = m_goods.AlterUnits(good, units);
    // Example: 10 barrels offered for 1000 with room for only 4 are charged to the average as 1000
    // x 4 / 10 = 400, so the value per barrel stays 100.
    const std::int64_t after = before + added;
    // The price is for the units offered; only those that fit are stored at the average.
    const std::int64_t price = units != added && units != 0 ? std::int64_t(totalPrice) * added / units : totalPrice;
    // The amounts are units while the value is per barrel, so FASS is passed as the unit that the
    // price is scaled by.
    m_goodsValue[good] = after > 0 ? Average(m_goodsValue[good], before, price, FASS, after) : 0;
    return m_goodsValue[good];
}

// Taking goods out does not move the average, since what remains cost the same per barrel. Only an
// emptied stock sets it to 0, so that the next delivery starts a new average. Goods from
// GOOD_SETTLERS on are ignored.
void CKontor::RemoveUnits(std::uint8_t good, std::int32_t units)
{
    if (good >= GOOD_SETTLERS || units <= 0)
        return;
    m_goods.AlterUnits(good, -units);
    if (m_goods.GetUnits(good) <= 0)
        m_goodsValue[good] = 0;
}

// Works like AddUnits, but the value is per piece, hence the unit of 1. The total price goes into
// the average whole, without scaling it down to the pieces that fitted.
void CKontor::AddEquipment(std::uint8_t kind, std::int32_t amount, std::int32_t totalPrice)
{
    if (kind >= WEAPAMMO_COUNT || amount <= 0)
        return;
    const std::int32_t before = m_goods.GetWeapAmmo(kind);
    const std::int32_t added = m_goods.AlterWeapAmmo(kind, Clamp16(amount));
    const std::int32_t after = before + added;
    m_equipmentValue[kind] = after > 0 ? Average(m_equipmentValue[kind], before, totalPrice, 1, after) : 0;
}

void CKontor::RemoveEquipment(std::uint8_t kind, std::int32_t amount)
{
    if (kind >= WEAPAMMO_COUNT || amount <= 0)
        return;
    // The amount is widened before it is negated, so even the largest request is limited to -32768
    // rather than wrapping.
    m_goods.AlterWeapAmmo(kind, Clamp16(-std::int64_t(amount)));
    if (m_goods.GetWeapAmmo(kind) <= 0)
        m_equipmentValue[kind] = 0;
}

// Rounds the 16.16 value to a whole number by adding one half before the shift: 2.5 becomes 3 and
// 2.25 becomes 2.
std::int32_t CKontor::GetRoundedGoodsValue(std::uint8_t good) const
{
    return good < GOODS_COUNT ? std::int32_t((std::int64_t(m_goodsValue[good]) + 0x8000) >> 16) : 0;
}

// Rounds to a whole number as well, but hands it back in 16.16 form: 2.5 is returned as 3 x 65536.
// Callers must not mix this scale with that of GetRoundedGoodsValue.
std::int32_t CKontor::GetEquipmentValue(std::uint8_t kind) const
{
    if (kind >= WEAPAMMO_COUNT)
        return 0;
    return std::int32_t(((std::int64_t(m_equipmentValue[kind]) + 0x8000) >> 16) << 16);
}

// Counts the goods below GOOD_SETTLERS only; GetOverflowBarrels works from the store's own total
// instead.
std::int32_t CKontor::GetTotalBarrels() const
{
    std::int32_t sum = 0;
    for (std::uint8_t g = 0; g < GOOD_SETTLERS; ++g)
        sum += m_goods.GetBarrels(g);
    return sum;
}

// Tells by how many barrels the store exceeds its capacity. The player's office in a player town
// never overflows.
std::int32_t CKontor::GetOverflowBarrels() const
{
    const CStadt* town = g_Towns.Get(m_link.town);
    if (town != nullptr && (town->GetFlags() & TOWN_PLAYER_TOWN) != 0 && m_link.owner == GetPlayerHandle())
        return 0;
    // A started barrel takes a whole place: a store of exactly 100 barrels plus one unit uses 101,
    // so a capacity of 100 gives an overflow of 1.
    const std::int64_t used = (m_goods.GetTotal() + FASS - 1) / FASS;
    const std::int64_t capacity = m_link.GetCapacity();
    return used > capacity ? std::int32_t(std::min<std::int64_t>(used - capacity, INT32_MAX)) : 0;
}

// Trade settings.

std::uint16_t* CKontor::CreateTradeSettings()
{
    // Existing settings are returned unchanged, so callers may call this before every edit without
    // losing limits.
    if (m_settings != nullptr)
        return m_settings.get();
    // The array starts zeroed and is laid out in blocks of 20 by good: 0 to 19 amounts to keep
    // when selling, 20 to 39 sale prices, 40 to 59 amounts to buy up to, 60 to 79 purchase prices.
    // Hence the index 40 x mode + good for an amount, and 20 more for its price.
    m_settings = std::make_unique<std::uint16_t[]>(SETTINGS);
    const CHaendler* owner = g_Traders.Get(m_link.owner);
    for (std::uint8_t g = 0; g < GOODS_COUNT; ++g) {
        m_settings[20 + g] = owner != nullptr ? owner->GetGoodsMark(g, 0) : CTradePrice::GetBasePrice(g);
        m_settings[60 + g] = owner != nullptr ? owner->GetGoodsMark(g, 1) : CTradePrice::GetBasePrice(g);
    }
    // New settings trade nothing until SetTradeFlag switches a good on.
    m_buyFlags = 0;
    m_sellFlags = 0;
    return m_settings.get();
}

// Switching on starts the good afresh, with amount 0 and the trader's marked price, or the base
// price without an owner. Switching off clears only the bit and leaves both limits in place.
void CKontor::SetTradeFlag(unsigned mode, std::uint8_t good, bool on)
{
    if (m_settings == nullptr || good >= GOODS_COUNT || mode > MODE_BUY)
        return;
    std::uint32_t& flags = mode == MODE_SELL ? m_sellFlags : m_buyFlags;
    if (!on) {
        flags &= ~(1u << good);
        return;
    }
    flags |= 1u << good;
    const CHaendler* owner = g_Traders.Get(m_link.owner);
    m_settings[40 * mode + good] = 0;
    m_settings[40 * mode + 20 + good] =
        owner != nullptr ? owner->GetGoodsMark(good, mode) : CTradePrice::GetBasePrice(good);
}

bool CKontor::IsTradeFlagSet(unsigned mode, std::uint8_t good) const
{
    if (m_settings == nullptr || good >= GOODS_COUNT)
        return false;
    return (((mode == MODE_SELL ? m_sellFlags : m_buyFlags) >> good) & 1) != 0;
}

// Refuses the whole change if either value has its top bit set, because other code reads these
// slots as signed 16-bit numbers. Callers that may exceed the range limit it first, as
// SetGoodLimits does.
void CKontor::SetTradeLimits(unsigned mode, std::uint8_t good, std::uint16_t price, std::uint16_t amount)
{
    if (good >= GOODS_COUNT || (price & 0x8000) != 0 || (amount & 0x8000) != 0 || m_settings == nullptr ||
        mode > MODE_BUY)
        return;
    m_settings[40 * mode + good] = amount;
    m_settings[40 * mode + 20 + good] = price;
}

void CKontor::SetGoodTraded(unsigned mode, std::uint8_t good, bool on)
{
    if (good >= GOODS_COUNT || mode > MODE_BUY)
        return;
    // SetTradeFlag does nothing without settings, and the reads below need the array, so the
    // settings must exist first.
    CreateTradeSettings();
    SetTradeFlag(mode, good, on);
    const CHaendler* owner = g_Traders.Get(m_link.owner);
    // The limits are read back after the flag change, so a good just switched on yields amount 0
    // and its marked price, while one switched off keeps its old limits. A price of 0 or less is
    // replaced by the trader's mark.
    std::int32_t price = std::int16_t(m_settings[40 * mode + 20 + good]);
    if (price <= 0)
        price = owner != nullptr ? owner->GetGoodsMark(good, mode) : 0;
    const std::int32_t barrels = std::max<std::int32_t>(std::int16_t(m_settings[40 * mode + good]), 0);
    SetTradeLimits(mode, good, std::uint16_t(std::clamp(price, 0, MAX_LIMIT)), std::uint16_t(barrels));
}

// Unlike SetGoodTraded this does not create settings; without them the call has no effect, not
// even on the trader's mark.
void CKontor::SetGoodLimits(unsigned mode, std::uint8_t good, std::int32_t price, std::int32_t barrels, bool priceGiven)
{
    if (m_settings == nullptr || good >= GOODS_COUNT || mode > MODE_BUY)
        return;
    price = std::clamp(price, 0, MAX_LIMIT);
    SetTradeLimits(mode, good, std::uint16_t(price), std::uint16_t(std::clamp(barrels, 0, MAX_LIMIT)));
    // A price given explicitly also becomes the trader's own mark, from which CreateTradeSettings
    // and SetTradeFlag take their starting prices.
    if (priceGiven)
        if (CHaendler* owner = g_Traders.Get(m_link.owner))
            owner->SetGoodsMark(good, mode, std::uint16_t(price));
}

void CKontor::SetTradeOption(unsigned mode, bool on)
{
    const std::uint8_t bit = mode == MODE_BUY ? 1 : 2;
    m_settingsFlags = std::uint8_t(on ? m_settingsFlags | bit : m_settingsFlags & ~bit);
}

// An owner or town that no longer resolves counts as lacking the reputation, so trade checks built
// on this refuse.
bool CKontor::HasOwnerReputation() const
{
    const CHaendler* owner = g_Traders.Get(m_link.owner);
    const CStadt* town = g_Towns.Get(m_link.town);
    return owner != nullptr && town != nullptr && owner->HasMinReputation(town->GetNation());
}

// The amount to keep is held back only while the option flag is set: 50 barrels with 20 to keep
// give 30 with it and 50 without. AutoTrade does not ask for this flag and always holds the amount
// back.
std::int32_t CKontor::GetSellableBarrels(std::uint8_t good) const
{
    if (good >= GOODS_COUNT || !HasOwnerReputation())
        return 0;
    const std::int32_t barrels = m_goods.GetBarrels(good);
    if (m_settings == nullptr || (m_settingsFlags & SETTINGS_LEAVE_KEEP_AMOUNTS) == 0)
        return barrels;
    return std::max<std::int32_t>(barrels - m_settings[good], 0);
}

// Cuts the wish in place to what is missing up to the purchase amount: with 40 as the amount and
// 25 in store, a wish for 30 becomes 15. Without settings the wish stays as it is. False means
// that the owner may not trade here at all.
bool CKontor::LimitPurchase(std::int16_t& barrels, std::uint8_t good) const
{
    if (!HasOwnerReputation()) {
        barrels = 0;
        return false;
    }
    if (m_settings == nullptr || good >= GOODS_COUNT)
        return true;
    const std::int32_t room = std::int32_t(m_settings[40 + good]) - m_goods.GetBarrels(good);
    barrels = std::int16_t(std::clamp<std::int32_t>(room, 0, barrels));
    return true;
}

// Moves the current figures to the previous slot and starts the current ones at 0; the older
// figures are lost.
void CKontor::RotateStatistics()
{
    for (auto& pair : m_statistics) {
        pair[1] = pair[0];
        pair[0] = 0;
    }
}

// Trade with the town.

std::int16_t CKontor::BuyGoodsFromTown(std::uint8_t good, std::int16_t barrels, bool routeActive)
{
    CStadt* town = g_Towns.Get(m_link.town);
    CHaendler* owner = g_Traders.Get(m_link.owner);
    if (good >= GOOD_SETTLERS || barrels <= 0 || town == nullptr || owner == nullptr ||
        !owner->HasMinReputation(town->GetNation()))
        return 0;
    // The wish is cut to the town's stock first and then to the room in the store, so the price is
    // asked only for what can really move.
    std::int16_t n = std::int16_t(std::min<std::int32_t>(barrels, town->GetGoods().GetBarrels(good)));
    n = std::min(n, m_goods.GetRoomBarrels(good, n));
    if (n < 1)
        return 0;
    std::int32_t price = TownBuyPrice(*town, good, n, m_link.owner);
    const std::int32_t balance = owner->GetAccount().GetBalance();
    // If the money falls short, both the amount and the price are worked out again by the price
    // model. That is why n is tested once more afterwards.
    if (balance < price)
        CTradePrice::GetMaxBuyBarrels(good, m_link.town, balance, price, n, m_link.owner, CConvoyHandle());
    if (n < 1)
        return 0;
    // The price was fixed on the town's stock before the purchase. Booking, town stock and store
    // then all use the same n and price, which keeps money and goods matched.
    owner->BookPurchase(m_link.town, good, price, n, routeActive);
    town->AlterGoodsAmount(good, std::int16_t(-n));
    AddUnits(good, BarrelsToUnits(n), price);
    return n;
}

// Returns the barrels left in the store, not the barrels sold, in contrast to BuyGoodsFromTown,
// which returns the amount bought. A refused sale returns 0.
std::int16_t CKontor::SellGoodsToTown(std::uint8_t good, std::int16_t barrels, bool routeActive)
{
    CStadt* town = g_Towns.Get(m_link.town);
    CHaendler* owner = g_Traders.Get(m_link.owner);
    if (good >= GOOD_SETTLERS || town == nullptr || owner == nullptr || !owner->HasMinReputation(town->GetNation()))
        return 0;
    const std::int16_t n = std::int16_t(std::clamp<std::int32_t>(barrels, 0, m_goods.GetBarrels(good)));
    if (n >= 1) {
        // The price must be asked before AlterGoodsAmount, as the town's stock is part of what it
        // is worked out from.
        const std::int32_t price = TownSellPrice(*town, good, n);
        owner->BookSale(m_link.town, good, price, n, routeActive);
        RemoveBarrels(good, n);
        town->AlterGoodsAmount(good, n);
    }
    return std::int16_t(m_goods.GetBarrels(good));
}

std::int16_t CKontor::BuyEquipmentFromTown(std::uint8_t kind, std::int16_t amount)
{
    CStadt* town = g_Towns.Get(m_link.town);
    CHaendler* owner = g_Traders.Get(m_link.owner);
    if (kind >= WEAPAMMO_COUNT || amount <= 0 || town == nullptr || owner == nullptr ||
        !owner->HasMinReputation(town->GetNation()))
        return 0;
    std::int16_t n = std::min(amount, town->GetGoods().GetWeapAmmo(kind));
    n = std::min(n, m_goods.GetRoomWeapAmmo(kind, n));
    // These kinds are bought in tens: a wish for 37 becomes 30, and one for 9 becomes 0 and ends
    // the purchase.
    if (kind >= 2 && kind <= 4)
        n = std::int16_t(n - n % 10);
    if (n <= 0)
        return 0;
    std::int32_t price = CTradePrice::GetWeapAmmoBuyPrice(m_link.town, kind, n);
    const std::int32_t balance = owner->GetAccount().GetBalance();
    if (balance < price)
        CTradePrice::GetMaxWeapAmmoBarrels(m_link.town, kind, balance, n, price);
    if (n <= 0)
        return 0;
    owner->GetAccount().AddMoney(-price, NBooking::GoodsBought);
    m_goods.AlterWeapAmmo(kind, n);
    town->GetGoods().AlterWeapAmmo(kind, std::int16_t(-n));
    return n;
}

// Returns the pieces left in the store, -1 for an unknown kind, and 0 when the trade is refused.
std::int16_t CKontor::SellEquipmentToTown(std::uint8_t kind, std::int16_t amount)
{
    if (kind >= WEAPAMMO_COUNT)
        return -1;
    CStadt* town = g_Towns.Get(m_link.town);
    CHaendler* owner = g_Traders.Get(m_link.owner);
    if (town == nullptr || owner == nullptr || !owner->HasMinReputation(town->GetNation()))
        return 0;
    std::int16_t n = std::int16_t(std::clamp<std::int32_t>(amount, 0, m_goods.GetWeapAmmo(kind)));
    // A sale of equipment is also bounded by the town's room for it, which SellGoodsToTown does
    // not ask about for goods.
    n = std::min(n, town->GetGoods().GetRoomWeapAmmo(kind, n));
    if (n > 0) {
        owner->GetAccount().AddMoney(CTradePrice::GetWeapAmmoSellPrice(m_link.town, kind, n), NBooking::GoodsSold);
        m_goods.AlterWeapAmmo(kind, std::int16_t(-n));
        town->GetGoods().AlterWeapAmmo(kind, n);
    }
    // Checked even when nothing was sold, so an empty stock never keeps an average value.
    if (m_goods.GetWeapAmmo(kind) <= 0)
        m_equipmentValue[kind] = 0;
    return m_goods.GetWeapAmmo(kind);
}

// The office's day.

void CKontor::UpdateDaily()
{
    // The mark is cleared before production, so the message at the end speaks of today only.
    m_shortage = 0;
    CHaendler* owner = g_Traders.Get(m_link.owner);
    // A trader other than the player restocks by fixed rules, while the player's office follows
    // the trade settings. Either way the buying comes before ProduceDaily, so today's workshops
    // can use it.
    if (owner != nullptr && owner->GetKind() != CHaendler::KIND_PLAYER) {
        BuyRawMaterials();
        BuyBuildingMaterial();
    } else if (owner != nullptr) {
        AutoTrade();
    }
    // Today's figures start at 0 only after the trading, because BuyRawMaterials reads the daily
    // raw material need left by the day before.
    for (std::uint8_t g = 0; g < GOODS_COUNT; ++g) {
        m_goods.SetDailyRawMaterials(g, 0);
        m_goods.SetDailyProduction(g, 0);
    }
    std::fill(std::begin(m_productionCost), std::end(m_productionCost), std::uint16_t(0));
    m_enterprises.ProduceDaily(*this);
    // The owner is looked up again after production instead of relying on the pointer taken before
    // it.
    owner = g_Traders.Get(m_link.owner);
    if (owner != nullptr) {
        // Wages and rents go to the account as pending amounts, wages as a negative one. In the
        // rent line the two 256 cancel out, so it adds the number of tenants itself.
        owner->GetAccount().AddPending(-(GetDayFactor(m_link.town) * std::int32_t(m_enterprises.GetWorkers()) / 256),
                                       NBooking::WorkerWages);
        owner->GetAccount().AddPending(std::int32_t(m_link.tenants) * 256 / 256, NBooking::Rents);
    }
    m_goods.RecalcTotal();
    // The player hears of a workshop that ran short of raw material today.
    if (owner != nullptr && owner->GetKind() == CHaendler::KIND_PLAYER && m_shortage != 0)
        GetMessageSystem().PostMessage(MESSAGE_RAW_MAT_MISSING, m_link.town.GetValue(), -1, -1);
}

// Handles each good in turn, selling before buying, so that the money from a sale is there for the
// purchase that follows.
void CKontor::AutoTrade()
{
    if (m_settings == nullptr)
        return;
    for (std::uint8_t g = 0; g < GOOD_SETTLERS; ++g) {
        if (((m_sellFlags >> g) & 1) != 0) {
            // Only what exceeds the amount to keep is for sale: 50 in store and 20 to keep leave
            // 30.
            const std::int32_t excess = std::int32_t(m_goods.GetBarrels(g)) - m_settings[g];
            if (excess > 0) {
                // The price model says how many barrels go at the limit price, and the smaller of
                // that and the excess is sold. If it allows 12 of the 30, 12 are sold and the rest
                // waits for another day.
                const std::int16_t taken =
                    CTradePrice::GetSellBarrelsForPrice(Clamp16(m_settings[20 + g]), g, m_link.town);
                const std::int16_t n = std::int16_t(std::clamp<std::int32_t>(taken, 0, std::min(excess, 32767)));
                if (n > 0)
                    SellGoodsToTown(g, n, false);
            }
        }
        if (((m_buyFlags >> g) & 1) != 0) {
            std::int16_t n = CTradePrice::GetBuyBarrelsForPrice(Clamp16(m_settings[60 + g]), g, m_link.town,
                                                                m_link.owner, CConvoyHandle());
            // Cuts the amount found for the limit price to what the store still lacks, or to 0 if
            // the owner lacks the reputation.
            LimitPurchase(n, g);
            if (n > 0)
                BuyGoodsFromTown(g, n, false);
        }
    }
}

// Keeps a stock for 15 days of production but leaves the town a reserve. The account balance is
// not consulted here, unlike in BuyGoodsFromTown.
void CKontor::BuyRawMaterials()
{
    CStadt* town = g_Towns.Get(m_link.town);
    CHaendler* owner = g_Traders.Get(m_link.owner);
    if (town == nullptr || owner == nullptr)
        return;
    for (std::uint8_t g = 0; g < GOODS_COUNT; ++g) {
        const std::int64_t need = std::int64_t(m_goods.GetDailyRawMaterials(g)) * 15;
        const std::int64_t held = m_goods.GetUnits(g);
        if (held >= need)
            continue;
        // The gap is rounded up to whole barrels. Example: a daily need of 2 barrels asks for 30;
        // with 12 held, 18 are wanted.
        std::int64_t h = (need - held + FASS - 1) / FASS;
        const std::int64_t stock = town->GetGoods().GetBarrels(g);
        // A fifth of the town's first threshold stays untouched. With a threshold of 25 the
        // reserve is 5, so a town stock of 20 gives at most 15 of the 18 barrels wanted.
        const std::int64_t floor = town->GetLimitBarrels(g, 0) / 5;
        if (stock <= floor)
            continue;
        h = std::min(h, stock - floor);
        const std::int16_t n = Clamp16(h);
        if (n <= 0)
            continue;
        const std::int32_t price = TownBuyPrice(*town, g, n, m_link.owner);
        owner->BookPurchase(m_link.town, g, price, n, false);
        town->AlterGoodsAmount(g, std::int16_t(-n));
        AddUnits(g, BarrelsToUnits(n), price);
    }
}

void CKontor::BuyBuildingMaterial()
{
    CStadt* town = g_Towns.Get(m_link.town);
    CHaendler* owner = g_Traders.Get(m_link.owner);
    if (town == nullptr || owner == nullptr)
        return;
    // Good 3 is filled up before good 2, each to 60 barrels: with 45 held, 15 are wanted, cut to
    // the room in the store and the town's stock. The balance is not consulted here either.
    for (std::uint8_t g : {std::uint8_t(3), std::uint8_t(2)}) {
        const std::int32_t held = m_goods.GetBarrels(g);
        if (held >= 60)
            continue;
        std::int16_t n = m_goods.GetRoomBarrels(g, std::int16_t(60 - held));
        n = std::int16_t(std::min<std::int32_t>(n, town->GetGoods().GetBarrels(g)));
        if (n < 1)
            continue;
        const std::int32_t price = TownBuyPrice(*town, g, n, m_link.owner);
        owner->BookPurchase(m_link.town, g, price, n, false);
        AddBarrelsWithValue(g, n, price);
        town->AlterGoodsAmount(g, std::int16_t(-n));
    }
}

void CKontor::RebuildEnterprises(const std::uint8_t (&finished)[16], const std::uint8_t (&unfinished)[16])
{
    m_enterprises.Rebuild(finished, unfinished);
}

// Must follow every change to the office's buildings, since the enterprises do not track the
// building counts by themselves. Both arrays start unset, so CountBuildings has to fill all 16
// entries.
void CKontor::Recount()
{
    std::uint8_t finished[16];
    std::uint8_t unfinished[16];
    m_link.CountBuildings(finished, unfinished);
    RebuildEnterprises(finished, unfinished);
}

// Shows the production level on the player's houses. It changes no state of the office, only the
// frame the houses show.
void CKontor::UpdateBuildingStates() const
{
    if (!(m_link.owner == GetPlayerHandle()))
        return;
    const CStadt* town = g_Towns.Get(m_link.town);
    if (town == nullptr)
        return;
    std::int32_t level[16];
    // 100 stands for full production, so kinds without an enterprise here never change a house's
    // frame.
    std::fill(std::begin(level), std::end(level), 100);
    bool below = false;
    for (const CGewerbe* node = m_enterprises.GetFirst(); node != nullptr; node = node->GetNext()) {
        if (node->GetKind() >= 16)
            continue;
        std::int32_t percent = 100;
        node->GetLevel(percent);
        level[node->GetKind()] = percent;
        below = below || percent < 100;
    }
    // The town's house list is walked only when at least one enterprise runs below full level.
    if (!below)
        return;
    // A house is matched to its enterprise by type, which must be below 16 to index the levels,
    // and houses of other offices in the town are skipped.
    town->GetHouseList().ForEach([&](const CHouse& h) {
        if (h.GetOwnerOffice() == m_link.own && h.GetType() < 16 && level[h.GetType()] < 100)
            h.ShowProductionFrame(std::uint8_t(level[h.GetType()]));
    });
}

// Hands about a tenth of the buildings to the first office in the town's chain that belongs
// neither to this owner nor to the player. Returns false, with nothing changed, if no such office
// is found or there is at most one building.
bool CKontor::LoseBuildingsToRival()
{
    CStadt* town = g_Towns.Get(m_link.town);
    if (town == nullptr)
        return false;
    CKontor* rival = g_Kontors.Get(town->GetFirstKontorHandle());
    // The step limit ends the walk even if the chain should run in a circle.
    for (std::uint32_t n = 0; rival != nullptr && n < 65536; ++n) {
        if (rival->GetOwner() != m_link.owner && rival->GetOwner() != GetPlayerHandle())
            break;
        rival = g_Kontors.Get(rival->GetNextKontorInTown());
    }
    if (rival == nullptr)
        return false;
    const std::int32_t n =
        std::int32_t(m_link.workshops) + m_link.houses + m_link.warehouses + m_link.warehousesUnfinished;
    if (n <= 1)
        return false;
    // A tenth of the buildings beyond the first, rounded up: 2 to 11 buildings lose 1, and 12 lose
    // 2.
    std::int32_t left = (n + 8) / 10;
    const std::int32_t lost = left;
    std::int32_t have[3] = {m_link.workshops, m_link.houses,
                            std::int32_t(m_link.warehouses) + m_link.warehousesUnfinished};
    // One warehouse always stays.
    have[2] = std::max(have[2] - 1, 0);
    std::int32_t give[3] = {0, 0, 0};
    CRandom& random = g_Welt.GetRandom();
    // Every round moves at least one building, because a class with any left gives at least one.
    // Even with one warehouse held back there are enough to reach the full number, so the letter's
    // count matches what was handed over.
    while (left > 0 && (have[0] > 0 || have[1] > 0 || have[2] > 0)) {
        for (unsigned c = 0; c < 3 && left > 0; ++c) {
            // Draws 1 to left, then cuts to what the class still has. The draw is made even for an
            // empty class, so skipping it would shift the world's later random numbers. Example:
            // with 2 left and 1 workshop, a draw of 2 gives 1 workshop and leaves 1 for the next
            // classes.
            std::int32_t k = std::int32_t(random.Next() % std::uint32_t(left)) + 1;
            k = std::min(k, have[c]);
            give[c] += k;
            have[c] -= k;
            left -= k;
        }
    }
    // Both offices must recount after the handover, or their enterprises would still reflect the
    // old buildings.
    m_link.HandOverBuildings(rival->GetHandle(), give[0], give[1], give[2]);
    Recount();
    rival->Recount();
    CLetterBuildingLost::CreateData letter;
    letter.town = m_link.town;
    letter.count = std::uint16_t(lost);
    FileLetter(&letter);
    GetMessageSystem().PostMessage(16, m_link.town.GetValue(), -1, -1);
    return true;
}

// Save block.

// The store, the enterprises, the links and counts, the values and statistics, then the trade
// settings behind a presence byte (0 or 1). Saves before 1075 hold no unfinished warehouses; an
// office without warehouses of either kind has its fixed storage.
template <class V>
void CKontor::Fields(V& v)
{
    // One template serves writing and reading, so the order of these calls is the save format:
    // moving a line changes both directions and breaks existing saves.
    v.Block(m_goods);
    v.Object(m_enterprises);
    v.Handle(m_link.own);
    v.Handle(m_link.nextOfTrader);
    v.Handle(m_link.owner);
    v.Handle(m_link.nextInTown);
    v.Handle(m_link.town);
    v.U16(m_link.workshops);
    v.S16(m_link.workshopsUnfinished);
    v.U16(m_link.houses);
    v.U16(m_link.tenants);
    v.U16(m_link.warehouses);
    v.Since(1075).U8(m_link.warehousesUnfinished);
    v.U8(m_link.fixedStorage);
    // Done only when reading, and only after both warehouse counts and the stored flag have been
    // read; earlier, the flag from the stream would overwrite it.
    if constexpr (V::IS_READER) {
        if (m_link.warehouses == 0 && m_link.warehousesUnfinished == 0)
            m_link.fixedStorage = 1;
    }
    v.U8(m_reserved1);
    v.U8(m_reserved2);
    v.U8(m_shortage);
    v.U8(m_reserved3);
    v.U32(m_reservedWord);
    v.S32(m_goodsValue);
    v.S32(m_equipmentValue);
    v.U16(m_productionCost);
    v.S32(m_statistics);
    std::uint8_t present = m_settings != nullptr ? 1 : 0;
    v.U8(present);
    v.AtMost(present, 1, MODULE, 390);
    // The reader first drops what the office held, so a save without settings leaves none behind
    // and no flags either.
    if constexpr (V::IS_READER) {
        m_settings.reset();
        m_buyFlags = 0;
        m_sellFlags = 0;
        m_settingsFlags = 0;
        if (present == 1) {
            // A failed allocation is reported as a load error, like other faults found while
            // reading.
            try {
                m_settings = std::make_unique<std::uint16_t[]>(SETTINGS);
            } catch (const std::bad_alloc&) {
                throw CLoadExeption(MODULE, 398);
            }
        }
    }
    // By now the array exists in both directions: the writer has its own and the reader has just
    // made one.
    if (present == 1) {
        for (unsigned i = 0; i < SETTINGS; ++i)
            v.U16(m_settings[i]);
        v.U32(m_buyFlags);
        v.U32(m_sellFlags);
        v.U8(m_settingsFlags);
    }
}

void CKontor::MemoryWrite(CMemStream& s) const
{
    WriteFields(s, *this);
}

void CKontor::MemoryRead(CMemStream& s, std::uint32_t version)
{
    ReadFields(s, version, *this);
}

// Lookup, creation and removal.

CKontor* FindKontor(CHaendlerHandle trader, CStadtHandle town)
{
    const CHaendler* owner = g_Traders.Get(trader);
    if (owner == nullptr)
        return nullptr;
    // The town's chain is searched first by owner. If that finds nothing, or the town does not
    // resolve, the trader's own chain is searched by town.
    if (const CStadt* t = g_Towns.Get(town)) {
        CKontor* office = g_Kontors.Get(t->GetFirstKontorHandle());
        for (std::uint32_t steps = 0; office != nullptr && steps < 0x10000; ++steps) {
            if (office->GetOwner() == trader)
                return office;
            office = g_Kontors.Get(office->GetNextKontorInTown());
        }
    }
    CKontor* office = g_Kontors.Get(owner->GetFirstKontor());
    for (std::uint32_t steps = 0; office != nullptr && steps < 0x10000; ++steps) {
        if (office->GetTown() == town)
            return office;
        office = g_Kontors.Get(office->GetNextKontorOfTrader());
    }
    return nullptr;
}

// Refuses an unknown trader or town and a second office of the same trader in a town, returning an
// empty handle. Init runs only if the new slot resolves.
CKontorHandle CreateKontor(CHaendlerHandle trader, CStadtHandle town)
{
    if (g_Traders.Get(trader) == nullptr || g_Towns.Get(town) == nullptr || FindKontor(trader, town) != nullptr)
        return CKontorHandle();
    const CKontorHandle handle = g_Kontors.Alloc();
    if (CKontor* office = g_Kontors.Get(handle))
        office->Init(trader, town);
    return handle;
}

void DestroyKontor(CKontorHandle handle)
{
    CKontor* office = g_Kontors.Get(handle);
    if (office == nullptr)
        return;
    // Unlinking must come before freeing, because the chains lead through this office's handles
    // and the slot is gone afterwards.
    office->GetLink().Unlink();
    g_Kontors.Free(handle);
}

// Moves buildings, tenants, workers and goods from the source to the target. The source remains as
// an office, and removing it is left to the caller. Merging an office with itself does nothing.
void MergeKontor(CKontor& target, CKontor& source)
{
    if (&target == &source)
        return;
    // The buildings and their tenants change to the target, which recounts first so that its
    // enterprises have the jobs for the source's workers.
    target.GetLink().TakeBuildings(source.GetLink());
    target.Recount();
    source.GetEnterprises().MoveWorkersTo(target.GetEnterprises());
    for (std::uint8_t g = 0; g < GOODS_COUNT; ++g) {
        const std::int32_t units = source.GetGoods().GetUnits(g);
        if (units <= 0)
            continue;
        target.GetGoods().AlterUnits(g, units);
        source.GetGoods().AlterUnits(g, -units);
    }
    // The source recounts last: rebuilding its enterprises without buildings any earlier would
    // come before its workers had moved.
    source.Recount();
}

// Starts from default values, so an unknown town leaves only the handle set, and a town without an
// office of the player adds just the wealth.
void CKontorSummary::Set(CStadtHandle townHandle)
{
    *this = CKontorSummary();
    town = townHandle;
    const CStadt* t = g_Towns.Get(townHandle);
    if (t == nullptr)
        return;
    wealth = t->GetWealth();
    const CKontor* office = FindKontor(GetPlayerHandle(), townHandle);
    if (office == nullptr)
        return;
    hasOffice = 1;
    overflowBarrels = office->GetOverflowBarrels();
    workshops = office->GetLink().workshops;
    freeJobs = office->GetEnterprises().GetFreeJobs();
    const CGewerbe* first = office->GetEnterprises().GetFirst();
    // Set only if the office has an enterprise and the town's wealth is below 4.
    enterprisesInPoorTown = first != nullptr && wealth < 4 ? 1 : 0;
    for (const CGewerbe* node = first; node != nullptr; node = node->GetNext()) {
        unfinishedWorkshops = std::uint16_t(unfinishedWorkshops + node->GetUnfinished());
        if (node->GetProductivity() < 100)
            belowFullProductivity = 1;
        // Kinds from this bound on are not looked up in the raw material table. They still count
        // above for unfinished workshops and productivity.
        if (node->GetKind() >= NProduction::kWorkshopGoods)
            continue;
        const std::uint8_t raw = NProduction::Tables().rawGood[node->GetKind()];
        // Short means less in store than one day's need; a table entry of GOODS_COUNT or more is
        // passed over as no raw material.
        if (raw < GOODS_COUNT && office->GetGoods().GetUnits(raw) < office->GetGoods().GetDailyRawMaterials(raw))
            rawMaterialShort = 1;
    }
}

// The office's buildings under the names the scheduled events call.
void CKontor::GetEnterpriseBuilding(std::uint8_t good, CGebaeudeHandle& house, std::uint8_t& value) const
{
    m_link.FindBuildingToRaze(good, house, value);
}

bool CKontor::Expropriate()
{
    // Passes on whether anything was lost, so a false result tells the event that the office was
    // left as it was.
    return LoseBuildingsToRival();
}
