/*
 * Turns a town's figures into money and into trade decisions. A query fills an SMarket through the
 * callbacks held in s_source, then the model functions work on that snapshot alone, so one read
 * serves a whole budget search. Going from barrels to a price integrates a piecewise linear factor
 * over the stock that moves; going from a price to barrels inverts the same line. Trip rating
 * builds on both, with CTownMarkets keeping markets and fitted amounts between calls. Source and
 * base prices are shared static state, so SetSource has to come before any query that needs a
 * town.
 */
#include "Simulation/CTradePrice.h"

#include "Simulation/Towns/ProductionData.h"

#include "Support/CIniFile.h"

#include <algorithm>
#include <bit>

// Every good costs 10 until the table is loaded. No entry is ever 0, because SetBasePrice lifts 0
// to 1, and the divisions by a base price below rely on that.
std::uint16_t CTradePrice::s_basePrice[GOODS_COUNT] = {10, 10, 10, 10, 10, 10, 10, 10, 10, 10,
                                                       10, 10, 10, 10, 10, 10, 10, 10, 10, 10};
// All callbacks are null until SetSource; until then no town resolves and the queries give their
// failure values.
CTradePrice::SSource CTradePrice::s_source;

namespace {

constexpr CFixed64 HALF = CFixed64::FromWords(0x80000000u, 0);
constexpr CFixed64 ONE = CFixed64::FromInt(1);
constexpr CFixed64 TWO = CFixed64::FromInt(2);
// Cut off after 32 binary places, so it lies a hair below 0.6.
constexpr CFixed64 SIX_TENTHS = CFixed64::FromWords(0x99999999u, 0);

// The reciprocal of the barrel size.
CFixed64 Reciprocal()
{
    // SegmentSum yields factor times units; multiplying by this turns units into barrels. The
    // quotient is rounded down.
    return CFixed64::FromRaw((std::int64_t(1) << 32) / FASS);
}

std::int16_t ClampBarrels(std::int64_t barrels)
{
    // Saturates instead of wrapping: 40000 barrels become 32767, not a negative count.
    return std::int16_t(std::clamp<std::int64_t>(barrels, -32768, 32767));
}

// A store's whole stock in barrels; none from a store of less than one unit.
std::int16_t WholeStock(std::int32_t stock)
{
    return stock < 1 ? 0 : ClampBarrels(stock / FASS);
}

// The line c + k x s of the factor over band g.
void BandLine(const CTradePrice::SMarket& m, const CFixed64 (&T)[5], int g, CFixed64& c, CFixed64& k)
{
    // From t3 on the factor is flat, so there is no slope and no upper threshold to look up.
    if (g >= 4) {
        k = CFixed64();
        c = T[4];
        return;
    }
    const std::int32_t from = g == 0 ? 0 : m.t[g - 1];
    const std::int64_t width = std::int64_t(m.t[g]) - from;
    // Two equal thresholds make a band of no width; slope 0 avoids the division by zero, and such
    // a band adds nothing to a sum.
    k = width != 0 ? (T[g + 1] - T[g]).DivInt64(width) : CFixed64();
    // Moves the line's origin back to stock 0 so that callers can insert the stock itself. With t0
    // = 100, t1 = 200 and factors 1.8 and 1.2, k is -0.006 and c is 2.4, which gives 1.2 again at
    // stock 200.
    c = T[g] - k.MulInt(from);
}

// (a - r) x width / (a - b) of raw factors, an integer.
std::int64_t BandOffset(CFixed64 a, CFixed64 r, std::int64_t width, CFixed64 b)
{
    // Tells how far into a band the factor r lies: a = 1.6, b = 1.1, r = 1.35 and width 100 give
    // 50. The factors a and b must differ, so callers must not pass the two equal factors at t1
    // and t2. The 128-bit product leaves room for any width.
    const __int128 product = __int128(a.GetRaw() - r.GetRaw()) * width;
    return std::int64_t(product / (a.GetRaw() - b.GetRaw()));
}

}  // namespace

void CTradePrice::SetSource(const SSource& source)
{
    s_source = source;
}

void CTradePrice::SetBasePrice(std::uint8_t good, std::uint16_t price)
{
    // An unknown good is ignored. The floor of 1 protects the divisions by the base price.
    if (good < GOODS_COUNT)
        s_basePrice[good] = std::max<std::uint16_t>(price, 1);
}

void CTradePrice::LoadBasePrices(const NVelLib::CIniFile& ini)
{
    for (std::uint8_t g = 0; g < GOODS_COUNT; ++g) {
        const std::uint32_t v = ini.GetPrivateProfileIntA(SECTION, NProduction::GetGoodKeyName(g), DEFAULT_BASE_PRICE);
        // The base price divides the wanted factors; 0 is taken as 1.
        SetBasePrice(g, std::uint16_t(v));
    }
}

void CTradePrice::LoadBasePrices()
{
    LoadBasePrices(*NProduction::OpenGoodsTable(SECTION));
}

bool CTradePrice::ReadTown(CStadtHandle town, std::uint8_t good, CHaendlerHandle trader, CConvoyHandle convoy,
                           SMarket& m)
{
    // Resets the market first, so a field the source leaves alone holds its default, such as
    // trader factor 1 or nation 255, and not the value of an earlier read.
    m = SMarket();
    return s_source.readTown != nullptr && s_source.readTown(town, good, trader, convoy, m);
}

CFixed64 CTradePrice::SegmentSum(const SMarket& m, const CFixed64 (&T)[5], std::int32_t lo, std::int32_t hi)
{
    // Finds the band that holds lo. A threshold equal to lo belongs to the band above, so the walk
    // does not start with an empty piece.
    int g = 0;
    while (g < 4 && m.t[g] <= lo)
        ++g;
    CFixed64 sum;
    for (;;) {
        // Each piece ends at its band's upper threshold or at hi, whichever comes first. With
        // thresholds 100 and 200 and the buy table, lo = 50 and hi = 150 give 50 units at an
        // average of 2.0 and 50 at 1.65, about 182.5 in all.
        const std::int32_t end = (g >= 4 || hi <= m.t[g]) ? hi : m.t[g];
        CFixed64 c, k;
        BandLine(m, T, g, c, k);
        // On a straight line the average factor is the one at the middle of the piece, hence half
        // the slope times the sum of both ends. The sums are formed unsigned because signed
        // overflow would be undefined.
        const CFixed64 avg = c + (k * HALF).MulInt(std::int32_t(std::uint32_t(lo) + std::uint32_t(end)));
        sum = sum + avg.MulInt(std::int32_t(std::uint32_t(end) - std::uint32_t(lo)));
        if (end == hi)
            break;
        lo = end;
        ++g;
    }
    return sum;
}

// A purchase lowers the stock from S to S - n, and each unit costs the factor at the stock level
// it is taken from, so large orders get dearer barrel by barrel. Settlers and unknown goods cost
// 0.
std::int32_t CTradePrice::BuyPrice(const SMarket& m, std::uint8_t good, std::int16_t barrels)
{
    if (good >= GOOD_SETTLERS)
        return 0;
    const std::int32_t n = std::int32_t(barrels) * FASS;
    const std::int32_t S = m.stock;
    CFixed64 extra;
    std::int32_t lo = S - n;
    if (lo < 0) {
        // Units beyond the stock are priced at the factor of an empty store: with 2 barrels in
        // stock, an order of 5 takes 3 of them at F[0]. The walk then starts at 0, as the bands
        // do.
        extra = F[0].MulInt(n - S);
        lo = 0;
    }
    const CFixed64 sum = SegmentSum(m, F, lo, S);
    CFixed64 P = ((sum + extra) * Reciprocal()).MulInt(s_basePrice[good]);
    // The trader factor scales purchases only; SellPrice leaves it out.
    P = P * CFixed64::FromFixed16(m.traderFactor);
    return P.Round();
}

// The mirror of BuyPrice: the sale raises the stock from S, so each further barrel brings the same
// or less. A negative stock counts as empty.
std::int32_t CTradePrice::SellPrice(const SMarket& m, std::uint8_t good, std::int16_t barrels)
{
    if (good >= GOOD_SETTLERS)
        return 0;
    const std::int32_t S = std::max(m.stock, 0);
    const std::int32_t hi = S + std::int32_t(barrels) * FASS;
    CFixed64 P;
    // Above t3 the factor stays at G[4], so a plain product replaces the walk: at base price 10, 5
    // barrels bring 40.
    if (S >= m.t[3])
        P = ((G[4] * Reciprocal()).MulInt(s_basePrice[good])).MulInt(hi - S);
    else
        P = (SegmentSum(m, G, S, hi) * Reciprocal()).MulInt(s_basePrice[good]);
    return P.Round();
}

namespace {

// A table's factor at a stock of s units: its first value up to 0, along the line between the
// ends of the band within one, its last value from t3 on.
CFixed64 FactorAt(const CTradePrice::SMarket& m, const CFixed64 (&T)[5], std::int64_t s)
{
    const std::int32_t* t = m.t;
    // Interpolates with the share u of the band already covered. The tests below reach each call
    // only with s inside a band of some width, so the divisor is not 0 even when thresholds
    // coincide.
    auto along = [&](int g, std::int64_t from, std::int64_t to) {
        const CFixed64 u = CFixed64::FromRaw(((s - from) << 32) / (to - from));
        return T[g] - (T[g] - T[g + 1]) * u;
    };
    if (s <= 0)
        return T[0];
    if (s <= t[0])
        return along(0, 0, t[0]);
    if (s < t[1])
        return along(1, t[0], t[1]);
    if (s < t[2])
        return along(2, t[1], t[2]);
    if (s < t[3])
        return along(3, t[2], t[3]);
    return T[4];
}

// UnitPrice's buy price of a good 0-18 at a stock of barrels >= 0, the buy table known.
CFixed64 BuyUnitPrice(const CTradePrice::SMarket& m, std::uint8_t good, std::int16_t barrels)
{
    const CFixed64 price =
        FactorAt(m, CTradePrice::F, std::int64_t(barrels) * FASS).MulInt(CTradePrice::GetBasePrice(good));
    return price * CFixed64::FromFixed16(m.traderFactor);
}

}  // namespace

// Gives the price at one stock level, not the integral over a trade, and unrounded.
CFixed64 CTradePrice::UnitPrice(const SMarket& m, std::uint8_t good, bool isBuy, std::int16_t stockBarrels)
{
    if (good >= GOOD_SETTLERS)
        return CFixed64();
    // A negative count selects the town's present stock, cut to whole barrels, so this price moves
    // in steps of a barrel while BuyPrice works on exact units.
    const std::int64_t s = stockBarrels >= 0 ? std::int64_t(stockBarrels) * FASS : std::int64_t(m.stock / FASS) * FASS;
    const CFixed64 price = FactorAt(m, isBuy ? F : G, s).MulInt(s_basePrice[good]);
    return isBuy ? price * CFixed64::FromFixed16(m.traderFactor) : price;
}

// A result of 0 also stands for a good without a price or a town that does not resolve.
std::int32_t CTradePrice::GetBuyPrice(std::uint8_t good, CStadtHandle town, std::int16_t barrels,
                                      CHaendlerHandle trader, CConvoyHandle convoy)
{
    SMarket m;
    if (good >= GOOD_SETTLERS || !ReadTown(town, good, trader, convoy, m))
        return 0;
    return BuyPrice(m, good, barrels);
}

std::int32_t CTradePrice::GetSellPrice(std::uint8_t good, CStadtHandle town, std::int16_t barrels,
                                       CHaendlerHandle trader, CConvoyHandle convoy)
{
    SMarket m;
    if (good >= GOOD_SETTLERS || !ReadTown(town, good, trader, convoy, m))
        return 0;
    return SellPrice(m, good, barrels);
}

CFixed64 CTradePrice::GetUnitPrice(CStadtHandle town, std::uint8_t good, bool isBuy, CHaendlerHandle trader,
                                   CConvoyHandle convoy, std::int16_t stockBarrels)
{
    SMarket m;
    if (good >= GOOD_SETTLERS || !ReadTown(town, good, trader, convoy, m))
        return CFixed64();
    return UnitPrice(m, good, isBuy, stockBarrels);
}

namespace {

// The budget search of both buy models: from the price of the asked amount, the estimate
// amount x budget / price is repeated until its price fits, then climbs by single steps while the
// next step still costs less than the budget. Never more than asked.
template <class PriceOf>
void FitBudget(PriceOf&& priceOf, std::int32_t budget, std::int32_t step, std::int32_t& price, std::int16_t& amount)
{
    // Callers must pass a positive budget; amount comes in as the wish and goes out as the answer.
    const std::int16_t asked = amount;
    const std::int32_t p0 = priceOf(asked);
    if (p0 <= budget) {
        // The asked amount fits already.
        price = p0;
        return;
    }
    std::int64_t d = asked;
    std::int32_t p = 0;
    do {
        // The divisor stays the price of the asked amount, which is above the budget here, so d
        // shrinks every round and the loop ends. Asked 100 at 500 with a budget of 300, it tries
        // 60, and if that costs 310, it tries 36.
        d = (d * budget) / p0;
        // Cuts to whole steps, so goods counted in tens go from 36 to 30.
        d = (d / step) * step;
        // Not one whole step is left; nothing is bought and the climb is not tried.
        if (d == 0) {
            price = 0;
            amount = 0;
            return;
        }
        p = priceOf(std::int16_t(d));
    } while (p > budget);
    // The estimate can land well below the budget because large orders cost more per barrel; the
    // climb wins those barrels back without passing the asked amount.
    while (d + step <= asked) {
        const std::int32_t next = priceOf(std::int16_t(d + step));
        // A next price equal to the budget ends the climb, whereas the tests above accept an equal
        // price.
        if (!(next < budget))
            break;
        d += step;
        p = next;
    }
    price = p;
    amount = std::int16_t(d);
}

}  // namespace

void CTradePrice::GetMaxBuyBarrels(std::uint8_t good, CStadtHandle town, std::int32_t budget, std::int32_t& price,
                                   std::int16_t& barrels, CHaendlerHandle trader, CConvoyHandle convoy)
{
    SMarket m;
    if (budget <= 0 || good >= GOOD_SETTLERS || !ReadTown(town, good, trader, convoy, m)) {
        price = 0;
        barrels = 0;
        return;
    }
    // Every trial price comes from the one market read above, so the town is not asked again
    // during the search.
    FitBudget([&](std::int16_t b) { return BuyPrice(m, good, b); }, budget, 1, price, barrels);
}

// Answers how many barrels can be sold before the price of the next one falls below the given
// price. It inverts the sell line to the stock x with that factor and returns the distance from
// the present stock.
std::int16_t CTradePrice::GetSellBarrelsForPrice(std::int16_t price, std::uint8_t good, CStadtHandle town)
{
    if (good == GOOD_SETTLERS)
        return 32767;
    SMarket m;
    if (good >= GOODS_COUNT || !ReadTown(town, good, CHaendlerHandle(), CConvoyHandle(), m))
        return 0;
    // The wanted price as a factor of the base price, in 32.32 form, comparable with the table
    // directly.
    const CFixed64 r = CFixed64::FromRaw((std::int64_t(price) * (std::int64_t(1) << 32)) / s_basePrice[good]);
    // The factor does not sink below G[4], so at such a price there is no limit but the 16-bit
    // maximum.
    if (!(G[4] < r))
        return 32767;
    // Not even an empty store pays this factor or more beyond its very first unit.
    if (!(r < G[0]))
        return 0;
    const std::int32_t* t = m.t;
    std::int64_t x = 0;
    if (!(r < G[1])) {
        // Picks the band whose end factors enclose r. At base price 10, price 13 is factor 1.3,
        // which lies between 1.6 and 1.1; with t0 = 100 and t1 = 200 that gives x = 160, so a
        // stock of 40 leaves room for 120 units.
        x = BandOffset(G[0], r, t[0], G[1]);
    } else if (!(r < G[2])) {
        x = t[0] + BandOffset(G[1], r, std::int64_t(t[1]) - t[0], G[2]);
        // Between t1 and t2 the factor is flat at G[2]. A price exactly there holds over the whole
        // band, so x moves on to t2.
        if (r.IsEqual(G[2]))
            x += std::int64_t(t[2]) - t[1];
    } else {
        x = t[2] + BandOffset(G[3], r, std::int64_t(t[3]) - t[2], G[4]);
    }
    return x > m.stock ? ClampBarrels((x - m.stock) / FASS) : 0;
}

// The counterpart for buying: the stock may be drawn down to the level x at which the factor has
// risen to the wanted one, and what lies above x is returned. Settlers have no price line, so the
// whole stock is offered.
std::int16_t CTradePrice::GetBuyBarrelsForPrice(std::int16_t price, std::uint8_t good, CStadtHandle town,
                                                CHaendlerHandle trader, CConvoyHandle convoy)
{
    SMarket m;
    if (good >= GOODS_COUNT || !ReadTown(town, good, trader, convoy, m))
        return 0;
    const std::int32_t S = m.stock;
    if (good == GOOD_SETTLERS)
        return WholeStock(S);
    // Raises the price by just under 0.9, so 14 counts as almost 14.9 and unit prices a fraction
    // above the whole number still qualify. Even price 32767 fits into 32 bits here.
    CFixed16 p = CFixed16::FromRaw(std::int32_t(price) * 65536 + 58982);
    // BuyPrice multiplies by the trader factor, so it is divided out before the comparison with
    // the plain table.
    p = p / m.traderFactor;
    // Multiplying the 16.16 value by 65536 gives it 32 fraction bits.
    const CFixed64 r = CFixed64::FromRaw((std::int64_t(p.GetRaw()) * 65536) / s_basePrice[good]);
    // Even the fullest store asks more than this.
    if (!(F[4] < r))
        return 0;
    if (!(r < F[0]))
        return WholeStock(S);
    const std::int32_t* t = m.t;
    std::int64_t x = 0;
    // A factor equal to F[2] stops at t1 with no jump across the flat band: while the stock falls,
    // the price holds down to t1. With price 14, base price 10, trader factor 1, t0 = 100 and t1 =
    // 200, x is 151, so a stock of 200 yields 49 units.
    if (!(r < F[1]))
        x = BandOffset(F[0], r, t[0], F[1]);
    else if (!(r < F[2]))
        x = t[0] + BandOffset(F[1], r, std::int64_t(t[1]) - t[0], F[2]);
    else
        x = t[2] + BandOffset(F[3], r, std::int64_t(t[3]) - t[2], F[4]);
    return S - x >= 1 ? ClampBarrels((S - x) / FASS) : 0;
}

namespace {

std::int32_t Step(std::uint8_t kind)
{
    // Kinds 2 to 4 are counted and priced in tens, so their base price buys ten pieces; the rest
    // go singly.
    return kind >= 2 && kind <= 4 ? 10 : 1;
}

}  // namespace

std::int32_t CTradePrice::WeapAmmoBuyPrice(const SMarket& m, std::uint8_t kind, std::int16_t amount)
{
    // The weapon functions report failure as -1, which sets it apart from a price of 0.
    if (kind >= WEAPAMMO_COUNT)
        return -1;
    const std::int32_t w = WEAPAMMO_BASE_PRICE[kind];
    const std::int32_t d = Step(kind);
    std::int32_t a = amount / d;
    const std::int32_t stock = m.weapAmmo[kind];
    const std::int32_t v = stock / d;
    // The stock, in steps, at which the price factor is down to 1: one step for every 60
    // inhabitants.
    const std::int32_t N = m.population / 60;
    std::int32_t fixed = 0;
    CFixed64 f;
    if (N < v) {
        const std::int32_t surplus = v - N;
        // Steps above that level cost the plain base price. With 600 inhabitants, 14 pieces of
        // kind 0 and an order of 3, the price is 3 x 40 = 120.
        if (surplus >= a)
            return w * a;
        fixed = w * surplus;
        a -= surplus;
        f = ONE;
    } else {
        // The factor falls from 2 at an empty store to 1 at the wanted level. A town without
        // inhabitants would divide by zero, so it gets 2 directly.
        f = m.population == 0 ? TWO : TWO - CFixed64::FromRaw((std::int64_t(stock * 60 / d) << 32) / m.population);
    }
    // The slope per step; an empty store has no line to follow, and 0 avoids the division by its
    // stock.
    const CFixed64 k = v != 0 ? (f - TWO).MulInt(d).DivInt64(stock) : CFixed64();
    std::int32_t t = v - a;
    CFixed64 extra;
    // Steps the town does not have cost twice the base price: a stock of 5 and an order of 8
    // charge 3 steps that way.
    if (t < 0) {
        extra = TWO.MulInt(w * -t);
        t = 0;
    }
    // The average over the steps taken, as in SegmentSum. With 600 inhabitants, a stock of 5 and
    // an order of 2 of kind 0, the slope is -0.1, the average 1.6 and the price 128.
    const CFixed64 avg = TWO + (k * HALF).MulInt(t + v);
    const CFixed64 cost = avg.MulInt(v - t).MulInt(w);
    return (cost.AddHalf() + extra).AddInt(fixed).GetInteger();
}

std::int32_t CTradePrice::WeapAmmoSellPrice(const SMarket& m, std::uint8_t kind, std::int16_t amount)
{
    if (kind >= WEAPAMMO_COUNT)
        return -1;
    if (amount == 0)
        return 0;
    const std::int32_t w = WEAPAMMO_BASE_PRICE[kind];
    const std::int32_t d = Step(kind);
    const std::int32_t a = amount / d;
    const std::int32_t v = m.weapAmmo[kind] / d;
    const std::int32_t N = m.population / 60;
    // A town that already has what it wants pays a flat rate for any further step.
    if (v >= N)
        return (SIX_TENTHS.MulInt(w).AddHalf()).MulInt(a).GetInteger();
    const std::int32_t e = v + a;
    std::int32_t fixed = 0, mm = e;
    CFixed64 f;
    // Splits a sale that passes the wanted level: steps above it count at the base price, those up
    // to it along the line from 2 to 1.
    if (e > N) {
        fixed = w * (e - N);
        f = ONE;
        mm = N;
    } else {
        f = m.population == 0 ? TWO : TWO - CFixed64::FromRaw((std::int64_t(e * 60) << 32) / m.population);
    }
    const CFixed64 k = mm != 0 ? (f - TWO).DivInt64(mm) : CFixed64();
    const CFixed64 avg = TWO + (k * HALF).MulInt(mm + v);
    const CFixed64 cost = avg.MulInt(mm - v).MulInt(w);
    // The cut to 0.6 applies to both parts together. With 600 inhabitants, a stock of 4 and 8
    // pieces of kind 0 sold, the parts are 312 and 80, and the town pays 235.
    return (cost.AddHalf().AddInt(fixed) * SIX_TENTHS).GetInteger();
}

std::int32_t CTradePrice::GetWeapAmmoBuyPrice(CStadtHandle town, std::uint8_t kind, std::int16_t amount)
{
    SMarket m;
    // ReadTown wants some good, so 0 is passed; the weapon model reads just the population and the
    // weapon stocks, and needs no trader or convoy.
    if (kind >= WEAPAMMO_COUNT || !ReadTown(town, 0, CHaendlerHandle(), CConvoyHandle(), m))
        return -1;
    return WeapAmmoBuyPrice(m, kind, amount);
}

std::int32_t CTradePrice::GetWeapAmmoSellPrice(CStadtHandle town, std::uint8_t kind, std::int16_t amount)
{
    SMarket m;
    if (kind >= WEAPAMMO_COUNT || !ReadTown(town, 0, CHaendlerHandle(), CConvoyHandle(), m))
        return -1;
    return WeapAmmoSellPrice(m, kind, amount);
}

void CTradePrice::GetMaxWeapAmmoBarrels(CStadtHandle town, std::uint8_t kind, std::int32_t budget, std::int16_t& amount,
                                        std::int32_t& price)
{
    // On an unknown kind or town the price is 0 and amount keeps the value passed in; without a
    // budget both become 0.
    price = 0;
    SMarket m;
    if (kind >= WEAPAMMO_COUNT || !ReadTown(town, 0, CHaendlerHandle(), CConvoyHandle(), m))
        return;
    if (budget <= 0) {
        amount = 0;
        return;
    }
    FitBudget([&](std::int16_t n) { return WeapAmmoBuyPrice(m, kind, n); }, budget, Step(kind), price, amount);
}

// A trader without money counts as a failure too, so callers get a positive balance or skip the
// rating.
bool CTradePrice::ReadBalance(CHaendlerHandle trader, std::int32_t& balance)
{
    balance = 0;
    return s_source.readTraderBalance != nullptr && s_source.readTraderBalance(trader, balance) && balance > 0;
}

namespace {
// The barrels a town has to spare of a good: its stock above threshold t1.
std::int64_t Spare(std::int32_t stock, std::int32_t threshold1)
{
    // Both figures are cut to whole barrels before the subtraction: a stock of 5.5 barrels over a
    // threshold of 3.9 spares 2.
    return stock / FASS - threshold1 / FASS;
}

std::int64_t Spare(const CTradePrice::SMarket& m)
{
    return Spare(m.stock, m.t[1]);
}

// Whether the buy price of up to barrels rises with the barrels: each unit taken adds its
// factor, positive on thresholds in order, so it does for a positive trader factor as long as
// the price stays within 31 bits (a factor is at most F[0] < 3 per barrel).
bool BuyPriceRises(const CTradePrice::SMarket& m, std::uint8_t good, std::int16_t barrels)
{
    const std::int64_t factor = m.traderFactor.GetRaw();
    const std::int32_t* t = m.t;
    // The trader factor has 16 fraction bits, so a price below 31 bits means a product below 47.
    // The 128-bit type keeps the test itself from overflowing.
    return factor > 0 && 0 <= t[0] && t[0] <= t[1] && t[1] <= t[2] && t[2] <= t[3] &&
           __int128(CTradePrice::GetBasePrice(good)) * barrels * 3 * factor < __int128(1) << 47;
}
}  // namespace

std::int16_t CTradePrice::RateTownForConvoy(CStadtHandle fromTown, CStadtHandle toTown, std::uint8_t good,
                                            CFixed64& rating, std::int16_t days, std::int16_t limit,
                                            CHaendlerHandle trader, CConvoyHandle convoy)
{
    // Set first, so every early return leaves a rating of 0 beside 0 barrels.
    rating = CFixed64();
    std::int32_t balance = 0;
    if (good >= GOOD_SETTLERS || limit <= 0 || !ReadBalance(trader, balance))
        return 0;
    // The goal's market is read only when the start has barrels to spare.
    SMarket from, to;
    if (!ReadTown(fromTown, good, trader, convoy, from) || Spare(from) < 1 ||
        !ReadTown(toTown, good, trader, convoy, to))
        return 0;
    return RateGood(from, fromTown, to, good, rating, days, limit, balance, trader, convoy, nullptr);
}

std::int16_t CTradePrice::RateGood(const SMarket& from, CStadtHandle fromTown, const SMarket& to, std::uint8_t good,
                                   CFixed64& rating, std::int16_t days, std::int16_t limit, std::int32_t balance,
                                   CHaendlerHandle trader, CConvoyHandle convoy, CTownMarkets* kept)
{
    // Expects a rating already set to 0, which stays when the goal has no room. A lack of money,
    // in contrast, gives 0 barrels with a rating.
    const std::int64_t avail = Spare(from);
    const std::int64_t net = std::int64_t(to.dailyProduction) - to.dailyConsumption - to.dailyRawMaterials;
    // Kept within the barrel counts' 16 bits instead of wrapping.
    const std::int16_t expected =
        ClampBarrels(std::max<std::int64_t>((net * days) / FASS + to.transitBarrels + to.stock / FASS, 0));
    // The goal is filled up to its threshold t1 and no further, the same mark above which a start
    // has barrels to spare.
    const std::int64_t space = to.t[1] / FASS - expected;
    if (space < 1)
        return 0;
    std::int16_t amount = ClampBarrels(std::min<std::int64_t>({avail, space, limit}));
    // Kept markets can answer from an earlier fit; without them the price is checked first, and
    // the town is read again only if the money falls short.
    if (kept != nullptr) {
        amount = kept->GetAffordable(good, amount, balance);
    } else if (BuyPrice(from, good, amount) > balance) {
        std::int32_t price = 0;
        GetMaxBuyBarrels(good, fromTown, balance, price, amount, trader, convoy);
    }
    // Neither the expected stock nor the barrels are below 0.
    const CFixed64 u1 = BuyUnitPrice(to, good, expected);
    const CFixed64 u2 = BuyUnitPrice(to, good, ClampBarrels(std::int64_t(expected) + amount));
    // The mean of the goal's buy price before and after the delivery, as a factor, less the factor
    // at t1. At base price 10, unit prices of 18 and 12 give 1.5 - 1.2 = 0.3, so a higher rating
    // means a needier town.
    rating = (u1 + u2).DivInt64(2).DivInt64(s_basePrice[good]) - F[2];
    return amount;
}

std::uint32_t CTradePrice::RateTrip(CTownMarkets& from, CTownMarkets& to, std::int16_t days, std::int16_t limit,
                                    CFixed64 (&rating)[GOOD_SETTLERS], std::int16_t (&amount)[GOOD_SETTLERS])
{
    // Clears both arrays before any return, since the loop below touches only the goods the start
    // can spare.
    for (std::uint8_t g = 0; g < GOOD_SETTLERS; ++g) {
        rating[g] = CFixed64();
        amount[g] = 0;
    }
    std::uint32_t bought = 0;
    std::int32_t balance = 0;
    if (limit <= 0 || !ReadBalance(from.GetTrader(), balance))
        return bought;
    // Only the goods the start has to spare are rated, in ascending order (none when the start
    // does not resolve); both towns are asked for them alone.
    const std::uint32_t goods = from.GetSpareGoods();
    // Fetches the goods in one call where the town is held and its factor known; otherwise this
    // does nothing and GetOne reads them singly.
    from.ReadGoods(goods);
    to.ReadGoods(goods);
    // Clearing the lowest set bit each round visits the goods in ascending order: a mask of binary
    // 10100 gives good 2, then good 4.
    for (std::uint32_t spare = goods; spare != 0; spare &= spare - 1) {
        const std::uint8_t g = std::uint8_t(std::countr_zero(spare));
        const SMarket* start = from.GetOne(g);
        const SMarket* goal = to.GetOne(g);
        // A null market means the town itself did not resolve, so the goods after it would fail as
        // well.
        if (start == nullptr || goal == nullptr)
            return bought;
        amount[g] = RateGood(*start, from.GetTown(), *goal, g, rating[g], days, limit, balance, from.GetTrader(),
                             from.GetConvoy(), &from);
        if (amount[g] != 0)
            bought |= std::uint32_t(1) << g;
    }
    return bought;
}

void CTownMarkets::ReadAll()
{
    // A town that failed once is not asked again.
    if (!m_failed) {
        const auto& source = CTradePrice::s_source;
        if (source.readTownGoods != nullptr) {
            // The markets lie in a union and start out uninitialised, so they get their defaults
            // before the source fills them. In the other branch ReadTown does this.
            for (CTradePrice::SMarket& m : m_goods)
                m = CTradePrice::SMarket();
            m_failed = !source.readTownGoods(m_town, m_trader, m_convoy, m_goods);
        } else {
            for (std::uint8_t g = 0; g < GOOD_SETTLERS && !m_failed; ++g)
                m_failed = !CTradePrice::ReadTown(m_town, g, m_trader, m_convoy, m_goods[g]);
        }
    }
    // Marked as read even on failure, which stops further attempts; readers test m_failed before
    // they hand out a market.
    m_read = ALL_GOODS;
    m_spare = 0;
    if (!m_failed)
        for (std::uint8_t g = 0; g < GOOD_SETTLERS; ++g)
            if (Spare(m_goods[g]) >= 1)
                m_spare |= std::uint32_t(1) << g;
    m_spareKnown = true;
}

void CTownMarkets::ReadSpare()
{
    const auto& source = CTradePrice::s_source;
    // Without a stock query the full read has to supply the answer, and it sets the mask itself.
    if (source.readTownStocks == nullptr) {
        ReadAll();
        return;
    }
    std::int32_t stock[GOOD_SETTLERS] = {}, threshold1[GOOD_SETTLERS] = {};
    // Leaves m_read alone: the stocks tell which goods are worth reading but fill no market.
    m_failed = m_failed || !source.readTownStocks(m_town, stock, threshold1);
    m_spare = 0;
    if (!m_failed)
        for (std::uint8_t g = 0; g < GOOD_SETTLERS; ++g)
            if (Spare(stock[g], threshold1[g]) >= 1)
                m_spare |= std::uint32_t(1) << g;
    m_spareKnown = true;
}

const CTradePrice::SMarket* CTownMarkets::ReadOne(std::uint8_t good)
{
    if (good >= GOOD_SETTLERS)
        return nullptr;
    const std::uint32_t bit = std::uint32_t(1) << good;
    if ((m_read & bit) == 0 && !m_failed) {
        const auto& source = CTradePrice::s_source;
        // Takes the cheapest way open: the held town's reader, then the single-good callback, both
        // of which need the trader factor, and last a full ReadTown.
        if (m_factorKnown && m_held != nullptr) {
            m_readGoods(*m_held, bit, m_factor, m_goods);
        } else if (m_factorKnown && source.readTownGood != nullptr) {
            m_failed = !source.readTownGood(m_town, good, m_factor, m_goods[good]);
        } else {
            m_failed = !CTradePrice::ReadTown(m_town, good, m_trader, m_convoy, m_goods[good]);
            // The first full read supplies the factor for the town's other goods, which can then
            // go the shorter ways.
            m_factor = m_goods[good].traderFactor;
            m_factorKnown = !m_failed;
        }
        m_read |= bit;
    }
    return m_failed ? nullptr : &m_goods[good];
}

std::int16_t CTownMarkets::GetAffordable(std::uint8_t good, std::int16_t asked, std::int32_t budget)
{
    const CTradePrice::SMarket* m = GetOne(good);
    if (m == nullptr || budget <= 0)
        return 0;
    const std::uint32_t bit = std::uint32_t(1) << good;
    // A kept answer holds for the same budget alone. The bit is tested first, because the fit
    // arrays are uninitialised until a good's first fit.
    if ((m_fitted & bit) != 0 && m_fitBudget[good] == budget) {
        if (m_fitAsked[good] == asked)
            return m_fitBarrels[good];
        // If 40 barrels fit the budget whole, a wish for 25 fits too and needs no search.
        if (asked > 0 && asked <= m_fitWhole[good])
            return asked;
    } else {
        // The old bound belongs to another budget, or was never set.
        m_fitWhole[good] = 0;
    }
    std::int32_t price = 0;
    std::int16_t barrels = asked;
    FitBudget([&](std::int16_t b) { return CTradePrice::BuyPrice(*m, good, b); }, budget, 1, price, barrels);
    m_fitted |= bit;
    m_fitAsked[good] = asked;
    m_fitBudget[good] = budget;
    m_fitBarrels[good] = barrels;
    // The bound grows only where the price is shown to rise with the barrels; otherwise a smaller
    // order might not fit.
    if (barrels == asked && asked > m_fitWhole[good] && BuyPriceRises(*m, good, asked))
        m_fitWhole[good] = asked;
    return barrels;
}

namespace {

// Totals per nation, and per nation and threshold, handed through the visitor's untyped context
// pointer.
struct SNationSums {
    std::uint8_t good;
    std::int64_t stock[4];
    std::int64_t t[4][4];
};

}  // namespace

// Adds up stocks and thresholds of each nation's towns and prices the sums as if they were one
// large town, so big towns weigh more than in a mean of town prices.
void CTradePrice::GetNationAveragePrices(std::uint8_t good, std::int16_t out[4])
{
    for (int n = 0; n < 4; ++n)
        out[n] = 0;
    if (good >= GOOD_SETTLERS || s_source.forEachTown == nullptr)
        return;
    SNationSums sums{good, {}, {}};
    s_source.forEachTown(
        [](CStadtHandle town, void* context) {
            // The visitor is a plain function pointer, so the lambda captures nothing and reaches
            // the sums through context. Towns of a nation outside 0-3, including the default 255,
            // are left out.
            auto& s = *static_cast<SNationSums*>(context);
            SMarket m;
            if (!ReadTown(town, s.good, CHaendlerHandle(), CConvoyHandle(), m) || m.nation >= 4)
                return;
            s.stock[m.nation] += m.stock;
            for (int k = 0; k < 4; ++k)
                s.t[m.nation][k] += m.t[k];
        },
        &sums);
    auto asFloat = [](CFixed64 f) { return float(f.GetRaw()) * (1.0f / 4294967296.0f); };
    for (int n = 0; n < 4; ++n) {
        float t[4];
        for (int k = 0; k < 4; ++k)
            t[k] = float(sums.t[n][k] + k + 1);
        const float S = float(sums.stock[n]);
        float factor = asFloat(G[4]);
        float lo = 0.0f;
        for (int band = 0; band < 4; ++band) {
            if (S < t[band]) {
                // S lies at or above lo and below this threshold, so the divisor is above 0. A
                // stock beyond the last threshold keeps G[4].
                factor = asFloat(G[band]) + ((S - lo) / (t[band] - lo)) * (asFloat(G[band + 1]) - asFloat(G[band]));
                break;
            }
            lo = t[band];
        }
        // The fraction is dropped here, while SellPrice rounds.
        out[n] = std::int16_t(std::int32_t(factor * float(s_basePrice[good])));
    }
}
