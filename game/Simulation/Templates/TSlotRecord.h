// The part every record of a SimuArrayDyn with an in-use byte shares (traders, captains): the
// in-use byte and the record's handle, which the record's block starts with.
#pragma once

#include "Simulation/Templates/CMemStream.h"

#include <cstdint>

template <class H>
class TSlotRecord {
public:
    bool IsInUse() const { return m_inUse != 0; }
    void SetInUse(H handle)
    {
        m_inUse = 1;
        m_handle = handle;
    }
    void ClearInUse() { m_inUse = 0; }
    H GetHandle() const { return m_handle; }

protected:
    // The in-use byte, and for a record in use its handle.
    void WriteMark(CMemStream& stream) const
    {
        stream.WriteU8(m_inUse);
        if (m_inUse != 0)
            stream.WriteHandle(m_handle);
    }
    void ReadMark(CMemStream& stream)
    {
        m_inUse = stream.ReadU8();
        if (m_inUse != 0)
            stream.ReadHandle(m_handle);
    }

private:
    std::uint8_t m_inUse = 0;
    H m_handle;
};
