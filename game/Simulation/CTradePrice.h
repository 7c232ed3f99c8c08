// The price model of the economy. A town's price factor for a good falls as its stock rises,
// piecewise linearly over five bands cut by the town's four stock thresholds; buying integrates
// the buy factors over the stock taken away, selling the sell factors over the stock added, and
// the money is base price x integrated factor / barrel size. Weapons and ammunition have their
// own, population-based model. All price arithmetic is 32.32 fixed point.
#pragma once

#include "Simulation/CFixed16.h"
#include "Simulation/CFixed64.h"
#include "Simulation/CGoods.h"
#include "Simulation/Templates/CObjectHandle.h"

#include <cstdint>

namespace NVelLib {
class CIniFile;
}

class CTownMarkets;

class CTradePrice {
public:
    // What the model reads of a town for one good.
    struct SMarket {
        std::int32_t stock = 0;  // units of the good
        std::int32_t t[4] = {};  // the good's stock thresholds t0 <= t1 <= t2 <= t3, units
        std::uint16_t population = 0;
        std::int16_t transitBarrels = 0;  // barrels of the good on their way to the town
        std::int32_t dailyConsumption = 0;  // units
        std::int32_t dailyProduction = 0;  // units
        std::int32_t dailyRawMaterials = 0;  // units
        std::int16_t weapAmmo[WEAPAMMO_COUNT] = {};
        std::uint8_t nation = 255;
        CFixed16 traderFactor = CFixed16::FromRaw(CFixed16::ONE);  // for the trader and convoy asked
    };
    // The town store answers these; a town or trader they do not know does not resolve.
    struct SSource {
        bool (*readTown)(CStadtHandle town, std::uint8_t good, CHaendlerHandle trader, CConvoyHandle convoy,
                         SMarket& out) = nullptr;
        bool (*readTraderBalance)(CHaendlerHandle trader, std::int32_t& balance) = nullptr;
        // Every town, for the nation statistics: calls visit for each town handle.
        void (*forEachTown)(void (*visit)(CStadtHandle town, void* context), void* context) = nullptr;
        // Goods 0-18 of a town at once (out holds 19 markets); without it they are read good by good.
        bool (*readTownGoods)(CStadtHandle town, CHaendlerHandle trader, CConvoyHandle convoy, SMarket* out) = nullptr;
        // One good with the trader factor already known, every field set; without it a good is
        // read with readTown.
        bool (*readTownGood)(CStadtHandle town, std::uint8_t good, CFixed16 traderFactor, SMarket& out) = nullptr;
        // The stock and the threshold t1 of goods 0-18 of a town (19 of each), in units: enough
        // to tell the goods it has to spare; without it every good is read for them.
        bool (*readTownStocks)(CStadtHandle town, std::int32_t* stock, std::int32_t* threshold1) = nullptr;
    };
    static void SetSource(const SSource& source);
    static const SSource& GetSource() { return s_source; }

    static constexpr const char* INI_FILE = "./Data/waren.ini";
    static constexpr const char* SECTION = "SWP";
    static constexpr std::uint16_t DEFAULT_BASE_PRICE = 10;

    // The buy (F) and sell (G) factors at stock 0, t0, t1, t2 and t3.
    static constexpr CFixed64 F[5] = {CFixed64::FromWords(0x99999999u, 2), CFixed64::FromWords(0xCCCCCCCCu, 1),
                                      CFixed64::FromWords(0x33333333u, 1), CFixed64::FromWords(0x33333333u, 1),
                                      CFixed64::FromWords(0xE6666666u, 0)};
    static constexpr CFixed64 G[5] = {CFixed64::FromWords(0x66666666u, 2), CFixed64::FromWords(0x99999999u, 1),
                                      CFixed64::FromWords(0x19999999u, 1), CFixed64::FromWords(0x19999999u, 1),
                                      CFixed64::FromWords(0xCCCCCCCCu, 0)};
    static constexpr std::uint16_t WEAPAMMO_BASE_PRICE[WEAPAMMO_COUNT] = {40, 200, 4, 5, 6, 800};

    // Base prices from the [SWP] section of "./Data/waren.ini"; a base price of 0 is taken as 1.
    static void LoadBasePrices();
    static void LoadBasePrices(const NVelLib::CIniFile& ini);
    static std::uint16_t GetBasePrice(std::uint8_t good) { return good < GOODS_COUNT ? s_basePrice[good] : 0; }
    static void SetBasePrice(std::uint8_t good, std::uint16_t price);

    static std::int32_t GetBuyPrice(std::uint8_t good, CStadtHandle town, std::int16_t barrels, CHaendlerHandle trader,
                                    CConvoyHandle convoy);
    static std::int32_t GetSellPrice(std::uint8_t good, CStadtHandle town, std::int16_t barrels, CHaendlerHandle trader,
                                     CConvoyHandle convoy);
    // The price of one barrel at a stock of stockBarrels (negative: the town's current stock).
    static CFixed64 GetUnitPrice(CStadtHandle town, std::uint8_t good, bool isBuy, CHaendlerHandle trader,
                                 CConvoyHandle convoy, std::int16_t stockBarrels);
    // Lowers barrels to the most the budget pays for and sets price to its cost.
    static void GetMaxBuyBarrels(std::uint8_t good, CStadtHandle town, std::int32_t budget, std::int32_t& price,
                                 std::int16_t& barrels, CHaendlerHandle trader, CConvoyHandle convoy);
    static std::int16_t GetSellBarrelsForPrice(std::int16_t price, std::uint8_t good, CStadtHandle town);
    static std::int16_t GetBuyBarrelsForPrice(std::int16_t price, std::uint8_t good, CStadtHandle town,
                                              CHaendlerHandle trader, CConvoyHandle convoy);

    static std::int32_t GetWeapAmmoBuyPrice(CStadtHandle town, std::uint8_t kind, std::int16_t amount);
    static std::int32_t GetWeapAmmoSellPrice(CStadtHandle town, std::uint8_t kind, std::int16_t amount);
    static void GetMaxWeapAmmoBarrels(CStadtHandle town, std::uint8_t kind, std::int32_t budget, std::int16_t& amount,
                                      std::int32_t& price);

    // Barrels to buy in fromTown for toTown, and toTown's rating for the good.
    static std::int16_t RateTownForConvoy(CStadtHandle fromTown, CStadtHandle toTown, std::uint8_t good,
                                          CFixed64& rating, std::int16_t days, std::int16_t limit,
                                          CHaendlerHandle trader, CConvoyHandle convoy);
    // RateTownForConvoy for each good 0-18 of one trip, with the trader's money read once and the
    // two towns' markets read as far as the trip needs them (a convoy rates many trips from or to
    // the town it lies in, and keeps that town's markets for all of them). Returns a bit for each
    // good with barrels to buy; the other goods' amounts are 0.
    static std::uint32_t RateTrip(CTownMarkets& from, CTownMarkets& to, std::int16_t days, std::int16_t limit,
                                  CFixed64 (&rating)[GOOD_SETTLERS], std::int16_t (&amount)[GOOD_SETTLERS]);
    // One sell price per nation 0-3 for the nation statistics.
    static void GetNationAveragePrices(std::uint8_t good, std::int16_t out[4]);

    // The model on a town's figures.
    static std::int32_t BuyPrice(const SMarket& m, std::uint8_t good, std::int16_t barrels);
    static std::int32_t SellPrice(const SMarket& m, std::uint8_t good, std::int16_t barrels);
    static CFixed64 UnitPrice(const SMarket& m, std::uint8_t good, bool isBuy, std::int16_t stockBarrels);
    static CFixed64 SegmentSum(const SMarket& m, const CFixed64 (&table)[5], std::int32_t lo, std::int32_t hi);
    static std::int32_t WeapAmmoBuyPrice(const SMarket& m, std::uint8_t kind, std::int16_t amount);
    static std::int32_t WeapAmmoSellPrice(const SMarket& m, std::uint8_t kind, std::int16_t amount);

private:
    friend class CTownMarkets;
    static bool ReadTown(CStadtHandle town, std::uint8_t good, CHaendlerHandle trader, CConvoyHandle convoy,
                         SMarket& m);
    // Steps 3 on of a town's rating for a convoy, once the start has barrels to spare.
    // The start's kept markets fit the barrels to the budget; without them the start is read again.
    static std::int16_t RateGood(const SMarket& from, CStadtHandle fromTown, const SMarket& to, std::uint8_t good,
                                 CFixed64& rating, std::int16_t days, std::int16_t limit, std::int32_t balance,
                                 CHaendlerHandle trader, CConvoyHandle convoy, CTownMarkets* kept);
    static bool ReadBalance(CHaendlerHandle trader, std::int32_t& balance);

    static std::uint16_t s_basePrice[GOODS_COUNT];
    static SSource s_source;
};

// A town's markets of goods 0-18 as one trader's convoy sees them, read from the town as they are
// first asked for and kept: valid while nothing trades in the town.
class CTownMarkets {
public:
    // The markets of goods 0-18 (a bit for each) as a maker that holds the town reads them from
    // the town at hand into out, which holds 19 markets.
    using GoodsReader = void (*)(const CStadt& town, std::uint32_t goods, CFixed16 traderFactor,
                                 CTradePrice::SMarket* out);

    CTownMarkets(CStadtHandle town, CHaendlerHandle trader, CConvoyHandle convoy)
        : m_town(town), m_trader(trader), m_convoy(convoy)
    {
    }
    CStadtHandle GetTown() const { return m_town; }
    // The town the markets were made for, where the maker holds it (null otherwise): its goods are
    // then read with the maker's reader once the trader factor is known, the handle not resolved
    // for each good.
    const CStadt* GetHeldTown() const { return m_held; }
    void HoldTown(const CStadt& town, GoodsReader read)
    {
        m_held = &town;
        m_readGoods = read;
    }
    CHaendlerHandle GetTrader() const { return m_trader; }
    CConvoyHandle GetConvoy() const { return m_convoy; }
    // The trader factor known before any good is read, where the caller knows it to be the
    // town's for the trader and convoy (one that is no player trades at the plain price in every
    // town): the goods are then read with it, the factor not asked of the town.
    void SetTraderFactor(CFixed16 factor)
    {
        m_factor = factor;
        m_factorKnown = true;
    }
    // The market of a good 0-18; null when the town does not resolve. Get reads every good at
    // once (a trip's start, whose goods are all looked at); GetOne reads the good alone (a trip's
    // goal, of which only the goods the start has to spare are asked for).
    const CTradePrice::SMarket* Get(std::uint8_t good)
    {
        if (m_read != ALL_GOODS)
            ReadAll();
        return m_failed || good >= GOOD_SETTLERS ? nullptr : &m_goods[good];
    }
    const CTradePrice::SMarket* GetOne(std::uint8_t good)
    {
        if (good < GOOD_SETTLERS && (m_read >> good & 1) != 0)
            return m_failed ? nullptr : &m_goods[good];
        return ReadOne(good);
    }
    // Where the town is held and the trader factor known, reads the goods of a mask (a bit for
    // each good 0-18) not read yet at once, before GetOne asks for them one by one.
    void ReadGoods(std::uint32_t goods)
    {
        goods &= ALL_GOODS & ~m_read;
        if (goods != 0 && m_held != nullptr && m_factorKnown && !m_failed) {
            m_readGoods(*m_held, goods, m_factor, m_goods);
            m_read |= goods;
        }
    }
    // A bit for each good 0-18 that the town has barrels of to spare (its stock above threshold
    // t1), from the town's stocks alone (a trip's start reads only the goods it has to spare), or
    // as every good is read at once. None when the town does not resolve.
    std::uint32_t GetSpareGoods()
    {
        if (!m_spareKnown)
            ReadSpare();
        return m_spare;
    }
    // Of the barrels asked of a good 0-18, those the budget buys, as GetMaxBuyBarrels fits them
    // (none when the town does not resolve): a trip's start is asked the same for many goals, so
    // the last answer for each good is kept, and the most barrels found to fit the budget whole.
    std::int16_t GetAffordable(std::uint8_t good, std::int16_t asked, std::int32_t budget);

private:
    void ReadAll();
    void ReadSpare();
    const CTradePrice::SMarket* ReadOne(std::uint8_t good);

    static constexpr std::uint32_t ALL_GOODS = (std::uint32_t(1) << GOOD_SETTLERS) - 1;

    CStadtHandle m_town;
    CHaendlerHandle m_trader;
    CConvoyHandle m_convoy;
    const CStadt* m_held = nullptr;
    GoodsReader m_readGoods = nullptr;
    std::uint32_t m_read = 0;  // a bit for each good read
    bool m_failed = false;  // the town did not resolve
    std::uint32_t m_spare = 0;  // the goods to spare, set by ReadAll
    bool m_spareKnown = false;
    // The trader factor of the first good read, or as set: the same for every good of the town.
    bool m_factorKnown = false;
    CFixed16 m_factor;
    // The last fit of each good: the barrels asked, the budget and the barrels it buys.
    std::uint32_t m_fitted = 0;  // a bit for each good fitted
    std::int16_t m_fitAsked[GOOD_SETTLERS];
    std::int16_t m_fitBarrels[GOOD_SETTLERS];
    std::int32_t m_fitBudget[GOOD_SETTLERS];
    // The most barrels asked at that budget that it buys whole: as the price rises with the
    // barrels, any fewer fit as well.
    std::int16_t m_fitWhole[GOOD_SETTLERS];
    // A good's market is set as it is read, and looked at only then: a trip's goal reads few of
    // them, so they are not cleared when the markets are made.
    union {
        CTradePrice::SMarket m_goods[GOOD_SETTLERS];
    };
};
