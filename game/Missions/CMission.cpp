#include "Missions/CMission.h"

void CMission::MemoryWrite(CMemStream& stream) const
{
    stream.WriteHandle(m_handle);
}
