// The letters about a settled loan (types 4 and 3): each holds a whole copy of the loan event,
// saved through the loan's own payload writer. The class gives its recipient (the loan's debtor
// or its lender) through Recipient().
#pragma once

#include "Simulation/Events/CEventLoan.h"
#include "Simulation/Events/Letters/TLetterClass.h"
#include "Synchronisation/CGameFlow.h"

#include <vector>

template <class T, std::uint32_t TYPE>
class TLoanPayoffLetter : public TLetterClass<TYPE, LETTER_CATEGORY_LETTER> {
public:
    struct CreateData {
        std::uint32_t type = TYPE;
        const CEventLoan* loan = nullptr;
    };

    explicit TLoanPayoffLetter(CLetterHandle own) : TLetterClass<TYPE, LETTER_CATEGORY_LETTER>(own) {}

    // Stays unfiled when the recipient does not resolve.
    static CLetterBase* Create(CLetterHandle handle, const void* data)
    {
        const CreateData& d = *static_cast<const CreateData*>(data);
        T* letter = new T(handle);
        if (d.loan != nullptr)
            CopyLoan(*d.loan, letter->m_loan);
        letter->PostFromTown(letter->m_loan.town, T::Recipient(letter->m_loan));
        return letter;
    }

    void MemoryWrite(CMemStream& stream) const override
    {
        CLetterBase::MemoryWrite(stream);
        m_loan.MemoryWrite(stream);
    }
    void MemoryRead(CMemStream& stream, std::uint32_t version) override
    {
        CLetterBase::MemoryRead(stream, version);
        m_loan.MemoryRead(stream, version);
    }

    const CEventLoan& GetLoan() const { return m_loan; }

protected:
    CEventLoan m_loan;

private:
    // The copy goes through the loan's own record, so it holds whatever the loan saves.
    static void CopyLoan(const CEventLoan& from, CEventLoan& to)
    {
        CMemStream measure;
        from.MemoryWrite(measure);
        std::vector<std::uint8_t> bytes(measure.GetPosition());
        CMemStream out(bytes.data(), std::uint32_t(bytes.size()));
        from.MemoryWrite(out);
        CMemStream in(static_cast<const std::uint8_t*>(bytes.data()), std::uint32_t(bytes.size()));
        to.MemoryRead(in, CGameFlow::SAVE_VERSION);
    }
};
