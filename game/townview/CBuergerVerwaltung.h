// The citizens manager: for the shown town it builds the walkers' routes on the town's walker
// grid, starts the first walkers in proportion to the town's population and detail, tops the
// walker groups up every 1.558 seconds, starts the birds and hands every walking creature its
// next route point. It keeps one live count per walker group, which the walker classes keep, and
// hands the sound effects the sounding objects around the shown town's centre.
#pragma once

#include "Simulation/Templates/CObjectHandle.h"

#include <cstdint>

class CCreature;
class CStadt;
class CWalkerRoute;
class CWalkerTargets;
class CWalkGrid;

class CBuergerVerwaltung {
public:
    // The walker groups in the order of the live counts.
    enum EGroup { GROUP_6_7, GROUP_8_9, GROUP_11, GROUP_4_5, GROUP_2_3, GROUPS };
    static constexpr std::uint32_t SPAWN_PERIOD = 1558;
    static constexpr int START_LIMIT = 10;
    static constexpr int TARGET_LIMIT = 50;
    static constexpr int PER_TICK = 3;

    CBuergerVerwaltung() = default;
    ~CBuergerVerwaltung();
    CBuergerVerwaltung(const CBuergerVerwaltung&) = delete;
    CBuergerVerwaltung& operator=(const CBuergerVerwaltung&) = delete;

    void SetTown(CStadtHandle town);
    void Populate(int detail);
    void SpawnTick(int detail);
    void SpawnBirds();
    void SpawnWalker(std::uint8_t kind, bool randomStart, bool ground);
    bool NextRouteStep(CCreature& creature, bool releaseAtEnd);
    bool ReRoute(CCreature& creature);
    // Gives the creature's route back (a creature that goes while it walks).
    void ReleaseRoute(CCreature& creature);
    void ResetCounts();
    // The module's exit: the route set goes.
    void Exit();

    // The start counts and the tick targets of a group for a population, its non-workers and a
    // detail (0-2).
    static int StartCount(int group, std::uint32_t population, int detail);
    static int TickTarget(int group, std::uint32_t population, std::uint32_t nonWorkers, int detail);

    CStadt* Town() const { return m_town; }
    // Takes a route set of its own for the shown town (the one SetTown made goes).
    void AdoptRoutes(CWalkerTargets* routes);
    CWalkerTargets* Routes() const { return m_routes; }

    std::uint32_t m_nextSpawn = 0;
    std::int32_t m_counts[GROUPS] = {};

private:
    // A kind of the group, chosen anew for every walker.
    static std::uint8_t ChooseKind(int group, bool inverse);

    CStadt* m_town = nullptr;
    CWalkerTargets* m_routes = nullptr;
};

// The walkers' grid, one for the process.
CWalkGrid& GetWalkerGrid();

// A route point (a, b) of the route set as a cell of the town grid.
void MapToTownGrid(int a, int b, int& column, int& row);
void RouteToCell(const CWalkerRoute& route, int& column, int& row);
