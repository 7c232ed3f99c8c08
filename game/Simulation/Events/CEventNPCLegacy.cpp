/*
 * Registers the class id with its factory during static initialisation.
 */
#include "Simulation/Events/CEventNPCLegacy.h"

namespace {
const std::uint8_t g_classId = CEventBase::RegisterClassId(CEventNPCLegacy::CLASS_ID, &NewEvent<CEventNPCLegacy>);
}  // namespace
