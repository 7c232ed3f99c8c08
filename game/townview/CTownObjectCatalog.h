// All town objects of the view by catalogue slot: the static prototypes, one per object file
// under the file's identifier, and the dynamic objects placed in the shown town in the slots
// above them; per type code the list of the static slots. Slot 0 means no object.
#pragma once

#include "townview/CTownObject.h"

#include <array>
#include <cstdint>
#include <vector>

class CTownObjectCatalog {
public:
    static constexpr std::uint32_t TYPE_CODES = 100;
    CTownObjectCatalog() { Clear(); }
    virtual ~CTownObjectCatalog() { Clear(); }
    CTownObjectCatalog(const CTownObjectCatalog&) = delete;
    CTownObjectCatalog& operator=(const CTownObjectCatalog&) = delete;

    // Stores the object under the slot. A slot that is taken already, slot 0, or an object whose
    // type code is 100 or more is refused (false; the caller keeps the object).
    bool Set(CTownObject* object, std::uint32_t slot);
    // 0 when every slot of 16 bits is taken.
    std::uint16_t NextFreeSlot();
    void Remove(std::uint32_t slot, bool force);
    void RemoveDynamic();
    void FreezeStatic();
    void BuildTypeLists();
    void Clear();
    std::uint16_t FindNthOfType(std::uint32_t typeCode, int& n);

    void SetSequential(bool on, std::uint32_t start)
    {
        m_sequential = on;
        m_nextSequential = start;
    }
    bool IsSequential() const { return m_sequential; }
    CTownObject* At(std::uint32_t slot) const { return slot < m_objects.size() ? m_objects[slot] : nullptr; }
    std::uint32_t HighestSlot() const { return m_highest; }
    std::uint32_t StaticCount() const { return m_staticCount; }
    std::uint32_t Capacity() const { return static_cast<std::uint32_t>(m_objects.size()); }
    const std::vector<std::uint16_t>& TypeList(std::uint32_t typeCode) const;

private:
    void LowerHighest();

    std::vector<CTownObject*> m_objects;
    std::uint32_t m_highest = 0;
    std::uint32_t m_staticCount = 0;
    bool m_sequential = false;
    std::uint32_t m_nextSequential = 0;
    std::array<std::vector<std::uint16_t>, TYPE_CODES> m_typeLists;
};
