/*
 * Searches the handles linearly by their whole 32-bit value, so an entry with another serial is no
 * match, and saves them through the field helper shared with the linked list.
 */
#include "Simulation/Templates/CHandleArray.h"

#include "Simulation/Templates/HandleListFields.h"
#include "Simulation/Templates/SaveFields.h"

#include <algorithm>

bool CHandleArray::Remove(CObjectHandle handle)
{
    const auto at = std::find(m_values.begin(), m_values.end(), handle);
    if (at == m_values.end())
        return false;
    m_values.erase(at);
    return true;
}

bool CHandleArray::Contains(CObjectHandle handle) const
{
    return std::find(m_values.begin(), m_values.end(), handle) != m_values.end();
}

void CHandleArray::Destroy()
{
    // clear() would keep the capacity; the temporary takes the block and frees it.
    std::vector<CObjectHandle>().swap(m_values);
}

template <class V>
void CHandleArray::Fields(V& v)
{
    HandleListFields(*this, m_typeId, v);
}

template void CHandleArray::Fields(CFieldWriter&);
template void CHandleArray::Fields(CFieldReader&);
