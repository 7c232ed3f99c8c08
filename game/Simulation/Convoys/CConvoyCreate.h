// Every convoy comes into existence here, one factory per way a convoy can appear: around a ship
// in a town, in a town with a convoy type, at a sea position, split off a convoy in a battle, as
// a nation's military convoy and as a pirate island's convoy. DestroyKonvoi is the one way a
// convoy disappears.
#pragma once

#include "Simulation/Map/MapPos.h"
#include "Simulation/Templates/CObjectHandle.h"

#include <sigc++/sigc++.h>

#include <cstdint>

class CKonvoi;

class CConvoyCreate {
public:
    static CConvoyHandle AllocKonvoi();
    static CKonvoi* NewKonvoiFromShip(CSchiffHandle ship, CCaptainHandle captain);
    static CKonvoi* NewKonvoiInTown(CSchiffHandle ship, std::uint32_t type);
    static CKonvoi* NewKonvoiAtSea(std::int32_t x, std::int32_t y, CSchiffHandle ship, std::uint32_t type,
                                   std::uint8_t nation);
    static CKonvoi* NewKonvoiSplit(std::int32_t x, std::int32_t y, CSchiffHandle ship, std::uint32_t battle,
                                   std::uint8_t nation);
    // Throws NOrvane::CException when the leader ship cannot be created.
    static CKonvoi* NewKonvoiMilitary(std::uint8_t nation, std::uint32_t goal, MapPos position);
    // Throws NOrvane::CException for a town that does not exist or a leader ship that cannot be
    // created.
    static CKonvoi* NewKonvoiMilitary(CStadtHandle town);
    static CKonvoi* NewKonvoiPirate(CIslandHandle island, CSchiffHandle ship);

private:
    static void Begin(CKonvoi& convoy);
    static void InitInTown(CKonvoi& convoy, CSchiffHandle ship, CHaendlerHandle owner, CStadtHandle town);
    static void InitInTownWithShips(CKonvoi& convoy, CSchiffHandle ship, std::uint32_t type);
    static void InitAtSea(CKonvoi& convoy, std::int32_t x, std::int32_t y, CSchiffHandle ship, std::uint32_t type,
                          std::uint8_t nation);
    static void InitSplit(CKonvoi& convoy, std::int32_t x, std::int32_t y, CSchiffHandle ship, std::uint8_t nation);
    static void InitPirate(CKonvoi& convoy, CIslandHandle island, CSchiffHandle ship);
    static CKonvoi* Discard(CConvoyHandle handle);
};

// The ship type of a nation's military convoy by rank (2 and above: the capital ship).
std::uint8_t GetNationShipType(std::uint8_t nation, std::uint32_t rank);

// Destroys a convoy: the mission event first, then its ships, captain, place and owner, then the
// slot. Stale handles are ignored.
void DestroyKonvoi(CConvoyHandle handle);

// Emitted with a convoy's handle once it is gone.
extern sigc::signal<void(std::uint32_t)> g_ConvoyRemovedSignal;

// The map edge point for a position (as PickMapEdgePos of a map position).
MapPos PickMapEdgePos(std::int16_t x, std::int16_t y);
// The town a new treasure fleet sails to first: one of the first towns of the nation (PickTownOfNation).
CStadtHandle PickTreasureFleetTown(std::uint8_t nation);
