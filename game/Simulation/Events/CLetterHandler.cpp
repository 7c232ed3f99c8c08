#include "Simulation/Events/CLetterHandler.h"

namespace {
const bool g_registered = (RegisterHandleResolver(CLetterHandle::TYPE_ID,
                                                  [](std::uint32_t v) -> void* { return GetLetterHandler().Get(CObjectHandle(v)); }),
                           true);
}  // namespace

CLetterHandler& GetLetterHandler()
{
    static CLetterHandler handler;
    return handler;
}

void CLetterHandler::UpdateDaily() {}
