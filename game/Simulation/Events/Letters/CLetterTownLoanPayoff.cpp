/*
 * Builds the text from the loan in m_loan: the lender's full name, the amount due and the town's
 * name, in that order.
 */
#include "Simulation/Events/Letters/CLetterTownLoanPayoff.h"

using namespace NLetterText;

void CLetterTownLoanPayoff::GetText(std::u16string& text) const
{
    std::u16string lender;
    FormatTraderFullName(lender, m_loan.lender);
    text = FillText("ID_LETTER_TOWN_LOAN_PAYOFF_TEXT", {lender, GoldInline(m_loan.amountDue), TownName(m_loan.town)});
}

void CLetterTownLoanPayoff::GetSubject(std::u16string& subject) const
{
    subject = LoadText("ID_LETTER_TOWN_LOAN_PAYOFF_SUBJECT");
}
