#include "Src/CTTipManager.h"

#include "Src/CStringManager.h"

#include <cstring>

namespace NVelLib {

CTTipManager::CTTipManager() = default;

CTTipManager::~CTTipManager() = default;

CTTipManager::Group* CTTipManager::Find(const char* group)
{
    for (Group& g : m_groups)
        if (group && g.name == group)
            return &g;
    return nullptr;
}

bool CTTipManager::AddGroup(const char* group, bool enabled)
{
    if (!group || Find(group))
        return false;
    m_groups.push_back(Group{group, enabled, {}});
    return true;
}

void CTTipManager::RemoveGroup(const char* group)
{
    for (auto it = m_groups.begin(); it != m_groups.end(); ++it)
        if (group && it->name == group) {
            m_groups.erase(it);
            return;
        }
}

void CTTipManager::EnableGroup(const char* group, bool enabled)
{
    if (Group* g = Find(group))
        g->enabled = enabled;
}

void CTTipManager::SetTTip(const char* group, const CDrawable* drawable, unsigned textId)
{
    if (Group* g = Find(group))
        g->entries[drawable] = Entry{true, textId, {}};
}

void CTTipManager::SetTTip(const char* group, const CDrawable* drawable, const std::u16string& text)
{
    if (Group* g = Find(group))
        g->entries[drawable] = Entry{false, 0, text};
}

void CTTipManager::RemoveTTip(const char* group, const CDrawable* drawable)
{
    if (Group* g = Find(group))
        g->entries.erase(drawable);
}

void CTTipManager::RemoveAllTTips(const CDrawable* drawable)
{
    for (Group& g : m_groups)
        g.entries.erase(drawable);
}

void CTTipManager::CopyTTips(const CDrawable* from, const CDrawable* to)
{
    for (Group& g : m_groups) {
        auto it = g.entries.find(from);
        if (it != g.entries.end())
            g.entries[to] = it->second;
    }
}

bool CTTipManager::GetToolTip(const CDrawable* drawable, std::u16string& text) const
{
    for (const Group& g : m_groups) {
        if (!g.enabled)
            continue;
        auto it = g.entries.find(drawable);
        if (it == g.entries.end())
            continue;
        const Entry& e = it->second;
        if (!e.byId) {
            text = e.text;
            return true;
        }
        if (e.textId == 0 || e.textId == 0xFFFFFFFFu || !g_pStringMgr)
            continue;
        text = g_pStringMgr->LoadStringRes(e.textId);
        return true;
    }
    return false;
}

}  // namespace NVelLib
