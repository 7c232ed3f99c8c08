/*
 * Registers CChronicleRats as a letter class during static initialisation.
 */
#include "Simulation/Events/CChronicleRats.h"

namespace {

const bool g_registered = RegisterLetterClass<CChronicleRats>();

}  // namespace
