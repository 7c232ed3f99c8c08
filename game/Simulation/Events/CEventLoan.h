// A loan between a trader and a town's treasurer (event class 2), settled on its due day. The
// loan object also serves as the treasurer's offers and as the copy inside the loan letters.
#pragma once

#include "Simulation/Events/CEventBase.h"

class CEventLoan : public TEvent<CEventLoan, EVENT_LOAN> {
public:
    static constexpr std::uint32_t RETRY = 256;
    static constexpr std::int32_t MESSAGE_DEBTOR_PAID = 9;
    static constexpr std::int32_t MESSAGE_LENDER_REPAID = 10;

    CEventLoan() = default;
    // Copies every field of the loan (not its place in the queue).
    CEventLoan(const CEventLoan& other) : TEvent() { CopyFrom(other); }
    void CopyFrom(const CEventLoan& other);

    // The 27-byte payload: town, debtor, lender, principal, amount due, term, overdue, due time.
    template <class V>
    void Fields(V& v)
    {
        v.Handle(town);
        v.Handle(debtor);
        v.Handle(lender);
        v.S32(principal);
        v.S32(amountDue);
        v.U16(termDays);
        v.U8(overdue);
        v.U32(dueTime);
    }
    // Pays the loan back; a debtor short of money is asked again every day.
    std::uint32_t Work() override;

    // Whether the trader lends or borrows in this loan.
    bool Involves(CHaendlerHandle trader) const { return lender == trader || debtor == trader; }

    // The treasurer's dialog: starts a copy of the loan at the due time when it lies after now.
    static void Accept(const CEventLoan& loan, std::uint32_t dueTime);
    // A trader's answer at the treasurer. Taking the town's offer pays its principal to the
    // trader; granting the citizens' request takes it from the trader, whose balance must cover
    // it (the whole balance may go). Either starts the loan, due when its term of days is over,
    // and needs a term of at least a day; the doings change nothing when their check refuses.
    static bool CanTake(const CEventLoan& offer, CHaendlerHandle trader);
    static bool CanGrant(const CEventLoan& request, CHaendlerHandle trader);
    static bool Take(const CEventLoan& offer, CHaendlerHandle trader);
    static bool Grant(const CEventLoan& request, CHaendlerHandle trader);

    CStadtHandle town;
    CHaendlerHandle debtor;
    CHaendlerHandle lender;
    std::int32_t principal = 0;
    std::int32_t amountDue = 0;
    std::uint16_t termDays = 0;
    std::uint8_t overdue = 0;
    std::uint32_t dueTime = 0;
};

// The create data of the two loan letters (types 4 and 3): the type id, then the loan, which the
// letter copies whole.
struct SLoanLetterCreateData {
    std::uint32_t type;
    const CEventLoan* loan;
};

// The offers of the day (the generator is seeded with the day's first tick): a loan in which the
// player borrows, of size 0-2, never of the previous offer's amount; and one in which the player
// lends (false: no offer).
void CreateBorrowOffer(CEventLoan& loan, CStadtHandle town, std::uint32_t size, std::int32_t previousAmount);
bool CreateLendOffer(CEventLoan& loan, CStadtHandle town, bool rich);
