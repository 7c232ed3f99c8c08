// An ordered list of handles of one type kept in one block of memory, for the lists that are
// searched and walked far more often than they change: the convoys bound for a town. It is
// saved as a CHandleList is (the count, then the handles in order).
#pragma once

#include "Simulation/Templates/CObjectHandle.h"

#include <cstdint>
#include <vector>

class CHandleArray {
public:
    explicit CHandleArray(std::uint8_t typeId) : m_typeId(typeId) {}

    std::uint8_t GetTypeId() const { return m_typeId; }

    void Add(CObjectHandle handle) { m_values.push_back(handle); }
    // Removes the first entry holding the handle, keeping the order of the others; false when
    // there is none.
    bool Remove(CObjectHandle handle);
    bool Contains(CObjectHandle handle) const;
    // Empties the list (keeps its memory).
    void RemoveAll() { m_values.clear(); }
    // Empties the list and gives its memory back.
    void Destroy();

    std::int32_t GetCount() const { return std::int32_t(m_values.size()); }
    bool IsEmpty() const { return m_values.empty(); }

    // The walk must not change the list.
    const CObjectHandle* begin() const { return m_values.data(); }
    const CObjectHandle* end() const { return m_values.data() + m_values.size(); }

    // The reader empties the list first; a handle of another type is read as the list type's
    // empty handle.
    template <class V>
    void Fields(V& v);

private:
    std::uint8_t m_typeId;
    std::vector<CObjectHandle> m_values;
};
