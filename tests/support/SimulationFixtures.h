// Small worlds for tests, fuzz seeds and benchmarks, made with the game's own writers: a world
// with nations, a few objects of each container and scheduled events of a test class.
#pragma once

#include "Simulation/CAccountLedger.h"
#include "Simulation/CHaendler.h"
#include "Simulation/CStorm.h"
#include "Simulation/CWelt.h"
#include "Simulation/Convoys/CKonvoi.h"
#include "Simulation/Convoys/CPiratesIsland.h"
#include "Simulation/Convoys/CSchiff.h"
#include "Simulation/Events/CEventBase.h"
#include "Simulation/Events/CEventSystem.h"
#include "Simulation/Towns/CStadt.h"
#include "Synchronisation/CGameFlow.h"

#include <cstdint>
#include <vector>

namespace NSimFixtures {

// Class ids above the game's 0-34 are free for tests; this one is registered by RegisterClasses.
constexpr std::uint8_t TICK_CLASS = 47;
constexpr std::uint32_t VERSION = 1089;

// An event that runs again after a fixed delay and counts its runs.
class CTickEvent : public CEventBase {
public:
    explicit CTickEvent(std::uint32_t delay = 0) : m_delay(delay) {}
    std::uint8_t GetClassId() const override { return TICK_CLASS; }
    void MemoryWrite(CMemStream& s) const override
    {
        s.WriteU32(m_delay);
        s.WriteU32(m_runs);
    }
    void MemoryRead(CMemStream& s, std::uint32_t) override
    {
        m_delay = s.ReadU32();
        m_runs = s.ReadU32();
    }
    std::uint32_t Work() override
    {
        ++m_runs;
        return m_delay;
    }
    std::uint32_t m_delay;
    std::uint32_t m_runs = 0;
};

inline void RegisterClasses()
{
    if (CEventBase::GetFactory(TICK_CLASS) == nullptr)
        CEventBase::RegisterClassId(TICK_CLASS, []() -> CEventBase* { return new CTickEvent(); });
}

inline void Reset()
{
    g_EventSystem.Clear();
    g_Storms.Clear();
    g_Welt.Clear();
    // The pirate islands are not part of the world: they go as the game flow's reset lets them
    // go, so that no island an earlier test made stands in this one's sea.
    ResetPirateIslands();
    // Both generators start again unseeded, as the game flow's reset leaves them: a test draws
    // what it draws alone, whatever an earlier one drew.
    g_Welt.GetRandom() = CRandom();
    g_GameFlow.GetRandom() = CRandom();
}

// A new world with its four nations, a few objects and standing events.
inline void BuildSmallWorld()
{
    RegisterClasses();
    Reset();
    g_Welt.Init();
    for (int i = 0; i < 3; ++i)
        g_Welt.SetTownAtIndex(g_Towns.Alloc(), std::uint32_t(i));
    g_Convoys.Alloc();
    g_Convoys.Alloc();
    g_Ships.Alloc();
    g_Traders.Alloc();
    // Both traders are of kind 0, the player's; a load makes the last of them the player, and
    // so does the world as it is built.
    SetPlayerHandle(g_Traders.Alloc());
    g_Welt.GetEventSource().Add(0x2000, CMissionHandle(0x00050001u), "OnConvoyEnterTown");
    CEventHandle h;
    (new CTickEvent(256))->Start(h, 10);
    (new CTickEvent(0))->Start(h, 300);
    (new CTickEvent(7))->Start(h, 10);
}

// The world's part of a savegame: the world block, then the event queue, each closed by '{'.
inline void WriteWorldAndEvents(CMemStream& s)
{
    g_Welt.MemoryWrite(s);
    s.WriteU8(MARKER_GROUP);
    g_EventSystem.MemoryWrite(s);
    s.WriteU8(MARKER_GROUP);
}

inline void ReadWorldAndEvents(CMemStream& s, std::uint32_t version = VERSION)
{
    g_Welt.MemoryRead(s, version);
    s.ReadMarker(MARKER_GROUP, "synchronsub", 1);
    g_EventSystem.MemoryRead(s, version);
    s.ReadMarker(MARKER_GROUP, "synchronsub", 2);
}

inline std::vector<std::uint8_t> SaveWorldAndEvents()
{
    return WriteTwoPass(WriteWorldAndEvents);
}

// Loads the bytes into a fresh world (the player kept) and saves that world again.
inline std::vector<std::uint8_t> LoadAndSaveAgain(const std::vector<std::uint8_t>& bytes, std::size_t* left = nullptr)
{
    const CHaendlerHandle player = GetPlayerHandle();
    CAccountLedger::Get().Clear();
    Reset();
    CMemStream in(bytes.data(), std::uint32_t(bytes.size()));
    ReadWorldAndEvents(in);
    if (left != nullptr)
        *left = in.GetRemaining();
    SetPlayerHandle(player);
    return SaveWorldAndEvents();
}

// Where two savegames first differ (their common length when one is the other's start).
inline std::size_t FirstDifference(const std::vector<std::uint8_t>& a, const std::vector<std::uint8_t>& b)
{
    std::size_t at = 0;
    while (at < a.size() && at < b.size() && a[at] == b[at])
        ++at;
    return at;
}

}  // namespace NSimFixtures
