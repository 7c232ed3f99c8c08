/*
 * Defines the world's captain array, makes captain handles resolvable by their type number, and
 * saves or loads a captain's slot mark.
 */
#include "Simulation/CCaptain.h"

SimuArrayDyn<CCaptain, CCaptainHandle> g_Captains;

namespace {
// The comma expression exists for its side effect: the resolver is registered while the program's
// statics are initialised.
const bool g_registered = (RegisterHandleResolver(CCaptainHandle::TYPE_ID, [](std::uint32_t v) -> void* { return g_Captains.Get(CCaptainHandle(v)); }),
                           true);
}  // namespace

void CCaptain::MemoryWrite(CMemStream& stream) const
{
    WriteMark(stream);
}

void CCaptain::MemoryRead(CMemStream& stream, std::uint32_t /*version*/)
{
    ReadMark(stream);
}
