/*
 * Fills in the day's loan offers, starts an accepted one as a queued event and settles it when it
 * comes due. An offer from one of the create functions is checked and booked by Take or Grant,
 * which hand it to Accept to queue a copy; Work later moves the money back. In a generated offer
 * one side is the player's handle and the other the empty handle, and that decides which way Work
 * pays. Rates are 32.32 fixed point.
 */
#include "Simulation/Events/CEventLoan.h"

#include "Simulation/Bookings.h"
#include "Simulation/CHaendler.h"
#include "Simulation/CNation.h"
#include "Simulation/CRandom.h"
#include "Simulation/CWelt.h"
#include "Simulation/Events/Letters/CLetterHandler.h"
#include "Simulation/Events/Messages/CMessageSystem.h"

namespace {

constexpr std::int64_t ONE = std::int64_t(1) << 32;

// Keeps bits 8 to 15 of the time, so each call within the same 256 ticks gives the same number and
// reopening the dialog cannot reroll an offer.
std::uint32_t OfferDraw()
{
    CRandom offers(g_Welt.GetTime() & 0xFF00);
    return offers.Next();
}

// floor(sqrt(principal) / 50 + 0.5) + 2, in 32.32.
std::int64_t TermFactor(std::int32_t principal)
{
    // The root is used as a 32.32 number, so adding 1 << 31 rounds to the nearest whole. A
    // principal of 10000 has the root 100, which gives 2 + 2 = 4.
    const std::uint64_t root = Sqrt64(std::uint64_t(std::uint32_t(principal)) << 32);
    return std::int64_t((root / 50 + (std::uint64_t(1) << 31)) >> 32) + 2;
}

// floor(principal x factor + 0.5) for a 32.32 factor.
std::int32_t Scale(std::int32_t principal, std::int64_t factor)
{
    return std::int32_t((std::int64_t(principal) * factor + (ONE >> 1)) >> 32);
}

void FileLoanLetter(std::uint32_t type, const CEventLoan& loan)
{
    SLoanLetterCreateData data{type, &loan};
    FileLetter(&data);
}
}  // namespace

void CEventLoan::CopyFrom(const CEventLoan& o)
{
    town = o.town;
    debtor = o.debtor;
    lender = o.lender;
    principal = o.principal;
    amountDue = o.amountDue;
    termDays = o.termDays;
    overdue = o.overdue;
    dueTime = o.dueTime;
}

std::uint32_t CEventLoan::Work()
{
    // The debtor is looked at first; the lender is paid only when no debtor in use is found. A
    // balance equal to the amount due is enough.
    if (CHaendler* d = debtor.Resolve(); d != nullptr && d->IsInUse()) {
        if (d->GetAccount().GetBalance() < amountDue) {
            overdue = 1;
            return RETRY;
        }
        // The overdue mark is not cleared on payment, so the letter's copy still shows that the
        // loan was late.
        FileLoanLetter(LETTER_AUTO_LOAN_PAYOFF, *this);
        d->GetAccount().AddMoney(-amountDue, NBooking::Other);
        GetMessageSystem().PostMessage(MESSAGE_DEBTOR_PAID, std::int32_t(town.GetValue()), amountDue, -1);
        return 0;
    }
    if (CHaendler* l = lender.Resolve(); l != nullptr && l->IsInUse()) {
        FileLoanLetter(LETTER_TOWN_LOAN_PAYOFF, *this);
        l->GetAccount().AddMoney(amountDue, NBooking::Other);
        GetMessageSystem().PostMessage(MESSAGE_LENDER_REPAID, std::int32_t(town.GetValue()), amountDue, -1);
    }
    return 0;
}

void CEventLoan::Accept(const CEventLoan& loan, std::uint32_t dueTime)
{
    if (dueTime <= g_Welt.GetTime())
        return;
    auto event = std::make_unique<CEventLoan>(loan);
    event->dueTime = dueTime;
    StartEvent(event, dueTime);
}

bool CEventLoan::CanTake(const CEventLoan& offer, CHaendlerHandle trader)
{
    return offer.termDays >= 1 && g_Traders.Get(trader) != nullptr;
}

bool CEventLoan::CanGrant(const CEventLoan& request, CHaendlerHandle trader)
{
    // The pointer is used only after CanTake has found the trader, so the order of the two checks
    // matters.
    const CHaendler* t = g_Traders.Get(trader);
    return CanTake(request, trader) && t->GetAccount().GetBalance() >= request.principal;
}

namespace {

bool StartAndBook(const CEventLoan& loan, CHaendlerHandle trader, std::int32_t booked)
{
    // A day is 256 ticks: a term of 120 days falls due 30720 ticks from now. Both callers have
    // checked the term and the trader, which is why the trader is used here without a test.
    CEventLoan::Accept(loan, g_Welt.GetTime() + std::uint32_t(loan.termDays) * 256);
    g_Traders.Get(trader)->GetAccount().AddMoney(booked, NBooking::Other);
    return true;
}

}  // namespace

bool CEventLoan::Take(const CEventLoan& offer, CHaendlerHandle trader)
{
    return CanTake(offer, trader) && StartAndBook(offer, trader, offer.principal);
}

bool CEventLoan::Grant(const CEventLoan& request, CHaendlerHandle trader)
{
    return CanGrant(request, trader) && StartAndBook(request, trader, -request.principal);
}

void CreateBorrowOffer(CEventLoan& loan, CStadtHandle town, std::uint32_t size, std::int32_t previousAmount)
{
    const std::uint32_t r = OfferDraw();
    std::int64_t principal = (std::int64_t(size) * 2000 + 1000) * ((r & 3) + 3);
    const CHaendler* player = GetPlayerHandle().Resolve();
    if (player != nullptr)
        principal *= player->GetRank() + 1;
    // The draw stays the same all day, so an equal amount would come back; 1000 more makes it
    // differ.
    if (principal == previousAmount)
        principal += 1000;
    // For size 1, a draw of 0 and rank 0 the principal is 3000 x 3 = 9000. The factor is then 4,
    // so 1.4 x 9000 = 12600 is due after 120 days.
    const std::int64_t d = TermFactor(std::int32_t(principal));
    loan.town = town;
    loan.debtor = GetPlayerHandle();
    loan.lender = CHaendlerHandle();
    loan.principal = std::int32_t(principal);
    loan.amountDue = Scale(loan.principal, ONE + (d << 32) / 10);
    loan.termDays = std::uint16_t(30 * d);
}

bool CreateLendOffer(CEventLoan& loan, CStadtHandle town, bool rich)
{
    const std::uint32_t r = OfferDraw();
    const CHaendler* player = GetPlayerHandle().Resolve();
    std::int64_t principal;
    if (player == nullptr) {
        principal = std::int64_t((r & 3) + 3) * 12500;
    } else if (rich) {
        // Rank 0 and a draw of 0 give 5 x 5 x 3 x 500 = 37500.
        const std::int64_t k = player->GetRank() + 5;
        principal = k * k * ((r & 3) + 3) * 500;
    } else {
        // Three or four tenths of the player's balance, chosen by bit 2 of the draw: 10000 gives
        // 3000 or 4000.
        principal = std::int64_t(player->GetAccount().GetBalance()) * (((r >> 2) & 1) + 3) * 100 / 1000;
    }
    // An empty or negative balance ends here, before any field of the loan is written.
    if (principal <= 0 || principal > INT32_MAX)
        return false;
    const std::int64_t d = TermFactor(std::int32_t(principal));
    loan.town = town;
    loan.lender = GetPlayerHandle();
    loan.debtor = CHaendlerHandle();
    loan.principal = std::int32_t(principal);
    // 1.2 + D / 60, in 32.32.
    loan.amountDue = Scale(loan.principal, ONE + ONE / 5 + (d << 32) / 60);
    loan.termDays = std::uint16_t(30 * d);
    return true;
}
