/*
 * Keeps the creatures in numbered slots and drives their lives. UpdateAll steps the slots up to
 * m_highest and hands a creature whose Step returned false to CreatureRemoved. Remove and Clear
 * empty the slots first and only then notify and delete, so callbacks see a list without the
 * creature.
 */
#include "townview/CCreatureList.h"

std::uint16_t CCreatureList::FindFreeIndex(std::uint16_t from) const
{
    // A full list gives its capacity, which Insert accepts by growing: at capacity 200, index 200
    // makes it 300.
    const std::uint32_t capacity = Capacity();
    for (std::uint32_t i = from < 1 ? 1 : from; i < capacity; ++i)
        if (m_creatures[i] == nullptr)
            return static_cast<std::uint16_t>(i);
    return static_cast<std::uint16_t>(capacity == 0 ? 1 : capacity);
}

bool CCreatureList::Insert(CCreature* creature, std::uint16_t index)
{
    // A used slot would lose its creature.
    if (creature == nullptr || index == 0 || CreatureAt(index) != nullptr)
        return false;
    if (index >= m_creatures.size())
        m_creatures.resize(std::size_t(index) + 100, nullptr);
    if (index > m_highest)
        m_highest = index;
    m_creatures[index] = creature;
    return true;
}

void CCreatureList::Delete(CCreature* creature, bool notify)
{
    if (notify)
        creature->OnRemove();
    if (creature->DeleteWithList())
        delete creature;
}

void CCreatureList::Remove(std::uint16_t index)
{
    CCreature* creature = CreatureAt(index);
    if (creature == nullptr)
        return;
    m_creatures[index] = nullptr;
    // m_highest falls to the next used slot: with 9 removed and 7 and 8 empty it becomes 6.
    if (index == m_highest)
        while (m_highest > 0 && m_creatures[m_highest] == nullptr)
            --m_highest;
    Delete(creature, true);
}

void CCreatureList::Remove(CCreature* creature)
{
    if (creature == nullptr)
        return;
    for (std::uint32_t i = 1; i <= m_highest && i < m_creatures.size(); ++i)
        if (m_creatures[i] == creature) {
            Remove(static_cast<std::uint16_t>(i));
            return;
        }
}

void CCreatureList::Clear(bool notify)
{
    std::vector<CCreature*> all;
    all.swap(m_creatures);
    m_highest = 0;
    for (CCreature* c : all)
        if (c != nullptr)
            Delete(c, notify);
}

void CCreatureList::RemoveAll()
{
    for (std::uint32_t i = 1; i <= m_highest; ++i)
        if (CCreature* c = CreatureAt(i))
            CreatureRemoved(c);
}

void CCreatureList::AddPrototype(CCreature* prototype)
{
    if (prototype != nullptr)
        m_prototypes.push_back(prototype);
}

void CCreatureList::UpdateAll()
{
    const std::uint32_t now = CreatureClockNow();
    // Unsigned subtraction stays right when the clock wraps: from 0xFFFFFFF0 to 0x10 it gives 32.
    std::uint32_t elapsed = now - m_lastUpdate;
    if (elapsed == 0)
        return;
    m_elapsed = elapsed > 1000 ? 1000 : elapsed;
    for (std::uint32_t i = 1; i <= m_highest; ++i) {
        CCreature* c = CreatureAt(i);
        // A creature that a step before took away, or that took itself away, is not reported.
        if (c != nullptr && !c->Step() && CreatureAt(i) == c)
            CreatureRemoved(c);
    }
    // The time read before the steps is stored, so the time they take counts towards the next
    // update.
    m_lastUpdate = now;
}

void CCreatureList::Reset()
{
    std::vector<CCreature*> prototypes;
    prototypes.swap(m_prototypes);
    for (CCreature* p : prototypes) {
        p->UnloadTemplates();
        delete p;
    }
    // Clear does not go through CreatureRemoved, which is pure virtual here: Reset also runs in
    // the constructor and destructor, where no override of a derived class can be reached.
    Clear(true);
    m_elapsed = 1;
}

std::uint32_t CCreatureList::CreatureCount() const
{
    std::uint32_t n = 0;
    ForEachCreature([&n](CCreature&) { ++n; });
    return n;
}

bool CCreatureList::Contains(const CCreature* creature) const
{
    bool found = false;
    ForEachCreature([&](CCreature& c) { found = found || &c == creature; });
    return creature != nullptr && found;
}
