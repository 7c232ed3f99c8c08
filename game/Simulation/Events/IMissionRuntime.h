// The mission runtime as the world, its towns, convoys, sea markers and battles, the event queue
// and the game flow reach it. An event call names the event source that holds the missions'
// filters and carries the event's own figures; the timers and the game flow's calls follow. The
// event sources' own walk over their filters reads an event's bit and a mission's script name and
// hands the event to the mission through it. The mission runtime above connects its side at start
// (which builds the mission event and hands it to the source's filters); until it is connected
// the calls reach no one.
#pragma once

#include "Simulation/Templates/CObjectHandle.h"

#include <cstdint>
#include <string>

class CBattleFleet;
class CEventSource;
class CMemStream;
class CMissionEvent;

class IMissionRuntime {
public:
    virtual void TraderEnterTown(const CEventSource& source, CStadtHandle town, CHaendlerHandle trader) = 0;
    // A building of the type was placed in the town (the town menu's event of a placed building).
    virtual void BuildingPlaced(const CEventSource& source, CStadtHandle town, std::int32_t type) = 0;
    virtual void ConvoyDestroy(const CEventSource& source, CConvoyHandle convoy) = 0;
    virtual void ConvoyLeaveTown(const CEventSource& source, CStadtHandle town, CConvoyHandle convoy) = 0;
    virtual void ConvoyEnterTown(const CEventSource& source, CStadtHandle town, CConvoyHandle convoy) = 0;
    virtual void PlayerLevelUp(const CEventSource& source, std::uint32_t rank) = 0;
    virtual void TownBattleEnd(const CEventSource& source, CConvoyHandle attacker, CStadtHandle town, bool landAttack,
                               bool attackerWins, bool annexation) = 0;
    virtual void IslandBattleStart(const CEventSource& source, CBattleHandle battle) = 0;
    virtual void IslandBattleEnd(const CEventSource& source, CBattleHandle battle, bool won) = 0;
    virtual void SeaBattleStart(const CEventSource& source, CBattleHandle battle) = 0;
    virtual void SeaBattleEnd(const CEventSource& source, CConvoyHandle winner, CConvoyHandle loser,
                              const CBattleFleet& raided, const CBattleFleet& winnerFleet,
                              const CBattleFleet& loserFleet) = 0;
    virtual void SeaMarkerTrigger(const CEventSource& source, CSeaMarkerHandle marker, CConvoyHandle convoy) = 0;
    virtual void SeaMarkerDelete(const CEventSource& source, CSeaMarkerHandle marker) = 0;
    // The game was paused (1) or goes on (0).
    virtual void PauseGame(const CEventSource& source, std::uint32_t paused) = 0;
    virtual void BattleShipStatus(const CEventSource& source, CSchiffHandle ship, std::uint32_t status) = 0;
    // A trader's first visit to a town: the missions that start on entering it are made.
    virtual void TownEnteredFirst(CStadtHandle town, CHaendlerHandle trader) = 0;

    // The timers the scripts set. A mission's game-time timer is due: false when the mission is
    // gone (nothing is called); a failing callback is reported and still answers true.
    virtual bool MissionTimer(CMissionHandle mission, CEventHandle timer) = 0;
    // A mission's real-time timer is due: throws the handle's failure for a gone mission and the
    // callback's error.
    virtual void NPCTimer(CMissionHandle mission, CEventHandle timer) = 0;
    // The script timer of a mission type is due.
    virtual void ScriptTimer(const std::string& typeName) = 0;
    // Throws when no mission is on call.
    virtual void RequireMissionOnCall() = 0;
    // The mission's script name; throws the handle's failure for a gone mission.
    virtual std::string ScriptNameOf(CMissionHandle mission) = 0;
    // The event sources' walk: the bit an event's filters are matched by, and the event handed to a
    // mission that lives (what its callback throws comes back to the walk, which reports it).
    virtual std::uint32_t EventBit(const CMissionEvent& event) = 0;
    virtual void CallMission(CMissionHandle mission, const CMissionEvent& event) = 0;

    // The game flow's calls: the missions go with a reset, are written and read as the savegame's
    // missions block, load the scripts of a path and run a new game's start script.
    virtual void ResetMissions() = 0;
    virtual void WriteMissions(CMemStream& stream) = 0;
    virtual void ReadMissions(CMemStream& stream, std::uint32_t version) = 0;
    virtual bool LoadScriptPath(const std::string& path) = 0;
    virtual void RunStartScript() = 0;

protected:
    ~IMissionRuntime() = default;
};

// The connected delivery, or one that drops every call while none is connected.
IMissionRuntime& MissionRuntime();
// The mission runtime connects its delivery here (null disconnects it).
void ConnectMissionRuntime(IMissionRuntime* runtime);
