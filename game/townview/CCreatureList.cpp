#include "townview/CCreatureList.h"

#include <utility>

namespace {

CreatureMaker g_creatureMaker = nullptr;

// The creatures of the list with their indexes, as they were when a walk over them began.
std::vector<std::pair<int, CCreature*>> Snapshot(const CCreatureList& list)
{
    std::vector<std::pair<int, CCreature*>> all;
    list.ForEachCreature([&](CCreature& c) { all.emplace_back(c.m_index, &c); });
    return all;
}

}  // namespace

void CCreature::Spawn(int x, int y, int altitude, int facing, int index, int templateIndex)
{
    m_x = static_cast<std::int32_t>(static_cast<std::uint32_t>(x) << 16);
    m_y = static_cast<std::int32_t>(static_cast<std::uint32_t>(y) << 16);
    m_altitude = altitude;
    m_facing = facing;
    m_index = index;
    m_template = templateIndex;
}

void SetCreatureMaker(CreatureMaker maker)
{
    g_creatureMaker = maker;
}

CCreature* CreateCreature(int kind)
{
    return g_creatureMaker != nullptr ? g_creatureMaker(kind) : new CCreature(kind);
}

int CCreatureList::FindFreeIndex(int from) const
{
    for (int i = from < 1 ? 1 : from; i < CAPACITY; ++i)
        if (i >= static_cast<int>(m_creatures.size()) || m_creatures[std::size_t(i)] == nullptr)
            return i;
    return -1;
}

bool CCreatureList::Insert(int index, CCreature* creature)
{
    if (creature == nullptr || index < 1 || index >= CAPACITY || CreatureAt(index) != nullptr || Contains(creature))
        return false;
    if (index >= static_cast<int>(m_creatures.size()))
        m_creatures.resize(std::size_t(index) + 1, nullptr);
    m_creatures[std::size_t(index)] = creature;
    creature->m_index = index;
    ++m_count;
    return true;
}

bool CCreatureList::Contains(const CCreature* creature) const
{
    if (creature == nullptr)
        return false;
    for (const CCreature* c : m_creatures)
        if (c == creature)
            return true;
    return false;
}

void CCreatureList::Remove(CCreature* creature)
{
    for (CCreature*& c : m_creatures)
        if (c == creature && c != nullptr) {
            c = nullptr;
            --m_count;
            delete creature;
            return;
        }
}

void CCreatureList::RemoveAll()
{
    for (const auto& [index, creature] : Snapshot(*this)) {
        // A report before may have removed this one already.
        if (CreatureAt(index) != creature)
            continue;
        CreatureRemoved(creature);
        if (CreatureAt(index) == creature)
            Remove(creature);
    }
}

void CCreatureList::UpdateAll(float dt)
{
    for (const auto& [index, creature] : Snapshot(*this)) {
        if (CreatureAt(index) != creature)
            continue;
        if (!creature->Update(dt) && CreatureAt(index) == creature)
            CreatureRemoved(creature);
    }
}

void CCreatureList::Reset()
{
    std::vector<CCreature*> all;
    all.swap(m_creatures);
    m_count = 0;
    for (CCreature* c : all)
        delete c;
}
