#include "Frontend2D/CKeyedDrawableList.h"

#include "app/Helpers.h"

#include "Src/CDrawable.h"

CKeyedDrawableList::CKeyedDrawableList()
{
    Reset();
}

CKeyedDrawableList::~CKeyedDrawableList()
{
    Reset();
}

CKeyedDrawableList::SEntry* CKeyedDrawableList::Find(std::int32_t key)
{
    for (auto& e : m_entries)
        if (e->key == key)
            return e.get();
    return nullptr;
}

bool CKeyedDrawableList::Add(std::int32_t key, NVelLib::CDrawable* drawable, const NVelLib::CPoint& position,
                             const NVelLib::CPoint& offset)
{
    if (!drawable || (key != 0 && Find(key)))
        return false;
    auto e = std::make_unique<SEntry>();
    e->key = key;
    e->drawable = drawable;
    e->alive = drawable->AliveToken();
    e->position = position;
    e->offset = offset;
    m_entries.push_back(std::move(e));
    drawable->SetPos(origin.x + position.x - viewLeft - offset.x, origin.y + position.y - viewTop - offset.y);
    return true;
}

NVelLib::CDrawable* CKeyedDrawableList::Remove(std::int32_t key)
{
    for (auto it = m_entries.begin(); it != m_entries.end(); ++it)
        if ((*it)->key == key) {
            NVelLib::CDrawable* d = (*it)->alive.expired() ? nullptr : (*it)->drawable;
            m_entries.erase(it);
            return d;
        }
    return nullptr;
}

void CKeyedDrawableList::DestroyAll()
{
    // Taken out first: a destroyed drawable's handlers may reach the list.
    std::vector<std::unique_ptr<SEntry>> entries;
    entries.swap(m_entries);
    for (auto& e : entries)
        if (!e->alive.expired())
            e->drawable->Destroy();
}

void CKeyedDrawableList::Reset()
{
    DestroyAll();
    viewTop = viewLeft = viewBottom = viewRight = 0;
    options[0] = options[1] = options[2] = 0;
    options[3] = 1;
    value = 0;
    hit.clear();
}

void CKeyedDrawableList::CollectHits(const NVelLib::CPoint& point, std::vector<SEntry*>& out)
{
    for (auto& e : m_entries)
        if (e->enabled && !e->alive.expired() && IsPointInDrawable(point, *e->drawable))
            out.push_back(e.get());
}
