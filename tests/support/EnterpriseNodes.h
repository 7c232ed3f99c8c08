// An enterprise node list as an office's block holds it, written and read on its own through
// the list's field walk (the tests and the fuzz target of the node list's reader).
#pragma once

#include "Simulation/Templates/SaveFields.h"
#include "Simulation/Towns/CGewerbe.h"

#include <cstdint>

namespace NTestSupport {

// Nothing for an empty list.
inline void WriteNodes(CMemStream& stream, const CGewerbe* head)
{
    if (head == nullptr)
        return;
    CFieldWriter writer(stream);
    CGewerbe* first = const_cast<CGewerbe*>(head);
    CGewerbe::ListFields(writer, first, head->GetTown());
}

// Throws CLoadExeption on a foreign town or a bad link, and keeps no node then.
inline CGewerbe* ReadNodes(CMemStream& stream, std::uint32_t version, CStadtHandle town)
{
    CFieldReader reader(stream, version);
    CGewerbe* head = nullptr;
    CGewerbe::ListFields(reader, head, town);
    return head;
}

}  // namespace NTestSupport
