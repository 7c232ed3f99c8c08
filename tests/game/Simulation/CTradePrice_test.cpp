// The price model: the band integration, unit prices, the budget search, the limits by price,
// weapon prices, the convoy rating and the base prices read from the ini.
#include "Simulation/CTradePrice.h"

#include "Support/CArchiveManager.h"

#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>

namespace {

// The markets of the test towns by slot, and one trader's balance.
std::map<std::uint16_t, CTradePrice::SMarket> g_markets;
std::int32_t g_balance = 0;

CStadtHandle Town(std::uint16_t slot)
{
    return CStadtHandle(CObjectHandle::Make(slot, 1, 1).GetValue());
}

const CHaendlerHandle TRADER(CObjectHandle::Make(0, 9, 1).GetValue());

class Prices : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_gameSource = CTradePrice::GetSource();
        for (std::uint8_t g = 0; g < GOODS_COUNT; ++g)
            m_basePrices[g] = CTradePrice::GetBasePrice(g);
        SetFASS(1000);
        for (std::uint8_t g = 0; g < GOODS_COUNT; ++g)
            CTradePrice::SetBasePrice(g, 100);
        g_markets.clear();
        g_balance = 1000000;
        CTradePrice::SSource source;
        source.readTown = [](CStadtHandle town, std::uint8_t, CHaendlerHandle, CConvoyHandle,
                             CTradePrice::SMarket& out) {
            const auto it = g_markets.find(town.GetSlotIndex());
            if (town.IsEmpty() || it == g_markets.end())
                return false;
            out = it->second;
            return true;
        };
        source.readTraderBalance = [](CHaendlerHandle trader, std::int32_t& balance) {
            balance = g_balance;
            return trader == TRADER;
        };
        source.forEachTown = [](void (*visit)(CStadtHandle, void*), void* context) {
            for (const auto& [slot, market] : g_markets)
                visit(Town(slot), context);
        };
        CTradePrice::SetSource(source);
    }
    // The game's own source (the towns') comes back for the tests after these.
    void TearDown() override
    {
        CTradePrice::SetSource(m_gameSource);
        for (std::uint8_t g = 0; g < GOODS_COUNT; ++g)
            CTradePrice::SetBasePrice(g, m_basePrices[g]);
        SetFASS(BUILTIN_FASS);
    }
    CTradePrice::SSource m_gameSource;
    std::uint16_t m_basePrices[GOODS_COUNT] = {};
    // A town with thresholds 10, 20, 30 and 40 barrels.
    static CStadtHandle AddTown(std::uint16_t slot, std::int32_t stock, std::int32_t t0 = 10000,
                                std::int32_t t1 = 20000, std::int32_t t2 = 30000, std::int32_t t3 = 40000)
    {
        CTradePrice::SMarket m;
        m.stock = stock;
        m.t[0] = t0;
        m.t[1] = t1;
        m.t[2] = t2;
        m.t[3] = t3;
        m.nation = 0;
        g_markets[slot] = m;
        return Town(slot);
    }
};

std::int32_t Buy(CStadtHandle town, std::int16_t barrels, std::uint8_t good = 0)
{
    return CTradePrice::GetBuyPrice(good, town, barrels, TRADER, CConvoyHandle());
}

std::int32_t Sell(CStadtHandle town, std::int16_t barrels, std::uint8_t good = 0)
{
    return CTradePrice::GetSellPrice(good, town, barrels, TRADER, CConvoyHandle());
}

}  // namespace

TEST_F(Prices, BandIntegrationOfBuyingAndSelling)
{
    const CStadtHandle full = AddTown(1, 50000);
    const CStadtHandle empty = AddTown(2, 0);
    const CStadtHandle flat = AddTown(3, 31000, 10000, 20000, 30000, 30000);
    const CStadtHandle low = AddTown(4, 1000, 1000);
    const struct {
        const char* label;
        std::int32_t got, want;
    } cases[] = {
        {"stock above t3 sells to the player at 0.9 x base", Buy(full, 1), 90},
        {"stock above t3 buys at 0.8 x base", Sell(full, 1), 80},
        {"missing units cost 2.6 x base", Buy(empty, 2), 520},
        {"first barrel of band 0 then a missing one", Buy(low, 2), 480},
        {"buying 0 barrels", Buy(full, 0), 0},
        {"selling 0 barrels", Sell(full, 0), 0},
        {"equal t2 and t3 leave only the neighbouring bands", Buy(flat, 2), 210},
        {"settlers have no price", Buy(full, 3, GOOD_SETTLERS), 0},
        {"an unknown town pays nothing", Buy(Town(99), 3), 0},
        {"selling 10 barrels into band 0 from an empty store", Sell(empty, 10), 2000},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.got, c.want) << c.label;

    // The trader's factor applies to buying only.
    g_markets[1].traderFactor = CFixed16::FromRaw(0x18000);
    EXPECT_EQ(Buy(full, 1), 135);
    EXPECT_EQ(Sell(full, 1), 80);
}

TEST_F(Prices, UnitPriceAtTheThresholds)
{
    AddTown(1, 0);
    auto unit = [](bool isBuy, std::int16_t barrels) {
        return CTradePrice::GetUnitPrice(Town(1), 0, isBuy, TRADER, CConvoyHandle(), barrels).GetRaw();
    };
    EXPECT_EQ(unit(true, 0), CTradePrice::F[0].MulInt(100).GetRaw());
    EXPECT_EQ(unit(true, 10), CTradePrice::F[1].MulInt(100).GetRaw());
    EXPECT_EQ(unit(false, 10), CTradePrice::G[1].MulInt(100).GetRaw());
    EXPECT_EQ(unit(true, 40), CTradePrice::F[4].MulInt(100).GetRaw());
    EXPECT_EQ(unit(false, 25), CTradePrice::G[2].MulInt(100).GetRaw());  // the flat band
    // Halfway through band 0: 2.2 x base.
    EXPECT_NEAR(double(unit(true, 5)) / 4294967296.0, 220.0, 1e-6);
}

TEST_F(Prices, BudgetSearchNeverReturnsMoreThanAsked)
{
    const CStadtHandle low = AddTown(1, 1000, 1000);
    std::int32_t price = 0;
    std::int16_t barrels = 2;
    // 2 x 239 / 480 is below 1: nothing, although one barrel (220) would be affordable.
    CTradePrice::GetMaxBuyBarrels(0, low, 239, price, barrels, TRADER, CConvoyHandle());
    EXPECT_EQ(barrels, 0);
    EXPECT_EQ(price, 0);

    const CStadtHandle full = AddTown(2, 50000);
    barrels = 10;
    CTradePrice::GetMaxBuyBarrels(0, full, 500, price, barrels, TRADER, CConvoyHandle());
    EXPECT_EQ(barrels, 5);
    EXPECT_EQ(price, 450);
    barrels = 3;
    CTradePrice::GetMaxBuyBarrels(0, full, 100000, price, barrels, TRADER, CConvoyHandle());
    EXPECT_EQ(barrels, 3);
    EXPECT_EQ(price, 270);
}

// The estimate stops once its price is within the budget, an equal price too; the climb after it
// takes a barrel only while it costs less than the budget.
TEST_F(Prices, BudgetSearchAtItsEdges)
{
    const CStadtHandle full = AddTown(1, 50000);  // 90 a barrel
    const CStadtHandle low = AddTown(2, 1000, 1000);  // 220, then 260 for each missing barrel
    const struct {
        CStadtHandle town;
        std::int16_t asked;
        std::int32_t budget;
        std::int16_t barrels;
        std::int32_t price;
    } cases[] = {
        {full, 10, 449, 4, 360}, {full, 10, 450, 5, 450}, {full, 10, 451, 5, 450},
        {low, 3, 479, 1, 220},   {low, 3, 480, 1, 220},   {low, 3, 481, 2, 480},
    };
    for (const auto& c : cases) {
        std::int32_t price = 0;
        std::int16_t barrels = c.asked;
        CTradePrice::GetMaxBuyBarrels(0, c.town, c.budget, price, barrels, TRADER, CConvoyHandle());
        EXPECT_EQ(barrels, c.barrels) << c.asked << " for " << c.budget;
        EXPECT_EQ(price, c.price) << c.asked << " for " << c.budget;
    }
}

TEST_F(Prices, BarrelsUntilAPrice)
{
    AddTown(1, 0);
    AddTown(2, 50000);
    CTradePrice::SetBasePrice(1, 11);
    const struct {
        const char* label;
        std::int16_t got, want;
    } cases[] = {
        {"sell price at or below 0.8 x base: no limit", CTradePrice::GetSellBarrelsForPrice(80, 0, Town(1)), 32767},
        {"sell price at or above 2.4 x base: none", CTradePrice::GetSellBarrelsForPrice(240, 0, Town(1)), 0},
        {"exactly 1.1 x base adds the flat band", CTradePrice::GetSellBarrelsForPrice(110, 0, Town(1)), 30},
        {"settlers sell without limit", CTradePrice::GetSellBarrelsForPrice(50, GOOD_SETTLERS, Town(1)), 32767},
        {"buy price below 0.9 x base: none",
         CTradePrice::GetBuyBarrelsForPrice(89, 0, Town(2), TRADER, CConvoyHandle()), 0},
        {"buy price at 2.6 x base: the whole stock",
         CTradePrice::GetBuyBarrelsForPrice(260, 0, Town(2), TRADER, CConvoyHandle()), 50},
        {"buy price just below 1.2 x base",
         CTradePrice::GetBuyBarrelsForPrice(119, 0, Town(2), TRADER, CConvoyHandle()), 19},
        // 9 + 0.9 (58982 / 65536, a little below 0.9) is just below 0.9 x 11, one more bit above.
        {"buy price 9.9 just below 0.9 x base 11: none",
         CTradePrice::GetBuyBarrelsForPrice(9, 1, Town(2), TRADER, CConvoyHandle()), 0},
        {"buy price 10.9 at base 11", CTradePrice::GetBuyBarrelsForPrice(10, 1, Town(2), TRADER, CConvoyHandle()), 13},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.got, c.want) << c.label;
}

TEST_F(Prices, WeaponPrices)
{
    CTradePrice::SMarket m;
    m.population = 600;  // N = 10
    m.weapAmmo[0] = 20;
    g_markets[1] = m;
    EXPECT_EQ(CTradePrice::GetWeapAmmoSellPrice(Town(1), 0, 10), 244);  // (0.6 x 40 + 0.5) x 10
    EXPECT_EQ(CTradePrice::GetWeapAmmoBuyPrice(Town(1), 0, 10), 400);  // the surplus at 40 each
    g_markets[2] = CTradePrice::SMarket();
    // Grape shot in tens: 25 asks for 2 tens, at twice the base price of 5 without stock.
    EXPECT_EQ(CTradePrice::GetWeapAmmoBuyPrice(Town(2), 3, 25), 20);
    EXPECT_EQ(CTradePrice::GetWeapAmmoBuyPrice(Town(2), 3, 29), 20);
    EXPECT_EQ(CTradePrice::GetWeapAmmoBuyPrice(Town(2), 6, 1), -1);
    EXPECT_EQ(CTradePrice::GetWeapAmmoSellPrice(Town(99), 0, 1), -1);
    EXPECT_EQ(CTradePrice::GetWeapAmmoSellPrice(Town(2), 3, 5), 0);  // less than one ten
    std::int16_t amount = 100;
    std::int32_t price = 0;
    CTradePrice::GetMaxWeapAmmoBarrels(Town(2), 3, 75, amount, price);
    EXPECT_EQ(amount, 70);  // 100 x 75 / 100 rounded down to tens; 80 would cost the whole budget
    EXPECT_EQ(price, 70);
}

namespace {

// The goods of a test town differ in stock and consumption; its trader factor is its own.
bool ReadTestGood(CStadtHandle town, std::uint8_t good, CHaendlerHandle, CConvoyHandle, CTradePrice::SMarket& out)
{
    const auto it = g_markets.find(town.GetSlotIndex());
    if (town.IsEmpty() || it == g_markets.end())
        return false;
    out = it->second;
    out.stock += 2500 * good;
    out.dailyConsumption += 150 * good;
    out.traderFactor = CFixed16::FromRaw(CFixed16::ONE + 3277 * town.GetSlotIndex());
    return true;
}

}  // namespace

// A trip rated for all goods at once gives what the good-by-good rating gives, also where the
// trader's money, the limit or a town stops it; the goods differ in stock and consumption here.
// So it does with the towns' markets read all at once, and with a town's markets kept from
// trip to trip, first read good by good as a goal (after the first good with the trader factor
// that good gave), then whole as a start, its goods to spare told from its stocks alone or from
// every good read.
TEST_F(Prices, ATripRatedAtOnceEqualsItsGoodsRatedOneByOne)
{
    CTradePrice::SSource source;
    source.readTown = ReadTestGood;
    source.readTraderBalance = [](CHaendlerHandle trader, std::int32_t& balance) {
        balance = g_balance;
        return trader == TRADER;
    };
    CTradePrice::SetSource(source);
    AddTown(1, 21000);
    AddTown(2, 2000);
    AddTown(3, 60000);
    struct SCase {
        const char* label;
        std::uint16_t from, to;
        std::int32_t balance;
        std::int16_t days, limit;
    } const cases[] = {
        {"plenty of money", 1, 2, 1000000, 3, 100},
        {"a small limit", 3, 2, 1000000, 6, 4},
        {"no limit", 3, 2, 1000000, 6, 0},
        {"money for a few barrels", 3, 2, 700, 2, 100},
        {"no money", 3, 2, 0, 2, 100},
        {"a full destination", 2, 3, 1000000, 2, 100},
        {"a destination that does not resolve", 3, 9, 1000000, 2, 100},
        {"a start that does not resolve", 9, 2, 1000000, 2, 100},
    };
    for (const SCase& c : cases) {
        g_balance = c.balance;
        CTownMarkets from(Town(c.from), TRADER, CConvoyHandle());
        CTownMarkets to(Town(c.to), TRADER, CConvoyHandle());
        CFixed64 ratings[GOOD_SETTLERS];
        std::int16_t amounts[GOOD_SETTLERS];
        CTradePrice::RateTrip(from, to, c.days, c.limit, ratings, amounts);
        int rated = 0;
        for (std::uint8_t g = 0; g < GOOD_SETTLERS; ++g) {
            CFixed64 one;
            const std::int16_t n = CTradePrice::RateTownForConvoy(Town(c.from), Town(c.to), g, one, c.days, c.limit,
                                                                  TRADER, CConvoyHandle());
            EXPECT_EQ(amounts[g], n) << c.label << ", good " << int(g);
            EXPECT_EQ(ratings[g].GetRaw(), one.GetRaw()) << c.label << ", good " << int(g);
            rated += n > 0 ? 1 : 0;
        }
        if (std::string(c.label) == "plenty of money" || std::string(c.label) == "a small limit") {
            EXPECT_GT(rated, 2) << c.label << ": some goods are worth the trip";
        }
    }
    source.readTownGoods = [](CStadtHandle town, CHaendlerHandle trader, CConvoyHandle convoy,
                              CTradePrice::SMarket* out) {
        for (std::uint8_t g = 0; g < GOOD_SETTLERS; ++g)
            if (!ReadTestGood(town, g, trader, convoy, out[g]))
                return false;
        return true;
    };
    source.readTownGood = [](CStadtHandle town, std::uint8_t good, CFixed16 factor, CTradePrice::SMarket& out) {
        if (!ReadTestGood(town, good, CHaendlerHandle(), CConvoyHandle(), out))
            return false;
        out.traderFactor = factor;
        return true;
    };
    g_balance = 1000000;
    // The start's goods to spare told from its stocks alone, then from every good read.
    const auto readStocks = [](CStadtHandle town, std::int32_t* stock, std::int32_t* threshold1) {
        for (std::uint8_t g = 0; g < GOOD_SETTLERS; ++g) {
            CTradePrice::SMarket m;
            if (!ReadTestGood(town, g, CHaendlerHandle(), CConvoyHandle(), m))
                return false;
            stock[g] = m.stock;
            threshold1[g] = m.t[1];
        }
        return true;
    };
    for (const bool stocks : {true, false}) {
        source.readTownStocks = stocks ? +readStocks : nullptr;
        CTradePrice::SetSource(source);
        for (const std::uint16_t goal : {2, 9}) {
            CTownMarkets kept(Town(goal), TRADER, CConvoyHandle());
            for (const std::uint16_t other : {1, 3, 2}) {
                CTownMarkets start(Town(other), TRADER, CConvoyHandle());
                CTownMarkets back(Town(other), TRADER, CConvoyHandle());
                CFixed64 ratings[2][GOOD_SETTLERS];
                std::int16_t amounts[2][GOOD_SETTLERS];
                CTradePrice::RateTrip(start, kept, 4, 100, ratings[0], amounts[0]);
                CTradePrice::RateTrip(kept, back, 4, 100, ratings[1], amounts[1]);
                for (int trip = 0; trip < 2; ++trip) {
                    const std::uint16_t from = trip == 0 ? other : goal, to = trip == 0 ? goal : other;
                    for (std::uint8_t g = 0; g < GOOD_SETTLERS; ++g) {
                        CFixed64 one;
                        EXPECT_EQ(amounts[trip][g], CTradePrice::RateTownForConvoy(Town(from), Town(to), g, one, 4, 100,
                                                                                   TRADER, CConvoyHandle()))
                            << from << " to " << to << ", good " << int(g);
                        EXPECT_EQ(ratings[trip][g].GetRaw(), one.GetRaw())
                            << from << " to " << to << ", good " << int(g);
                    }
                }
            }
        }
    }
}

// A start's markets kept over many trips fit the trader's money to the barrels each trip asks as
// the trip rated alone does: a good's fit is kept only for the same barrels asked and the same
// money, tried at the money that pays the asked barrels exactly, one below and one above.
TEST_F(Prices, AKeptStartFitsTheMoneyOfEachTripAsTheTripAlone)
{
    CTradePrice::SSource source = CTradePrice::GetSource();
    source.readTown = ReadTestGood;
    CTradePrice::SetSource(source);
    AddTown(1, 60000);  // 40 barrels of good 0 to spare
    AddTown(2, 0);  // room for 20 barrels of good 0
    AddTown(3, 12000);  // room for 8
    CTradePrice::SMarket m;
    ASSERT_TRUE(ReadTestGood(Town(1), 0, TRADER, CConvoyHandle(), m));
    const std::int32_t exact = CTradePrice::BuyPrice(m, 0, 8);
    struct SStep {
        std::uint16_t to;
        std::int16_t limit;
        std::int32_t balance;
        std::int16_t barrels;  // of good 0, where the step tells the border (0: not checked)
    } const steps[] = {
        {2, 8, exact + 1, 8}, {2, 8, exact, 8},     {2, 8, exact - 1, 7}, {3, 100, exact - 1, 7}, {2, 9, exact - 1, 0},
        {2, 8, exact, 8},     {2, 7, exact - 1, 7}, {3, 100, exact, 8},   {2, 100, 1000000, 20},
    };
    CTownMarkets start(Town(1), TRADER, CConvoyHandle());
    int i = 0;
    for (const SStep& s : steps) {
        g_balance = s.balance;
        CTownMarkets goal(Town(s.to), TRADER, CConvoyHandle());
        CFixed64 ratings[GOOD_SETTLERS];
        std::int16_t amounts[GOOD_SETTLERS];
        CTradePrice::RateTrip(start, goal, 4, s.limit, ratings, amounts);
        for (std::uint8_t g = 0; g < GOOD_SETTLERS; ++g) {
            CFixed64 one;
            EXPECT_EQ(amounts[g],
                      CTradePrice::RateTownForConvoy(Town(1), Town(s.to), g, one, 4, s.limit, TRADER, CConvoyHandle()))
                << "step " << i << ", good " << int(g);
            EXPECT_EQ(ratings[g].GetRaw(), one.GetRaw()) << "step " << i << ", good " << int(g);
        }
        if (s.barrels != 0) {
            EXPECT_EQ(amounts[0], s.barrels) << "step " << i;
        }
        ++i;
    }
}

// Markets given the trader factor ahead read every good with it; without it the first good read
// brings the town's own.
TEST_F(Prices, AFactorGivenAheadServesEveryGood)
{
    CTradePrice::SSource source = CTradePrice::GetSource();
    source.readTown = ReadTestGood;
    source.readTownGood = [](CStadtHandle town, std::uint8_t good, CFixed16 factor, CTradePrice::SMarket& out) {
        if (!ReadTestGood(town, good, CHaendlerHandle(), CConvoyHandle(), out))
            return false;
        out.traderFactor = factor;
        return true;
    };
    CTradePrice::SetSource(source);
    AddTown(2, 5000);
    const CFixed16 given = CFixed16::FromRaw(CFixed16::ONE);
    CTownMarkets ahead(Town(2), TRADER, CConvoyHandle());
    ahead.SetTraderFactor(given);
    CTownMarkets own(Town(2), TRADER, CConvoyHandle());
    for (const std::uint8_t g : {3, 0, 18}) {
        ASSERT_NE(ahead.GetOne(g), nullptr);
        EXPECT_EQ(ahead.GetOne(g)->traderFactor.GetRaw(), given.GetRaw()) << int(g);
        EXPECT_EQ(ahead.GetOne(g)->stock, 5000 + 2500 * g) << int(g);
        ASSERT_NE(own.GetOne(g), nullptr);
        EXPECT_EQ(own.GetOne(g)->traderFactor.GetRaw(), CFixed16::ONE + 3277 * 2) << int(g);
    }
    CTownMarkets nowhere(Town(9), TRADER, CConvoyHandle());
    nowhere.SetTraderFactor(given);
    EXPECT_EQ(nowhere.GetOne(0), nullptr);
}

TEST_F(Prices, ConvoyRatingAndNationAverages)
{
    const CStadtHandle from = AddTown(1, 50000);
    const CStadtHandle to = AddTown(2, 5000);
    CFixed64 rating;
    // 50 - 20 barrels to spare, room for 20 - 5 in the destination.
    EXPECT_EQ(CTradePrice::RateTownForConvoy(from, to, 0, rating, 3, 100, TRADER, CConvoyHandle()), 15);
    EXPECT_TRUE(CTradePrice::F[2] < rating + CTradePrice::F[2]);  // the destination pays more than 1.2
    EXPECT_EQ(CTradePrice::RateTownForConvoy(from, to, 0, rating, 3, 4, TRADER, CConvoyHandle()), 4);
    g_balance = 0;
    EXPECT_EQ(CTradePrice::RateTownForConvoy(from, to, 0, rating, 3, 100, TRADER, CConvoyHandle()), 0);
    EXPECT_EQ(rating.GetRaw(), 0);
    g_balance = 500;
    EXPECT_EQ(CTradePrice::RateTownForConvoy(from, to, 0, rating, 3, 100, TRADER, CConvoyHandle()), 5);

    std::int16_t out[4] = {1, 1, 1, 1};
    g_markets[2].nation = 2;
    CTradePrice::GetNationAveragePrices(0, out);
    EXPECT_EQ(out[0], 80);  // above the summed t3: 0.8 x base
    EXPECT_EQ(out[1], 240);  // no towns: the sums are 1, 2, 3, 4 and the stock 0
    EXPECT_EQ(out[2], 200);  // halfway through band 0: 2.0 x base
    CTradePrice::GetNationAveragePrices(GOOD_SETTLERS, out);
    EXPECT_EQ(out[0], 0);
}

TEST_F(Prices, BasePricesComeFromTheSwpSection)
{
    NTestSupport::CTempFolder folder("prices");
    folder.Write("Data/waren.ini", "[Umrechnen]\r\nFASS=1000\r\n[SWP]\r\nWeizen=40\r\nFr\xFC"
                                   "chte=55\r\nHolz=0\r\n");
    NVelLib::CArchiveManager archives;
    ASSERT_TRUE(archives.AddArchive(folder.Path().c_str()));
    NVelLib::g_pArchiveMgr = &archives;
    CTradePrice::LoadBasePrices();
    NVelLib::g_pArchiveMgr = nullptr;
    EXPECT_EQ(CTradePrice::GetBasePrice(0), 40);
    EXPECT_EQ(CTradePrice::GetBasePrice(1), 55);
    EXPECT_EQ(CTradePrice::GetBasePrice(2), 1);  // 0 would divide
    EXPECT_EQ(CTradePrice::GetBasePrice(3), 10);  // the default
}

// Every band's bound is tried where a neighbouring band has no width, so that taking a bound
// into the wrong band shows in the price (or divides by a zero width): the stock on the bound,
// one barrel below and one above.
TEST_F(Prices, UnitPriceOnEachBandsBound)
{
    const struct {
        const char* label;
        std::int32_t t0, t1, t2, t3;
        std::int16_t barrels;
        double want;  // x base 100
    } cases[] = {
        {"no stock and t0 at 0: the first factor", 0, 10000, 20000, 30000, 0, 260.0},
        {"a barrel above t0 at 0 lies in band 1", 0, 10000, 20000, 30000, 1, 174.0},
        {"a barrel below all thresholds at 10", 10000, 10000, 10000, 10000, 9, 188.0},
        {"on all thresholds at 10: band 0's end", 10000, 10000, 10000, 10000, 10, 180.0},
        {"a barrel above all thresholds at 10", 10000, 10000, 10000, 10000, 11, 90.0},
        {"a barrel below t1 = t2 = t3", 10000, 20000, 20000, 20000, 19, 126.0},
        {"on t1 = t2 = t3: above the last band", 10000, 20000, 20000, 20000, 20, 90.0},
        {"a barrel above t1 = t2 = t3", 10000, 20000, 20000, 20000, 21, 90.0},
        {"a barrel below t2 = t3", 10000, 20000, 30000, 30000, 29, 120.0},
        {"on t2 = t3: above the last band", 10000, 20000, 30000, 30000, 30, 90.0},
        {"a barrel above t2 = t3", 10000, 20000, 30000, 30000, 31, 90.0},
    };
    for (const auto& c : cases) {
        AddTown(1, 0, c.t0, c.t1, c.t2, c.t3);
        const CFixed64 got = CTradePrice::GetUnitPrice(Town(1), 0, true, TRADER, CConvoyHandle(), c.barrels);
        EXPECT_NEAR(double(got.GetRaw()) / 4294967296.0, c.want, 1e-6) << c.label;
    }
}

// A store at or above t3 is paid G4 x R x base per unit, rounded once at the end; the band
// integration rounds its steps in another order, which differs by one for these figures.
TEST_F(Prices, SellingFromAStoreOnT3)
{
    CTradePrice::SetBasePrice(0, 10000);
    const struct {
        std::int32_t stock, want;
    } cases[] = {{39000, 2056150}, {40000, 2055999}, {41000, 2055999}};
    for (const auto& c : cases) {
        AddTown(1, c.stock);
        EXPECT_EQ(Sell(Town(1), 257), c.want) << "stock " << c.stock;
    }
}

// The whole stock of settlers, or of a good whose price is met at any stock, is the stock in
// barrels; a store of less than one unit gives none. With barrels of one unit the edge shows.
TEST_F(Prices, WholeStockForAPriceAtItsEdge)
{
    SetFASS(1);
    for (const std::int32_t stock : {-1, 0, 1, 2}) {
        AddTown(1, stock);
        const std::int16_t want = std::int16_t(std::max(stock, 0));
        EXPECT_EQ(CTradePrice::GetBuyBarrelsForPrice(1, GOOD_SETTLERS, Town(1), TRADER, CConvoyHandle()), want)
            << "settlers, stock " << stock;
        EXPECT_EQ(CTradePrice::GetBuyBarrelsForPrice(260, 0, Town(1), TRADER, CConvoyHandle()), want)
            << "good 0 at 2.6 x base, stock " << stock;
    }
}

// The convoy's rating refuses a trip on each of its limits exactly: no room left in the goal, no
// barrel to spare at the start, no limit, no money; one more of each lets one barrel through. The
// start's price is weighed against the money the trader has, an equal sum is enough. The goal's t1
// lies within its 21st barrel, so that a rating made on it would not come out 0.
TEST_F(Prices, ConvoyRatingAtEachLimit)
{
    const struct {
        const char* label;
        std::int32_t fromStock, toStock, balance;
        std::int16_t limit, want;
        bool rated;
    } cases[] = {
        {"the goal one barrel over t1's barrel", 50000, 21000, 1000000, 100, 0, false},
        {"the goal on t1's barrel", 50000, 20000, 1000000, 100, 0, false},
        {"room for one barrel", 50000, 19000, 1000000, 100, 1, true},
        {"room for two barrels", 50000, 18000, 1000000, 100, 2, true},
        {"the start on t1", 20000, 0, 1000000, 100, 0, false},
        {"one barrel to spare", 21000, 0, 1000000, 100, 1, true},
        {"two barrels to spare", 22000, 0, 1000000, 100, 2, true},
        {"a limit below 0", 50000, 0, 1000000, -1, 0, false},
        {"a limit of 0", 50000, 0, 1000000, 0, 0, false},
        {"a limit of 1", 50000, 0, 1000000, 1, 1, true},
        {"money below 0", 50000, 18000, -1, 100, 0, false},
        {"no money", 50000, 18000, 0, 100, 0, false},
        {"money for no barrel is rated", 50000, 18000, 1, 100, 0, true},
        {"a barrel's price short of two", 50000, 18000, 179, 100, 1, true},
        {"exactly two barrels' price", 50000, 18000, 180, 100, 2, true},
        {"more than two barrels' price", 50000, 18000, 181, 100, 2, true},
    };
    for (const auto& c : cases) {
        const CStadtHandle from = AddTown(1, c.fromStock);
        const CStadtHandle to = AddTown(2, c.toStock, 10000, 20500);
        g_balance = c.balance;
        CFixed64 rating = CFixed64::FromInt(7);
        EXPECT_EQ(CTradePrice::RateTownForConvoy(from, to, 0, rating, 0, c.limit, TRADER, CConvoyHandle()), c.want)
            << c.label;
        EXPECT_EQ(rating.GetRaw() != 0, c.rated) << c.label;
    }
}

// A start kept for many trips answers every amount asked as the budget search on the town alone
// does, asked in rising, falling or mixed order and under changing budgets: the most barrels it
// found to fit a budget whole stand for any fewer. The budgets lie on the price of a number of barrels, one below and one above;
// the stocks reach into the lowest band (a town short of the barrels) and over equal thresholds.
TEST_F(Prices, AKeptStartFitsEveryAmountAsTheSearchAlone)
{
    const struct {
        const char* label;
        std::int32_t stock, t0, t1, t2, t3;
    } towns[] = {
        {"a full town", 50000, 10000, 20000, 30000, 40000},
        {"stock across the bands", 32000, 10000, 20000, 30000, 40000},
        {"equal thresholds", 25000, 10000, 20000, 20000, 20000},
        {"a town short of the barrels", 3000, 1000, 2000, 3000, 4000},
    };
    const std::int16_t orders[][8] = {{1, 2, 3, 4, 5, 6, 7, 8}, {8, 7, 6, 5, 4, 3, 2, 1}, {5, 2, 8, 5, 1, 7, 3, 6}};
    for (const auto& town : towns) {
        const CStadtHandle handle = AddTown(1, town.stock, town.t0, town.t1, town.t2, town.t3);
        CTradePrice::SMarket m;
        ASSERT_TRUE(CTradePrice::GetSource().readTown(handle, 0, TRADER, CConvoyHandle(), m));
        // One start for all budgets: a budget's answers do not stand for another's.
        CTownMarkets start(handle, TRADER, CConvoyHandle());
        for (const std::int16_t fits : {std::int16_t(1), std::int16_t(4), std::int16_t(8)}) {
            const std::int32_t exact = CTradePrice::BuyPrice(m, 0, fits);
            for (const std::int32_t budget : {exact - 1, exact, exact + 1}) {
                for (const auto& order : orders) {
                    for (const std::int16_t asked : order) {
                        std::int32_t price = 0;
                        std::int16_t alone = asked;
                        CTradePrice::GetMaxBuyBarrels(0, handle, budget, price, alone, TRADER, CConvoyHandle());
                        EXPECT_EQ(start.GetAffordable(0, asked, budget), alone)
                            << town.label << ": " << asked << " asked for " << budget;
                    }
                }
            }
        }
    }
}
