// The player's soldier order at his palace: the soldiers a lot brings, the buttons it offers and
// the order's cost against the balance, which must stay strictly below it.
#include "Simulation/Towns/CSoldierOrder.h"

#include "Simulation/CAccountLedger.h"
#include "Simulation/CHaendler.h"
#include "Simulation/Towns/CStadt.h"

#include "support/EconomyFixture.h"
#include "support/TraderFixture.h"

#include <gtest/gtest.h>

namespace {

constexpr std::int32_t kPrice = CStadt::FUND_PLACE_GOLD;

class SoldierOrderTest : public NTestSupport::CEconomyTest {
protected:
    void SetUp() override
    {
        CEconomyTest::SetUp();
        CAccountLedger::Get().Clear();
        CStadt& t = NewTown(0);
        town = t.GetHandle();
        player = NTestSupport::NewTrader(CHaendler::KIND_PLAYER, 0, true).GetHandle();
        player.Resolve()->EnsureInfo();
        // 300 people and no soldiers: room for 100.
        t.SetPopulation(300);
        t.SetUnemployed(0);
        Room(100);
    }
    void TearDown() override
    {
        SetPlayerHandle(CHaendlerHandle());
        CAccountLedger::Get().Clear();
        CEconomyTest::TearDown();
    }
    // The room left, by the soldiers already on order.
    void Room(std::int32_t room)
    {
        town.Resolve()->GetFunds().fund = std::uint32_t((100 - room) * kPrice);
        ASSERT_EQ(town.Resolve()->GetFundShortfall(), room);
    }
    void Balance(std::int32_t balance)
    {
        CTraderAccount& account = player.Resolve()->GetAccount();
        account.AddMoney(balance - account.GetBalance(), NBooking::Other);
    }
    std::int32_t BalanceNow() const { return player.Resolve()->GetAccount().GetBalance(); }
    std::uint32_t Fund() const { return town.Resolve()->GetFunds().fund; }

    CStadtHandle town;
    CHaendlerHandle player;
};

}  // namespace

TEST_F(SoldierOrderTest, AnOrderCostsStrictlyLessThanTheBalance)
{
    using EAnswer = CSoldierOrder::EAnswer;
    struct SCase {
        std::int32_t room, lot, balance;
        EAnswer answer;
        std::int32_t soldiers;
    };
    const SCase cases[] = {
        // The cost one above, equal to and one below the balance.
        {100, 10, 10 * kPrice - 1, EAnswer::ShortOfMoney, 0},
        {100, 10, 10 * kPrice, EAnswer::ShortOfMoney, 0},
        {100, 10, 10 * kPrice + 1, EAnswer::Allowed, 10},
        {100, 100, 100 * kPrice, EAnswer::ShortOfMoney, 0},
        {100, 100, 100 * kPrice + 1, EAnswer::Allowed, 100},
        // Room for 7: the lot of 10 brings 7 at the price of 7.
        {7, 10, 7 * kPrice, EAnswer::ShortOfMoney, 0},
        {7, 10, 7 * kPrice + 1, EAnswer::Allowed, 7},
        {7, 100, 7 * kPrice + 1, EAnswer::Allowed, 7},
        // No room: nothing is ordered, whatever the money.
        {0, 10, 1000 * kPrice, EAnswer::NoRoom, 0},
    };
    for (const SCase& c : cases) {
        Room(c.room);
        Balance(c.balance);
        const std::uint32_t fund = Fund();
        EXPECT_EQ(CSoldierOrder::CountSoldiers(town, c.lot), std::min(c.lot, c.room));
        EXPECT_EQ(CSoldierOrder::CanOrder(town, player, c.lot), c.answer) << c.room << " " << c.lot << " " << c.balance;
        EXPECT_EQ(CSoldierOrder::Order(town, player, c.lot), c.answer) << c.room << " " << c.lot << " " << c.balance;
        EXPECT_EQ(Fund(), fund + std::uint32_t(c.soldiers * kPrice)) << c.room << " " << c.lot << " " << c.balance;
        EXPECT_EQ(BalanceNow(), c.balance - c.soldiers * kPrice) << c.room << " " << c.lot << " " << c.balance;
    }
    EXPECT_EQ(CSoldierOrder::CanOrder(CStadtHandle(), player, 10), EAnswer::NoRoom);
    EXPECT_EQ(CSoldierOrder::CanOrder(town, CHaendlerHandle(), 10), EAnswer::NoRoom);
    EXPECT_EQ(CSoldierOrder::CountSoldiers(CStadtHandle(), 10), 0);
    // A trader who gives no gifts orders nothing, and nothing is paid.
    CHaendler& other = NTestSupport::NewTrader(CHaendler::KIND_LOCAL_TRADER, 100 * kPrice, true);
    Room(100);
    EXPECT_EQ(CSoldierOrder::Order(town, other.GetHandle(), 10), EAnswer::Refused);
    EXPECT_EQ(Fund(), 0u);
    EXPECT_EQ(other.GetAccount().GetBalance(), 100 * kPrice);
}

TEST_F(SoldierOrderTest, TheButtonsOfferALotByItsWholePriceAndTheLargeOneOnlyWithRoomForIt)
{
    struct SCase {
        std::int32_t room, balance;
        bool small, large;
    };
    const SCase cases[] = {
        {100, 10 * kPrice, false, false},
        {100, 10 * kPrice + 1, true, false},
        {100, 100 * kPrice, true, false},
        {100, 100 * kPrice + 1, true, true},
        // The large lot at its room's boundary.
        {99, 1000 * kPrice, true, false},
        // The small lot is priced whole even when less room is left.
        {7, 7 * kPrice + 1, false, false},
        {7, 10 * kPrice + 1, true, false},
        {1, 10 * kPrice + 1, true, false},
        {0, 1000 * kPrice, false, false},
    };
    for (const SCase& c : cases) {
        Room(c.room);
        Balance(c.balance);
        EXPECT_EQ(CSoldierOrder::CanOffer(town, player, CSoldierOrder::SMALL_LOT), c.small)
            << c.room << " " << c.balance;
        EXPECT_EQ(CSoldierOrder::CanOffer(town, player, CSoldierOrder::LARGE_LOT), c.large)
            << c.room << " " << c.balance;
    }
    EXPECT_FALSE(CSoldierOrder::CanOffer(CStadtHandle(), player, CSoldierOrder::SMALL_LOT));
    EXPECT_FALSE(CSoldierOrder::CanOffer(town, CHaendlerHandle(), CSoldierOrder::SMALL_LOT));
}
