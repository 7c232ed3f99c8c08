// Trading offices: their chains, store, trade settings, trade with the town, the office day with
// its enterprises, and the office block.
#include "Simulation/CAccountLedger.h"
#include "Simulation/CHaendler.h"
#include "Simulation/CTradePrice.h"
#include "Simulation/Events/Messages/CMessageSystem.h"
#include "Simulation/Kontor/CKontor.h"
#include "Simulation/Templates/CLoadExeption.h"
#include "Simulation/Towns/CGewerbe.h"
#include "Simulation/Towns/ProductionData.h"

#include "support/EconomyFixture.h"
#include "support/FailAllocations.h"
#include "support/LoadRefusal.h"
#include "support/TraderFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <utility>

#include <vector>

namespace {

// Checks trading offices against small worlds whose production and price figures are fixed, so
// that the expected stocks, costs and bookings can be worked out by hand. Each case builds a town,
// a trader and an office joining the two, then trades, hires, runs the office day or writes the
// office out, and reads the effect on both the office and its town. The production tables, the
// ledger and the player handle are global state, so the fixture puts them back or clears them
// after a case. The order of calls matters: workshops must exist before workers are hired, and
// workers must be hired before a day produces anything.
class OfficeTest : public NTestSupport::CEconomyTest {
protected:
    // The tables are saved before they are overwritten, as TearDown puts this copy back. With 10
    // workers of 100 units each, a full workshop makes 1000 units a day, and with a raw amount of
    // 0 it uses up nothing.
    void SetUp() override
    {
        CEconomyTest::SetUp();
        CAccountLedger::Get().Clear();
        saved = NProduction::Tables();
        auto& t = NProduction::Tables();
        for (unsigned k = 0; k < NProduction::kWorkshopGoods; ++k) {
            t.workersPerWorkshop[k] = 10;
            t.outputPerWorker[k] = 100;
            t.rawGood[k] = 255;
            t.rawPerOutput[k] = 0;
        }
        // Clothing (9) is made of cotton (6): 500 units of cotton per barrel.
        t.rawGood[9] = 6;
        // A full clothing workshop makes 1000 units, which is one barrel, so it uses 500 units of
        // cotton a day. One barrel of cotton therefore lasts two days.
        t.rawPerOutput[9] = 500;
        for (std::uint8_t g = 0; g < GOODS_COUNT; ++g)
            CTradePrice::SetBasePrice(g, 20);
    }
    // Whatever is left in the tables, the ledger or the player handle would reach the next case,
    // so each is reset here. A case may therefore change the tables itself, as the one with
    // workshops of 100 workers does.
    void TearDown() override
    {
        NProduction::Tables() = saved;
        SetPlayerHandle(CHaendlerHandle());
        CAccountLedger::Get().Clear();
        CEconomyTest::TearDown();
    }

    static CHaendler& NewTrader(std::uint16_t kind, std::int32_t balance, bool active)
    {
        return NTestSupport::NewTrader(kind, balance, active);
    }
    // Gives a town of 2000 people with 500 barrels of each of the goods 0 to 18. The thresholds
    // are recalculated after the population is set and before any stock is compared with them.
    // Expected stocks such as 490, 494 and 505 start from these 500 barrels.
    static CStadt& StockedTown(std::uint8_t nation = 0)
    {
        CStadt& town = NewTown(nation);
        town.SetPopulation(2000);
        town.UpdateThresholds();
        for (std::uint8_t g = 0; g < 19; ++g)
            town.GetGoods().SetBarrels(g, 500);
        return town;
    }
    // The trader must not have an office in this town yet: CreateKontor returns an empty handle
    // for a second one, and the result is dereferenced here without a check.
    static CKontor& NewOffice(CHaendler& trader, CStadt& town)
    {
        return *g_Kontors.Get(CreateKontor(trader.GetHandle(), town.GetHandle()));
    }

    // An office of the trader in a stocked town with the workshops of one kind at the given
    // productivity and the workers hired into them.
    static CKontor& StaffedOffice(CHaendler& owner, std::uint8_t kind, std::uint8_t workshops, std::int32_t workers,
                                  std::uint8_t productivity = 100)
    {
        CKontor& office = NewOffice(owner, StockedTown());
        std::uint8_t finished[16] = {};
        std::uint8_t unfinished[16] = {};
        finished[kind] = workshops;
        office.RebuildEnterprises(finished, unfinished);
        // Only one kind has workshops, so the first entry of the list is the one just built. With
        // a workshop count of 0 there would be no entry to set.
        office.GetEnterprises().GetFirst()->SetProductivity(productivity);
        // Hire lowers the number it is given by the people it takes on, so it works on a copy and
        // the wanted number stays available for the check below.
        std::int32_t people = workers;
        office.GetEnterprises().Hire(people, 1, 1);
        // Makes sure that everybody asked for found a job. Callers must not ask for more workers
        // than the workshops hold at the given productivity, for example at most 7 in one workshop
        // of 100 at 7 percent.
        EXPECT_EQ(office.GetEnterprises().GetWorkers(), workers);
        return office;
    }

    NProduction::SProductionTables saved{};
};

// Gives the stored form of an office as bytes, so that two offices can be compared by everything
// the block holds, without a getter for each field.
std::vector<std::uint8_t> WriteOffice(const CKontor& office)
{
    return WriteTwoPass([&office](CMemStream& s) { office.MemoryWrite(s); });
}

TEST_F(OfficeTest, ChainsPerTownAndPerTrader)
{
    CStadt& a = StockedTown();
    CStadt& b = StockedTown();
    CHaendler& player = NewTrader(CHaendler::KIND_PLAYER, 1000, true);
    CHaendler& rival = NewTrader(CHaendler::KIND_LOCAL_TRADER, 1000, false);

    // The order of creation fixes both chains: town a gets first then second, while the player's
    // chain starts with third and goes on to first.
    CKontor& first = NewOffice(player, a);
    CKontor& second = NewOffice(rival, a);
    CKontor& third = NewOffice(player, b);
    EXPECT_TRUE(CreateKontor(player.GetHandle(), a.GetHandle()) == CKontorHandle()) << "one office per trader and town";

    // Town chain in order of creation, trader chain newest first.
    EXPECT_TRUE(a.GetFirstKontorHandle() == first.GetHandle());
    EXPECT_TRUE(first.GetNextKontorInTown() == second.GetHandle());
    EXPECT_TRUE(player.GetFirstKontor() == third.GetHandle());
    EXPECT_TRUE(third.GetNextKontorOfTrader() == first.GetHandle());
    EXPECT_EQ(FindKontor(rival.GetHandle(), a.GetHandle()), &second);
    EXPECT_EQ(FindKontor(rival.GetHandle(), b.GetHandle()), nullptr);

    // Found through the trader's chain when the town's chain has lost it.
    first.GetLink().nextInTown = CKontorHandle();
    // With the link cut, the chain of town a ends at first and no longer reaches second. The
    // rival's own chain still starts with second, which is how it is found.
    EXPECT_EQ(FindKontor(rival.GetHandle(), a.GetHandle()), &second);
    // The link is put back before another office is founded in this town, as the new one is
    // expected behind second at the end of a whole chain.
    first.GetLink().nextInTown = second.GetHandle();

    // And through the town's chain, past the offices of others before it, when the trader's chain
    // has lost it.
    CHaendler& local = NewTrader(CHaendler::KIND_LOCAL_TRADER, 1000, false);
    CKontor& last = NewOffice(local, a);
    ASSERT_TRUE(second.GetNextKontorInTown() == last.GetHandle());
    // Emptying the head of the trader's chain leaves the town's chain as the one way to the
    // office, and two offices of other traders stand before it there.
    local.SetFirstKontor(CKontorHandle());
    EXPECT_EQ(FindKontor(local.GetHandle(), a.GetHandle()), &last);
    EXPECT_EQ(FindKontor(local.GetHandle(), b.GetHandle()), nullptr);
    // The head is restored before the office is destroyed, so that it is taken out of two intact
    // chains and the checks after it start from a clean state.
    local.SetFirstKontor(last.GetHandle());
    DestroyKontor(last.GetHandle());

    // This office is the head of the town's chain and the tail of the player's, so one call covers
    // both ends: the town must get a new head, and third must lose its successor.
    DestroyKontor(first.GetHandle());
    EXPECT_TRUE(a.GetFirstKontorHandle() == second.GetHandle());
    EXPECT_TRUE(player.GetFirstKontor() == third.GetHandle());
    EXPECT_TRUE(third.GetNextKontorOfTrader() == CKontorHandle());
    EXPECT_EQ(FindKontor(player.GetHandle(), a.GetHandle()), nullptr);
    EXPECT_EQ(FindKontor(player.GetHandle(), b.GetHandle()), &third);
}

TEST_F(OfficeTest, StoreKeepsAverageValues)
{
    CStadt& town = StockedTown();
    CKontor& office = NewOffice(NewTrader(CHaendler::KIND_PLAYER, 1000, true), town);

    office.AddBarrelsWithValue(2, 5, 50);
    office.AddBarrelsWithValue(2, 5, 100);
    // Values are kept per barrel in 16.16 fixed point. The amounts passed in are totals, so 50 and
    // 100 for 5 barrels each give 150 / 10 = 15.
    EXPECT_EQ(office.GetGoodsValue(2), 15 << 16);
    EXPECT_EQ(office.GetRoundedGoodsValue(2), 15);
    office.RemoveBarrels(2, 10);
    EXPECT_EQ(office.GetGoods().GetBarrels(2), 0);
    // Taking out the last barrel also clears the average, so goods stored later do not inherit an
    // old price.
    EXPECT_EQ(office.GetGoodsValue(2), 0);

    office.AddBarrels(GOOD_SETTLERS, 3);
    office.RemoveBarrels(GOOD_SETTLERS, 3);
    EXPECT_EQ(office.GetGoods().GetBarrels(GOOD_SETTLERS), 3) << "settlers are not taken out of an office";

    office.AddEquipment(0, 10, 400);
    office.AddEquipment(0, 10, 500);
    // Equipment is averaged in the same way: 400 and 500 for 10 pieces each give 900 / 20 = 45 a
    // piece.
    EXPECT_EQ(office.GetEquipmentValue(0), 45 << 16);
    EXPECT_EQ(office.GetEquipmentValue(6), 0);
}

TEST_F(OfficeTest, OverflowBeyondTheStorageRoom)
{
    CStadt& town = StockedTown();
    CKontor& office = NewOffice(NewTrader(CHaendler::KIND_LOCAL_TRADER, 1000, false), town);
    EXPECT_EQ(office.GetLink().fixedStorage, 1) << "an office without warehouses has the fixed room";
    office.GetLink().warehouses = 2;
    office.GetLink().fixedStorage = 0;
    office.AddBarrels(0, 1700);
    // The stored total is recalculated after each change of stock and before the overflow is read,
    // so that the overflow is judged by the new amount.
    office.GetGoods().RecalcTotal();
    // Each warehouse gives room for 800 barrels. With 1700 stored, two of them leave 100 without
    // room.
    EXPECT_EQ(office.GetLink().GetCapacity(), 1600);
    EXPECT_EQ(office.GetOverflowBarrels(), 100);
    office.GetLink().fixedStorage = 1;
    // The fixed room replaces that of the warehouses and is not added to it: 1700 barrels with 700
    // over means room for 1000, although two warehouses are still entered.
    EXPECT_EQ(office.GetOverflowBarrels(), 700);
    office.RemoveBarrels(0, 800);
    office.GetGoods().RecalcTotal();
    // 900 barrels in a room for 1000 give 0, not minus 100: free room is never reported as a
    // negative overflow.
    EXPECT_EQ(office.GetOverflowBarrels(), 0);
}

TEST_F(OfficeTest, TradeSettings)
{
    CStadt& town = StockedTown();
    CHaendler& player = NewTrader(CHaendler::KIND_PLAYER, 1000, true);
    CKontor& office = NewOffice(player, town);
    // Without a settings block there is nowhere to keep the flag, so the call has no effect and
    // does not create the block.
    office.SetTradeFlag(0, 4, true);
    EXPECT_FALSE(office.IsTradeFlagSet(0, 4)) << "no settings yet";

    const std::uint16_t* settings = office.CreateTradeSettings();
    // A second call returns the block that is already there. The pointer stays valid for the rest
    // of the case, and later changes are read through it.
    EXPECT_EQ(office.CreateTradeSettings(), settings);
    // The block holds four runs of 20 values, one value per good: from 0 the amounts to keep when
    // selling, from 20 the lowest selling prices, from 40 the largest stocks when buying and from
    // 60 the highest buying prices. The prices start from the trader's marks for the two modes.
    EXPECT_EQ(settings[20 + 4], player.GetGoodsMark(4, 0));
    EXPECT_EQ(settings[60 + 4], player.GetGoodsMark(4, 1));
    office.SetTradeFlag(1, 4, true);
    EXPECT_TRUE(office.IsTradeFlagSet(1, 4));
    EXPECT_FALSE(office.IsTradeFlagSet(0, 4));
    // The price is passed before the barrels although the barrels come first in the block. A price
    // that is refused also leaves the barrel limit alone, so the 10 is not stored either.
    office.SetTradeLimits(0, 4, 0x8000, 10);
    EXPECT_EQ(settings[4], 0) << "a price with bit 15 stores nothing";
    office.SetTradeLimits(0, 4, 30, 20);
    EXPECT_EQ(settings[4], 20);
    EXPECT_EQ(settings[24], 30);

    office.AddBarrels(4, 25);
    EXPECT_EQ(office.GetSellableBarrels(4), 25) << "keep amounts count only with settings flag bit 1";
    office.SetSettingsFlags(CKontor::SETTINGS_LEAVE_KEEP_AMOUNTS);
    // Of 25 barrels 20 are to be kept, which leaves 5 for sale.
    EXPECT_EQ(office.GetSellableBarrels(4), 5);

    office.SetTradeLimits(1, 4, 30, 40);
    std::int16_t want = 100;
    EXPECT_TRUE(office.LimitPurchase(want, 4));
    // The purchase is cut to what the largest stock still allows: 40 less the 25 in store gives
    // 15.
    EXPECT_EQ(want, 15);
    // Reputation is held per nation in 16.16 fixed point. At 24 in the town's nation the office
    // may neither buy nor sell, so the wanted amount is set to 0 and nothing counts as sellable.
    player.SetReputationRaw(0, 24 << 16);
    want = 100;
    EXPECT_FALSE(office.LimitPurchase(want, 4));
    EXPECT_EQ(want, 0);
    EXPECT_EQ(office.GetSellableBarrels(4), 0);
}

// The warehouse manager's orders: a good traded by the office starts from the owner's mark, and
// the limits the player gives are kept to 0..32767 at both ends, a given price becoming his mark.
TEST_F(OfficeTest, ThePlayersLimitsAreKeptWithinWhatTheOfficeStores)
{
    CStadt& town = StockedTown();
    CHaendler& player = NewTrader(CHaendler::KIND_PLAYER, 1000, true);
    CKontor& office = NewOffice(player, town);
    office.SetGoodLimits(CKontor::MODE_SELL, 4, 10, 10, true);
    EXPECT_EQ(office.GetTradeSettings(), nullptr) << "limits without settings store nothing";
    player.EnsureInfo();
    // The mark has to be set before the good is turned on, because turning it on copies the mark
    // into the price limit. The later changes of the mark do not reach the block by themselves.
    player.SetGoodsMark(4, CKontor::MODE_BUY, 55);
    // Turning a good on creates the settings if there are none. It starts with a barrel limit of 0
    // and the owner's mark of 55 as its price.
    office.SetGoodTraded(CKontor::MODE_BUY, 4, true);
    const std::uint16_t* settings = office.GetTradeSettings();
    ASSERT_NE(settings, nullptr);
    EXPECT_TRUE(office.IsTradeFlagSet(CKontor::MODE_BUY, 4));
    EXPECT_EQ(settings[40 + 4], 0);
    EXPECT_EQ(settings[60 + 4], 55);
    const struct {
        // Values outside the range are moved to its nearer end and not cut to 16 bits: 65535
        // becomes 32767, where a plain conversion to a signed 16-bit number would give -1.
        std::int32_t given, kept;
    } cases[] = {{-1, 0}, {0, 0}, {1, 1}, {32766, 32766}, {32767, 32767}, {32768, 32767}, {65535, 32767}};
    for (const auto& c : cases) {
        // The last argument tells whether the price was given by the player. It is false here, so
        // the mark stays as it was while the barrel limit goes through its cases; the second call
        // passes true and changes both.
        office.SetGoodLimits(CKontor::MODE_BUY, 4, 70, c.given, false);
        EXPECT_EQ(settings[40 + 4], c.kept) << "barrels " << c.given;
        EXPECT_EQ(settings[60 + 4], 70) << "barrels " << c.given;
        office.SetGoodLimits(CKontor::MODE_BUY, 4, c.given, 20, true);
        EXPECT_EQ(settings[60 + 4], c.kept) << "price " << c.given;
        EXPECT_EQ(player.GetGoodsMark(4, CKontor::MODE_BUY), c.kept) << "price " << c.given;
    }
    office.SetGoodLimits(CKontor::MODE_BUY, 4, 80, 20, false);
    // The last case of the loop left the mark at 32767. The price of 80 goes into the settings
    // only, which is why turning the good off and on again brings back 32767 and not 80.
    EXPECT_EQ(player.GetGoodsMark(4, CKontor::MODE_BUY), 32767) << "only a given price becomes the mark";
    // Turned off the good keeps its limits; on again it starts afresh from the mark.
    office.SetGoodTraded(CKontor::MODE_BUY, 4, false);
    EXPECT_FALSE(office.IsTradeFlagSet(CKontor::MODE_BUY, 4));
    EXPECT_EQ(settings[40 + 4], 20);
    EXPECT_EQ(settings[60 + 4], 80);
    office.SetGoodTraded(CKontor::MODE_BUY, 4, true);
    EXPECT_EQ(settings[40 + 4], 0);
    EXPECT_EQ(settings[60 + 4], 32767);
    // GOODS_COUNT is one past the last good. The call must be ignored, as its place in the block
    // would belong to the first good of the next run.
    office.SetGoodTraded(CKontor::MODE_BUY, std::uint8_t(GOODS_COUNT), true);
    EXPECT_FALSE(office.IsTradeFlagSet(CKontor::MODE_BUY, std::uint8_t(GOODS_COUNT)));

    // The options of the two sides.
    office.SetSettingsFlags(0);
    // Each side has its own bit, bit 0 for buying and bit 1 for selling, and a change of one
    // leaves the other alone: the flags go from 0 to 1, 3 and 2.
    office.SetTradeOption(CKontor::MODE_BUY, true);
    EXPECT_EQ(office.GetSettingsFlags(), 1);
    office.SetTradeOption(CKontor::MODE_SELL, true);
    EXPECT_EQ(office.GetSettingsFlags(), 3);
    office.SetTradeOption(CKontor::MODE_BUY, false);
    EXPECT_EQ(office.GetSettingsFlags(), 2);
}

// The office reads the town's stock and thresholds for its sales itself: each band edge of the
// model, at the edge, one barrel below and one above, books what the price model asks.
TEST_F(OfficeTest, SaleToTheTownBooksThePriceModelsPriceInEveryBand)
{
    CStadt& town = StockedTown();
    CHaendler& player = NewTrader(CHaendler::KIND_PLAYER, 100000, true);
    CKontor& office = NewOffice(player, town);
    // The edges are an empty store and the four thresholds of the good. One barrel below the edge
    // 0 is raised to 0, so an empty town is tried twice.
    const std::int32_t edges[] = {0, town.GetLimitBarrels(2, 0), town.GetLimitBarrels(2, 1), town.GetLimitBarrels(2, 2),
                                  town.GetLimitBarrels(2, 3)};
    for (const std::int32_t edge : edges)
        for (const std::int32_t offset : {-1, 0, 1}) {
            const std::int32_t stock = std::max(edge + offset, 0);
            SCOPED_TRACE(testing::Message() << "stock " << stock << " barrels");
            // The town's stock is set again in each round, because the sale before it has added 4
            // barrels.
            town.GetGoods().SetBarrels(2, std::int16_t(stock));
            office.AddBarrels(2, 4);
            // The price is asked before the sale, since it depends on the town's stock and the
            // sale changes that stock.
            const std::int32_t sale =
                CTradePrice::GetSellPrice(2, town.GetHandle(), 4, player.GetHandle(), CConvoyHandle());
            // The booking row adds up over the rounds, so the price of one sale is the difference
            // between the row after it and before it.
            const std::int32_t before = CAccountLedger::Get().bookings[7][CAccountLedger::Get().currentPeriod];
            // The result is the number of barrels left in the office, not the number sold. The 4
            // barrels stored above are all sold, so 0 is left.
            EXPECT_EQ(office.SellGoodsToTown(2, 4, false), 0);
            EXPECT_EQ(CAccountLedger::Get().bookings[7][CAccountLedger::Get().currentPeriod] - before, sale);
        }
}

TEST_F(OfficeTest, TradeWithTheTownBooksOnTheActiveAccount)
{
    CStadt& town = StockedTown();
    CHaendler& player = NewTrader(CHaendler::KIND_PLAYER, 100000, true);
    CKontor& office = NewOffice(player, town);

    const std::int32_t price = CTradePrice::GetBuyPrice(2, town.GetHandle(), 10, player.GetHandle(), CConvoyHandle());
    EXPECT_EQ(office.BuyGoodsFromTown(2, 10, false), 10);
    EXPECT_EQ(player.GetAccount().GetBalance(), 100000 - price);
    // Purchases are booked as negative amounts in row 6, sales as positive ones in row 7.
    EXPECT_EQ(CAccountLedger::Get().bookings[6][CAccountLedger::Get().currentPeriod], -price);
    EXPECT_EQ(town.GetGoods().GetBarrels(2), 490);
    EXPECT_EQ(office.GetGoods().GetBarrels(2), 10);
    // The shift is done in 64 bits, as a price of 32768 or more shifted by 16 would not fit into
    // 32.
    EXPECT_EQ(office.GetGoodsValue(2), std::int32_t((std::int64_t(price) << 16) / 10));

    const std::int32_t sale = CTradePrice::GetSellPrice(2, town.GetHandle(), 4, player.GetHandle(), CConvoyHandle());
    // Of the 10 barrels bought 4 are sold and the result is the remaining 6. The town goes from
    // 490 to 494.
    EXPECT_EQ(office.SellGoodsToTown(2, 4, false), 6);
    EXPECT_EQ(CAccountLedger::Get().bookings[7][CAccountLedger::Get().currentPeriod], sale);
    EXPECT_EQ(town.GetGoods().GetBarrels(2), 494);

    EXPECT_EQ(office.BuyGoodsFromTown(GOOD_SETTLERS, 1, false), 0);
    // A reputation of 24 stops both directions of trade, and 25 is the lowest that allows it
    // again. A refused sale returns 0 here although the office still has 6 barrels.
    player.SetReputationRaw(0, 24 << 16);
    EXPECT_EQ(office.BuyGoodsFromTown(2, 10, false), 0);
    EXPECT_EQ(office.SellGoodsToTown(2, 4, false), 0);
    player.SetReputationRaw(0, 25 << 16);
    EXPECT_EQ(office.BuyGoodsFromTown(2, 1, false), 1);

    // Too little money buys what it pays for.
    player.GetAccount().Init(0, 1);
    EXPECT_EQ(office.BuyGoodsFromTown(2, 10, false), 0);
}

TEST_F(OfficeTest, EquipmentTradeWithTheTown)
{
    CStadt& town = StockedTown();
    CHaendler& player = NewTrader(CHaendler::KIND_PLAYER, 100000, true);
    CKontor& office = NewOffice(player, town);
    town.GetGoods().SetWeapAmmo(3, 100);
    EXPECT_EQ(office.SellEquipmentToTown(6, 1), -1);
    // The 25 pieces asked for are rounded down to whole tens, so 20 change hands and the town
    // keeps 80.
    EXPECT_EQ(office.BuyEquipmentFromTown(3, 25), 20) << "ammunition in tens";
    EXPECT_EQ(town.GetGoods().GetWeapAmmo(3), 80);
    // Adding no pieces of no value must leave the 20 in store as they are, which the sale below
    // shows.
    office.AddEquipment(3, 0, 0);
    // Sales are not rounded to tens: 5 of the 20 pieces go, the office keeps 15 and the town rises
    // from 80 to 85.
    EXPECT_EQ(office.SellEquipmentToTown(3, 5), 15);
    EXPECT_EQ(town.GetGoods().GetWeapAmmo(3), 85);
}

TEST_F(OfficeTest, EnterprisesRebuildHireAndDismiss)
{
    CStadt& town = StockedTown();
    CKontor& office = NewOffice(NewTrader(CHaendler::KIND_LOCAL_TRADER, 1000, false), town);
    CKontorGewerbe& list = office.GetEnterprises();

    std::uint8_t finished[16] = {};
    std::uint8_t unfinished[16] = {};
    finished[4] = 2;
    list.Rebuild(finished, unfinished);
    // Two workshops of 10 workers each, none hired yet.
    EXPECT_EQ(list.GetFreeJobs(), 20);
    std::int32_t people = 0;
    list.Hire(people, 1, 1);
    EXPECT_EQ(list.GetWorkers(), 0) << "nobody offered";
    people = 50;
    list.Hire(people, 1, 1);
    EXPECT_EQ(list.GetWorkers(), 20);
    EXPECT_EQ(people, 30);
    list.Hire(people, 1, 1);
    EXPECT_EQ(people, 30) << "no free jobs: the people stay";

    // The workshop of kind 4 is gone, one of kind 7 came: its workers move over.
    const std::int32_t settlers = town.GetGoods().GetBarrels(GOOD_SETTLERS);
    finished[4] = 0;
    finished[7] = 1;
    // The rebuild sets 20 workers free, and the new workshop has only 10 jobs. The other 10 return
    // to the town as settlers, so no people are lost.
    list.Rebuild(finished, unfinished);
    EXPECT_EQ(list.GetWorkers(), 10);
    ASSERT_NE(list.GetFirst(), nullptr);
    EXPECT_EQ(list.GetFirst()->GetKind(), 7);
    EXPECT_EQ(list.GetFirst()->GetNext(), nullptr);
    EXPECT_EQ(town.GetGoods().GetBarrels(GOOD_SETTLERS), settlers + 10) << "the rest go back to the town";

    // A fraction of 0 dismisses nobody; a half dismisses half of them.
    std::int32_t count = 100;
    EXPECT_EQ(list.Dismiss(0, count), 0);
    EXPECT_EQ(list.GetWorkers(), 10);
    // The fraction is in 16.16 fixed point, where 0x8000 is a half: 5 of 10 workers go and count
    // drops from 100 to 95. The result of 1 is the number of workshops that fell below nine tenths
    // of their workers.
    EXPECT_EQ(list.Dismiss(0x8000, count), 1);
    EXPECT_EQ(list.GetWorkers(), 5);
    EXPECT_EQ(count, 95);
}

TEST_F(OfficeTest, PlayerOfficeProducesIntoTheOffice)
{
    CStadt& town = StockedTown();
    CHaendler& player = NewTrader(CHaendler::KIND_PLAYER, 100000, true);
    CKontor& office = NewOffice(player, town);
    std::uint8_t finished[16] = {};
    std::uint8_t unfinished[16] = {};
    finished[0] = 1;
    finished[9] = 1;
    office.RebuildEnterprises(finished, unfinished);
    std::int32_t people = 20;
    office.GetEnterprises().Hire(people, 1, 1);
    ASSERT_EQ(office.GetEnterprises().GetWorkers(), 20);
    office.AddBarrelsWithValue(6, 1, 40);  // 1000 units of cotton worth 40

    office.UpdateDaily();
    // Wheat: 10 workers x 100 units; clothing: 1000 units need 500 of cotton.
    EXPECT_EQ(office.GetGoods().GetUnits(0), 1000);
    EXPECT_EQ(office.GetGoods().GetUnits(9), 1000);
    EXPECT_EQ(office.GetGoods().GetUnits(6), 500);
    EXPECT_EQ(office.GetGoods().GetDailyProduction(9), 1000);
    EXPECT_EQ(office.GetGoods().GetDailyRawMaterials(6), 500);
    EXPECT_EQ(office.GetShortage(), 0);
    // Cost of a barrel of clothing: raw 40 x 500 / 1000 + wages 5 x 10 + 50 x 10 / 10.
    EXPECT_EQ(office.GetProductionCount(9), 20 + 50 + 50);
    // The store held no clothing before, so the average value is just the cost of this first
    // barrel.
    EXPECT_EQ(office.GetRoundedGoodsValue(9), 120);

    // The next day uses the last cotton; the day after, the clothiers lack it.
    office.UpdateDaily();
    EXPECT_EQ(office.GetGoods().GetUnits(9), 2000);
    EXPECT_EQ(office.GetShortage(), 0);
    EXPECT_EQ(office.GetGoods().GetUnits(6), 0);
    office.UpdateDaily();
    EXPECT_EQ(office.GetGoods().GetUnits(9), 2000);
    EXPECT_EQ(office.GetShortage(), 1);
    std::uint8_t levels[16];
    EXPECT_TRUE(office.GetEnterprises().GetLevels(levels));
    // The shortage affects only the kind that lacks its raw material: clothing is at level 0,
    // while wheat goes on at 100.
    EXPECT_EQ(levels[9], 0);
    EXPECT_EQ(levels[0], 100);
}

// The clothiers need 500 units of cotton for their 1000 units: with exactly that much they make
// all of it, with a unit less they make what the cotton allows, mark the shortage and tell the
// player (message 4, with the town).
TEST_F(OfficeTest, RawMaterialExactlyEnoughKeepsFullProduction)
{
    const struct {
        std::int32_t cotton, clothing, left;
        std::uint8_t shortage;
        std::int32_t level;
    } cases[] = {{499, 998, 0, 1, 0}, {500, 1000, 0, 0, 100}, {501, 1000, 1, 0, 100}};
    // Far enough from the start that the town's message clock lets the first one through.
    g_Welt.SetTime(100000);
    for (const auto& c : cases) {
        CKontor& office = StaffedOffice(NewTrader(CHaendler::KIND_PLAYER, 100000, true), 9, 1, 10);
        office.GetGoods().AlterUnits(6, c.cotton);
        // Messages of the round before are thrown out, so that the count below covers this office
        // day alone. The shortage value serves as the expected number of messages too: none or
        // one.
        GetMessageSystem().Reset();
        office.UpdateDaily();
        std::uint32_t told = 0;
        for (const CMessage& m : GetMessageSystem().GetMessages())
            if (m.GetType() == 4 && m.GetHandle() == office.GetTown().GetValue())
                ++told;
        EXPECT_EQ(told, c.shortage) << c.cotton;
        EXPECT_EQ(office.GetGoods().GetUnits(9), c.clothing) << c.cotton;
        EXPECT_EQ(office.GetGoods().GetUnits(6), c.left) << c.cotton;
        EXPECT_EQ(office.GetShortage(), c.shortage) << c.cotton;
        std::uint8_t levels[16];
        office.GetEnterprises().GetLevels(levels);
        EXPECT_EQ(levels[9], c.level) << c.cotton;
        // Each round creates its own player, so the handle of the previous one is cleared first.
        SetPlayerHandle(CHaendlerHandle());
    }
}

TEST_F(OfficeTest, ComputerOfficeSellsItsOutputAndKeepsBuildingMaterial)
{
    CStadt& town = StockedTown();
    NewTrader(CHaendler::KIND_PLAYER, 1000, true);
    CKontor& office = NewOffice(NewTrader(CHaendler::KIND_LOCAL_TRADER, 100000, false), town);
    std::uint8_t finished[16] = {};
    std::uint8_t unfinished[16] = {};
    finished[2] = 1;
    finished[8] = 1;
    office.RebuildEnterprises(finished, unfinished);
    std::int32_t people = 20;
    office.GetEnterprises().Hire(people, 1, 1);
    // The town's stocks of the goods made or sold here are emptied, so that it takes them at once
    // and whatever it holds afterwards came from this office.
    town.GetGoods().SetBarrels(2, 0);
    town.GetGoods().SetBarrels(3, 0);
    town.GetGoods().SetBarrels(8, 0);

    office.AddBarrels(2, 70);
    office.UpdateDaily();
    EXPECT_EQ(office.GetGoods().GetBarrels(2), 60) << "wood is kept up to 60 barrels";
    EXPECT_EQ(office.GetGoods().GetBarrels(8), 0) << "every other barrel made is sold";
    EXPECT_EQ(town.GetGoods().GetBarrels(8), 1);
    // The office had 70 barrels of wood and made one more. It keeps 60, so 11 reach the town.
    EXPECT_EQ(town.GetGoods().GetBarrels(2), 11);

    // A well-supplied town: without idle workshops the productivity falls a point a day.
    town.GetGoods().SetBarrels(8, 32000);
    CGewerbe* meat = office.GetEnterprises().GetFirst();
    // The entry is checked because the list does not start with the lowest kind: meat stands
    // before wood here.
    ASSERT_EQ(meat->GetKind(), 8);
    for (int day = 0; day < 10; ++day)
        office.UpdateDaily();
    // Ten days take one point each, from 100 down to 90. The jobs shrink along with it, so a
    // workshop of 10 has 9 workers left.
    EXPECT_EQ(meat->GetProductivity(), 90);
    EXPECT_EQ(meat->GetWorkers(), 9);
    // A whole idle workshop resets it to 100.
    finished[8] = 2;
    // The pointer to the meat entry is used again after the rebuild, which relies on an entry
    // staying in place while its kind still has workshops.
    office.RebuildEnterprises(finished, unfinished);
    office.UpdateDaily();
    EXPECT_EQ(meat->GetProductivity(), 100);
}

// A computer office makes meat while the town holds at most its third threshold; above it the
// productivity falls, down to 5, unless a whole workshop stands idle.
TEST_F(OfficeTest, ComputerWorkshopsSlowDownOnlyAboveTheThirdThreshold)
{
    // Builds a new town, trader and office for each call, so that no case starts with the stock or
    // productivity left by another.
    const auto office = [](std::uint8_t workshops, std::uint8_t productivity, std::int32_t workers) -> CKontor& {
        return StaffedOffice(NewTrader(CHaendler::KIND_LOCAL_TRADER, 100000, false), 8, workshops, workers,
                             productivity);
    };
    NewTrader(CHaendler::KIND_PLAYER, 1000, true);
    for (const std::int32_t above : {-1, 0, 1}) {
        CKontor& o = office(1, 100, 10);
        CStadt& town = *o.GetTown().Resolve();
        const std::int16_t stock = std::int16_t(town.GetLimitBarrels(8, 3) + above);
        town.GetGoods().SetBarrels(8, stock);
        o.UpdateDaily();
        EXPECT_EQ(o.GetEnterprises().GetFirst()->GetProductivity(), above > 0 ? 99 : 100) << above;
        // Up to the threshold the barrel made that day is sold, and the town has one more. Above
        // it nothing arrives and the stock stays as it was.
        EXPECT_EQ(town.GetGoods().GetBarrels(8), above > 0 ? stock : stock + 1) << above;
    }
    // Two workshops of 10 at 90 %: a whole one idle with 10 workers or fewer.
    for (const auto& [workers, productivity] : {std::pair{9, 100}, {10, 100}, {11, 89}}) {
        CKontor& o = office(2, 90, workers);
        o.GetTown().Resolve()->GetGoods().SetBarrels(8, 32000);
        o.UpdateDaily();
        EXPECT_EQ(o.GetEnterprises().GetFirst()->GetProductivity(), productivity) << workers;
    }
    // A workshop of 100 never stands idle with a worker at 5 % or more.
    NProduction::Tables().workersPerWorkshop[8] = 100;
    // The first number is used both as productivity and as the number of workers, as a workshop of
    // 100 has one job for each percent. The last case starts at the lower limit of 5 and stays
    // there.
    for (const auto& [before, after] : {std::pair<std::uint8_t, std::uint8_t>{7, 6}, {6, 5}, {5, 5}}) {
        CKontor& o = office(1, before, before);
        o.GetTown().Resolve()->GetGoods().SetBarrels(8, 32000);
        o.UpdateDaily();
        EXPECT_EQ(o.GetEnterprises().GetFirst()->GetProductivity(), after) << int(before);
    }
}

// A workshop of 10 is filled with 9 workers or more: losing workers tells when it falls below.
TEST_F(OfficeTest, DismissalTellsWhenAWorkshopFallsBelowNineTenths)
{
    const struct {
        std::int32_t workers, lost;
        std::uint8_t fell;
    } cases[] = {{10, 1, 0}, {10, 2, 1}, {9, 1, 1}, {8, 1, 0}};
    for (const auto& c : cases) {
        CKontor& office = StaffedOffice(NewTrader(CHaendler::KIND_LOCAL_TRADER, 1000, false), 4, 1, c.workers);
        std::int32_t count = c.lost;
        // 0x10000 is the whole in 16.16 fixed point, so the fraction sets no limit and the number
        // dismissed is decided by count alone.
        EXPECT_EQ(office.GetEnterprises().Dismiss(0x10000, count), c.fell) << c.workers << " - " << c.lost;
        EXPECT_EQ(office.GetEnterprises().GetWorkers(), c.workers - c.lost);
    }
}

TEST_F(OfficeTest, MergeMovesBuildingsWorkersAndGoods)
{
    CStadt& town = StockedTown();
    CKontor& source = NewOffice(NewTrader(CHaendler::KIND_LOCAL_TRADER, 1000, false), town);
    CKontor& target = NewOffice(NewTrader(CHaendler::KIND_LOCAL_TRADER, 1000, false), town);
    // Two sugar workshops of the source and one of the target, complete at once (no building days).
    CHouseList& list = town.GetHouseList();
    list.AddBuilding(source.GetHandle(), 5, 20, 40, 0, false);
    list.AddBuilding(source.GetHandle(), 5, 40, 40, 0, false);
    list.AddBuilding(target.GetHandle(), 5, 60, 40, 0, false);
    // Recounting takes the workshops from the town's house list into both offices. It comes before
    // hiring, because the source needs the jobs of its two workshops for the 20 people.
    source.Recount();
    target.Recount();
    std::int32_t people = 20;
    source.GetEnterprises().Hire(people, 1, 1);
    ASSERT_EQ(source.GetEnterprises().GetWorkers(), 20);
    source.AddBarrels(3, 7);
    source.GetLink().tenants = 0;
    const std::int32_t settlers = town.GetGoods().GetBarrels(GOOD_SETTLERS);

    MergeKontor(target, source);
    EXPECT_EQ(target.GetLink().workshops, 3);
    EXPECT_EQ(source.GetLink().workshops, 0);
    list.ForEach([&target](const CHouse& h) { EXPECT_EQ(h.GetOwner(), target.GetHandle()); });
    EXPECT_EQ(target.GetEnterprises().GetWorkers(), 20) << "the workers keep their jobs in the moved workshops";
    EXPECT_EQ(source.GetEnterprises().GetWorkers(), 0);
    // The workers go straight from one office to the other. If they passed through the town, or
    // some were left over, its settlers would have changed.
    EXPECT_EQ(town.GetGoods().GetBarrels(GOOD_SETTLERS), settlers);
    EXPECT_EQ(target.GetGoods().GetBarrels(3), 7);
    EXPECT_EQ(source.GetGoods().GetBarrels(3), 0);
}

// A house that changes office takes its workers (and a residence its tenants) along when asked:
// the new office hires those the old one lost, the town's settlers stay as they were; without the
// move neither office is recounted.
TEST_F(OfficeTest, AHouseChangingOfficeTakesItsWorkersAlongWhenAsked)
{
    // The first members describe the state before the move, and the members from sourceWorkers on
    // what is expected after it. Of two workshops with 10 workers in total nobody moves, as the
    // one left has room for all 10; with 20 workers the 10 that no longer fit go along.
    struct SCase {
        const char* label;
        bool move;
        std::uint8_t type;
        int sourceHouses;  // of the type, the moved one first
        std::int32_t workers, tenants;  // the source's before the move
        std::int32_t sourceWorkers, targetWorkers, sourceTenants, targetTenants, settlersGained;
    } cases[] = {
        {"one workshop moved with its workers", true, 5, 1, 10, 0, 0, 10, 0, 0, 0},
        {"one of two full workshops moved", true, 5, 2, 20, 0, 10, 10, 0, 0, 0},
        {"one of two workshops, the workers in the one left", true, 5, 2, 10, 0, 10, 0, 0, 0, 0},
        {"the workers not moved stay counted with the old office", false, 5, 1, 10, 0, 10, 0, 0, 0, 0},
        {"a residence moved with its tenants", true, 16, 1, 0, 60, 0, 0, 0, 60, 0},
        {"a residence's tenants not moved", false, 16, 1, 0, 60, 0, 0, 60, 0, 0},
    };
    for (const SCase& c : cases) {
        CStadt& town = StockedTown();
        CKontor& source = NewOffice(NewTrader(CHaendler::KIND_LOCAL_TRADER, 1000, false), town);
        CKontor& target = NewOffice(NewTrader(CHaendler::KIND_LOCAL_TRADER, 1000, false), town);
        CHouseList& list = town.GetHouseList();
        CHouse* moved = nullptr;
        for (int i = 0; i < c.sourceHouses; ++i) {
            CHouse* h = list.AddBuilding(source.GetHandle(), c.type, std::uint8_t(20 + 20 * i), 40, 0, false);
            // Keeps the first house built, which is the one that changes office. Any further
            // houses stay with the source.
            moved = moved ? moved : h;
        }
        ASSERT_NE(moved, nullptr) << c.label;
        source.Recount();
        target.Recount();
        std::int32_t people = c.workers;
        source.GetEnterprises().Hire(people, 1, 1);
        ASSERT_EQ(source.GetEnterprises().GetWorkers(), c.workers) << c.label;
        source.GetLink().tenants = std::uint16_t(c.tenants);
        const std::int32_t settlers = town.GetGoods().GetBarrels(GOOD_SETTLERS);

        ASSERT_TRUE(moved->ChangeOwner(list, target.GetHandle(), c.move)) << c.label;
        EXPECT_EQ(moved->GetOwner(), target.GetHandle()) << c.label;
        EXPECT_EQ(source.GetEnterprises().GetWorkers(), c.sourceWorkers) << c.label;
        // Without the move the new office gets the house but no workers, and the old one goes on
        // counting its 10 although their workshop is gone from it.
        EXPECT_EQ(target.GetEnterprises().GetWorkers(), c.targetWorkers) << c.label;
        EXPECT_EQ(source.GetLink().tenants, c.sourceTenants) << c.label;
        EXPECT_EQ(target.GetLink().tenants, c.targetTenants) << c.label;
        EXPECT_EQ(town.GetGoods().GetBarrels(GOOD_SETTLERS) - settlers, c.settlersGained) << c.label;
    }
}

TEST_F(OfficeTest, TenantsShareTheFreeRoom)
{
    CKontorLink link;
    link.houses = 2;
    std::int32_t people = 500;
    // Two houses have room for 240 tenants. A share of 1 out of 2 fills half of that, and the
    // result is the room still free, 240 - 120 = 120; people drops by those who moved in.
    EXPECT_EQ(link.AddTenants(people, 1, 2), 120);
    EXPECT_EQ(link.tenants, 120);
    EXPECT_EQ(people, 380);
    EXPECT_EQ(link.AddTenants(people, 1, 0), 120) << "a total of 0 moves nobody";
    people = 10;
    // Half of the 120 tenants would be 60, but only 10 are to go. That leaves 110 tenants, and the
    // free room returned grows to 130.
    EXPECT_EQ(link.RemoveTenants(people, 1, 2), 130);
    EXPECT_EQ(link.tenants, 110);
}

TEST_F(OfficeTest, OfficeBlockRoundTrips)
{
    CStadt& town = StockedTown();
    CHaendler& player = NewTrader(CHaendler::KIND_PLAYER, 1000, true);
    CKontor& office = NewOffice(player, town);
    std::uint8_t finished[16] = {};
    std::uint8_t unfinished[16] = {};
    finished[1] = 1;
    unfinished[3] = 2;
    office.RebuildEnterprises(finished, unfinished);
    office.AddBarrelsWithValue(4, 12, 300);
    office.AddEquipment(5, 2, 1600);
    office.CreateTradeSettings();
    office.SetTradeFlag(0, 7, true);
    office.SetProductionCost(3, 77);
    office.AddStatistic(2, 55);
    office.GetLink().tenants = 9;
    office.GetLink().houses = 1;
    office.GetLink().warehouses = 1;

    const std::vector<std::uint8_t> bytes = WriteOffice(office);
    CKontor copy(office.GetHandle());
    CMemStream in(bytes.data(), std::uint32_t(bytes.size()));
    copy.MemoryRead(in, 1089);
    // The reader must use up exactly what the writer produced. A byte too few or too many would
    // shift whatever is stored behind the office.
    EXPECT_EQ(in.GetPosition(), bytes.size());
    // Writing the copy again compares every stored field at once, including those that have no
    // check of their own here.
    EXPECT_EQ(WriteOffice(copy), bytes);
    EXPECT_TRUE(copy.IsTradeFlagSet(0, 7));
    EXPECT_EQ(copy.GetRoundedGoodsValue(4), 25);

    // A settings byte other than 0 or 1 is refused; a short block too.
    const std::size_t settingsAt = bytes.size() - 1 - 160 - 4 - 4 - 1;
    // Guards the offset: if the layout of the block changes, the case stops here and does not go
    // on to alter some other byte.
    ASSERT_EQ(bytes[settingsAt], 1);
    const struct {
        std::uint8_t settings;
        std::size_t cut;
        // An empty refusal means that the block is accepted, as in the first case, which is
        // unchanged.
        SLoadRefusal refusal;
    } cases[] = {
        {1, 0, {}},
        {2, 0, {CKontor::MODULE, 390}},
        {255, 0, {CKontor::MODULE, 390}},
        {1, 3, ShortStreamRefusal()},
    };
    for (const auto& c : cases) {
        std::vector<std::uint8_t> bad = bytes;
        bad[settingsAt] = c.settings;
        bad.resize(bad.size() - c.cut);
        CKontor victim(office.GetHandle());
        CMemStream in(bad.data(), std::uint32_t(bad.size()));
        EXPECT_EQ(LoadRefusal([&] { victim.MemoryRead(in, 1089); }), c.refusal) << int(c.settings) << " " << c.cut;
    }
    // Settings whose memory cannot be had are refused, and the office keeps none.
    CKontor victim(office.GetHandle());
    CMemStream again(bytes.data(), std::uint32_t(bytes.size()));
    {
        // Allocations are picked out by their size in bytes, the 160 of the settings block. The
        // guard lives in its own scope, so that allocations succeed again before the checks after
        // it.
        const auto fail = CFailAllocations::OfSize(CKontor::SETTINGS * sizeof(std::uint16_t));
        EXPECT_EQ(LoadRefusal([&] { victim.MemoryRead(again, 1089); }), (SLoadRefusal{CKontor::MODULE, 398}));
        EXPECT_EQ(fail.Fired(), 1u);
    }
    EXPECT_FALSE(victim.IsTradeFlagSet(0, 7));
    EXPECT_EQ(again.GetPosition(), settingsAt + 1) << "nothing read past the settings byte";
}

TEST_F(OfficeTest, EnterpriseListPresenceIsZeroOrOne)
{
    CStadt& town = StockedTown();
    CHaendler& player = NewTrader(CHaendler::KIND_PLAYER, 1000, true);
    CKontor& office = NewOffice(player, town);
    std::uint8_t finished[16] = {};
    const std::uint8_t unfinished[16] = {};
    finished[1] = 1;
    office.RebuildEnterprises(finished, unfinished);
    const CKontorGewerbe& list = office.GetEnterprises();
    const std::vector<std::uint8_t> bytes = WriteTwoPass([&](CMemStream& s) { list.MemoryWrite(s); });
    // The town's handle, then whether nodes follow.
    ASSERT_EQ(bytes[4], 1);
    for (const std::uint8_t present : {1, 2, 255}) {
        std::vector<std::uint8_t> b = bytes;
        b[4] = present;
        CKontorGewerbe copy;
        CMemStream in(b.data(), std::uint32_t(b.size()));
        const SLoadRefusal refusal = present == 1 ? SLoadRefusal() : SLoadRefusal{CKontorGewerbe::MODULE, 61};
        EXPECT_EQ(LoadRefusal([&] { copy.MemoryRead(in, 1089); }), refusal) << int(present);
        // After a refusal the list must stay empty, so that no half-read entries are left in it.
        EXPECT_EQ(copy.GetFirst() != nullptr, present == 1) << int(present);
    }
}

TEST_F(OfficeTest, TraderSumsAndLargestOffice)
{
    CStadt& a = StockedTown(0);
    CStadt& b = StockedTown(1);
    CHaendler& player = NewTrader(CHaendler::KIND_PLAYER, 1000, true);
    CKontor& first = NewOffice(player, a);
    CKontor& second = NewOffice(player, b);
    first.AddBarrelsWithValue(2, 10, 150);
    second.AddBarrelsWithValue(4, 3, 30);
    second.AddEquipment(5, 2, 1000);
    // Adds up the total values of both offices, goods and equipment together, and not the averages
    // per barrel, which are 15 and 10.
    EXPECT_EQ(player.GetKontorGoodsValue(), 150 + 30 + 1000);

    first.GetLink().houses = 2;
    second.GetLink().workshops = 1;
    // Size counts buildings: 2 houses in the first office against 1 workshop in the second. The
    // argument 1 looks only in the nation of town b, 2 finds no office, and with 9 both offices
    // are compared.
    EXPECT_EQ(player.FindLargestKontor(9), &first);
    EXPECT_EQ(player.FindLargestKontor(1), &second);
    EXPECT_EQ(player.FindLargestKontor(2), nullptr);
}

TEST_F(OfficeTest, PlayerOfficeTradesByItsRules)
{
    CStadt& town = StockedTown();
    CHaendler& player = NewTrader(CHaendler::KIND_PLAYER, 100000, true);
    CKontor& office = NewOffice(player, town);
    office.CreateTradeSettings();
    office.AddBarrels(4, 25);
    office.SetTradeFlag(CKontor::MODE_SELL, 4, true);
    office.SetTradeLimits(CKontor::MODE_SELL, 4, 1, 20);
    office.SetTradeFlag(CKontor::MODE_BUY, 6, true);
    office.SetTradeLimits(CKontor::MODE_BUY, 6, 1000, 15);
    office.UpdateDaily();
    // The office day keeps the 20 barrels even though SETTINGS_LEAVE_KEEP_AMOUNTS was not set,
    // unlike GetSellableBarrels, which heeds them only with that flag.
    EXPECT_EQ(office.GetGoods().GetBarrels(4), 20) << "only the barrels above the keep amount are sold";
    EXPECT_EQ(town.GetGoods().GetBarrels(4), 505);
    EXPECT_EQ(office.GetGoods().GetBarrels(6), 15) << "bought up to the largest stock";

    // A lowest price above the market sells nothing.
    office.AddBarrels(4, 10);
    office.SetTradeLimits(CKontor::MODE_SELL, 4, 30000, 20);
    office.UpdateDaily();
    // The 20 barrels kept and the 10 added are all still there, although 10 of them lie above the
    // keep amount: both the price and the amount must allow a sale.
    EXPECT_EQ(office.GetGoods().GetBarrels(4), 30);
}

TEST_F(OfficeTest, ProductionSummaryOfATown)
{
    CStadt& town = StockedTown();
    CKontorSummary summary;
    summary.Set(town.GetHandle());
    EXPECT_EQ(summary.hasOffice, 0);
    CKontor& office = NewOffice(NewTrader(CHaendler::KIND_PLAYER, 100000, true), town);
    std::uint8_t finished[16] = {};
    std::uint8_t unfinished[16] = {};
    finished[9] = 1;
    unfinished[9] = 2;
    office.RebuildEnterprises(finished, unfinished);
    // No house was added to the town, so the count of one finished and two unfinished workshops is
    // written into the link by hand.
    office.GetLink().workshops = 3;
    std::int32_t people = 10;
    office.GetEnterprises().Hire(people, 1, 1);
    office.UpdateDaily();  // no cotton: short of raw material
    // The summary holds a copy of the state at the time of the call, so it is set again after the
    // office day that produced the shortage.
    summary.Set(town.GetHandle());
    EXPECT_EQ(summary.hasOffice, 1);
    EXPECT_EQ(summary.workshops, 3);
    EXPECT_EQ(summary.unfinishedWorkshops, 2);
    EXPECT_EQ(summary.rawMaterialShort, 1);
    EXPECT_EQ(summary.wealth, town.GetWealth());
}

}  // namespace
