// The creatures of the town view (walkers, animals, soldiers) by list index, and the least a
// creature is for the view: its kind, where it was spawned and whether its life goes on. The
// creature classes, their files and their movement build on this.
#pragma once

#include <cstdint>
#include <vector>

class CCreature {
public:
    explicit CCreature(int kind) : m_kind(kind) {}
    virtual ~CCreature() = default;
    CCreature(const CCreature&) = delete;
    CCreature& operator=(const CCreature&) = delete;

    int Kind() const { return m_kind; }
    // Starts the creature's life at (x, y) in map units (kept as 16.16 fixed point).
    virtual void Spawn(int x, int y, int altitude, int facing, int index, int templateIndex);
    // One frame of dt seconds; false when the creature's life has ended.
    virtual bool Update(float /*dt*/) { return true; }
    // Draws the creature's body with the view's creature colour and blend setting.
    virtual void DrawBody() {}
    int X() const { return m_x >> 16; }
    int Y() const { return m_y >> 16; }

    std::int32_t m_x = 0, m_y = 0;
    std::int32_t m_altitude = 0;
    std::int32_t m_facing = 0;
    std::int32_t m_index = 0;
    std::int32_t m_template = 0;
    bool m_selected = false;

private:
    int m_kind;
};

// Makes a creature of a kind; the creature classes install theirs. Without one every kind is a
// plain creature.
using CreatureMaker = CCreature* (*)(int kind);
void SetCreatureMaker(CreatureMaker maker);
CCreature* CreateCreature(int kind);

// Every creature of the view by index (1 up; 0 is "any free index"). The list owns its
// creatures. A creature whose life ends is reported to CreatureRemoved, which removes it (and may
// put another in its place); reports may remove or add other creatures too.
class CCreatureList {
public:
    static constexpr int CAPACITY = 4096;

    CCreatureList() = default;
    virtual ~CCreatureList() { Reset(); }
    CCreatureList(const CCreatureList&) = delete;
    CCreatureList& operator=(const CCreatureList&) = delete;

    // The first free index from `from` on; -1 when the list is full.
    int FindFreeIndex(int from = 1) const;
    // Takes the creature at the index; false (the caller keeps it) for a used index or one
    // outside 1 to CAPACITY - 1.
    bool Insert(int index, CCreature* creature);
    // Takes the creature out of the list and deletes it; nothing for one not in the list.
    void Remove(CCreature* creature);
    // Reports every creature in the list to CreatureRemoved; those that stay are removed.
    // Creatures added by the reports stay.
    void RemoveAll();
    // One frame for every creature in the list; each whose life ended is reported.
    void UpdateAll(float dt);
    // Deletes every creature without reports.
    void Reset();
    CCreature* CreatureAt(int index) const
    {
        return index > 0 && index < static_cast<int>(m_creatures.size()) ? m_creatures[std::size_t(index)] : nullptr;
    }
    int CreatureCount() const { return m_count; }
    bool Contains(const CCreature* creature) const;
    template <class F>
    void ForEachCreature(F&& f) const
    {
        for (CCreature* c : m_creatures)
            if (c != nullptr)
                f(*c);
    }

protected:
    virtual void CreatureRemoved(CCreature* creature) = 0;

private:
    std::vector<CCreature*> m_creatures;
    int m_count = 0;
};
