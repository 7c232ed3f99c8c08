// A trader's money account: the gold balance, kept within -2000000000 and 2000000000, and the
// active flag. A booking on an inactive account changes nothing at all; an active account also
// records every booking in the process-wide ledger (CAccountLedger).
#pragma once

#include "Simulation/Bookings.h"

#include <cstdint>

class CMemStream;

class CTraderAccount {
public:
    static constexpr int32_t kLimit = 2000000000;

    // Sets both fields; making an account active clears the whole ledger.
    void Init(int32_t balance, uint8_t active);
    // Balance 0, inactive.
    void Clear();
    // Copies balance and active flag and deactivates the source.
    void TakeFrom(CTraderAccount& source);

    // Books an amount on a category, one of the booking kinds (NBooking): the ledger cell of the
    // current period receives the amount, the balance changes by it with saturation at
    // +-2000000000. A value beyond the kinds is refused.
    void AddMoney(int32_t amount, NBooking::EBooking category);
    // Books into the ledger and the pending sum; the balance follows at the next period change.
    void AddPending(int32_t amount, NBooking::EBooking category);
    // The day's change: the ring moves on, the new column is zeroed, the pending sum is added to
    // the balance (saturating) and cleared.
    void NextPeriod();

    // The balance page's figures; both read the ledger whether or not an account is active.
    int32_t GetPastTotal(unsigned category) const;
    int32_t GetForecast(unsigned category) const;

    // Statistic counters (active only; u16 counters wrap).
    void AddShipsPlundered(uint8_t n);
    void AddShipsCaptured(uint8_t n);
    void AddToGlobalCounter(uint8_t n);
    void CountPirateConvoyDefeat();
    void CountIslandDestroyed();
    void CountMilitaryConvoyDefeat();
    void CountDuel(uint8_t won);
    int32_t GetDuelsWon() const;

    // Bounties by pirate island number (0-29); the caller resolves the island's handle.
    void AddBounty(unsigned islandNumber, int32_t amount);
    void PayBounty(uint8_t number);
    // The bounty still to be paid for a pirate (0-29); 0 on an inactive account.
    int32_t GetBounty(uint8_t number) const;

    void MemoryWrite(CMemStream& stream) const;
    void MemoryRead(CMemStream& stream, uint32_t version);
    // The record's one field list, walked by the writer and the reader.
    template <class V>
    void Fields(V& v);

    int32_t GetBalance() const { return m_balance; }
    bool IsActive() const { return m_active != 0; }

    // balance + amount, kept within the limits, computed without overflow.
    static int32_t SaturatedAdd(int32_t balance, int32_t amount);

private:
    int32_t m_balance = 0;
    uint8_t m_active = 0;
};
