/*
 * Registers CChronicleTreasureFleetTown as a letter class during static initialisation.
 */
#include "Simulation/Events/CChronicleTreasureFleetTown.h"

namespace {

const bool g_registered = RegisterLetterClass<CChronicleTreasureFleetTown>();

}  // namespace
