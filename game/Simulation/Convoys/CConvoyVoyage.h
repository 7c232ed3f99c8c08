// A convoy under way: the checks before it sails, setting out for a town, an island or way points,
// the map edge, the encounters it scans for and chases at sea, and what it does when it arrives.
// It works on the convoy's own fields; the operations that CKonvoi forwards here are described
// there.
#pragma once

#include "Simulation/Convoys/CKonvoi.h"

#include <cstdint>

class CConvoyVoyage {
public:
    explicit CConvoyVoyage(CKonvoi& convoy) : m_convoy(convoy) {}

    // Setting out.
    bool CheckBeforeSailing();
    bool StartVoyage(MapPos position);
    bool StarteFahrtZu(CStadtHandle town);
    bool SailToIsland(CIslandHandle island);
    void SetWayPoints(const CPosList& points);
    void SetChaseTarget(CConvoyHandle target);
    // A computer trader bound for another town than it planned takes that town as its plan.
    void ReplanTradeDest(CStadtHandle town);
    void SailHomeOrPlanned();
    void SailToMapEdge();
    static bool IsAtMapExit(const CKonvoi& convoy);
    static bool IsApproaching(const CKonvoi& convoy, const CMoveableMapObject& other);
    CStadtHandle NextTreasureTown(std::uint8_t nation, CStadtHandle current);

    // Encounters at sea.
    void ScanForEncounters();
    static std::uint32_t AttackableTypes(const CKonvoi& convoy);
    bool CanAttack(CKonvoi& other);
    bool ChaseTarget();
    void ChaseTargetPlayer();

    // Arrivals.
    void OnArrival();
    // A player's convoy in a nation's town enters that nation's service: it joins the nation's
    // military convoys, sells its cargo there and waits for the repair that follows.
    void EnterNationService();

private:
    CKonvoi& m_convoy;
};
