// The saved form of a list of handles, shared by the linked and the array list: the count, then
// the handles in the list's order. The reader empties the list first and reads a handle of
// another type as the list type's empty handle.
#pragma once

#include "Simulation/Templates/CObjectHandle.h"

#include <cstdint>

template <class L, class V>
void HandleListFields(L& list, std::uint8_t typeId, V& v)
{
    if constexpr (V::IS_READER)
        list.RemoveAll();
    std::int32_t count = list.GetCount();
    v.S32(count);
    if constexpr (V::IS_READER) {
        for (std::int32_t i = 0; i < count; ++i) {
            CObjectHandle h(CObjectHandle::EmptyValue(typeId));
            v.Handle(h);
            list.Add(h);
        }
    } else {
        for (CObjectHandle h : list)
            v.Handle(h);
    }
}
