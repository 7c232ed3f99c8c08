// Convoy cargo: the buy and sell road with a town's market, values, equipment, the office, and
// transfers between convoys.
#include "Simulation/Convoys/CConvoyGoods.h"

#include "Simulation/CAccountLedger.h"
#include "Simulation/CHaendler.h"
#include "Simulation/CTradePrice.h"
#include "Simulation/Convoys/CKonvoi.h"
#include "Simulation/Convoys/CSchiff.h"
#include "Simulation/Kontor/CKontor.h"

#include "OrvaneException.h"
#include "support/EconomyFixture.h"
#include "support/TraderFixture.h"

#include <gtest/gtest.h>

#include <utility>

namespace {

// Moves barrels and equipment between a convoy, a town's market, an office and other convoys, and
// checks both ends of each move along with money and bookings. SetUp gives the tests a market
// town, a player with an active account of 100000 and a docked convoy with room for 100 barrels.
// CConvoyGoods works on the convoy it is given, so results are read from the convoy's own fields.
// Tests that write Goods or Arms directly bypass the load count, and those that depend on it set
// Load themselves or call RecalcLoad. The account ledger is shared by the whole process and is
// therefore emptied around each test.
class CargoTest : public NTestSupport::CEconomyTest {
protected:
    void SetUp() override
    {
        CEconomyTest::SetUp();
        CAccountLedger::Get().Clear();
        town = &NewMarketTown(0);
        player = &NewTrader(CHaendler::KIND_PLAYER, 100000, true);
        convoy = &NewConvoy(*player, 100);
    }
    void TearDown() override
    {
        // The player handle is global and has to be reset before the base fixture takes the world
        // down, or it would go on naming this test's trader.
        SetPlayerHandle(CHaendlerHandle());
        CAccountLedger::Get().Clear();
        CEconomyTest::TearDown();
    }
    static CHaendler& NewTrader(std::uint16_t kind, std::int32_t balance, bool active)
    {
        return NTestSupport::NewTrader(kind, balance, active);
    }
    // A convoy of the trader docked in the town, with the given room and no ships.
    CKonvoi& NewConvoy(const CHaendler& owner, std::uint16_t capacity)
    {
        // The convoy has no ships to derive its room from, so capacity and gun places are written
        // by hand. Type follows the trader's kind, and Owner holds the raw handle value because it
        // can also name something other than a trader.
        CKonvoi& k = *g_Convoys.Get(g_Convoys.Alloc());
        k.Type = owner.IsPlayer() ? CONVOY_PLAYER : CONVOY_AI_TRADER;
        k.Owner = owner.GetHandle().GetValue();
        k.State = SHIPSTATE_TOWN;
        k.Town = town->GetHandle();
        k.Capacity = capacity;
        k.GunPlaces = 10;
        return k;
    }
    // Reads the current period's sum of one category. Purchases show up negative and sales
    // positive, so the sum can be compared with the change of the balance.
    std::int32_t Booked(unsigned category) const
    {
        return CAccountLedger::Get().bookings[category][CAccountLedger::Get().currentPeriod];
    }

    CStadt* town = nullptr;
    CHaendler* player = nullptr;
    CKonvoi* convoy = nullptr;
};

TEST_F(CargoTest, TheRoadOfOneRequest)
{
    CConvoyGoods cargo(*convoy);
    // This is the price of all ten barrels together. It has to be asked before the purchase,
    // because buying lowers the stock from 500 to 490.
    const std::int32_t price =
        CTradePrice::GetBuyPrice(2, town->GetHandle(), 10, player->GetHandle(), convoy->GetHandle());
    ASSERT_GT(price, 0);
    EXPECT_EQ(cargo.BuyFromTown(2, 10), 10);
    EXPECT_EQ(player->GetAccount().GetBalance(), 100000 - price);
    EXPECT_EQ(Booked(6), -price);
    EXPECT_EQ(town->GetGoods().GetBarrels(2), 490);
    EXPECT_EQ(convoy->Goods[2], 10);
    EXPECT_EQ(convoy->Load, 10);
    // The value is the average price per barrel in 16.16 fixed point. A total of 300 for 10
    // barrels would be stored as 30 * 65536. The shift is done in 64 bits because a price from
    // 32768 up would overflow 32 bits.
    EXPECT_EQ(convoy->GoodsValue[2], std::uint32_t((std::int64_t(price) << 16) / 10));

    // A computer trader's inactive account pays nothing and books nothing.
    CHaendler& computer = NewTrader(CHaendler::KIND_LOCAL_TRADER, 100000, false);
    EXPECT_EQ(CConvoyGoods(NewConvoy(computer, 50)).BuyFromTown(2, 5), 5);
    EXPECT_EQ(computer.GetAccount().GetBalance(), 100000);
    EXPECT_EQ(Booked(6), -price);
    // The computer trader took 5 barrels and left 485. Setting 490 again lets the sale of ten
    // below end at exactly 500.
    town->GetGoods().SetBarrels(2, 490);

    const std::int32_t sale =
        CTradePrice::GetSellPrice(2, town->GetHandle(), 10, player->GetHandle(), convoy->GetHandle());
    EXPECT_EQ(cargo.SellToTown(2, 10), 10);
    EXPECT_EQ(Booked(7), sale);
    EXPECT_EQ(player->GetAccount().GetBalance(), 100000 - price + sale);
    EXPECT_EQ(town->GetGoods().GetBarrels(2), 500);
    EXPECT_EQ(convoy->Goods[2], 0);
    // Selling the last barrel also clears the average, so a later purchase does not mix with an
    // old price.
    EXPECT_EQ(convoy->GoodsValue[2], 0u);
    EXPECT_EQ(convoy->Load, 0);
}

TEST_F(CargoTest, RefusedRequestsChangeNothing)
{
    CConvoyGoods cargo(*convoy);
    // Reputation is 16.16 fixed point as well. 24 is too low for this town to trade, while 50 is
    // enough; it is restored two lines on so that each following refusal has its own single cause.
    player->SetReputationRaw(0, 24 << 16);
    EXPECT_EQ(cargo.BuyFromTown(2, 10), 0);
    player->SetReputationRaw(0, 50 << 16);
    EXPECT_EQ(cargo.BuyFromTown(20, 10), 0);
    EXPECT_EQ(cargo.BuyFromTown(2, 0), 0);
    // Good, amount and reputation would pass now, so being at sea is the one reason left to
    // refuse.
    convoy->State = SHIPSTATE_ONSEA;
    EXPECT_EQ(cargo.BuyFromTown(2, 10), 0);
    EXPECT_EQ(town->GetGoods().GetBarrels(2), 500);
    EXPECT_EQ(player->GetAccount().GetBalance(), 100000);
    EXPECT_EQ(convoy->Load, 0);
    EXPECT_EQ(Booked(6), 0);

    // Selling is refused the same way.
    convoy->State = SHIPSTATE_TOWN;
    // AddGoods loads barrels without a town or a payment, which gives the convoy something to sell
    // while the player's reputation is still good.
    cargo.AddGoods(4, 5);
    player->SetReputationRaw(0, 24 << 16);
    EXPECT_EQ(cargo.SellToTown(4, 5), 0);
    EXPECT_EQ(convoy->Goods[4], 5);
}

TEST_F(CargoTest, BuyingIsCutByStockRoomAndMoney)
{
    CConvoyGoods cargo(*convoy);
    town->GetGoods().SetBarrels(5, 7);
    EXPECT_EQ(cargo.BuyFromTown(5, 10), 7) << "the town's stock";
    // The 7 barrels bought before leave 100 - 7 = 93 free, so the request for 200 is cut to 93 and
    // the hold is full for the next line.
    EXPECT_EQ(cargo.BuyFromTown(1, 200), 93) << "the free space";
    EXPECT_EQ(cargo.BuyFromTown(2, 10), 0) << "no room left";
    // Both purchases together must be booked at exactly what left the account, including the
    // amounts that were cut.
    EXPECT_EQ(Booked(6), -(100000 - player->GetAccount().GetBalance()));

    CKonvoi& poor = NewConvoy(NewTrader(CHaendler::KIND_LOCAL_TRADER, 0, false), 100);
    const std::int32_t one = CTradePrice::GetBuyPrice(3, town->GetHandle(), 1, poor.GetOwnerTrader(), poor.GetHandle());
    // The balance is three and a half times the price of a single barrel. The convoy must exist
    // first, since its handle goes into the price. The checks below accept one to three barrels
    // instead of a fixed count.
    poor.GetOwnerTrader().Resolve()->GetAccount().Init(one * 3 + one / 2, 0);
    const std::int16_t bought = CConvoyGoods(poor).BuyFromTown(3, 10);
    EXPECT_GE(bought, 1);
    EXPECT_LE(bought, 3);
    EXPECT_GE(poor.GetOwnerTrader().Resolve()->GetAccount().GetBalance(), 0) << "never overdrawn";
}

TEST_F(CargoTest, SettlersAreFreeAndCappedByTheTown)
{
    CConvoyGoods cargo(*convoy);
    town->GetGoods().SetBarrels(GOOD_SETTLERS, 30);
    // The surplus is read before the purchase takes settlers away. The hold has room for all 100
    // asked, so the smaller of surplus and the 30 in store decides.
    const std::int16_t surplus = std::int16_t(town->GetSettlerSurplus());
    EXPECT_EQ(cargo.BuyFromTown(GOOD_SETTLERS, 100), std::min<std::int16_t>(surplus, 30));
    EXPECT_EQ(player->GetAccount().GetBalance(), 100000);
    EXPECT_EQ(Booked(6), 0);
}

// A wealthy town pays the player 100 gold for each settler it needs workers for: wealth level 4
// and above, at most the workers needed, nothing for a computer trader.
TEST_F(CargoTest, SettlerBonusOfAWealthyTown)
{
    CHaendler& trader = NewTrader(CHaendler::KIND_LOCAL_TRADER, 0, false);
    struct Case {
        std::uint8_t wealth;
        std::int32_t settlers;
        const CHaendler* who;
        // With 4 workers needed, 10 settlers earn 4 * 100 = 400 and 3 settlers earn 300. A count
        // of zero or below earns nothing instead of turning into a charge.
        std::int32_t bonus;
    } const cases[] = {
        {3, 10, player, 0},  {4, 10, player, 400}, {5, 10, player, 400}, {4, 3, player, 300}, {4, 4, player, 400},
        {4, 5, player, 400}, {4, 0, player, 0},    {4, -2, player, 0},   {4, 10, &trader, 0},
    };
    town->ClearOpenJobs();
    town->AddOpenJobs(4);
    town->GetGoods().SetBarrels(GOOD_SETTLERS, 0);
    for (const Case& c : cases) {
        town->SetWealth(c.wealth);
        // The need itself drops to 0 at wealth 3 even though the 4 jobs stay open, so the rows for
        // a poorer town depend on this as well.
        ASSERT_EQ(town->GetWorkersNeeded(), c.wealth > 3 ? 4 : 0);
        EXPECT_EQ(c.who->GetSettlerBonus(town->GetHandle(), c.settlers), c.bonus) << int(c.wealth) << " " << c.settlers;
    }
    // An empty town handle has to give 0 and must not be resolved.
    EXPECT_EQ(player->GetSettlerBonus(CStadtHandle(), 10), 0);

    // Selling settlers books the bonus on category 12 before they reach the town's store.
    town->SetWealth(4);
    // Goods is written directly, so Load is set along with it to keep the two in step for the
    // sale.
    convoy->Goods[GOOD_SETTLERS] = 10;
    convoy->Load = 10;
    EXPECT_EQ(CConvoyGoods(*convoy).SellToTown(GOOD_SETTLERS, 10), 10);
    EXPECT_EQ(player->GetAccount().GetBalance(), 100000 + 400);
    EXPECT_EQ(Booked(12), 400);
    EXPECT_EQ(town->GetGoods().GetBarrels(GOOD_SETTLERS), 10);
    // A poorer town pays nothing for them.
    town->SetWealth(3);
    convoy->Goods[GOOD_SETTLERS] = 5;
    convoy->Load = 5;
    EXPECT_EQ(CConvoyGoods(*convoy).SellToTown(GOOD_SETTLERS, 5), 5);
    EXPECT_EQ(player->GetAccount().GetBalance(), 100000 + 400);
}

TEST_F(CargoTest, PirateConvoyTradesWithoutPriceOrBooking)
{
    CKonvoi& pirate = NewConvoy(*player, 50);
    // A pirate convoy's Owner holds an island handle, so there is no trader behind it whose
    // account could pay. The handle is built by hand and no island is created for it.
    pirate.Owner = CIslandHandle(CObjectHandle::Make(0, CIslandHandle::TYPE_ID, 1).GetValue()).GetValue();
    pirate.Type = CONVOY_PIRATE;
    // Zero reputation would stop the player's own convoy, so the trades below also show that a
    // pirate convoy is not held to it.
    player->SetReputationRaw(0, 0);
    EXPECT_EQ(CConvoyGoods(pirate).BuyFromTown(2, 10), 10);
    EXPECT_EQ(pirate.GoodsValue[2], 0u);
    EXPECT_EQ(CConvoyGoods(pirate).SellToTown(2, 4), 4);
    EXPECT_EQ(player->GetAccount().GetBalance(), 100000);
}

TEST_F(CargoTest, ValuesAreAveragesPerBarrel)
{
    CConvoyGoods cargo(*convoy);
    // The last argument is the total for the added barrels, not the price of one. The two loads
    // make (100 + 150) / 20 = 12.5 per barrel.
    cargo.AddGoodsPriced(6, 10, 100);
    cargo.AddGoodsPriced(6, 10, 150);
    EXPECT_EQ(convoy->GoodsValue[6], std::uint32_t(12.5 * 65536));
    // The stored 12.5 is kept exact and is rounded, here up to 13, when it is read as whole gold.
    EXPECT_EQ(cargo.GetGoodsValue(6), 13);
    // Asking for more than is aboard removes what there is and returns that number. With the good
    // gone its average goes too, so the next load counts 40 / 4 = 10.
    EXPECT_EQ(cargo.RemoveGoods(6, 25), 20);
    EXPECT_EQ(cargo.GetGoodsValue(6), 0);
    cargo.AddGoodsPriced(6, 4, 40);
    EXPECT_EQ(cargo.GetGoodsValue(6), 10) << "the new price alone";
    EXPECT_EQ(cargo.GetGoodsValue(20), 0);
}

TEST_F(CargoTest, CannonsNeedThreeBarrelsOfRoom)
{
    convoy->Capacity = 12;
    CConvoyGoods cargo(*convoy);
    cargo.AddGoods(0, 10);
    // Kind 5 is the cannon, which takes 3 barrels of room. With 10 of 12 used it is refused whole;
    // once one barrel is gone, 9 + 3 = 12 fits exactly.
    cargo.AddEquipment(5, 1);
    EXPECT_EQ(convoy->Arms[5], 0) << "2 barrels free";
    cargo.RemoveGoods(0, 1);
    cargo.AddEquipment(5, 1);
    EXPECT_EQ(convoy->Arms[5], 1);
    EXPECT_EQ(convoy->Load, 12);
    EXPECT_EQ(cargo.GetFreeSpace(), 0);
    // One cannon is aboard, so one of the four asked for is removed and the load falls by its 3
    // barrels.
    EXPECT_EQ(cargo.RemoveEquipment(5, 4), 1);
    EXPECT_EQ(convoy->Load, 9);
}

// A hold takes goods until it is exactly full, cannons their three barrels each while one gun
// place is left.
TEST_F(CargoTest, HoldAndGunPlacesFillExactly)
{
    // Each amount gets a fresh convoy, so that it meets an empty hold and the results do not add
    // up.
    for (const auto& [asked, bought] : {std::pair<std::int16_t, std::int16_t>{99, 99}, {100, 100}, {101, 100}}) {
        CKonvoi& k = NewConvoy(*player, 100);
        CConvoyGoods cargo(k);
        EXPECT_EQ(cargo.BuyFromTown(1, asked), bought) << asked;
        EXPECT_EQ(k.Load, bought) << asked;
        EXPECT_EQ(cargo.GetFreeSpace(), 100 - bought) << asked;
    }
    CKonvoi& full = NewConvoy(*player, 100);
    CConvoyGoods(full).AddGoods(0, 100);
    // The ratio is in 256ths of the capacity, so a hold with 100 of 100 gives 256.
    EXPECT_EQ(CConvoyGoods(full).GetLoadRatio(), 256);
    EXPECT_EQ(CConvoyGoods(full).BuyFromTown(1, 1), 0);

    town->GetGoods().SetWeapAmmo(5, 100);
    const struct {
        std::uint16_t capacity;
        // The smaller of two limits decides. With 8 cannons carried, 10 - 8 = 2 places are left
        // although the hold has plenty of room; with capacity 5 one cannon fits and the 2 barrels
        // left over are too few for another.
        std::int16_t carried, asked, bought;
    } cannons[] = {
        {100, 8, 5, 2}, {100, 9, 5, 1}, {100, 10, 5, 0},  // gun places: 10
        {5, 0, 2, 1},   {6, 0, 2, 2},   {7, 0, 2, 2},  // room for two: 6 barrels
    };
    for (const auto& c : cannons) {
        CKonvoi& k = NewConvoy(*player, c.capacity);
        k.Arms[5] = c.carried;
        // The cannons were written straight into Arms, so Load still has to be brought up to date
        // before the free room is right.
        CConvoyGoods(k).RecalcLoad();
        EXPECT_EQ(CConvoyGoods(k).BuyEquipmentFromTown(5, c.asked), c.bought) << c.capacity << " " << c.carried;
    }
}

// Money just enough buys all that was asked; a coin less buys less and never overdraws.
TEST_F(CargoTest, PurchasesAtTheBalanceThatPaysForThemExactly)
{
    town->GetGoods().SetWeapAmmo(1, 100);
    for (const std::int32_t extra : {-1, 0, 1}) {
        CKonvoi& k = NewConvoy(*player, 100);
        // The price is asked anew in each round, because the round before has changed the town's
        // stock.
        const std::int32_t goods =
            CTradePrice::GetBuyPrice(3, town->GetHandle(), 10, player->GetHandle(), k.GetHandle());
        player->GetAccount().Init(goods + extra, 1);
        const std::int16_t bought = CConvoyGoods(k).BuyFromTown(3, 10);
        // Both sides are conditions: fewer than ten must be bought exactly when the balance is one
        // short. Likewise, the balance ends at extra exactly when the full price was paid.
        EXPECT_EQ(bought < 10, extra < 0) << extra;
        EXPECT_GE(player->GetAccount().GetBalance(), 0) << extra;
        EXPECT_EQ(player->GetAccount().GetBalance() == extra, extra >= 0) << extra;

        const std::int32_t swords = CTradePrice::GetWeapAmmoBuyPrice(town->GetHandle(), 1, 10);
        // The account is filled again for the swords, so what the goods left over does not count
        // here.
        player->GetAccount().Init(swords + extra, 1);
        const std::int16_t armed = CConvoyGoods(k).BuyEquipmentFromTown(1, 10);
        EXPECT_EQ(armed < 10, extra < 0) << extra;
        EXPECT_GE(player->GetAccount().GetBalance(), 0) << extra;
        EXPECT_EQ(player->GetAccount().GetBalance() == extra, extra >= 0) << extra;
    }
}

TEST_F(CargoTest, EquipmentFromTheTownInTens)
{
    CConvoyGoods cargo(*convoy);
    town->GetGoods().SetWeapAmmo(3, 100);
    // Kind 3 is ammunition and is sold in whole tens, so 25 is cut to 20.
    EXPECT_EQ(cargo.BuyEquipmentFromTown(3, 25), 20);
    EXPECT_EQ(convoy->Arms[3], 20);
    EXPECT_EQ(town->GetGoods().GetWeapAmmo(3), 80);
    EXPECT_LT(player->GetAccount().GetBalance(), 100000);
    // Kind 6 is no valid equipment, and the answer is -1 because 0 would be a valid result.
    EXPECT_EQ(cargo.SellEquipmentToTown(6, 1), -1);
    // The return value is what stays aboard, 20 - 5 = 15, not the amount sold. The town goes from
    // 80 to 85, so selling is not cut to tens.
    EXPECT_EQ(cargo.SellEquipmentToTown(3, 5), 15);
    EXPECT_EQ(town->GetGoods().GetWeapAmmo(3), 85);
}

// The room for equipment is what is missing to 32767, for ammunition in whole tens.
TEST_F(CargoTest, TheRoomForEquipmentEndsAtItsLimitAndAmmunitionInTens)
{
    CConvoyGoods cargo(*convoy);
    const struct {
        std::uint8_t kind;
        std::int16_t carried, asked, room;
    } cases[] = {
        {3, CConvoyGoods::MAX_ARMS - 30, 100, 30},
        {3, CConvoyGoods::MAX_ARMS - 31, 100, 30},
        {3, CConvoyGoods::MAX_ARMS - 29, 100, 20},
        {1, CConvoyGoods::MAX_ARMS - 31, 100, 31},
        {3, 0, 25, 25},
        {6, 0, 10, 0},
    };
    for (const auto& c : cases) {
        // Kind 6 is not written to Arms; it is asked about only to see that its room is 0.
        if (c.kind < 6)
            convoy->Arms[c.kind] = c.carried;
        EXPECT_EQ(cargo.GetRoomEquipment(c.kind, c.asked), c.room) << int(c.kind) << " with " << c.carried;
    }
}

TEST_F(CargoTest, OfficeStoresAndGivesGoodsWithTheirValue)
{
    CConvoyGoods cargo(*convoy);
    cargo.AddGoodsPriced(8, 10, 250);
    // The refusal must leave the cargo alone: the 6 barrels checked after the next store of 4 come
    // out only if all 10 are still here.
    EXPECT_THROW(cargo.StoreGoods(8, 4), NOrvane::CException) << "no office";
    CKontor& office = *g_Kontors.Get(CreateKontor(player->GetHandle(), town->GetHandle()));
    EXPECT_EQ(cargo.StoreGoods(8, 4), 4);
    EXPECT_EQ(office.GetGoods().GetBarrels(8), 4);
    // The barrels bring their average of 250 / 10 = 25 along into the office.
    EXPECT_EQ(office.GetRoundedGoodsValue(8), 25);
    EXPECT_EQ(convoy->Goods[8], 6);

    // As with the convoy, 500 is the total of the 5 barrels, so each carries 100 when the convoy
    // takes them.
    office.AddBarrelsWithValue(9, 5, 500);
    EXPECT_EQ(cargo.TakeFromKontor(9, 50), 5);
    EXPECT_EQ(cargo.GetGoodsValue(9), 100);
    EXPECT_EQ(office.GetGoods().GetBarrels(9), 0);
    EXPECT_EQ(cargo.TakeFromKontor(GOOD_SETTLERS, 1), 0);
    EXPECT_EQ(player->GetAccount().GetBalance(), 100000) << "nothing is booked";

    office.AddEquipment(0, 10, 300);
    EXPECT_EQ(cargo.TakeEquipmentFromKontor(0, 4), 4);
    EXPECT_EQ(cargo.GetEquipmentValue(0), 30);
    // Like a sale, storing returns what remains in the convoy: 4 taken, 1 stored, 3 left.
    EXPECT_EQ(cargo.StoreEquipment(0, 1), 3);
}

TEST_F(CargoTest, TransfersNeedOneOwnerInOneTownOrOneBattle)
{
    CConvoyGoods cargo(*convoy);
    cargo.AddGoodsPriced(7, 10, 300);
    // Same owner and both docked in the same town, which is what a transfer outside a battle
    // needs.
    CKonvoi& mine = NewConvoy(*player, 50);
    EXPECT_EQ(cargo.TransferGoods(mine, 7, 4), 4);
    EXPECT_EQ(CConvoyGoods(mine).GetGoodsValue(7), 30) << "the value travels";

    CKonvoi& stranger = NewConvoy(NewTrader(CHaendler::KIND_LOCAL_TRADER, 0, false), 50);
    EXPECT_EQ(cargo.TransferGoods(stranger, 7, 2), 0) << "another owner outside a battle";
    EXPECT_EQ(cargo.TransferArms(stranger, 0, 1), 0);
    mine.State = SHIPSTATE_ONSEA;
    EXPECT_EQ(cargo.TransferGoods(mine, 7, 1), 0) << "the same owner, not docked";

    // No battle is created. The two convoys merely carry the same handle, and that is enough to
    // let cargo pass between different owners.
    const CBattleHandle battle(CObjectHandle::Make(0, CBattleHandle::TYPE_ID, 1).GetValue());
    convoy->Battle = battle;
    stranger.Battle = battle;
    EXPECT_EQ(cargo.TransferGoods(stranger, 7, 2), 2);
    EXPECT_EQ(stranger.GoodsValue[7], 0u) << "in battle the goods go at price 0";
    convoy->Arms[1] = 5;
    EXPECT_EQ(cargo.TransferArms(stranger, 1, 3), 3);
    EXPECT_EQ(stranger.Arms[1], 3);
}

TEST_F(CargoTest, ShedToCapacityEndsWhenOnlyCannonsOverflow)
{
    CConvoyGoods cargo(*convoy);
    cargo.AddGoods(0, 40);
    cargo.AddGoods(1, 40);
    // The capacity is lowered under a load of 80, so 40 barrels too many are aboard.
    convoy->Capacity = 40;
    cargo.ShedToCapacity();
    EXPECT_LE(convoy->Load, 40);
    // Shedding must also stop in time: more than 30 barrels have to be left, so throwing
    // everything over would fail.
    EXPECT_GT(convoy->Goods[0] + convoy->Goods[1], 30);

    convoy->Goods[0] = convoy->Goods[1] = 0;
    convoy->Arms[5] = 20;
    cargo.RecalcLoad();
    // 20 cannons at 3 barrels each make 60, still above the capacity of 40. There are no goods
    // left to shed, so the next call has to return instead of looping until the load fits.
    ASSERT_EQ(convoy->Load, 60);
    cargo.ShedToCapacity();
    EXPECT_EQ(convoy->Load, 60) << "cannons are never thrown over";
}

TEST_F(CargoTest, MergeFoldsTheOtherCargo)
{
    CConvoyGoods cargo(*convoy);
    cargo.AddGoodsPriced(3, 10, 100);
    CKonvoi& other = NewConvoy(*player, 50);
    CConvoyGoods(other).AddGoodsPriced(3, 10, 300);
    CConvoyGoods(other).AddGoodsPriced(4, 5, 50);
    other.Arms[0] = 6;
    cargo.MergeFrom(other);
    EXPECT_EQ(convoy->Goods[3], 20);
    // Both loads are averaged by amount: (100 + 300) / 20 = 20 per barrel.
    EXPECT_EQ(cargo.GetGoodsValue(3), 20);
    EXPECT_EQ(convoy->Goods[4], 5);
    EXPECT_EQ(convoy->Arms[0], 6);
    // 20 + 5 barrels make 25, so the 6 pieces of kind 0 take no room. The other convoy is left
    // empty, or the cargo would exist twice.
    EXPECT_EQ(convoy->Load, 25);
    EXPECT_EQ(other.Goods[3], 0);
    EXPECT_EQ(other.Load, 0);
}

}  // namespace
