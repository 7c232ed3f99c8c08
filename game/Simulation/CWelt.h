// The world: the simulation's clock and date, its random generator, the four nations, the table
// of 60 town handles, the world's mission filters and the special town characters. The game flow
// ticks it once per game tick, clears and initialises it for a new game, and saves and loads it
// as the world block, which also carries the slot arrays of the world's objects.
#pragma once

#include "Simulation/CRandom.h"
#include "Simulation/Events/CEventSource.h"
#include "Simulation/Map/MapPos.h"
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
    // weekday for a trader, the time for the date and the events, the number of nation slots
    // for the nations' step (one walk serves them all), 0 for the start of the convoys' step
    // (before their handles are gathered) and the slot for a convoy or storm.
    enum class EStep : std::uint8_t { TRADER, DATE, NATION, TOWN_CAPTAINS, LETTERS, EVENTS, CONVOYS, CONVOY, STORM };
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
    // The block's one field list, walked by the writer and the reader.
    template <class V>
    void Fields(V& v);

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

    // The ticks a path between two points takes at a speed (256 when the speed is 0).
    static std::uint32_t GetTravelTime(MapPos from, MapPos to, std::uint32_t speed);
    // The days (16.16) from one town to another at the convoy's speed (at 2560 without one),
    // half a day added; 255.0 when a town does not resolve.
    static std::int32_t GetTownTravelTime(CStadtHandle a, CStadtHandle b, CConvoyHandle convoy);
    // GetTownTravelTime in two parts, for many trips of one convoy: its speed as the travel time
    // takes it, and the time between two town slots (both towns in use) at that speed.
    static std::int64_t GetTravelSpeed(CConvoyHandle convoy);
    static std::int32_t GetSlotTravelTime(std::uint16_t fromSlot, std::uint16_t toSlot, std::int64_t speed);

    // Towns and nations.
    CStadtHandle GetTownHandle(std::uint32_t i) const;
    void SetTownAtIndex(CObjectHandle handle, std::uint32_t i);
    CNation* GetNation(std::uint32_t i) const { return i < NATIONS ? m_nations[i] : nullptr; }
    // The first town of the town array standing at the point.
    static CStadtHandle FindTownAtPos(MapPos point);
    // The town standing at site i of the town sites.
    static CStadtHandle GetTownByIndex(std::uint32_t i);
    // The list of town sites, kept by the position tables that the game flow saves: the site of
    // an index, false outside the list. Without a list installed there are no sites.
    using TownSiteLookup = bool (*)(std::uint32_t i, MapPos& out);
    static void SetTownSiteLookup(TownSiteLookup lookup);
    static std::uint8_t CountGovernorTowns();
    // Sets the relation of two nations both ways; a change is filed and posted to the player.
    void SetRelation(std::uint8_t a, std::uint8_t b, std::uint8_t value);
    // Warning 0x2 of the town: set while a treasure fleet (not a pirate) lies in it.
    static void UpdateTownConvoyFlag(CStadtHandle town);
    // The giver's office in the town passes to the receiver (joined with the receiver's office).
    static void TransferKontor(CHaendlerHandle giver, CStadtHandle town, CHaendlerHandle receiver);
    // Changes the game's level, keeping each town's trade counter at the same share of the
    // counters' maximum.
    static void SetDifficulty(std::uint8_t level);

    // Whether the trader resolves and its balance is at least the amount; false for an unknown
    // trader.
    bool CanAfford(CHaendlerHandle trader, std::int32_t amount) const;

    // Whether the game may be saved now: not before a game runs, nor while a battle forbids it.
    bool FindBlockingBattle() const;
    bool IsSavingAllowed() const { return FindBlockingBattle(); }

    // The special character of a slot 0-5 (types 4, 5, 7, 6, 8, 3), kept by the world but owned
    // by the town-character manager.
    // Null once the character is gone.
    CNPC* GetSpecialNPCSlot(int slot) const;
    // The single character of a type 3-8, created on first use and moved into the town. Null for
    // a building master (5) in a player town, for another type, and while the character's kind
    // is not registered with the town-character manager.
    CNPC* GetSpecialNPC(std::uint32_t type, CStadtHandle town);

    // Keeps up to five pirate characters in the taverns of towns that are no governor seats
    // while the player has rank 2 or more; with relocate two idle ones may change town.
    void UpdatePlayerPirates(bool relocate);

    void SetStepTrace(StepTrace trace) { m_trace = trace; }

    // The daily removal of tavern captains whose trader is gone (two town sites a day).
    void CleanupTownCaptains();

private:
    void Trace(EStep step, std::uint32_t detail = 0) const
    {
        if (m_trace != nullptr)
            m_trace(step, detail);
    }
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
    // Kept by handle, so that a character the manager has deleted is never reached.
    CNPCHandle m_specialNPCs[SPECIAL_NPCS];
    StepTrace m_trace = nullptr;

public:
    // The number of towns whose type flag 0x1 is set.
    static std::uint32_t CountTypeOneTowns();
};

// The one world of the process.
extern CWelt g_Welt;

// The game's level (difficulty, 0-2), set from the new-game settings or a scenario; a running
// game changes it through CWelt::SetDifficulty.
std::uint8_t GetGameLevel();
void SetGameLevel(std::uint8_t level);
