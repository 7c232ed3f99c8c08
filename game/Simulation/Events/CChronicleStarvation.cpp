/*
 * Registers CChronicleStarvation as a letter class during static initialisation.
 */
#include "Simulation/Events/CChronicleStarvation.h"

namespace {

const bool g_registered = RegisterLetterClass<CChronicleStarvation>();

}  // namespace
