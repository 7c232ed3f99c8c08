/*
 * Keeps the town objects in one table indexed by slot and destroys them when they are removed or
 * the catalogue is cleared. Prototypes go in first through Set; FreezeStatic then takes the
 * highest used slot as the border, and what is stored above it counts as dynamic. RemoveDynamic
 * cuts the table back to that border, while the type lists cover the prototypes alone.
 * NextFreeSlot merely proposes a slot, which stays free until Set stores an object there.
 */
#include "townview/CTownObjectCatalog.h"

bool CTownObjectCatalog::Set(CTownObject* object, std::uint32_t slot)
{
    // Slot 0 is "no object", slots are 16 bits, and an object already stored would be lost.
    if (object == nullptr || slot == 0 || slot > 0xffff || At(slot) != nullptr || object->TypeCode() >= TYPE_CODES)
        return false;
    // Grows with 100 spare entries: storing at slot 250 in an empty table makes it 350 long.
    if (slot >= m_objects.size())
        m_objects.resize(std::size_t(slot) + 100, nullptr);
    if (slot > m_highest)
        m_highest = slot;
    m_objects[slot] = object;
    return true;
}

std::uint16_t CTownObjectCatalog::NextFreeSlot()
{
    if (m_sequential) {
        // Sequential slots end with the 16 bits: no wrap onto slot 0 or the prototypes.
        if (m_nextSequential > 0xffff || m_nextSequential <= m_staticCount)
            return 0;
        // The number is used up by the call, even if the caller stores nothing there.
        return static_cast<std::uint16_t>(m_nextSequential++);
    }
    for (std::uint32_t s = m_staticCount; s < m_objects.size(); ++s)
        if (s != 0 && m_objects[s] == nullptr)
            return s > 0xffff ? 0 : static_cast<std::uint16_t>(s);
    if (m_objects.empty())
        return 1;
    // Without a gap the next slot is the table's size, which Set then grows to hold.
    return m_objects.size() > 0xffff ? 0 : static_cast<std::uint16_t>(m_objects.size());
}

void CTownObjectCatalog::LowerHighest()
{
    while (m_highest > 0 && m_objects[m_highest] == nullptr)
        --m_highest;
}

void CTownObjectCatalog::Remove(std::uint32_t slot, bool force)
{
    if (!force && slot <= m_staticCount)
        return;
    if (slot >= m_objects.size())
        return;
    DestroyTownObject(m_objects[slot]);
    if (slot == m_highest)
        LowerHighest();
}

void CTownObjectCatalog::RemoveDynamic()
{
    if (m_staticCount == 0)
        return;
    for (std::uint32_t s = m_staticCount + 1; s <= m_highest && s < m_objects.size(); ++s)
        DestroyTownObject(m_objects[s]);
    m_objects.resize(std::size_t(m_staticCount) + 1);
    m_highest = m_staticCount;
    // A forced Remove may have emptied the border slot itself, so the highest slot is searched
    // downwards again.
    LowerHighest();
}

void CTownObjectCatalog::FreezeStatic()
{
    m_staticCount = m_highest;
    BuildTypeLists();
}

void CTownObjectCatalog::BuildTypeLists()
{
    for (auto& list : m_typeLists)
        list.clear();
    for (std::uint32_t s = 1; s <= m_staticCount && s < m_objects.size(); ++s)
        if (m_objects[s] != nullptr && m_objects[s]->TypeCode() < TYPE_CODES)
            m_typeLists[m_objects[s]->TypeCode()].push_back(static_cast<std::uint16_t>(s));
}

void CTownObjectCatalog::Clear()
{
    m_sequential = false;
    for (std::uint32_t s = 1; s <= m_highest && s < m_objects.size(); ++s) {
        if (m_objects[s] == nullptr)
            continue;
        m_objects[s]->ResetGraphics();
        DestroyTownObject(m_objects[s]);
    }
    m_objects.clear();
    m_staticCount = m_highest = 0;
    for (auto& list : m_typeLists)
        list.clear();
}

// Corrects n in place so that a caller can cycle: with three prototypes of the type, -1 becomes 2
// and 3 becomes 0.
std::uint16_t CTownObjectCatalog::FindNthOfType(std::uint32_t typeCode, int& n)
{
    const int count = typeCode < TYPE_CODES ? static_cast<int>(m_typeLists[typeCode].size()) : 0;
    if (n < 0)
        n = count - 1;
    if (n >= count)
        n = 0;
    int seen = 0;
    for (std::uint32_t s = 0; s <= m_highest && s < m_objects.size(); ++s) {
        CTownObject* o = m_objects[s];
        if (o == nullptr || o->TypeCode() != typeCode)
            continue;
        if (seen == n)
            return o->Id();
        ++seen;
    }
    return 0;
}

const std::vector<std::uint16_t>& CTownObjectCatalog::TypeList(std::uint32_t typeCode) const
{
    static const std::vector<std::uint16_t> none;
    return typeCode < TYPE_CODES ? m_typeLists[typeCode] : none;
}
