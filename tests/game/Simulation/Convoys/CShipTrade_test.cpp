// A trader's orders at a town's shipyard: the purchase needs more money than the price (the
// price exactly is refused) and, outside the player's own town, a town that deals with the
// trader; a sale takes the trader's own ship lying in the harbour.
#include "Simulation/Convoys/CShipTrade.h"

#include "Simulation/Bookings.h"
#include "Simulation/CBattleConst.h"
#include "Simulation/Convoys/CPlaceLists.h"
#include "Simulation/Convoys/CSchiff.h"
#include "Simulation/Convoys/ConvoyRules.h"
#include "Simulation/Towns/CStadtLager.h"

#include "support/EconomyFixture.h"
#include "support/TraderFixture.h"

#include <gtest/gtest.h>

namespace {

using EAnswer = CShipTrade::EAnswer;

class ShipTradeTest : public NTestSupport::CEconomyTest {
protected:
    void SetUp() override
    {
        CEconomyTest::SetUp();
        CBattleConst::Load();
        town = &NewTown(0);
        player = &NTestSupport::NewTrader(CHaendler::KIND_PLAYER, 0, true);
        ship = CreateSchiff(CStadtHandle(), CHaendlerHandle(), 7);
        ship.Resolve()->SetTown(town->GetHandle());
        price = town->GetShipBuyPrice(ship, player->GetHandle());
        ASSERT_GT(price, 1);
    }
    void TearDown() override
    {
        SetPlayerHandle(CHaendlerHandle());
        CBattleConst::Reset();
        CEconomyTest::TearDown();
    }
    void Money(std::int32_t m) { player->GetAccount().Init(m, 1); }
    bool ForSale(CSchiffHandle s) const { return NConvoyRules::InList(town->GetPlaceLists().ShipsForSale, s); }
    // What the day's ledger holds for ships and buildings, once the day is over.
    std::int32_t BookedOnShips()
    {
        player->GetAccount().NextPeriod();
        return player->GetAccount().GetPastTotal(NBooking::ShipsAndBuildings);
    }

    CStadt* town = nullptr;
    CHaendler* player = nullptr;
    CSchiffHandle ship;
    std::int32_t price = 0;
};

}  // namespace

TEST_F(ShipTradeTest, APurchaseNeedsMoreThanThePriceAndChangesNothingWhenRefused)
{
    for (const auto& [balance, answer] : {std::pair{price - 1, EAnswer::Refused}, std::pair{price, EAnswer::Refused},
                                          std::pair{price + 1, EAnswer::Allowed}}) {
        Money(balance);
        std::int32_t asked = 0;
        EXPECT_EQ(CShipTrade::CanBuyShip(town->GetHandle(), ship, player->GetHandle(), asked), answer) << balance;
        EXPECT_EQ(asked, price) << "the price is told also when the money is short";
    }
    // The doing asks the check again: the price exactly buys nothing.
    Money(price);
    std::int32_t asked = 0;
    EXPECT_EQ(CShipTrade::BuyShip(town->GetHandle(), ship, player->GetHandle(), asked), EAnswer::Refused);
    EXPECT_TRUE(ship.Resolve()->GetOwner().IsEmpty());
    EXPECT_TRUE(ForSale(ship));
    EXPECT_EQ(player->GetAccount().GetBalance(), price);

    // One above: the ship is the trader's, in the harbour, paid to ships and buildings.
    Money(price + 1);
    ASSERT_EQ(CShipTrade::BuyShip(town->GetHandle(), ship, player->GetHandle(), asked), EAnswer::Allowed);
    const CSchiff& bought = *ship.Resolve();
    EXPECT_EQ(bought.GetOwner(), player->GetHandle());
    EXPECT_EQ(bought.GetState(), std::uint32_t(SHIPSTATE_TOWN));
    EXPECT_EQ(bought.GetTownOrConvoyPos(), town->GetHandle());
    EXPECT_FALSE(ForSale(ship));
    EXPECT_EQ(player->GetAccount().GetBalance(), 1);
    EXPECT_EQ(BookedOnShips(), -price);
    // Bought once: the yard no longer offers it.
    Money(price * 2);
    EXPECT_EQ(CShipTrade::BuyShip(town->GetHandle(), ship, player->GetHandle(), asked), EAnswer::Refused);
    EXPECT_EQ(player->GetAccount().GetBalance(), price * 2);
}

TEST_F(ShipTradeTest, OutsideThePlayersOwnTownTheYardAsksReputationAndTurnsTheBarredAway)
{
    Money(price * 3);
    std::int32_t asked = 0;
    // Reputation level 1 begins at 25 points: 24 is refused, 25 and 26 deal (at their own price).
    for (const auto& [points, answer] :
         {std::pair{24, EAnswer::Refused}, std::pair{25, EAnswer::Allowed}, std::pair{26, EAnswer::Allowed}}) {
        player->SetReputationRaw(0, points << 16);
        EXPECT_EQ(CShipTrade::CanBuyShip(town->GetHandle(), ship, player->GetHandle(), asked), answer) << points;
    }
    // A town attacked from land bars the trader; in the player's own town it does not, nor does
    // the reputation count there.
    town->SetFlags(TOWN_ATTACKED_FROM_LAND);
    EXPECT_EQ(CShipTrade::CanBuyShip(town->GetHandle(), ship, player->GetHandle(), asked), EAnswer::Refused);
    player->SetReputationRaw(0, 0);
    town->SetFlags(TOWN_ATTACKED_FROM_LAND | TOWN_PLAYER_TOWN);
    EXPECT_EQ(CShipTrade::CanBuyShip(town->GetHandle(), ship, player->GetHandle(), asked), EAnswer::Allowed);
    // There the yard takes an order the money does not cover, and the till refuses it.
    const std::int32_t ownPrice = town->GetShipBuyPrice(ship, player->GetHandle());
    Money(ownPrice);
    EXPECT_EQ(CShipTrade::CanBuyShip(town->GetHandle(), ship, player->GetHandle(), asked), EAnswer::ShortOfMoney);
    EXPECT_EQ(CShipTrade::BuyShip(town->GetHandle(), ship, player->GetHandle(), asked), EAnswer::ShortOfMoney);
    EXPECT_TRUE(ship.Resolve()->GetOwner().IsEmpty());
    EXPECT_EQ(player->GetAccount().GetBalance(), ownPrice);
    // Nobody's order, or a stale ship, is refused with no price.
    EXPECT_EQ(CShipTrade::CanBuyShip(town->GetHandle(), ship, CHaendlerHandle(), asked), EAnswer::Refused);
    EXPECT_EQ(asked, -1);
    EXPECT_EQ(CShipTrade::CanBuyShip(town->GetHandle(), CSchiffHandle(), player->GetHandle(), asked), EAnswer::Refused);
    EXPECT_EQ(asked, -1);
}

TEST_F(ShipTradeTest, ASaleTakesTheTradersOwnShipInTheHarbourAndPutsItUpForSale)
{
    const CSchiffHandle own = CreateSchiff(town->GetHandle(), player->GetHandle(), 3);
    CHaendler& other = NTestSupport::NewTrader(CHaendler::KIND_LOCAL_TRADER, 0, false);
    std::int32_t asked = 0;
    EXPECT_EQ(CShipTrade::CanSellShip(town->GetHandle(), own, other.GetHandle(), asked), EAnswer::Refused)
        << "not the seller's ship";
    EXPECT_EQ(CShipTrade::CanSellShip(town->GetHandle(), ship, player->GetHandle(), asked), EAnswer::Refused)
        << "the yard's own ship";
    CStadt& elsewhere = NewTown(0);
    EXPECT_EQ(CShipTrade::CanSellShip(elsewhere.GetHandle(), own, player->GetHandle(), asked), EAnswer::Refused)
        << "lying in another town";
    // Under repair it stays the trader's.
    CSchiff& s = *own.Resolve();
    s.SetLocationRaw(town->GetHandle().GetValue(), SHIPSTATE_TOWNREP);
    EXPECT_EQ(CShipTrade::SellShip(town->GetHandle(), own, player->GetHandle(), asked), EAnswer::Refused);
    EXPECT_EQ(s.GetOwner(), player->GetHandle());
    s.SetLocationRaw(town->GetHandle().GetValue(), SHIPSTATE_TOWN);
    // Below reputation level 1 the town does not deal, unless it is the player's own.
    player->SetReputationRaw(0, 24 << 16);
    EXPECT_EQ(CShipTrade::CanSellShip(town->GetHandle(), own, player->GetHandle(), asked), EAnswer::Refused);
    town->SetFlags(TOWN_PLAYER_TOWN);
    EXPECT_EQ(CShipTrade::CanSellShip(town->GetHandle(), own, player->GetHandle(), asked), EAnswer::Allowed);
    const std::int32_t sellPrice = town->GetShipSellPrice(own, player->GetHandle());
    EXPECT_EQ(asked, sellPrice);
    ASSERT_EQ(CShipTrade::SellShip(town->GetHandle(), own, player->GetHandle(), asked), EAnswer::Allowed);
    EXPECT_TRUE(s.GetOwner().IsEmpty());
    EXPECT_EQ(s.GetState(), std::uint32_t(SHIPSTATE_SALE));
    EXPECT_TRUE(ForSale(own));
    EXPECT_EQ(player->GetAccount().GetBalance(), sellPrice);
    EXPECT_EQ(BookedOnShips(), sellPrice);
    EXPECT_EQ(CShipTrade::SellShip(town->GetHandle(), own, player->GetHandle(), asked), EAnswer::Refused)
        << "sold once";
}
