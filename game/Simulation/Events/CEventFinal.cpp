/*
 * Registers CEventFinal under its class id and reads its payload, a single flag byte.
 */
#include "Simulation/Events/CEventFinal.h"

namespace {
const std::uint8_t g_classId = CEventBase::RegisterClassId(CEventFinal::CLASS_ID, &NewEvent<CEventFinal>);
}  // namespace

void CEventFinal::MemoryRead(CMemStream& s, std::uint32_t)
{
    const std::uint8_t v = s.ReadU8();
    // Refused before it is stored, so flag only takes 0 or 1 from a savegame.
    if (v > 1)
        throw CLoadExeption(MODULE, LINE_BAD_FLAG);
    flag = v;
}
