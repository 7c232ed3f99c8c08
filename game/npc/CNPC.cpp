#include "npc/CNPC.h"

namespace {
const bool g_registered = (RegisterHandleResolver(CNPCHandle::TYPE_ID,
                                                  [](std::uint32_t v) -> void* { return GetNPCHandler().Get(CObjectHandle(v)); }),
                           true);
}  // namespace

CNPCHandler& GetNPCHandler()
{
    static CNPCHandler handler;
    return handler;
}
