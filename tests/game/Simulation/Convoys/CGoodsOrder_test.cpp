// A trader's goods order between the market, the trader's office and the trader's convoy of one
// town: which deal each pair makes of each item, the refusals, and the moves themselves.
#include "Simulation/Convoys/CGoodsOrder.h"

#include "Simulation/CAccountLedger.h"
#include "Simulation/CHaendler.h"
#include "Simulation/CTradePrice.h"
#include "Simulation/Convoys/CKonvoi.h"
#include "Simulation/Kontor/CKontor.h"

#include "support/EconomyFixture.h"
#include "support/TraderFixture.h"

#include <gtest/gtest.h>

namespace {

using EDeal = CGoodsOrder::EDeal;
using EItem = CGoodsOrder::EItem;
using SParty = CGoodsOrder::SParty;

// Each test starts from one market town, one trader with 100000 in the account, that trader's
// office in the town and that trader's convoy lying there. A test then only picks two parties, an
// item and, for a move, a count.
class GoodsOrderTest : public NTestSupport::CEconomyTest {
protected:
    void SetUp() override
    {
        CEconomyTest::SetUp();
        // The ledger is reached through a static Get() and outlives a single test, so it is
        // emptied here and again in TearDown; no test then starts with the bookings of another.
        CAccountLedger::Get().Clear();
        town = &NewMarketTown(0);
        player = &NTestSupport::NewTrader(CHaendler::KIND_PLAYER, 100000, true);
        // The office is made from the handles of the trader and the town, so both have to exist
        // before this step; the same holds for the convoy below.
        office = g_Kontors.Get(CreateKontor(player->GetHandle(), town->GetHandle()));
        convoy = NewConvoy(*player, town->GetHandle());
    }
    void TearDown() override
    {
        // The player handle is state outside the fixture. It is emptied before the base class
        // tears the world down, so it does not go on naming a trader of the finished test.
        SetPlayerHandle(CHaendlerHandle());
        CAccountLedger::Get().Clear();
        CEconomyTest::TearDown();
    }
    // Fills the convoy's fields directly and adds no ship. The capacity is therefore written by
    // hand; 400 leaves ample room for the ten barrels that the tests move.
    static CKonvoi* NewConvoy(CHaendler& owner, CStadtHandle in)
    {
        CKonvoi* k = g_Convoys.Get(g_Convoys.Alloc());
        k->Type = CONVOY_PLAYER;
        k->Owner = owner.GetHandle().GetValue();
        k->State = SHIPSTATE_TOWN;
        k->Town = in;
        k->Capacity = 400;
        return k;
    }
    SParty Town() const { return {CGoodsOrder::PARTY_TOWN, town->GetHandle().GetValue()}; }
    SParty Office() const { return {CGoodsOrder::PARTY_KONTOR, office->GetHandle().GetValue()}; }
    // Without an argument this is the fixture's own convoy; tests pass another one to name a
    // foreign or distant convoy.
    SParty Convoy(const CKonvoi* k = nullptr) const
    {
        return {CGoodsOrder::PARTY_CONVOY, (k != nullptr ? k : convoy)->GetHandle().GetValue()};
    }
    // The order is given in the name of the fixture's player. A test of an order by nobody has to
    // call CGoodsOrder::Check itself with an empty handle.
    EDeal Check(const SParty& from, const SParty& to, EItem item, std::uint8_t index) const
    {
        return CGoodsOrder::Check(from, to, item, index, player->GetHandle());
    }

    CStadt* town = nullptr;
    CHaendler* player = nullptr;
    CKontor* office = nullptr;
    CKonvoi* convoy = nullptr;
};

}  // namespace

TEST_F(GoodsOrderTest, EachPairOfPartiesMakesItsDealOfEachItem)
{
    struct Case {
        const char* label;
        SParty from, to;
        EItem item;
        std::uint8_t index;
        EDeal deal;
    };
    // The first rows keep to good 4 so that only the parties differ; the later ones vary the item
    // at its limits, such as equipment kinds 5 and 6. All rows only ask for the deal and move
    // nothing, so they need no order.
    const Case cases[] = {
        {"market to convoy", Town(), Convoy(), EItem::Good, 4, EDeal::Buy},
        {"convoy to market", Convoy(), Town(), EItem::Good, 4, EDeal::Sell},
        {"market to office", Town(), Office(), EItem::Good, 4, EDeal::Buy},
        {"office to market", Office(), Town(), EItem::Good, 4, EDeal::Sell},
        {"office to convoy", Office(), Convoy(), EItem::Good, 4, EDeal::Load},
        {"convoy to office", Convoy(), Office(), EItem::Good, 4, EDeal::Store},
        {"market to market", Town(), Town(), EItem::Good, 4, EDeal::None},
        {"convoy to itself", Convoy(), Convoy(), EItem::Good, 4, EDeal::None},
        {"no party", SParty{}, Convoy(), EItem::Good, 4, EDeal::None},
        // The office keeps goods up to 18 and equipment, neither settlers nor sailors.
        {"good 18 into the office", Convoy(), Office(), EItem::Good, 18, EDeal::Store},
        {"settlers into the office", Convoy(), Office(), EItem::Good, CGoodsOrder::SETTLERS, EDeal::None},
        {"settlers from the market", Town(), Convoy(), EItem::Good, CGoodsOrder::SETTLERS, EDeal::Buy},
        {"no good 20", Town(), Convoy(), EItem::Good, 20, EDeal::None},
        {"sailors hired", Town(), Convoy(), EItem::Sailors, 0, EDeal::Buy},
        {"sailors dismissed", Convoy(), Town(), EItem::Sailors, 0, EDeal::Sell},
        {"sailors into the office", Convoy(), Office(), EItem::Sailors, 0, EDeal::None},
        {"the last equipment kind", Office(), Convoy(), EItem::Equipment, 5, EDeal::Load},
        {"no equipment kind 6", Office(), Convoy(), EItem::Equipment, 6, EDeal::None},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Check(c.from, c.to, c.item, c.index), c.deal) << c.label;
}

TEST_F(GoodsOrderTest, OnlyTheTradersOwnPartiesOfOneTownTradeAndARefusalMovesNothing)
{
    CHaendler& other = NTestSupport::NewTrader(CHaendler::KIND_LOCAL_TRADER, 100000, true);
    SetPlayerHandle(player->GetHandle());
    CKonvoi* theirs = NewConvoy(other, town->GetHandle());
    EXPECT_EQ(Check(Town(), Convoy(theirs), EItem::Good, 4), EDeal::None) << "another trader's convoy";
    EXPECT_EQ(CGoodsOrder::Check(Town(), Convoy(), EItem::Good, 4, CHaendlerHandle()), EDeal::None) << "nobody's order";
    // This convoy has the right owner and lies in the wrong town, so only the place can be the
    // reason for the refusal.
    CStadt& elsewhere = NewTown(0);
    CKonvoi* away = NewConvoy(*player, elsewhere.GetHandle());
    EXPECT_EQ(Check(Town(), Convoy(away), EItem::Good, 4), EDeal::None) << "a convoy in another town";
    EXPECT_EQ(Check(Office(), Convoy(away), EItem::Good, 4), EDeal::None) << "the office of another town";
    // The market of another town sells nothing to this convoy, and nothing is paid.
    const std::int32_t money = player->GetAccount().GetBalance();
    // After the refused order the convoy's hold, the market's stock and the account are all
    // compared, as a move broken off halfway would show in at least one of them.
    EXPECT_EQ(CGoodsOrder::Move(Town(), Convoy(away), EItem::Good, 4, 10, player->GetHandle()), EDeal::None);
    EXPECT_EQ(away->Goods[4], 0);
    EXPECT_EQ(town->GetGoods().GetBarrels(4), 500);
    EXPECT_EQ(player->GetAccount().GetBalance(), money);
    // The same parties and good make a Buy when units are asked for, so the zero alone causes this
    // refusal.
    EXPECT_EQ(CGoodsOrder::Move(Town(), Convoy(), EItem::Good, 4, 0, player->GetHandle()), EDeal::None) << "no units";
}

TEST_F(GoodsOrderTest, AMoveBuysStoresLoadsAndSells)
{
    // The steps build on each other: 10 barrels are bought, all 10 stored, 4 loaded again and
    // those 4 sold, which leaves 6 in the office. ASSERT stops the test at the first wrong deal,
    // since the later counts would mean nothing.
    const std::int32_t money = player->GetAccount().GetBalance();
    ASSERT_EQ(CGoodsOrder::Move(Town(), Convoy(), EItem::Good, 4, 10, player->GetHandle()), EDeal::Buy);
    EXPECT_EQ(convoy->Goods[4], 10);
    // Only the direction of the payment is checked, so the test does not depend on the price of
    // the good.
    EXPECT_LT(player->GetAccount().GetBalance(), money);
    ASSERT_EQ(CGoodsOrder::Move(Convoy(), Office(), EItem::Good, 4, 10, player->GetHandle()), EDeal::Store);
    EXPECT_EQ(convoy->Goods[4], 0);
    EXPECT_EQ(office->GetGoods().GetBarrels(4), 10);
    ASSERT_EQ(CGoodsOrder::Move(Office(), Convoy(), EItem::Good, 4, 4, player->GetHandle()), EDeal::Load);
    EXPECT_EQ(convoy->Goods[4], 4);
    // The balance is read anew because the purchase has already lowered it; against the first
    // reading, the sale's gain would be mixed with the purchase's cost.
    const std::int32_t before = player->GetAccount().GetBalance();
    ASSERT_EQ(CGoodsOrder::Move(Convoy(), Town(), EItem::Good, 4, 4, player->GetHandle()), EDeal::Sell);
    EXPECT_EQ(convoy->Goods[4], 0);
    EXPECT_GT(player->GetAccount().GetBalance(), before);
}
