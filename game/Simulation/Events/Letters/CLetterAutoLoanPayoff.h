// The letter to a loan's debtor that the loan was paid off when it fell due (type 4).
#pragma once

#include "Simulation/Events/Letters/TLoanPayoffLetter.h"

class CLetterAutoLoanPayoff : public TLoanPayoffLetter<CLetterAutoLoanPayoff, LETTER_AUTO_LOAN_PAYOFF> {
public:
    explicit CLetterAutoLoanPayoff(CLetterHandle own) : TLoanPayoffLetter(own) {}

    static CHaendlerHandle Recipient(const CEventLoan& loan) { return loan.debtor; }

    void GetText(std::u16string& text) const override;
    void GetSubject(std::u16string& subject) const override;
};
