#include "Simulation/CNation.h"

#include <algorithm>
#include <vector>

#include "Simulation/Towns/CStadt.h"
#include "Simulation/CAccountLedger.h"
#include "Simulation/CConvoyCreate.h"
#include "Simulation/CHaendler.h"
#include "Simulation/CKonvoi.h"
#include "Simulation/FleetChoices.h"
#include "Simulation/CWelt.h"
#include "Simulation/Events/CEventBase.h"
#include "Simulation/Events/CEventNationTimers.h"
#include "Simulation/Events/CEventNationWar.h"
#include "Simulation/CSchatzPosTable.h"

namespace {
int32_t ClampToS32(int64_t v)
{
    return static_cast<int32_t>(v > INT32_MAX ? INT32_MAX : (v < INT32_MIN ? INT32_MIN : v));
}

uint16_t SaturatedAddU16(uint16_t counter, uint32_t amount)
{
    const uint64_t v = static_cast<uint64_t>(counter) + amount;
    return static_cast<uint16_t>(v > 0xffff ? 0xffff : v);
}
}  // namespace

CNation::CNation(uint8_t index) : m_index(index) {}

CNation::~CNation()
{
    m_traders.Destroy();
    m_militaryConvoys.Destroy();
    m_transports.Destroy();
    m_treasureFleets.Destroy();
    m_towns.Destroy();
}

uint8_t CNation::GetRelation(unsigned j) const
{
    return j < 4 ? static_cast<uint8_t>(m_relations[j] & 0x7f) : 255;
}

bool CNation::IsAtWar(unsigned j) const
{
    return j > 3 || (m_relations[j] & 0x7f) == 1;
}

int32_t CNation::CountGovernorSeats() const
{
    int32_t n = 0;
    for (CObjectHandle h : m_towns) {
        const CStadt* town = CStadtHandle(h).Resolve();
        if (town != nullptr && town->IsGovernorSeat())
            ++n;
    }
    return n;
}

int32_t CNation::MilitaryTarget() const
{
    bool war = false;
    for (unsigned j = 0; j < 4; ++j)
        war = war || (m_relations[j] & 0x7f) == 1;
    return CountTowns() + (war ? 3 : 0);
}

uint8_t CNation::RateStrength() const
{
    const int64_t i = static_cast<int64_t>(CountList1()) + m_pendingMilitary;
    const int64_t b = CountTowns();
    const int64_t d = (2304 * b - 4864) / 10;
    if (256 * i < d || i < b - 5 || i == 0)
        return 0;
    return i > b + 1 ? 2 : 1;
}

void CNation::AddExports(const uint32_t (&amounts)[kExportGoods])
{
    for (unsigned k = 0; k < kExportGoods; ++k) {
        m_exportsMonth[k] = SaturatedAddU16(m_exportsMonth[k], amounts[k]);
        m_exportsYear[k] = SaturatedAddU16(m_exportsYear[k], amounts[k]);
    }
}

void CNation::AddTown(CStadtHandle town)
{
    for (CObjectHandle h : m_towns) {
        if (h == town)
            return;
    }
    m_towns.Add(town);
}

void CNation::UpdateDaily()
{
    UpdateDaily(g_Towns, g_Welt.GetDay(), g_Welt.GetDayOfYear());
}

void CNation::UpdateDaily(const SimuArrayFixed<CStadt, CStadtHandle>& towns, uint32_t dayOfMonth, uint32_t dayOfYear)
{
    int64_t demand[kGoods] = {}, production[kGoods] = {}, stock[kGoods] = {};
    int64_t total = 0, seats = 0;
    for (const CStadt* town = towns.GetFirst(); town != nullptr; town = towns.GetNext(town->GetHandle())) {
        const CGoods& goods = town->GetGoods();
        if (town->GetNation() == m_index) {
            for (uint8_t g = 0; g < kGoods; ++g) {
                stock[g] += goods.GetUnits(g);
                production[g] += goods.GetDailyProduction(g);
                demand[g] += town->GetTenDayNeed(g) / 10;
            }
            total += town->GetPopulation();
            if (town->IsGovernorSeat())
                seats += town->GetPopulation();
        } else if (town->GetNation() == CStadtLager::kPlayerNation) {
            for (uint8_t g = 0; g < kGoods; ++g) {
                production[g] += goods.GetDailyProduction(g) / 4;
                demand[g] += (town->GetTenDayNeed(g) / 10) / 4;
            }
        }
    }
    for (unsigned g = 0; g < kGoods; ++g) {
        m_demand[g] = ClampToS32(demand[g]);
        m_production[g] = ClampToS32(production[g]);
        m_stock[g] = ClampToS32(stock[g]);
    }
    m_totalPopulation = ClampToS32(total);
    m_seatPopulation = ClampToS32(seats);
    if (dayOfMonth == 1) {
        for (unsigned k = 0; k < kExportGoods; ++k) {
            m_exportsLastMonth[k] = m_exportsMonth[k];
            m_exportsMonth[k] = 0;
        }
    }
    if (dayOfYear == 0) {
        for (unsigned k = 0; k < kExportGoods; ++k) {
            m_exportsLastYear[k] = m_exportsYear[k];
            m_exportsYear[k] = 0;
        }
    }
}

void CNation::UpdateMilitaryNeed(bool afterLoss)
{
    const int64_t n = CountList1();
    const int64_t t = MilitaryTarget();
    if (n + m_pendingMilitary >= t)
        return;
    int64_t pending = t - n;
    const CHaendler* player = GetPlayerHandle().Resolve();
    if (player != nullptr && player->IsInUse()) {
        const int64_t defeats = player->GetAccount().IsActive() ? CAccountLedger::Get().militaryConvoysDefeated : 0;
        int64_t e;
        if (afterLoss) {
            static constexpr int64_t kAllowance[5] = {0, 0, 1, 3, 6};
            pending = std::min(pending, kAllowance[std::min<uint16_t>(m_lostTowns, 4)]);
            e = defeats / 5;
        } else {
            e = defeats / 10;
        }
        if (e + 1 < pending)
            pending = e + 1;
    }
    m_pendingMilitary = static_cast<uint32_t>(pending);
    if (m_pendingMilitary != 0)
        CreateNationWarEvent(m_index);
}

void CNation::CreatePendingMilitaryConvoy()
{
    if (m_pendingMilitary == 0)
        return;
    const CStadtHandle town = PickMilitaryTown(m_index);
    MapPos edge(0, 0);
    if (const CStadt* t = town.Resolve())
        edge = PickMapEdgePos(t->GetPosition());
    else
        edge = PickMapEdgePos(MapPos(0, 0));
    CConvoyCreate::NewKonvoiMilitary(m_index, town.GetValue(), edge);
    --m_pendingMilitary;
}

void CNation::TakeNewTownSlot()
{
    CNation* const nations[4] = {g_Welt.GetNation(0), g_Welt.GetNation(1), g_Welt.GetNation(2), g_Welt.GetNation(3)};
    TakeNewTownSlot(nations);
}

CEventBase* CNation::GetAnnexationEvent() const
{
    return m_annexTimer.Resolve();
}

void CNation::TakeNewTownSlot(CNation* const (&nations)[4])
{
    int count[4] = {};
    int last[4] = {-1, -1, -1, -1};
    for (unsigned j = 0; j < 4; ++j) {
        if (nations[j] == nullptr)
            continue;
        for (int k = 0; k < 4; ++k) {
            if (nations[j]->m_newTownSlots[k] != kNoSlot) {
                ++count[j];
                last[j] = k;
            }
        }
    }
    const int own = m_index < 4 ? count[m_index] : 0;
    if (own > 1)
        return;
    int chosen = -1, bestScore = 0;
    for (unsigned j = 0; j < 4; ++j) {
        if (nations[j] == nullptr || count[j] <= own + 1)
            continue;
        const int score = count[j] - own + (IsAtWar(j) ? 1 : 0);
        if (chosen < 0 || score > bestScore) {
            chosen = static_cast<int>(j);
            bestScore = score;
        }
    }
    if (chosen < 0)
        return;
    for (auto& slot : m_newTownSlots) {
        if (slot == kNoSlot) {
            uint8_t& taken = nations[chosen]->m_newTownSlots[last[chosen]];
            slot = taken;
            taken = kNoSlot;
            return;
        }
    }
}

void CNation::MemoryWrite(CMemStream& s) const
{
    m_towns.MemoryWrite(s);
    s.WriteArray<std::uint8_t>(m_relations);
    m_traders.MemoryWrite(s);
    m_militaryConvoys.MemoryWrite(s);
    m_transports.MemoryWrite(s);
    m_treasureFleets.MemoryWrite(s);
    m_towns.MemoryWrite(s);
    s.WriteU8(m_index);
    s.WriteS32(m_totalPopulation);
    s.WriteS32(m_seatPopulation);
    s.WriteArray<std::int32_t>(m_production);
    s.WriteArray<std::int32_t>(m_demand);
    s.WriteArray<std::int32_t>(m_stock);
    for (const auto* counters : {m_exportsMonth, m_exportsLastMonth, m_exportsYear, m_exportsLastYear}) {
        for (unsigned k = 0; k < kExportGoods; ++k)
            s.WriteU16(counters[k]);
    }
    s.WriteU32(m_annexOutcome);
    s.WriteArray<std::uint8_t>(m_newTownSlots);
    s.WriteHandle(m_annexTimer);
    s.WriteArray<std::uint32_t>(m_lastBuccActionDates);
    s.WriteU32(m_pendingMilitary);
    s.WriteU16(m_lostTowns);
}

void CNation::MemoryRead(CMemStream& s, uint32_t version)
{
    m_towns.MemoryRead(s, version);
    s.ReadArray<std::uint8_t>(m_relations);
    m_traders.MemoryRead(s, version);
    m_militaryConvoys.MemoryRead(s, version);
    m_transports.MemoryRead(s, version);
    m_treasureFleets.MemoryRead(s, version);
    m_towns.MemoryRead(s, version);
    m_index = s.ReadU8();
    m_totalPopulation = s.ReadS32();
    m_seatPopulation = s.ReadS32();
    s.ReadArray<std::int32_t>(m_production);
    s.ReadArray<std::int32_t>(m_demand);
    s.ReadArray<std::int32_t>(m_stock);
    for (auto* counters : {m_exportsMonth, m_exportsLastMonth, m_exportsYear, m_exportsLastYear}) {
        for (unsigned k = 0; k < kExportGoods; ++k)
            counters[k] = s.ReadU16();
    }
    m_annexOutcome = s.ReadU32();
    s.ReadArray<std::uint8_t>(m_newTownSlots);
    if (version <= 1085) {
        for (unsigned k = 0; k < 4; ++k)
            m_newTownSlots[k] = static_cast<uint8_t>(60 + 4 * k + m_index);
    }
    m_annexTimer = CEventHandle();
    s.ReadHandle(m_annexTimer);
    s.ReadArray<std::uint32_t>(m_lastBuccActionDates);
    m_pendingMilitary = version >= 1060 ? s.ReadU32() : 0;
    m_lostTowns = version > 1065 ? s.ReadU16() : 0;
}

uint64_t Sqrt64(uint64_t x)
{
    // floor(sqrt(x * 2^32)): the 96-bit radicand, two bits per step, 48 result bits.
    unsigned __int128 rem = 0;
    const unsigned __int128 radicand = static_cast<unsigned __int128>(x) << 32;
    uint64_t root = 0;
    for (int shift = 94; shift >= 0; shift -= 2) {
        rem = (rem << 2) | ((radicand >> shift) & 3);
        const unsigned __int128 trial = (static_cast<unsigned __int128>(root) << 2) | 1;
        root <<= 1;
        if (rem >= trial) {
            rem -= trial;
            root |= 1;
        }
    }
    return root;
}

// The military reinforcement as the events name it: the war counter is the pending military
// convoys, a war's start renews the military need, and the daily war step brings one of them.
uint32_t CNation::GetWarCounter() const
{
    return m_pendingMilitary;
}

void CNation::StartWar(uint8_t /*how*/)
{
    UpdateMilitaryNeed(false);
}

void CNation::WarStep()
{
    CreatePendingMilitaryConvoy();
}

uint32_t CNation::PeriodicStep()
{
    return 6400;
}

void CNation::AnnexationStep() {}

int32_t CNation::GetMilitaryLimit() const
{
    return MilitaryTarget();
}

CStadtHandle UpdateMilitaryConvoys(uint8_t nation)
{
    return PickMilitaryTown(nation);
}

void CNation::StartNewGame()
{
    for (uint8_t& r : m_relations)
        r = 0;
    CreateNationTimers(m_index);
    UpdateMilitaryNeed(false);
    for (unsigned k = 0; k < 4; ++k) {
        CSchatzPosTable& sites = CSchatzPosTable::Of(CSchatzPosTable::TOWN_BUTTON);
        const std::uint16_t site = sites.PickFreeRandomOfKind(std::uint8_t(k + 1), std::uint16_t(g_Welt.GetRandom().Next()));
        if (site != CSchatzPosTable::NONE)
            sites.AddUse(site);
        m_newTownSlots[k] = uint8_t(site);
    }
}
