// Every creature of the town view by list index (index 0 is never used, empty slots are null)
// and the creature prototypes, one per loaded creature file. The list steps every creature once
// a frame with the milliseconds since the previous step (at most 1000) and reports creatures
// whose life ended to CreatureRemoved. Steps and reports may remove and add creatures, or clear
// the whole list: the walks re-read the list after every call.
#pragma once

#include "townview/CCreature.h"

#include <cstdint>
#include <vector>

class CCreatureList {
public:
    CCreatureList() { Reset(); }
    virtual ~CCreatureList() { Reset(); }
    CCreatureList(const CCreatureList&) = delete;
    CCreatureList& operator=(const CCreatureList&) = delete;

    // The first empty index from `from` (at least 1) below the capacity; the capacity when there
    // is none (1 when the capacity is 0).
    std::uint16_t FindFreeIndex(std::uint16_t from) const;
    // Stores the creature at the index, growing the list by 100 beyond it when needed. False (the
    // caller keeps the creature) for index 0 or a used index.
    bool Insert(CCreature* creature, std::uint16_t index);
    // Removes and deletes the creature at the index.
    void Remove(std::uint16_t index);
    // Removes and deletes the creature when it is in the list.
    void Remove(CCreature* creature);
    // Deletes every creature (telling each before when notify is set) and frees the list.
    void Clear(bool notify);
    // Reports every creature to CreatureRemoved.
    void RemoveAll();
    void AddPrototype(CCreature* prototype);
    // Steps every creature by the milliseconds since the previous update.
    void UpdateAll();
    std::uint32_t GetElapsed() const { return m_elapsed; }
    // Drops the prototypes with their classes' templates and every creature.
    void Reset();

    CCreature* CreatureAt(std::uint32_t index) const
    {
        return index < m_creatures.size() ? m_creatures[index] : nullptr;
    }
    std::uint32_t HighestIndex() const { return m_highest; }
    std::uint32_t Capacity() const { return static_cast<std::uint32_t>(m_creatures.size()); }
    std::uint32_t CreatureCount() const;
    bool Contains(const CCreature* creature) const;
    const std::vector<CCreature*>& Prototypes() const { return m_prototypes; }
    template <class F>
    void ForEachCreature(F&& f) const
    {
        for (std::uint32_t i = 1; i <= m_highest && i < m_creatures.size(); ++i)
            if (CCreature* c = m_creatures[i])
                f(*c);
    }

protected:
    virtual void CreatureRemoved(CCreature* creature) = 0;

private:
    void Delete(CCreature* creature, bool notify);

    std::vector<CCreature*> m_creatures;
    std::vector<CCreature*> m_prototypes;
    std::uint32_t m_highest = 0;
    std::uint32_t m_lastUpdate = 0;
    std::uint32_t m_elapsed = 1;
};
