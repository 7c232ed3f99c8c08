/*
 * Registers the rats entry's class as a side effect of static initialisation.
 */
#include "Simulation/Events/Letters/CChronicleRats.h"

namespace {

const bool g_registered = RegisterLetterClass<CChronicleRats>();

}  // namespace
