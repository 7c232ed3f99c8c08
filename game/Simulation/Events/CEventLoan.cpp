#include "Simulation/Events/CEventLoan.h"

namespace {
const bool g_registered = (CEventBase::RegisterClassId(CEventLoan::CLASS_ID, []() -> CEventBase* { return new CEventLoan(); }), true);
}  // namespace

void CEventLoan::MemoryWrite(CMemStream& s) const
{
    s.WriteHandle(town);
    s.WriteHandle(debtor);
    s.WriteHandle(lender);
    s.WriteS32(principal);
    s.WriteS32(amountDue);
    s.WriteU16(termDays);
    s.WriteU8(overdue);
    s.WriteU32(dueTime);
}

void CEventLoan::MemoryRead(CMemStream& s, std::uint32_t)
{
    s.ReadHandle(town);
    s.ReadHandle(debtor);
    s.ReadHandle(lender);
    principal = s.ReadS32();
    amountDue = s.ReadS32();
    termDays = s.ReadU16();
    overdue = s.ReadU8();
    dueTime = s.ReadU32();
}
