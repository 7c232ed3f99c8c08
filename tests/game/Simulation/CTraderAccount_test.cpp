/*
 * Checks a trader's account together with the ledger behind it, which is one shared object reached
 * through CAccountLedger::Get(). Money booked on an active account changes the balance within
 * limits and also lands in a table of 13 categories by 11 periods, whose columns are used as a
 * ring. Init with the flag set empties that ledger, so the tests prepare ledger contents only
 * after it. The last tests pass account and ledger through a memory stream, in the current layout
 * and in an older, shorter one.
 */
#include "Simulation/Bookings.h"
#include "Simulation/CAccountLedger.h"
#include "Simulation/CTraderAccount.h"
#include "Simulation/Templates/CMemStream.h"
#include "support/LoadRefusal.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

class TraderAccountTest : public ::testing::Test {
protected:
    // The ledger outlives each test, so without this the bookings and counters of one test would
    // show up in the next.
    void SetUp() override { CAccountLedger::Get().Clear(); }
    CAccountLedger& ledger = CAccountLedger::Get();
};

TEST_F(TraderAccountTest, BalanceSaturatesWhileTheLedgerCellTakesTheFullAmount)
{
    // The large amounts leave the 32-bit range when added: 1999999000 + 2147483647 is 4147482647,
    // so a plain int32_t sum would wrap before it could be held at 2000000000.
    struct Case {
        const char* label;
        int32_t start, amount, balance;
    } cases[] = {
        {"+1 on the upper limit", 2000000000, 1, 2000000000},
        {"-1 on the lower limit", -2000000000, -1, -2000000000},
        {"large income", 1999999000, 2147483647, 2000000000},
        {"large cost", -1999999000, -2147483647 - 1, -2000000000},
        {"plain booking", 100, -250, -150},
    };
    for (const auto& c : cases) {
        ledger.Clear();
        CTraderAccount account;
        account.Init(c.start, 1);
        account.AddMoney(c.amount, NBooking::Other);
        EXPECT_EQ(account.GetBalance(), c.balance) << c.label;
        // Row 12 belongs to Other, and column 0 is the current period because NextPeriod has not
        // run. The cell keeps the whole amount even where the balance took only part of it.
        EXPECT_EQ(ledger.bookings[12][0], c.amount) << c.label;
    }
}

TEST_F(TraderAccountTest, InactiveAccountChangesNothing)
{
    CTraderAccount account;
    account.Init(500, 0);
    account.AddMoney(100, NBooking::GoodsSold);
    account.AddPending(100, NBooking::Rents);
    account.NextPeriod();
    account.AddShipsCaptured(3);
    account.CountDuel(1);
    account.AddBounty(2, 50);
    account.PayBounty(2);
    EXPECT_EQ(account.GetBalance(), 500);
    EXPECT_EQ(account.GetDuelsWon(), 0);
    const CAccountLedger empty;
    // Comparing the whole table with that of a fresh ledger catches a booking in any cell, not
    // just in the categories used above.
    EXPECT_EQ(0, std::memcmp(&empty.bookings, &ledger.bookings, sizeof empty.bookings));
    EXPECT_EQ(ledger.currentPeriod, 0);
    EXPECT_EQ(ledger.shipsCaptured, 0);
    EXPECT_EQ(ledger.bounties[2], 0);
}

TEST_F(TraderAccountTest, PendingWaitsForTheNextPeriodAndSaturates)
{
    CTraderAccount account;
    account.Init(-1999999990, 1);
    account.AddPending(-100, NBooking::BuildingUpkeep);
    EXPECT_EQ(account.GetBalance(), -1999999990);
    EXPECT_EQ(ledger.pending, -100);
    account.NextPeriod();
    // -1999999990 - 100 would be -2000000090, so the pending sum is held at the lower limit just
    // like a direct booking.
    EXPECT_EQ(account.GetBalance(), -2000000000);
    EXPECT_EQ(ledger.pending, 0);
    EXPECT_EQ(ledger.currentPeriod, 1);
    EXPECT_EQ(ledger.bookings[0][0], -100);  // the old column is kept
}

TEST_F(TraderAccountTest, NextPeriodZeroesTheNewColumnAndWraps)
{
    CTraderAccount account;
    account.Init(0, 1);
    // Period p books p + 1, and eleven steps lead from period 0 through 10 back to 0. Column 10
    // therefore still holds 11, while column 0 has lost its 1.
    for (unsigned p = 0; p < 11; ++p) {
        account.AddMoney(static_cast<int32_t>(p + 1), NBooking::CaptainWages);
        account.NextPeriod();
    }
    EXPECT_EQ(ledger.currentPeriod, 0);
    EXPECT_EQ(ledger.bookings[3][0], 0);  // period 0 was zeroed when the ring came round
    EXPECT_EQ(ledger.bookings[3][10], 11);
}

TEST_F(TraderAccountTest, PastTotalsAndForecastFollowTheCategory)
{
    CTraderAccount account;
    account.Init(0, 1);
    // Filled after Init, which would clear it. Each column holds its period number plus one, so
    // the expected figures show which period was left out or used.
    for (unsigned c = 0; c < 13; ++c) {
        for (unsigned p = 0; p < 11; ++p)
            ledger.bookings[c][p] = static_cast<int32_t>(p + 1);  // sum 66
    }
    struct Case {
        uint8_t period;
        unsigned category;
        int32_t past, forecast;
    } cases[] = {
        {0, 0, 66 - 1, 10 * 11},  // forecast of period 0 uses period 10
        {10, 2, 66 - 1, 10 * 10},  // past total leaves out the next period, here period 0
        {4, 5, 66 - 5, 0},        {4, 3, 66 - 6, 10 * 4}, {4, 7, 66, 66 - 5}, {4, 9, 66, 0}, {4, 8, 66 - 5, 10 * 4},
    };
    // In period 4 the current column holds 5, the next 6 and the previous 4. Category 5 leaves out
    // the current one (66 - 5), category 3 the next (66 - 6), and category 3's forecast is ten
    // times the previous (10 * 4).
    for (const auto& c : cases) {
        ledger.currentPeriod = c.period;
        EXPECT_EQ(account.GetPastTotal(c.category), c.past) << "category " << c.category;
        EXPECT_EQ(account.GetForecast(c.category), c.forecast) << "category " << c.category;
    }
}

TEST_F(TraderAccountTest, BadCategoriesAndIslandNumbersAreRefused)
{
    CTraderAccount account;
    account.Init(100, 1);
    // Only a cast reaches a value beyond the kinds.
    account.AddMoney(50, NBooking::EBooking(13));
    account.AddPending(50, NBooking::EBooking(200));
    EXPECT_EQ(account.GetBalance(), 100);
    EXPECT_EQ(ledger.pending, 0);
    account.AddBounty(30, 500);
    account.AddBounty(29, 500);
    account.AddBounty(29, -5);
    account.PayBounty(30);
    EXPECT_EQ(account.GetBalance(), 100);
    // Only the 500 is paid, 100 + 500 = 600: the -5 added to the same island left the bounty
    // unchanged. Paying empties the entry and books the sum in row 10.
    account.PayBounty(29);
    EXPECT_EQ(account.GetBalance(), 600);
    EXPECT_EQ(ledger.bounties[29], 0);
    EXPECT_EQ(ledger.bookings[10][0], 500);
}

TEST_F(TraderAccountTest, ActivatingClearsTheLedgerAndTakeFromMovesTheFlag)
{
    ledger.bookings[4][4] = 9;
    ledger.duelsWon = 3;
    CTraderAccount a;
    a.Init(70, 1);
    EXPECT_EQ(ledger.bookings[4][4], 0);
    EXPECT_EQ(ledger.duelsWon, 0);
    CTraderAccount b;
    // The balance comes along with the flag, and the giver turns inactive, so two accounts do not
    // book into the one shared ledger.
    b.TakeFrom(a);
    EXPECT_TRUE(b.IsActive());
    EXPECT_FALSE(a.IsActive());
    EXPECT_EQ(b.GetBalance(), 70);
}

}  // namespace

namespace {

std::vector<uint8_t> WriteAccount(const CTraderAccount& account)
{
    return WriteTwoPass([&](CMemStream& s) { account.MemoryWrite(s); });
}

TEST_F(TraderAccountTest, ActiveAccountRoundTripsTheLedgerByteForByte)
{
    CTraderAccount account;
    account.Init(1234, 1);
    account.AddMoney(-50, NBooking::ShipCosts);
    account.AddPending(70, NBooking::Rents);
    account.AddToGlobalCounter(3);
    ledger.bounties[29] = 900;
    ledger.duelsLost = 2;
    const auto bytes = WriteAccount(account);
    // In stream order: balance, active flag, 13 x 11 cells of 4 bytes (572), pending, period, six
    // 2-byte counters, 30 bounties of 4 bytes and the duels.
    EXPECT_EQ(bytes.size(), 4u + 1 + 572 + 4 + 1 + 12 + 120 + 8);
    // Emptied so that the values checked below can come only from the stream, not from what the
    // first account left behind.
    ledger.Clear();
    CTraderAccount read;
    CMemStream in(bytes.data(), uint32_t(bytes.size()));
    read.MemoryRead(in, 1089);
    EXPECT_EQ(read.GetBalance(), 1234 - 50);
    EXPECT_EQ(ledger.pending, 70);
    EXPECT_EQ(WriteAccount(read), bytes);
}

TEST_F(TraderAccountTest, OlderLedgersLackBountiesAndDuels)
{
    // A 1060 block: balance, active, bookings, pending, period, six counters; nothing more.
    const auto block = WriteTwoPass([](CMemStream& s) {
        s.WriteS32(77);
        s.WriteU8(1);
        for (int i = 0; i < 13 * 11; ++i)
            s.WriteS32(i);
        s.WriteS32(5);
        s.WriteU8(3);
        for (int c = 0; c < 6; ++c)
            s.WriteU16(uint16_t(c + 1));
    });
    // Set to non-zero beforehand, because the older block has no bytes for these fields and
    // reading it must reset them rather than keep the old values.
    ledger.bounties[0] = 11;
    ledger.duelsWon = 4;
    CTraderAccount account;
    CMemStream in(block.data(), uint32_t(block.size()));
    account.MemoryRead(in, 1060);
    EXPECT_EQ(in.GetRemaining(), 0u);
    EXPECT_EQ(account.GetBalance(), 77);
    // The cells were written row by row with their running index, so the last one holds 12 * 11 +
    // 10 = 142.
    EXPECT_EQ(ledger.bookings[12][10], 142);
    EXPECT_EQ(ledger.currentPeriod, 3);
    EXPECT_EQ(ledger.militaryConvoysDefeated, 6);
    EXPECT_EQ(ledger.bounties[0], 0);
    EXPECT_EQ(ledger.duelsWon, 0);

    // An inactive account is five bytes and leaves the ledger alone; a short one throws and
    // leaves it alone too.
    const auto inactive = WriteTwoPass([](CMemStream& s) {
        s.WriteS32(-3);
        s.WriteU8(0);
    });
    CMemStream in2(inactive.data(), uint32_t(inactive.size()));
    account.MemoryRead(in2, 1089);
    EXPECT_EQ(ledger.currentPeriod, 3);
    // 40 bytes end inside the bookings: 5 go to balance and flag, and the remaining 35 cover only
    // eight whole cells.
    CMemStream shortStream(block.data(), 40);
    EXPECT_EQ(LoadRefusal([&] { account.MemoryRead(shortStream, 1089); }), ShortStreamRefusal());
    EXPECT_EQ(ledger.bookings[12][10], 142);
}

}  // namespace
