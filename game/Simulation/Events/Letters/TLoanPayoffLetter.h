// The letters about a settled loan (types 4 and 3): each holds a whole copy of the loan event,
// saved through the loan's own fields. The class gives its recipient (the loan's debtor or its
// lender) through Recipient(). Create takes any create data.
#pragma once

#include "Simulation/Events/CEventLoan.h"
#include "Simulation/Events/Letters/TLetterClass.h"
#include "Simulation/Templates/SaveVersion.h"

#include <vector>

template <class T, std::uint32_t TYPE>
class TLoanPayoffLetter : public TLetter<T, TYPE, LETTER_CATEGORY_LETTER> {
public:
    static constexpr bool CHECKS_CREATE_TYPE = false;

    struct CreateData {
        std::uint32_t type = TYPE;
        const CEventLoan* loan = nullptr;
    };

    explicit TLoanPayoffLetter(CLetterHandle own) : TLetter<T, TYPE, LETTER_CATEGORY_LETTER>(own) {}

    // Stays unfiled when the recipient does not resolve.
    void Fill(const CreateData& d)
    {
        if (d.loan != nullptr)
            CopyLoan(*d.loan, m_loan);
        this->PostFromTown(m_loan.town, T::Recipient(m_loan));
    }

    template <class V>
    void Fields(V& v)
    {
        v.Object(m_loan);
    }

    const CEventLoan& GetLoan() const { return m_loan; }

protected:
    CEventLoan m_loan;

private:
    // The copy goes through the loan's own record, so it holds whatever the loan saves.
    static void CopyLoan(const CEventLoan& from, CEventLoan& to)
    {
        const std::vector<std::uint8_t> bytes = WriteTwoPass([&](CMemStream& out) { from.MemoryWrite(out); });
        CMemStream in(bytes.data(), std::uint32_t(bytes.size()));
        to.MemoryRead(in, SAVEGAME_VERSION);
    }
};
