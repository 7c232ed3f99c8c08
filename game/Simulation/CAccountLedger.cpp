/*
 * Builds the one ledger on first use and resets it in place, so references from Get stay valid.
 */
#include "Simulation/CAccountLedger.h"

CAccountLedger& CAccountLedger::Get()
{
    static CAccountLedger ledger;
    return ledger;
}

void CAccountLedger::Clear()
{
    *this = CAccountLedger();
}
