#include "Simulation/CHaendler.h"

#include "Simulation/Events/CLetterHandler.h"

SimuArrayDyn<CHaendler, CHaendlerHandle> g_Traders;

namespace {
const bool g_registered = (RegisterHandleResolver(CHaendlerHandle::TYPE_ID, [](std::uint32_t v) -> void* { return g_Traders.Get(CHaendlerHandle(v)); }),
                           true);
}  // namespace

void CHaendler::UpdateDaily(std::uint32_t /*weekday*/)
{
    GetLetterHandler().OnTrader(GetHandle());
}

void CHaendler::MemoryWrite(CMemStream& stream) const
{
    WriteMark(stream);
}

void CHaendler::MemoryRead(CMemStream& stream, std::uint32_t /*version*/)
{
    ReadMark(stream);
}
