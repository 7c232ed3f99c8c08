/*
 * Registers the factory of CEventCaptain under its class id during static initialisation.
 */
#include "Simulation/Events/CEventCaptain.h"

namespace {
const std::uint8_t g_classId = CEventBase::RegisterClassId(CEventCaptain::CLASS_ID, &NewEvent<CEventCaptain>);
}  // namespace
