// Ship repairs, the treasurer's loan offers and the settlement of loans.
#include "Simulation/Bookings.h"
#include "Simulation/Convoys/CHarbourPicture.h"
#include "Simulation/Convoys/CSchiff.h"
#include "Simulation/Events/CEventLoan.h"
#include "Simulation/Events/CEventShipRepair.h"
#include "Simulation/Events/Letters/CLetterAutoLoanPayoff.h"
#include "Simulation/Events/Letters/CLetterHandler.h"
#include "support/EventWorld.h"

#include <utility>

namespace {

using NEventWorld::EventWorld;

// A loan of the town with its principal and the amount due, of no term and no traders yet.
CEventLoan LoanOf(const CStadt& town, std::int32_t principal, std::int32_t amountDue)
{
    CEventLoan loan;
    loan.town = town.GetHandle();
    loan.principal = principal;
    loan.amountDue = amountDue;
    return loan;
}

TEST_F(EventWorld, RepairStepFollowsDurationAndMissingHull)
{
    struct {
        std::uint32_t duration;
        std::int64_t missing;
        std::uint16_t step;
    } const cases[] = {
        {80, 100000, 10000},  // ten runs of 10000
        {80, 100, 2048},  // at least 2048: done at once
        {80, 5, 5},  // less than one point per run
        {0, 100, 0xFFFF},  // no run at all
        {8, 2 * 65536, 0xFFFF},  // one run below missing / 65536
        {16, 2 * 65536, 65535},  // two runs of 65536 each: the 16 bits stay full, never 0
        {16, 2 * 65536 - 1, 65535},
        // The runs are the duration in eights rounded up: 64 ticks are 8 runs, 65 to 72 are 9.
        {64, 100000, 12500},
        {65, 100000, 11111},
        {72, 100000, 11111},
        {73, 100000, 10000},
        // A missing hull of at least one point per run is repaired by the least step.
        {80, 9, 9},
        {80, 10, 2048},
        {80, 11, 2048},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CEventShipRepair::StepFor(c.duration, c.missing), c.step) << c.duration << " " << c.missing;
}

// The ship lies in the town's harbour picture, which shows its hull as it grows.
TEST_F(EventWorld, RepairOfEightyTicksAddsTenThousandPerRunUntilTheHullIsWhole)
{
    CHaendler& player = AddPlayer(0);
    CStadt& town = AddTown(1);
    const CSchiffHandle handle = CreateSchiff(town.GetHandle(), player.GetHandle(), 2);
    CSchiff& ship = *handle.Resolve();
    const std::int32_t full = ship.GetMaxHull();
    ship.SetHull(full - 100000);
    ship.SetState(SHIPSTATE_TOWNREP);
    const std::uint8_t berth[2] = {3, 4};
    const auto shown = [&] {
        const SHarbourModel* m = town.CreateHarbourShips(berth, 1, 0, 1, 2).FindShip(handle.GetValue());
        return m != nullptr ? std::pair(m->condition, m->conditionMax) : std::pair(-1, -1);
    };
    ASSERT_EQ(shown(), std::pair(full - 100000, full));
    g_Welt.SetTime(1000);
    CEventShipRepair::CreateEvent(handle, 80);
    for (int run = 1; run <= 9; ++run) {
        RunTo(1000 + 8 * std::uint32_t(run));
        EXPECT_EQ(ship.GetHull(), full - 100000 + 10000 * run) << run;
        EXPECT_EQ(shown(), std::pair(ship.GetHull(), full)) << run;
    }
    RunTo(1080);
    EXPECT_EQ(ship.GetHull(), full);
    EXPECT_EQ(shown(), std::pair(full, full));
    EXPECT_EQ(ship.GetState(), SHIPSTATE_TOWN);
    EXPECT_TRUE(Queued(CEventShipRepair::CLASS_ID).empty());
    ASSERT_FALSE(GetMessageSystem().GetMessages().empty());
    EXPECT_EQ(GetMessageSystem().GetMessages().back().GetType(), 40);
}

// The first world time of a day whose offer generator draws a number with the low bits wanted.
std::uint32_t DayWithDraw(std::uint32_t low, std::uint32_t mask = 3)
{
    for (std::uint32_t t = 256;; t += 256)
        if ((CRandom(t & 0xFF00).Next() & mask) == low)
            return t;
}

TEST_F(EventWorld, OffersOfTheTreasurer)
{
    CStadt& town = AddTown(0);
    g_Welt.SetTime(DayWithDraw(1) + 17);
    CHaendler& player = AddPlayer(50000);
    CEventLoan borrow;
    CreateBorrowOffer(borrow, town.GetHandle(), 1, 0);
    EXPECT_EQ(borrow.principal, 12000);
    EXPECT_EQ(borrow.amountDue, 16800);
    EXPECT_EQ(borrow.termDays, 120);
    EXPECT_EQ(borrow.debtor, player.GetHandle());
    EXPECT_TRUE(borrow.lender.IsEmpty());
    CEventLoan again;
    CreateBorrowOffer(again, town.GetHandle(), 1, 12000);
    EXPECT_EQ(again.principal, 13000);

    SetPlayerHandle(CHaendlerHandle());
    g_Welt.SetTime(DayWithDraw(0));
    CEventLoan lend;
    ASSERT_TRUE(CreateLendOffer(lend, town.GetHandle(), false));
    EXPECT_EQ(lend.principal, 37500);
    EXPECT_EQ(lend.amountDue, 48750);
    EXPECT_EQ(lend.termDays, 180);
    EXPECT_TRUE(lend.debtor.IsEmpty());
    // A player without money gets no offer to lend.
    AddPlayer(0);
    EXPECT_FALSE(CreateLendOffer(lend, town.GetHandle(), false));
}

// The term factor D = floor(sqrt(principal) / 50 + 0.5) + 2 turns at 5625 (a root of 75), and the
// amount due is rounded to the nearest whole coin. An offer to lend takes three or four tenths of
// the player's balance, or for a rich town (rank + 5)^2 x 500 times three to six.
TEST_F(EventWorld, TheTermOfALoanTurnsAtItsHalfAndTheAmountDueIsRounded)
{
    CStadt& town = AddTown(0);
    struct {
        std::uint32_t draw;  // the low three bits of the day's draw
        bool rich;
        std::int32_t balance, rankPoints, principal, due;
        std::uint16_t term;
    } const cases[] = {
        {0, false, 18747, 0, 5624, 7030, 90},  // a root just below 75: D = 3, 1.25 x 5624
        {0, false, 18750, 0, 5625, 7125, 120},  // the root 75: D = 4, 19 / 15 x 5625
        {0, false, 18754, 0, 5626, 7126, 120},  // 7126.27 rounds down
        {0, false, 18757, 0, 5627, 7128, 120},  // 7127.53 rounds up
        {4, false, 14060, 0, 5624, 7030, 90},  // four tenths of the balance
        {4, false, 14063, 0, 5625, 7125, 120},    {0, true, 0, 0, 37500, 48750, 180},  // rank 0: 25 x 3 x 500
        {1, true, 0, 150000, 98000, 130667, 240},  // rank 2: 49 x 4 x 500; 130666.67 rounds up
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "balance " << c.balance << ", rank points " << c.rankPoints);
        g_Welt.SetTime(DayWithDraw(c.draw, 7));
        AddPlayer(c.balance).SetRankPoints(c.rankPoints);
        CEventLoan lend;
        ASSERT_TRUE(CreateLendOffer(lend, town.GetHandle(), c.rich));
        EXPECT_EQ(lend.principal, c.principal);
        EXPECT_EQ(lend.amountDue, c.due);
        EXPECT_EQ(lend.termDays, c.term);
    }
}

TEST_F(EventWorld, DueLoanIsPaidOnTheDayTheDebtorHasTheMoney)
{
    CStadt& town = AddTown(0);
    CHaendler& player = AddPlayer(16799);
    g_Welt.SetTime(100);
    CEventLoan offer = LoanOf(town, 12000, 16800);
    offer.debtor = player.GetHandle();
    CEventLoan::Accept(offer, 100);  // not after now: nothing
    EXPECT_TRUE(Queued(CEventLoan::CLASS_ID).empty());
    CEventLoan::Accept(offer, 500);
    ASSERT_EQ(Queued(CEventLoan::CLASS_ID).size(), 1u);
    auto* loan = static_cast<CEventLoan*>(Queued(CEventLoan::CLASS_ID)[0]);
    EXPECT_EQ(loan->dueTime, 500u);
    RunTo(500 + 256);
    EXPECT_EQ(loan->overdue, 1);
    EXPECT_EQ(loan->GetStartTime(), 500u + 512);
    EXPECT_EQ(player.GetAccount().GetBalance(), 16799);
    EXPECT_TRUE(GetMessageSystem().GetMessages().empty());
    player.GetAccount().AddMoney(1, NBooking::BuildingUpkeep);
    RunTo(500 + 512);
    EXPECT_TRUE(Queued(CEventLoan::CLASS_ID).empty());
    EXPECT_EQ(player.GetAccount().GetBalance(), 0);
    ASSERT_EQ(GetMessageSystem().GetMessages().size(), 1u);
    EXPECT_EQ(GetMessageSystem().GetMessages().front().GetType(), 9);
    EXPECT_EQ(GetMessageSystem().GetMessages().front().GetValue(), 16800);
    // The payoff letter carries a copy of the settled loan.
    ASSERT_EQ(player.GetLetters().GetCount(), 1);
    const auto* letter =
        dynamic_cast<const CLetterAutoLoanPayoff*>(GetLetterHandler().Get(*player.GetLetters().begin()));
    ASSERT_NE(letter, nullptr);
    EXPECT_EQ(letter->GetLoan().amountDue, 16800);
    EXPECT_EQ(letter->GetLoan().principal, 12000);
    EXPECT_EQ(letter->GetLoan().debtor, player.GetHandle());
}

TEST_F(EventWorld, LenderIsRepaidWhenTheTownOwes)
{
    CStadt& town = AddTown(0);
    CHaendler& player = AddPlayer(100);
    CEventLoan loan;
    loan.town = town.GetHandle();
    loan.lender = player.GetHandle();
    loan.amountDue = 48750;
    EXPECT_EQ(loan.Work(), 0u);
    EXPECT_EQ(player.GetAccount().GetBalance(), 48850);
    ASSERT_EQ(GetMessageSystem().GetMessages().size(), 1u);
    EXPECT_EQ(GetMessageSystem().GetMessages().front().GetType(), 10);
    ASSERT_EQ(player.GetLetters().GetCount(), 1);
    const CLetterBase* letter = GetLetterHandler().Get(*player.GetLetters().begin());
    ASSERT_NE(letter, nullptr);
    EXPECT_EQ(letter->GetTypeId(), std::uint32_t(LETTER_TOWN_LOAN_PAYOFF));
    // Without either trader the loan simply ends.
    CEventLoan orphan;
    EXPECT_EQ(orphan.Work(), 0u);
}

// The treasurer's answers: a loan taken pays its principal out and starts, a request granted
// takes the principal (the balance exactly is enough, one gold short is not), and a loan of no
// term books nothing at all.
TEST_F(EventWorld, ALoanTakenOrGrantedStartsAndBooksItsPrincipalOnlyWhenItCan)
{
    CStadt& town = AddTown(0);
    CHaendler& player = AddPlayer(11999);
    g_Welt.SetTime(100);
    CEventLoan offer = LoanOf(town, 12000, 16800);
    EXPECT_FALSE(CEventLoan::Take(offer, player.GetHandle())) << "no term";
    EXPECT_FALSE(CEventLoan::Take(offer, CHaendlerHandle())) << "nobody";
    EXPECT_EQ(player.GetAccount().GetBalance(), 11999);
    EXPECT_TRUE(Queued(CEventLoan::CLASS_ID).empty());

    offer.termDays = 30;
    for (const auto& [balance, granted] : {std::pair{11999, false}, std::pair{12000, true}, std::pair{12001, true}})
        EXPECT_EQ(CEventLoan::CanGrant(offer, AddPlayer(balance).GetHandle()), granted) << balance;
    SetPlayerHandle(player.GetHandle());
    EXPECT_FALSE(CEventLoan::Grant(offer, player.GetHandle())) << "one gold short";
    EXPECT_EQ(player.GetAccount().GetBalance(), 11999);
    EXPECT_TRUE(Queued(CEventLoan::CLASS_ID).empty());

    offer.debtor = player.GetHandle();
    ASSERT_TRUE(CEventLoan::Take(offer, player.GetHandle()));
    EXPECT_EQ(player.GetAccount().GetBalance(), 23999);
    ASSERT_EQ(Queued(CEventLoan::CLASS_ID).size(), 1u);
    EXPECT_EQ(static_cast<CEventLoan*>(Queued(CEventLoan::CLASS_ID)[0])->dueTime, 100u + 30 * 256);
    offer.debtor = CHaendlerHandle();
    offer.lender = player.GetHandle();
    ASSERT_TRUE(CEventLoan::Grant(offer, player.GetHandle()));
    EXPECT_EQ(player.GetAccount().GetBalance(), 11999);
    EXPECT_EQ(Queued(CEventLoan::CLASS_ID).size(), 2u);
}

}  // namespace
