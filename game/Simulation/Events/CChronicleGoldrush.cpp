/*
 * Registers CChronicleGoldrush as a letter class during the program's static initialization.
 */
#include "Simulation/Events/CChronicleGoldrush.h"

namespace {

const bool g_registered = RegisterLetterClass<CChronicleGoldrush>();

}  // namespace
