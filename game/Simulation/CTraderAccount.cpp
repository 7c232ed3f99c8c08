/*
 * Moves a trader's balance and routes its bookings, battle counters and bounties into one
 * process-wide ledger. A booking either changes the balance at once or waits in the pending sum
 * until NextPeriod turns the ring of periods and settles it. The past totals and forecasts are
 * computed from that ring, where currentPeriod picks the column in progress. Because the ledger
 * lies outside the account object, clearing an account or handing it over leaves the ledger's
 * contents alone. Saving and loading walk the same field list, which keeps both directions in
 * step.
 */
#include "Simulation/CTraderAccount.h"

#include "Simulation/Bookings.h"
#include "Simulation/CAccountLedger.h"
#include "Simulation/Templates/CMemStream.h"
#include "Simulation/Templates/SaveFields.h"

namespace {
CAccountLedger& Ledger()
{
    return CAccountLedger::Get();
}

// The ledger's part of an active account: the bookings, the pending sum, the period, the battle
// counters, the bounties (from version 1061 on) and the duels (from 1081 on).
template <class V>
void LedgerFields(V& v, CAccountLedger& l)
{
    // The order of these calls is the stored layout for writer and reader alike; moving one would
    // misread existing records.
    v.S32(l.bookings);
    v.S32(l.pending);
    v.U8(l.currentPeriod);
    v.U16(l.pirateConvoysDefeated);
    v.U16(l.pirateIslandsDestroyed);
    v.U16(l.shipsCaptured);
    v.U16(l.shipsPlundered);
    v.U16(l.shipsSunk);
    v.U16(l.militaryConvoysDefeated);
    if (v.GetVersion() >= 1061)
        v.S32(l.bounties);
    auto duels = v.Since(1081);
    duels.S32(l.duelsWon);
    duels.S32(l.duelsLost);
}
}  // namespace

// Both tests work in 64 bits, so neither the negation nor the subtraction can overflow. For
// 1900000000 plus 200000000, the room left is 2000000000 - 200000000 = 1800000000, which is below
// the balance, so the result is 2000000000.
int32_t CTraderAccount::SaturatedAdd(int32_t balance, int32_t amount)
{
    if (amount <= 0) {
        if (static_cast<int64_t>(amount) + kLimit < -static_cast<int64_t>(balance))
            return -kLimit;
    } else if (kLimit - static_cast<int64_t>(amount) < balance) {
        return kLimit;
    }
    // A balance of 2100000000 with amount 0 passes the test above and is brought down to
    // 2000000000 here.
    const int64_t sum = static_cast<int64_t>(balance) + amount;
    // A balance read from a file may lie outside the limits; the booking still ends inside them.
    return static_cast<int32_t>(sum < -kLimit ? -kLimit : (sum > kLimit ? kLimit : sum));
}

void CTraderAccount::Init(int32_t balance, uint8_t active)
{
    m_balance = balance;
    m_active = active;
    // The ledger is shared, so starting an active account wipes the bookings and counters of
    // whichever account used it before; an inactive one leaves them.
    if (active != 0)
        Ledger().Clear();
}

void CTraderAccount::Clear()
{
    m_balance = 0;
    m_active = 0;
}

// The ledger needs no copying, as the new holder reads the same one. The source must be a
// different account, since its flag is cleared last.
void CTraderAccount::TakeFrom(CTraderAccount& source)
{
    m_balance = source.m_balance;
    m_active = source.m_active;
    source.m_active = 0;
}

void CTraderAccount::AddMoney(int32_t amount, NBooking::EBooking category)
{
    if (!m_active || category >= CAccountLedger::kCategories)
        return;
    CAccountLedger& l = Ledger();
    // The modulo keeps the column inside the ring even if a loaded period number is too large.
    int32_t& cell = l.bookings[category][l.currentPeriod % CAccountLedger::kPeriods];
    // Adding as unsigned makes an overflowing cell wrap instead of being undefined; the balance
    // saturates, so the two can differ at the extremes.
    cell = static_cast<int32_t>(static_cast<uint32_t>(cell) + static_cast<uint32_t>(amount));
    m_balance = SaturatedAdd(m_balance, amount);
}

void CTraderAccount::AddPending(int32_t amount, NBooking::EBooking category)
{
    if (!m_active || category >= CAccountLedger::kCategories)
        return;
    CAccountLedger& l = Ledger();
    int32_t& cell = l.bookings[category][l.currentPeriod % CAccountLedger::kPeriods];
    // The cell is booked now and not again at the period change: -300 shows in this period's
    // column at once, while the balance drops by 300 in NextPeriod.
    cell = static_cast<int32_t>(static_cast<uint32_t>(cell) + static_cast<uint32_t>(amount));
    l.pending = static_cast<int32_t>(static_cast<uint32_t>(l.pending) + static_cast<uint32_t>(amount));
}

void CTraderAccount::NextPeriod()
{
    if (!m_active)
        return;
    CAccountLedger& l = Ledger();
    // The ring must advance before the zeroing, so that the oldest column is emptied and the one
    // just finished survives for the forecast.
    l.currentPeriod = static_cast<uint8_t>((l.currentPeriod + 1) % CAccountLedger::kPeriods);
    for (auto& row : l.bookings)
        row[l.currentPeriod] = 0;
    m_balance = SaturatedAdd(m_balance, l.pending);
    l.pending = 0;
}

int32_t CTraderAccount::GetPastTotal(unsigned category) const
{
    if (category >= CAccountLedger::kCategories)
        return 0;
    const CAccountLedger& l = Ledger();
    const unsigned current = l.currentPeriod % CAccountLedger::kPeriods;
    int64_t sum = 0;
    for (int32_t v : l.bookings[category])
        sum += v;
    switch (category) {
    case NBooking::BuildingUpkeep:
    case NBooking::WorkerWages:
    case NBooking::ShipsAndBuildings:
    case NBooking::Rents:
        // These categories leave out the period still in progress.
        sum -= l.bookings[category][current];
        break;
    case NBooking::CrewWages:
    case NBooking::CaptainWages:
    case NBooking::ShipCosts:
        // The column after the current one is the oldest in the ring; dropping it keeps the
        // running period in these totals.
        sum -= l.bookings[category][(current + 1) % CAccountLedger::kPeriods];
        break;
    default:
        break;
    }
    return static_cast<int32_t>(sum);
}

int32_t CTraderAccount::GetForecast(unsigned category) const
{
    const CAccountLedger& l = Ledger();
    const unsigned current = l.currentPeriod % CAccountLedger::kPeriods;
    switch (category) {
    case NBooking::BuildingUpkeep:
    case NBooking::WorkerWages:
    case NBooking::CrewWages:
    case NBooking::CaptainWages:
    case NBooking::ShipCosts:
    case NBooking::Rents: {
        // Column 0 is preceded by the last one; a plain unsigned subtraction would wrap far
        // outside the ring.
        const unsigned previous = current == 0 ? CAccountLedger::kPeriods - 1 : current - 1;
        // Ten times the last finished period: wages of -150 there forecast -1500.
        return static_cast<int32_t>(static_cast<int64_t>(l.bookings[category][previous]) * 10);
    }
    case NBooking::GoodsBought:
    case NBooking::GoodsSold:
        // GetPastTotal keeps the current column for goods, so it is taken off here just once.
        return static_cast<int32_t>(static_cast<int64_t>(GetPastTotal(category)) - l.bookings[category][current]);
    default:
        return 0;
    }
}

void CTraderAccount::AddShipsPlundered(uint8_t n)
{
    if (m_active)
        Ledger().shipsPlundered = static_cast<uint16_t>(Ledger().shipsPlundered + n);
}

void CTraderAccount::AddShipsCaptured(uint8_t n)
{
    if (m_active)
        Ledger().shipsCaptured = static_cast<uint16_t>(Ledger().shipsCaptured + n);
}

// The counter raised is shipsSunk, one of the inputs of CTraderStanding::SuccessLevel.
void CTraderAccount::AddToGlobalCounter(uint8_t n)
{
    if (m_active)
        Ledger().shipsSunk = static_cast<uint16_t>(Ledger().shipsSunk + n);
}

void CTraderAccount::CountPirateConvoyDefeat()
{
    if (m_active)
        ++Ledger().pirateConvoysDefeated;
}

void CTraderAccount::CountIslandDestroyed()
{
    if (m_active)
        ++Ledger().pirateIslandsDestroyed;
}

void CTraderAccount::CountMilitaryConvoyDefeat()
{
    if (m_active)
        ++Ledger().militaryConvoysDefeated;
}

void CTraderAccount::CountDuel(uint8_t won)
{
    if (!m_active)
        return;
    if (won != 0)
        ++Ledger().duelsWon;
    else
        ++Ledger().duelsLost;
}

int32_t CTraderAccount::GetDuelsWon() const
{
    return m_active ? Ledger().duelsWon : 0;
}

void CTraderAccount::AddBounty(unsigned islandNumber, int32_t amount)
{
    if (!m_active || amount <= 0 || islandNumber >= CAccountLedger::kIslands)
        return;
    int32_t& b = Ledger().bounties[islandNumber];
    b = static_cast<int32_t>(static_cast<uint32_t>(b) + static_cast<uint32_t>(amount));
}

void CTraderAccount::PayBounty(uint8_t number)
{
    if (!m_active || number >= CAccountLedger::kIslands)
        return;
    // The booking has to come before the reset, which would otherwise pay 0. A second call finds 0
    // and leaves the balance unchanged.
    AddMoney(Ledger().bounties[number], NBooking::PirateIslands);
    Ledger().bounties[number] = 0;
}

int32_t CTraderAccount::GetBounty(uint8_t number) const
{
    return m_active && number < CAccountLedger::kIslands ? Ledger().bounties[number] : 0;
}

// The record: the balance and whether the account is active; only an active account holds the
// ledger.
template <class V>
void CTraderAccount::Fields(V& v)
{
    v.S32(m_balance);
    v.U8(m_active);
    // When reading, the flag just loaded decides whether ledger fields follow, so it has to
    // precede them.
    if (!m_active)
        return;
    if constexpr (V::IS_READER) {
        // Read into a copy first: a short stream leaves the ledger as it was.
        CAccountLedger l;
        LedgerFields(v, l);
        Ledger() = l;
    } else {
        LedgerFields(v, Ledger());
    }
}

template void CTraderAccount::Fields(CFieldWriter&);
template void CTraderAccount::Fields(CFieldReader&);

void CTraderAccount::MemoryWrite(CMemStream& s) const
{
    WriteFields(s, *this);
}

void CTraderAccount::MemoryRead(CMemStream& s, uint32_t version)
{
    ReadFields(s, version, *this);
}
