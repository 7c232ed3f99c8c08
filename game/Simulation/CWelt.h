// The world: the simulation's clock and date, its random generator, the four nations, the table
// of 60 town handles, the world's mission filters and the special town characters. The game flow
// ticks it once per game tick, clears and initialises it for a new game, and saves and loads it
// as the world block, which also carries the slot arrays of the world's objects.
#pragma once

#include "Missions/CEventSource.h"
#include "Simulation/CRandom.h"
#include "Simulation/Templates/CMemStream.h"
#include "Simulation/Templates/CObjectHandle.h"

#include <cstdint>

class CNation;
class CNPC;

class CWelt {
public:
    static constexpr const char* MODULE = "welt";
    static constexpr std::uint32_t TICKS_PER_DAY = 256;
    static constexpr std::uint32_t DAYS_PER_YEAR = 365;
    static constexpr std::uint32_t TICKS_PER_YEAR = TICKS_PER_DAY * DAYS_PER_YEAR;
    static constexpr int TOWN_TABLE_SIZE = 60;
    static constexpr int NATIONS = 4;
    static constexpr int SPECIAL_NPCS = 6;

    // The steps of a tick, for a trace of their order (tests and diagnostics). The detail is the
    // weekday for a trader, the time for the date and the events, the index for a nation and the
    // slot for a convoy or storm.
    enum class EStep : std::uint8_t { TRADER, DATE, NATION, TOWN_CAPTAINS, LETTERS, EVENTS, CONVOY, STORM };
    using StepTrace = void (*)(EStep step, std::uint32_t detail);

    constexpr CWelt()
    {
        for (std::uint32_t& town : m_townTable)
            town = CStadtHandle().GetValue();
    }
    ~CWelt();
    CWelt(const CWelt&) = delete;
    CWelt& operator=(const CWelt&) = delete;

    void Clear();
    void Init();
    void TimeStep();

    void MemoryWrite(CMemStream& stream);
    void MemoryRead(CMemStream& stream, std::uint32_t version);

    // Date and time.
    std::uint32_t GetTime() const { return m_time; }
    void SetTime(std::uint32_t ticks);
    std::uint8_t GetDay() const { return m_day; }
    std::uint8_t GetMonth() const { return m_month; }
    std::uint16_t GetYear() const { return m_year; }
    std::uint16_t GetDayOfYear() const { return m_dayOfYear; }
    static void CalcDate(std::uint32_t ticks, std::uint8_t& day, std::uint8_t& month, std::uint16_t& year);
    static std::uint32_t DateToTime(std::uint32_t day, std::uint32_t month, std::uint32_t year);
    static void GetPosDescrIdx(std::int16_t x, std::int16_t y, std::int32_t& fine, std::int32_t& coarse);

    CRandom& GetRandom() { return m_random; }
    CEventSource& GetEventSource() { return m_eventSource; }

    // Towns and nations.
    CStadtHandle GetTownHandle(std::uint32_t i) const;
    void SetTownAtIndex(CObjectHandle handle, std::uint32_t i);
    CNation* GetNation(std::uint32_t i) const { return i < NATIONS ? m_nations[i] : nullptr; }

    // Whether the trader resolves and its balance is at least the amount; false for an unknown
    // trader.
    bool CanAfford(CHaendlerHandle trader, std::int32_t amount) const;

    // Whether the game may be saved now: not before a game runs, nor while a battle forbids it.
    bool FindBlockingBattle() const;

    // The special character of a slot 0-5 (types 4, 5, 7, 6, 8, 3), kept by the world but owned
    // by the town-character manager.
    CNPC* GetSpecialNPCSlot(int slot) const { return slot >= 0 && slot < SPECIAL_NPCS ? m_specialNPCs[slot] : nullptr; }

    void SetStepTrace(StepTrace trace) { m_trace = trace; }

private:
    void Trace(EStep step, std::uint32_t detail = 0) const
    {
        if (m_trace != nullptr)
            m_trace(step, detail);
    }
    void CleanupTownCaptains();
    void UpdateDate();
    void DeleteNations();
    void ReadWorldBlock(CMemStream& stream, std::uint32_t version);

    CRandom m_random;
    CEventSource m_eventSource;
    CNation* m_nations[NATIONS] = {};
    std::uint32_t m_townTable[TOWN_TABLE_SIZE] = {};
    std::uint32_t m_time = 0;
    std::uint16_t m_dayOfYear = 0;
    std::uint16_t m_year = 0;
    std::uint8_t m_day = 0;
    std::uint8_t m_month = 0;
    std::uint8_t m_spareByte = 0;
    CNPC* m_specialNPCs[SPECIAL_NPCS] = {};
    StepTrace m_trace = nullptr;
};

// The one world of the process.
extern CWelt g_Welt;
