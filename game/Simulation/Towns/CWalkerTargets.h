// The targets of a shown town's walking citizens: 16 lists of walk positions taken from the
// town's buildings and fixed sites, the routes of the walkers between positions of the kinds
// their walker kind starts and ends at, and the stepping of a walker along its route with a
// side-step around an occupied cell. The citizens manager makes one per shown town.
#pragma once

#include "Simulation/CRandom.h"
#include "Simulation/Map/CPathSearch.h"
#include "Simulation/Templates/CObjectHandle.h"

#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

class CWalkGrid;

class CWalkerRoute {
public:
    explicit CWalkerRoute(std::uint8_t kind) : m_kind(kind) {}

    SGridPos GetPosition() const { return m_position; }
    void SetPosition(SGridPos p) { m_position = p; }
    // The next step; false when none is left.
    bool PopStep(SGridPos& step);
    bool IsEmpty() const { return m_steps.empty(); }
    // The steps still to walk, from the target back to the next step (for route sets of tests).
    void SetSteps(std::vector<SGridPos> steps) { m_steps = std::move(steps); }
    std::size_t GetStepCount() const { return m_steps.size(); }
    std::uint8_t Enters() const { return m_enters; }
    std::uint8_t GetKind() const { return m_kind; }

private:
    friend class CWalkerTargets;
    std::uint8_t m_kind;
    // From the target back to the first step: the next step is the last entry.
    std::vector<SGridPos> m_steps;
    SGridPos m_position;
    std::uint8_t m_enters = 0;
    std::uint8_t m_ownCosts = 0;
};

class CWalkerTargets {
public:
    static constexpr unsigned LISTS = 16;

    CWalkerTargets(CWalkGrid& grid, CStadtHandle town);
    virtual ~CWalkerTargets();
    CWalkerTargets(const CWalkerTargets&) = delete;
    CWalkerTargets& operator=(const CWalkerTargets&) = delete;

    // The five operations the citizens manager calls, in this order.
    virtual CWalkerRoute* NewRoute(std::uint8_t walkerKind, std::uint32_t value, bool ownCosts);
    virtual bool StepWalker(CWalkerRoute& route);
    virtual void SkipSteps(CWalkerRoute& route, std::uint32_t count);
    virtual bool NewTarget(CWalkerRoute& route, std::uint32_t value);
    virtual void RemoveRoute(CWalkerRoute* route);

    // A walkable position of a kind (near a position when one is given).
    bool FindPosition(std::uint32_t value, std::uint8_t kind, SGridPos& out, const SGridPos* near);

    const std::vector<SGridPos>& GetList(unsigned kind) const { return m_lists[kind < LISTS ? kind : 0]; }
    CStadtHandle GetTown() const { return m_town; }
    std::size_t GetRouteCount() const { return m_routes.size(); }

private:
    bool FillRoute(CWalkerRoute& route, SGridPos from, SGridPos to);

    CWalkGrid& m_grid;
    CStadtHandle m_town;
    std::vector<SGridPos> m_lists[LISTS];
    std::vector<std::unique_ptr<CWalkerRoute>> m_routes;
    // The random positions' own generator, so that walkers do not draw from the world's.
    CRandom m_random{4357};
};
