// The part every record of a SimuArrayDyn with an in-use byte shares (traders, captains): the
// in-use byte and the record's handle, which the record's block starts with.
#pragma once

#include "Simulation/Templates/SaveFields.h"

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
    // The in-use byte, and for a record in use its handle: the fields the record's own list
    // starts with.
    template <class V>
    void MarkFields(V& v)
    {
        v.U8(m_inUse);
        if (m_inUse != 0)
            v.Handle(m_handle);
    }

private:
    std::uint8_t m_inUse = 0;
    H m_handle;
};
