/*
 * Registers the class for a treasure fleet in a town during static initialisation.
 */
#include "Simulation/Events/Letters/CChronicleTreasureFleetTown.h"

namespace {

const bool g_registered = RegisterLetterClass<CChronicleTreasureFleetTown>();

}  // namespace
