// A loan between a trader and a town's treasurer (event class 2), due at a world tick. The loan
// object also serves as the treasurer's offers and as the copy inside the loan letters. Its
// settlement when due comes with the treasurer's loan operations; until then a due loan ends.
#pragma once

#include "Simulation/Events/CEventBase.h"

class CEventLoan : public CEventBase {
public:
    static constexpr std::uint8_t CLASS_ID = 2;

    std::uint8_t GetClassId() const override { return CLASS_ID; }
    // The 27-byte payload: town, debtor, lender, principal, amount due, term, overdue, due time.
    void MemoryWrite(CMemStream& stream) const override;
    void MemoryRead(CMemStream& stream, std::uint32_t version) override;
    std::uint32_t Work() override { return 0; }

    // Whether the trader lends or borrows in this loan.
    bool Involves(CHaendlerHandle trader) const { return lender == trader || debtor == trader; }

    CStadtHandle town;
    CHaendlerHandle debtor;
    CHaendlerHandle lender;
    std::int32_t principal = 0;
    std::int32_t amountDue = 0;
    std::uint16_t termDays = 0;
    std::uint8_t overdue = 0;
    std::uint32_t dueTime = 0;
};
