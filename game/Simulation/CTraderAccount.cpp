#include "Simulation/CTraderAccount.h"

#include "Simulation/CAccountLedger.h"
#include "Simulation/Templates/CMemStream.h"

namespace {
CAccountLedger& Ledger()
{
    return CAccountLedger::Get();
}
}  // namespace

int32_t CTraderAccount::SaturatedAdd(int32_t balance, int32_t amount)
{
    if (amount <= 0) {
        if (static_cast<int64_t>(amount) + kLimit < -static_cast<int64_t>(balance))
            return -kLimit;
    } else if (kLimit - static_cast<int64_t>(amount) < balance) {
        return kLimit;
    }
    const int64_t sum = static_cast<int64_t>(balance) + amount;
    // A balance read from a file may lie outside the limits; the booking still ends inside them.
    return static_cast<int32_t>(sum < -kLimit ? -kLimit : (sum > kLimit ? kLimit : sum));
}

void CTraderAccount::Init(int32_t balance, uint8_t active)
{
    m_balance = balance;
    m_active = active;
    if (active != 0)
        Ledger().Clear();
}

void CTraderAccount::Clear()
{
    m_balance = 0;
    m_active = 0;
}

void CTraderAccount::TakeFrom(CTraderAccount& source)
{
    m_balance = source.m_balance;
    m_active = source.m_active;
    source.m_active = 0;
}

void CTraderAccount::AddMoney(int32_t amount, unsigned category)
{
    if (!m_active || category >= CAccountLedger::kCategories)
        return;
    CAccountLedger& l = Ledger();
    int32_t& cell = l.bookings[category][l.currentPeriod % CAccountLedger::kPeriods];
    cell = static_cast<int32_t>(static_cast<uint32_t>(cell) + static_cast<uint32_t>(amount));
    m_balance = SaturatedAdd(m_balance, amount);
}

void CTraderAccount::AddPending(int32_t amount, unsigned category)
{
    if (!m_active || category >= CAccountLedger::kCategories)
        return;
    CAccountLedger& l = Ledger();
    int32_t& cell = l.bookings[category][l.currentPeriod % CAccountLedger::kPeriods];
    cell = static_cast<int32_t>(static_cast<uint32_t>(cell) + static_cast<uint32_t>(amount));
    l.pending = static_cast<int32_t>(static_cast<uint32_t>(l.pending) + static_cast<uint32_t>(amount));
}

void CTraderAccount::NextPeriod()
{
    if (!m_active)
        return;
    CAccountLedger& l = Ledger();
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
    case 0:
    case 1:
    case 5:
    case 8:
        sum -= l.bookings[category][current];
        break;
    case 2:
    case 3:
    case 4:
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
    case 0:
    case 1:
    case 2:
    case 3:
    case 4:
    case 8: {
        const unsigned previous = current == 0 ? CAccountLedger::kPeriods - 1 : current - 1;
        return static_cast<int32_t>(static_cast<int64_t>(l.bookings[category][previous]) * 10);
    }
    case 6:
    case 7:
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
    AddMoney(Ledger().bounties[number], 10);
    Ledger().bounties[number] = 0;
}

int32_t CTraderAccount::GetBounty(uint8_t number) const
{
    return m_active && number < CAccountLedger::kIslands ? Ledger().bounties[number] : 0;
}

void CTraderAccount::MemoryWrite(CMemStream& s) const
{
    s.WriteS32(m_balance);
    s.WriteU8(m_active);
    if (!m_active)
        return;
    const CAccountLedger& l = Ledger();
    for (const auto& row : l.bookings) {
        s.WriteArray<std::int32_t>(row);
    }
    s.WriteS32(l.pending);
    s.WriteU8(l.currentPeriod);
    s.WriteU16(l.pirateConvoysDefeated);
    s.WriteU16(l.pirateIslandsDestroyed);
    s.WriteU16(l.shipsCaptured);
    s.WriteU16(l.shipsPlundered);
    s.WriteU16(l.shipsSunk);
    s.WriteU16(l.militaryConvoysDefeated);
    s.WriteArray<std::int32_t>(l.bounties);
    s.WriteS32(l.duelsWon);
    s.WriteS32(l.duelsLost);
}

void CTraderAccount::MemoryRead(CMemStream& s, uint32_t version)
{
    m_balance = s.ReadS32();
    m_active = s.ReadU8();
    if (!m_active)
        return;
    // Read into a copy first: a short stream leaves the ledger as it was.
    CAccountLedger l;
    for (auto& row : l.bookings) {
        s.ReadArray<std::int32_t>(row);
    }
    l.pending = s.ReadS32();
    l.currentPeriod = s.ReadU8();
    l.pirateConvoysDefeated = s.ReadU16();
    l.pirateIslandsDestroyed = s.ReadU16();
    l.shipsCaptured = s.ReadU16();
    l.shipsPlundered = s.ReadU16();
    l.shipsSunk = s.ReadU16();
    l.militaryConvoysDefeated = s.ReadU16();
    if (version >= 1061) {
        s.ReadArray<std::int32_t>(l.bounties);
    }
    if (version >= 1081) {
        l.duelsWon = s.ReadS32();
        l.duelsLost = s.ReadS32();
    }
    Ledger() = l;
}
