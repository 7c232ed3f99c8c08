/*
 * Registers CChronicleEpidemic as a letter class during the program's static initialization.
 */
#include "Simulation/Events/CChronicleEpidemic.h"

namespace {

const bool g_registered = RegisterLetterClass<CChronicleEpidemic>();

}  // namespace
