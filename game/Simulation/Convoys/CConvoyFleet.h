// The decisions of pirates, military convoys and buccaneers: where they go next, whom they count
// as hostile, the buccaneers' raids and the renewal of a military fleet. It works on the convoy's
// own fields; the operations that CKonvoi forwards here are described there.
#pragma once

#include "Simulation/Convoys/CKonvoi.h"

#include <cstdint>

class CConvoyFleet {
public:
    explicit CConvoyFleet(CKonvoi& convoy) : m_convoy(convoy) {}

    // Buccaneers.
    void BecomeBuccaneer(std::uint8_t nation, std::uint8_t readiness);
    static bool BuccaneerCanRaid(const CKonvoi& convoy);
    void BuccaneerReset();
    bool BuccaneerChooseAction();
    void BuccaneerRaid();

    // Hostility and the pirates' targets.
    void SetHostileFromIsland(CIslandHandle island);
    void UpdateHostility(std::uint8_t nation);
    bool CheckCoastAttack(CStadtHandle town, std::int32_t cannons);
    static CStadtHandle PickPirateTargetTown(const CKonvoi& convoy);
    static MapPos ChoosePirateAmbush(const CKonvoi& convoy, CStadtHandle& town);
    // The nearest governor or viceroy seat of the nation (the first town when there is none).
    static CStadtHandle FindNearestSeatTown(const CKonvoi& convoy, std::uint8_t nation);
    // The nearest governor or viceroy seat of the nation; empty when it has none.
    static CStadtHandle NearestSeatOrNone(const CKonvoi& convoy, std::uint8_t nation);

    // Military fleets: the base town, the goal, the ships up to the fleet size, the check and the
    // renewal in a seat town.
    void EnsureBaseTown();
    void SetMilitaryGoal(std::uint32_t goal);
    void FillMilitaryFleet(CStadtHandle town, std::uint8_t nation);
    static bool IsMilitaryFleetComplete(const CKonvoi& convoy);
    void RenewMilitaryFleet();

    // The next moves of convoys that lie still or arrive.
    void PirateDecide();
    void MilitaryNextMove();
    void BuccaneerNextTown();

private:
    CKonvoi& m_convoy;
};
