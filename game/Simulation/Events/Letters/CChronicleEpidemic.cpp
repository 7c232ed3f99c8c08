/*
 * Registers the plague entry's class during static initialization; TTownChronicle supplies its
 * behaviour.
 */
#include "Simulation/Events/Letters/CChronicleEpidemic.h"

namespace {

const bool g_registered = RegisterLetterClass<CChronicleEpidemic>();

}  // namespace
