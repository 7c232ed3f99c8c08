/*
 * Builds the letter from the loan record held in m_loan, so debtor, amount, due date and town come
 * from one place and are formatted when shown.
 */
#include "Simulation/Events/Letters/CLetterAutoLoanPayoff.h"

using namespace NLetterText;

void CLetterAutoLoanPayoff::GetText(std::u16string& text) const
{
    std::u16string debtor;
    FormatTraderFullName(debtor, m_loan.debtor);
    text = FillText("ID_LETTER_AUTO_LOAN_PAYOFF_TEXT", {debtor, GoldInline(m_loan.amountDue),
                                                        DateText(PackedDate(m_loan.dueTime)), TownName(m_loan.town)});
}

void CLetterAutoLoanPayoff::GetSubject(std::u16string& subject) const
{
    subject = LoadText("ID_LETTER_AUTO_LOAN_PAYOFF_SUBJECT");
}
