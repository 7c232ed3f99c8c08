/*
 * Registers the starvation entry's class as a side effect of static initialisation.
 */
#include "Simulation/Events/Letters/CChronicleStarvation.h"

namespace {

const bool g_registered = RegisterLetterClass<CChronicleStarvation>();

}  // namespace
