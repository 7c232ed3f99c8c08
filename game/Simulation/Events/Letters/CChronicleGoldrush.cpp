/*
 * Registers the gold find's class during static initialization; TTownChronicle supplies its
 * behaviour.
 */
#include "Simulation/Events/Letters/CChronicleGoldrush.h"

namespace {

const bool g_registered = RegisterLetterClass<CChronicleGoldrush>();

}  // namespace
