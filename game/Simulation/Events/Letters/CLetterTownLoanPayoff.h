// The letter to a loan's lender that the loan was repaid by the town (type 3), sent when the
// loan had no debtor trader.
#pragma once

#include "Simulation/Events/Letters/TLoanPayoffLetter.h"

class CLetterTownLoanPayoff : public TLoanPayoffLetter<CLetterTownLoanPayoff, LETTER_TOWN_LOAN_PAYOFF> {
public:
    explicit CLetterTownLoanPayoff(CLetterHandle own) : TLoanPayoffLetter(own) {}

    static CHaendlerHandle Recipient(const CEventLoan& loan) { return loan.lender; }

    void GetText(std::u16string& text) const override;
    void GetSubject(std::u16string& subject) const override;
};
