#include "Simulation/CWelt.h"

#include "Simulation/Battles/CBattleArray.h"
#include "Simulation/CCaptain.h"
#include "Simulation/CHaendler.h"
#include "Simulation/CKonvoi.h"
#include "Simulation/CNation.h"
#include "Simulation/CSchiff.h"
#include "Simulation/CStorm.h"
#include "Simulation/Events/CEventSystem.h"
#include "Simulation/Events/CLetterHandler.h"
#include "Simulation/Kontor/CKontor.h"
#include "Simulation/Map/CDistanceMap.h"
#include "Simulation/Map/CSeaMarker.h"
#include "Simulation/Towns/CStadt.h"
#include "npc/CNPC.h"

constinit CWelt g_Welt;

namespace {

// Days before each month; the last entry is the whole year.
constexpr std::uint16_t CUMULATIVE[13] = {0, 31, 59, 90, 120, 151, 181, 212, 243, 273, 304, 334, 365};
constexpr std::uint8_t MONTH_DAYS[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};

// The character types held in the special slots, in slot order.
constexpr std::uint32_t SPECIAL_TYPES[CWelt::SPECIAL_NPCS] = {4, 5, 7, 6, 8, 3};

}  // namespace

CWelt::~CWelt()
{
    // The special characters belong to the town-character manager; the world only forgets them.
    DeleteNations();
}

void CWelt::DeleteNations()
{
    for (CNation*& nation : m_nations) {
        delete nation;
        nation = nullptr;
    }
}

void CWelt::Clear()
{
    m_eventSource.Clear();
    m_time = 0;
    for (std::uint32_t& town : m_townTable)
        town = CStadtHandle().GetValue();
    DeleteNations();
    g_Towns.Clear();
    g_Convoys.Clear();
    g_Ships.Clear();
    g_Traders.Clear();
    for (CKontor* office = g_Kontors.GetFirst(); office != nullptr; office = g_Kontors.GetNext(office->GetHandle()))
        office->Release();
    g_Kontors.Clear();
    g_Captains.Clear();
    g_Battles.Clear();
    GetNPCHandler().Clear();
    g_SeaMarkers.Clear();
    g_DistanceMap.Free();
    m_spareByte = 0;
    for (CNPC*& npc : m_specialNPCs)
        npc = nullptr;
    UpdateDate();
}

void CWelt::Init()
{
    Clear();
    for (std::uint8_t i = 0; i < NATIONS; ++i)
        m_nations[i] = new CNation(i);
}

void CWelt::TimeStep()
{
    ++m_time;
    if ((m_time & 0xff) == 0) {
        const std::uint32_t weekday = (m_time / TICKS_PER_DAY) % 7;
        for (CHaendler* trader = g_Traders.GetFirst(); trader != nullptr;) {
            Trace(EStep::TRADER, weekday);
            trader->UpdateDaily(weekday);
            trader = g_Traders.GetNext(trader->GetHandle());
        }
        Trace(EStep::DATE, m_time);
        UpdateDate();
        for (std::uint32_t i = 0; i < NATIONS; ++i) {
            if (m_nations[i] != nullptr) {
                Trace(EStep::NATION, i);
                m_nations[i]->UpdateDaily();
            }
        }
        Trace(EStep::TOWN_CAPTAINS);
        CleanupTownCaptains();
        Trace(EStep::LETTERS);
        GetLetterHandler().UpdateDaily();
    }
    Trace(EStep::EVENTS, m_time);
    g_EventSystem.RunDue(m_time);
    for (CKonvoi* convoy = g_Convoys.GetFirst(); convoy != nullptr;) {
        CKonvoi* next = g_Convoys.GetNext(convoy->GetHandle());
        Trace(EStep::CONVOY, convoy->GetHandle().GetSlotIndex());
        convoy->TimeStep();
        convoy = next;
    }
    for (CStorm* storm = g_Storms.GetFirst(); storm != nullptr;) {
        CStorm* next = g_Storms.GetNext(storm->GetHandle());
        Trace(EStep::STORM, storm->GetHandle().GetSlotIndex());
        storm->TimeStep();
        storm = next;
    }
}

void CWelt::CleanupTownCaptains()
{
    // The towns keep no character lists yet, so there are no stale tavern captains to remove.
}

void CWelt::UpdateDate()
{
    CalcDate(m_time, m_day, m_month, m_year);
    m_dayOfYear = std::uint16_t((m_time / TICKS_PER_DAY) % DAYS_PER_YEAR);
}

void CWelt::SetTime(std::uint32_t ticks)
{
    m_time = ticks;
    UpdateDate();
}

void CWelt::CalcDate(std::uint32_t ticks, std::uint8_t& day, std::uint8_t& month, std::uint16_t& year)
{
    year = std::uint16_t(ticks / TICKS_PER_YEAR);
    const std::uint32_t d = (ticks / TICKS_PER_DAY) % DAYS_PER_YEAR;
    std::uint8_t m = 1;
    while (m < 12 && CUMULATIVE[m] <= d)
        ++m;
    month = m;
    day = std::uint8_t(d - CUMULATIVE[m - 1] + 1);
}

std::uint32_t CWelt::DateToTime(std::uint32_t day, std::uint32_t month, std::uint32_t year)
{
    std::uint32_t offset = 0;
    if (month >= 2 && month <= 12)
        offset = CUMULATIVE[month - 1];
    else if (month > 12)
        offset = DAYS_PER_YEAR;
    // Month 0 counts as January; a month above 12 takes no further days.
    const std::uint32_t length = month <= 1 ? 31 : (month <= 12 ? MONTH_DAYS[month - 1] : 0);
    const std::uint32_t days = day >= 2 && day <= length ? day - 1 : 0;
    return (year * DAYS_PER_YEAR + offset + days) * TICKS_PER_DAY;
}

void CWelt::GetPosDescrIdx(std::int16_t x, std::int16_t y, std::int32_t& fine, std::int32_t& coarse)
{
    fine = x / 608 + (y / 640) * 8;
    coarse = x / 1216 + (y / 1280) * 4;
}

CStadtHandle CWelt::GetTownHandle(std::uint32_t i) const
{
    return i < TOWN_TABLE_SIZE ? CStadtHandle(m_townTable[i]) : CStadtHandle();
}

void CWelt::SetTownAtIndex(CObjectHandle handle, std::uint32_t i)
{
    if (i < TOWN_TABLE_SIZE && (m_townTable[i] & 0xffff) == 0xffff)
        m_townTable[i] = handle.GetValue();
}

bool CWelt::CanAfford(CHaendlerHandle trader, std::int32_t amount) const
{
    const CHaendler* record = g_Traders.Get(trader);
    return record != nullptr && record->GetAccount().GetBalance() >= amount;
}

bool CWelt::FindBlockingBattle() const
{
    if (m_time == 0)
        return false;
    for (const CBattle* battle = g_Battles.First(); battle != nullptr; battle = g_Battles.Next(battle->GetHandle()))
        if (!battle->AllowsSave())
            return false;
    return true;
}

void CWelt::MemoryWrite(CMemStream& stream)
{
    m_eventSource.MemoryWrite(stream);
    stream.WriteU32(m_time);
    stream.WriteU8(m_spareByte);
    for (std::uint32_t town : m_townTable)
        stream.WriteU32(town);
    for (CNation* nation : m_nations) {
        // A world without its nations (never initialised) writes fresh ones.
        if (nation != nullptr) {
            nation->MemoryWrite(stream);
        } else {
            const CNation fresh(std::uint8_t(&nation - m_nations));
            fresh.MemoryWrite(stream);
        }
    }
    stream.WriteU8(MARKER_GROUP);
    g_Towns.MemoryWrite(stream);
    g_Convoys.MemoryWrite(stream);
    g_Ships.MemoryWrite(stream);
    g_Traders.MemoryWrite(stream);
    g_Kontors.MemoryWrite(stream);
    g_Captains.MemoryWrite(stream);
    g_Battles.MemoryWrite(stream);
    GetNPCHandler().MemoryWrite(stream);
    stream.WriteU8(MARKER_GROUP);
    g_SeaMarkers.MemoryWrite(stream);
    g_TreasureState.MemoryWrite(stream);
    g_DistanceMap.Write(stream);
    stream.WriteU8(MARKER_GROUP);
}

void CWelt::MemoryRead(CMemStream& stream, std::uint32_t version)
{
    // A block that fails leaves no half-read world behind.
    try {
        ReadWorldBlock(stream, version);
    } catch (...) {
        Clear();
        throw;
    }
}

void CWelt::ReadWorldBlock(CMemStream& stream, std::uint32_t version)
{
    Clear();
    m_eventSource.MemoryRead(stream, version);
    m_time = stream.ReadU32();
    m_spareByte = stream.ReadU8();
    for (std::uint32_t& town : m_townTable) {
        CStadtHandle handle;
        stream.ReadHandle(handle);
        town = handle.GetValue();
    }
    for (std::uint8_t i = 0; i < NATIONS; ++i) {
        m_nations[i] = new CNation(i);
        m_nations[i]->MemoryRead(stream, version);
    }
    stream.ReadMarker(MARKER_GROUP, MODULE, 206);
    g_Towns.MemoryRead(stream, version);
    g_Convoys.MemoryRead(stream, version);
    g_Ships.MemoryRead(stream, version);
    g_Traders.MemoryRead(stream, version);
    g_Kontors.MemoryRead(stream, version);
    g_Captains.MemoryRead(stream, version);
    g_Battles.MemoryRead(stream, version);
    GetNPCHandler().MemoryRead(stream, version);
    stream.ReadMarker(MARKER_GROUP, MODULE, 242);
    g_SeaMarkers.MemoryRead(stream, version);
    g_TreasureState.MemoryRead(stream, version);
    g_DistanceMap.Read(stream);
    stream.ReadMarker(MARKER_GROUP, MODULE, 269);
    UpdateDate();
    // The special characters: a later one of a type replaces an earlier one.
    CNPCHandler& npcs = GetNPCHandler();
    for (CNPC* npc = npcs.GetFirst(); npc != nullptr; npc = npcs.GetNext(npc)) {
        for (int slot = 0; slot < SPECIAL_NPCS; ++slot)
            if (npc->GetType() == SPECIAL_TYPES[slot])
                m_specialNPCs[slot] = npc;
    }
}
