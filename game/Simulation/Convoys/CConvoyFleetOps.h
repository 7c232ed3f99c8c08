// Fleet operations: ships, crew and captains moving between convoys, a convoy dissolved in its
// town, a beaten convoy taken over or split after a battle, and the search for a victim. It works
// on the convoy's own fields; the operations are described on CKonvoi, which forwards them here.
#pragma once

#include "Simulation/Convoys/CKonvoi.h"

#include <cstdint>

class CConvoyFleetOps {
public:
    explicit CConvoyFleetOps(CKonvoi& convoy) : m_convoy(convoy) {}

    // What the battles ask of a convoy.
    void SelectBattleShips();
    bool MoveShipWithCargo(CSchiffHandle ship, CKonvoi& other);
    CConvoyHandle SplitIntact();
    void TakeOverConvoy(CConvoyHandle& other);
    void Dissolve(CConvoyHandle other);

    // The screens' operations between convoys in a town.
    bool TakeShip(CSchiffHandle ship);
    bool MoveShip(CKonvoi& other, CSchiffHandle ship);
    void ReleaseShipToTown(CSchiffHandle ship);
    std::int32_t TransferCrew(CKonvoi& other, std::int32_t n);
    bool TransferCaptain(CKonvoi& other);

    void FindVictim(std::uint8_t minRank);
    void EndBuccaneer();

private:
    CKonvoi& m_convoy;
};
