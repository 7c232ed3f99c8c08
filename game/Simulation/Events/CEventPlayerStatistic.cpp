/*
 * Samples the player once a day into a history of fixed size. Records 0 to 40 are the history and
 * record 41 holds the latest sample, which Work files into the history one run later, before the
 * new sample replaces it. When the history is full, neighbouring records are merged and the
 * interval doubles, so the same array covers a longer time.
 */
#include "Simulation/Events/CEventPlayerStatistic.h"

#include "Simulation/CBattleConst.h"
#include "Simulation/CHaendler.h"
#include "Simulation/CWelt.h"
#include "Simulation/Convoys/CSchiff.h"
#include "Simulation/Kontor/CKontor.h"

#include "OrvaneException.h"

#include <algorithm>

namespace {

}  // namespace

void CEventPlayerStatistic::AllocateRecords()
{
    // The nothrow form returns null on failure, which the check below needs to throw its own text.
    m_records.reset(new (std::nothrow) SRecord[RECORDS]());
    if (m_records == nullptr)
        throw NOrvane::CException(0, "CEventPlayerStatistic: cannot create statistic data");
}

const CEventPlayerStatistic::SRecord& CEventPlayerStatistic::Record(std::uint32_t i) const
{
    static const SRecord none;
    if (m_records == nullptr)
        return none;
    // An index at or past count gives the latest sample, so the history record still being filled
    // is not shown.
    return m_records[i < count && i < MAX_HISTORY ? i : CURRENT];
}

CEventPlayerStatistic::SRecord CEventPlayerStatistic::Merge(const SRecord& a, const SRecord& b)
{
    SRecord r;
    r.wealth = std::max(a.wealth, b.wealth);
    r.officeSumA = std::max(a.officeSumA, b.officeSumA);
    r.officeSumB = std::max(a.officeSumB, b.officeSumB);
    r.shipValue = std::max(a.shipValue, b.shipValue);
    r.towns = std::max(a.towns, b.towns);
    return r;
}

bool CEventPlayerStatistic::ReadPlayer(SRecord& out)
{
    const CHaendler* player = GetPlayerHandle().Resolve();
    if (player == nullptr)
        return false;
    out = SRecord();
    out.wealth = player->GetWealth();
    for (const CKontor* office = player->GetFirstKontor().Resolve(); office != nullptr;
         office = office->GetNextKontorOfTrader().Resolve()) {
        out.officeSumA += office->GetLink().workshops;
        out.officeSumB += office->GetLink().houses;
    }
    std::uint32_t ships = 0;
    // The division rounds down per ship: two types worth 14 add 2 + 2 = 4, not 5. The sum is
    // capped at 65535 to fit its field.
    for (const CObjectHandle h : const_cast<CHaendler*>(player)->GetShips())
        if (const CSchiff* ship = CSchiffHandle(h).Resolve())
            ships += CBattleConst::Type(ship->GetShipType()).wert / 5u;
    out.shipValue = std::uint16_t(std::min<std::uint32_t>(ships, 0xFFFF));
    out.towns = player->CountMarkedTowns();
    return true;
}

void CEventPlayerStatistic::UpdateWealth()
{
    if (m_records != nullptr)
        ReadPlayer(m_records[CURRENT]);
}

std::uint32_t CEventPlayerStatistic::Work()
{
    // The delay leads to the next multiple of 256: time 1000 gives 256 - 232 = 24, and a time
    // already on one gives 256.
    const std::uint32_t next = 256 - (g_Welt.GetTime() & 0xFF);
    SRecord today;
    if (m_records == nullptr || !ReadPlayer(today))
        return next;
    if (count > MAX_HISTORY - 1) {
        // Record 0 stays, 1 and 2 go to 1, 3 and 4 to 2, up to 39 and 40 to 20, which leaves 21
        // records. Going upwards is needed, as each target lies at or below its sources.
        for (int i = 1; i <= 39; i += 2)
            m_records[(i + 1) / 2] = Merge(m_records[i], m_records[i + 1]);
        count = 21;
        // The interval stops doubling where its 16 bits would wrap to 0.
        if (interval < 0x8000)
            interval = std::uint16_t(interval * 2);
        daysInRecord = 0;
    }
    if (count > MAX_HISTORY - 1)
        count = MAX_HISTORY - 1;
    // With interval 4, the first day overwrites the record, the next three merge their maxima into
    // it, and then count moves on.
    m_records[count] = daysInRecord == 0 ? m_records[CURRENT] : Merge(m_records[count], m_records[CURRENT]);
    if (++daysInRecord >= interval) {
        ++count;
        daysInRecord = 0;
    }
    m_records[CURRENT] = today;
    return next;
}

void CreatePlayerStatistic()
{
    // The old singleton must go first, or GetInstance would hand back the event that is already
    // there.
    DestroyPlayerStatistic();
    CEventPlayerStatistic& stat = CEventPlayerStatistic::GetInstance();
    stat.AllocateRecords();
    CEventPlayerStatistic::ReadPlayer(stat.RecordAt(0));
    stat.RecordAt(CEventPlayerStatistic::CURRENT) = stat.RecordAt(0);
    stat.count = 1;
    stat.interval = 1;
    stat.daysInRecord = 0;
    CEventHandle handle;
    stat.Start(handle, (g_Welt.GetTime() | 0xFF) + 1);
}

void DestroyPlayerStatistic()
{
    DestroyEvent(CEventPlayerStatistic::GetExisting());
}
