/*
 * Maps the type number in a handle to the function that finds its object, and builds the errors
 * raised when that fails. Typed handles come here for each lookup: a null result is passed on by
 * Resolve but turned into an exception by the arrow and Fetch operators.
 */
#include "Simulation/Templates/CObjectHandle.h"

#include "OrvaneException.h"

namespace {

// Constant-initialised, so owners may register from their static initialisers in any order.
HandleResolveFn g_resolvers[32] = {};

}  // namespace

void RegisterHandleResolver(std::uint8_t typeId, HandleResolveFn fn)
{
    // The mask keeps the index within the 32 entries; a second registration for a type replaces
    // the first.
    g_resolvers[typeId & 0x1f] = fn;
}

HandleResolveFn GetHandleResolver(std::uint8_t typeId)
{
    return g_resolvers[typeId & 0x1f];
}

void* ResolveHandleValue(std::uint8_t typeId, std::uint32_t value)
{
    const HandleResolveFn fn = g_resolvers[typeId & 0x1f];
    // The type bits are compared with the unmasked typeId, so a number above 31 resolves to null
    // even though the index wraps.
    if (fn == nullptr || ((value >> 16) & 0x1f) != typeId)
        return nullptr;
    return fn(value);
}

const char* HandleClassName(std::uint8_t typeId)
{
    static const char* const names[17] = {
        "CObjectHandle", "CStadtHandle",  "CConvoyHandle",   "CSchiffHandle",   "CNPCHandle",    "CMissionHandle",
        "CObjectHandle", "CIslandHandle", "CCaptainHandle",  "CHaendlerHandle", "CKontorHandle", "CSeaMarkerHandle",
        "CStormHandle",  "CBattleHandle", "CGebaeudeHandle", "CLetterHandle",   "CEventHandle",
    };
    // Numbers 0 and 6, and those from 17 up, give the general class name.
    return typeId < 17 ? names[typeId] : names[0];
}

void ThrowHandleFailure(const char* className, const char* operation, std::uint32_t value)
{
    // Splits the value for the message: 0x00230007 is slot 7, serial 1.
    const CObjectHandle given(value);
    throw NOrvane::CException(0, "%s::%s - object pointer is 0 at (%u || %u)", className, operation,
                              unsigned(given.GetSlotIndex()), unsigned(given.GetSerial()));
}

void ThrowHandleBadValue()
{
    throw NOrvane::CException(0, "THandle::AssignValue - Bad value");
}
