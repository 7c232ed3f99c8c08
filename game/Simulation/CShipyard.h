// A town's shipyard. So far the shipyard is told about each step of a ship's repair; the yard's
// own work joins it here.
#pragma once

#include "Simulation/Templates/CObjectHandle.h"

class CShipyard {
public:
    // A repair step of the ship in the shipyard of its town.
    static void NotifyRepair(CSchiffHandle ship);
};
