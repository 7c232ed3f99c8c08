/*
 * Answers which tip text belongs to a drawable by asking the enabled groups in list order, so
 * moving a group to the front raises its priority. Drawables serve as map keys by address and are
 * not dereferenced here, so a record stays after its drawable is gone unless DropTTips or a
 * removal takes it out. The setters and removers for single tips end in Refresh, which lets the
 * window manager update a tip that is showing.
 */
#include "Src/CTTipManager.h"

#include "Src/CStringManager.h"
#include "Src/CVantorraClient.h"
#include "Src/CWindowManager.h"
#include "Src/HashName.h"

namespace NVelLib {

CTTipManager::CTTipManager() = default;

CTTipManager::~CTTipManager()
{
    Clear();
}

CTTipManager::SGroup* CTTipManager::Find(const char* group)
{
    if (!group)
        return nullptr;
    const std::uint32_t hash = HashName(group);
    for (SGroup& g : m_groups)
        if (g.hash == hash)
            return &g;
    return nullptr;
}

void CTTipManager::Refresh(const CDrawable* drawable)
{
    CVantorraClient* client = Context().Get();
    if (client && client->WindowManager())
        client->WindowManager()->RefreshToolTipFor(const_cast<CDrawable*>(drawable));
}

bool CTTipManager::AddTTipGroup(const char* group)
{
    // Identity is the name hash alone: a different name with the same hash is refused here, and
    // would also reach the existing group through Find.
    if (!group || Find(group))
        return false;
    SGroup g;
    g.hash = HashName(group);
    g.name = group;
    m_groups.push_back(std::move(g));
    return true;
}

void CTTipManager::RemoveTTipGroup(const char* group)
{
    if (!group)
        return;
    const std::uint32_t hash = HashName(group);
    for (auto it = m_groups.begin(); it != m_groups.end(); ++it)
        if (it->hash == hash) {
            m_groups.erase(it);
            return;
        }
}

void CTTipManager::EnableTTGroup(const char* group, bool enabled)
{
    if (!group)
        return;
    const std::uint32_t hash = HashName(group);
    for (SGroup& g : m_groups)
        if (g.hash == hash)
            g.enabled = enabled;
}

const char* CTTipManager::SetFirstTTipGroup(const char* group)
{
    // Taken before the move, so the caller can put the old front group back later. With groups A,
    // B, a call for B returns "A" and leaves B, A. The pointer is into the group's own name and
    // lives as long as that group.
    const char* first = m_groups.empty() ? nullptr : m_groups.front().name.c_str();
    if (!group)
        return first;
    const std::uint32_t hash = HashName(group);
    for (auto it = m_groups.begin(); it != m_groups.end(); ++it)
        if (it->hash == hash) {
            // Splicing keeps every group's name where it is, so first stays valid.
            m_groups.splice(m_groups.begin(), m_groups, it);
            break;
        }
    return first;
}

void CTTipManager::SetTTip(const char* group, const CDrawable* drawable, unsigned int textId)
{
    SGroup* g = Find(group);
    if (!g)
        return;
    STip& tip = g->tips[drawable];
    tip.textId = textId;
    // Drops a text kept from an earlier id or set directly; GetToolTip would otherwise prefer it
    // to the new id.
    tip.text.reset();
    Refresh(drawable);
}

void CTTipManager::SetTTip(const char* group, const CDrawable* drawable, const std::u16string& text)
{
    SGroup* g = Find(group);
    if (!g)
        return;
    STip& tip = g->tips[drawable];
    tip.textId = 0;
    // An empty text still counts as a text: GetToolTip tests the pointer, not the length, so it
    // answers and hides later groups.
    tip.text = std::make_unique<std::u16string>(text);
    Refresh(drawable);
}

void CTTipManager::RemoveTTip(const char* group, const CDrawable* drawable)
{
    SGroup* g = Find(group);
    if (!g)
        return;
    g->tips.erase(drawable);
    Refresh(drawable);
}

void CTTipManager::RemoveAllTTips(const CDrawable* drawable)
{
    DropTTips(drawable);
    Refresh(drawable);
}

void CTTipManager::DropTTips(const CDrawable* drawable)
{
    for (SGroup& g : m_groups)
        g.tips.erase(drawable);
}

void CTTipManager::CopyTTips(const CDrawable* from, const CDrawable* to)
{
    if (from == to)
        return;
    for (SGroup& g : m_groups) {
        const auto it = g.tips.find(from);
        if (it == g.tips.end()) {
            g.tips.erase(to);
            continue;
        }
        STip copy;
        copy.textId = it->second.textId;
        if (it->second.text)
            copy.text = std::make_unique<std::u16string>(*it->second.text);
        // Ids and kept texts are both copied, each record owning its own string. Unlike SetTTip,
        // this does not refresh a tip that is showing.
        g.tips[to] = std::move(copy);
    }
}

bool CTTipManager::GetToolTip(const CDrawable* drawable, std::u16string& text)
{
    for (SGroup& g : m_groups) {
        if (!g.enabled)
            continue;
        const auto it = g.tips.find(drawable);
        if (it == g.tips.end())
            continue;
        STip& tip = it->second;
        if (!tip.text) {
            if (tip.textId == 0 || tip.textId == 0xFFFFFFFFu || !g_pStringMgr)
                continue;
            std::u16string loaded;
            // A failed load leaves the record unchanged, so the id is tried again at the next
            // query while a later group may answer this one.
            if (!g_pStringMgr->LoadStringRes(tip.textId, loaded))
                continue;
            tip.text = std::make_unique<std::u16string>(std::move(loaded));
        }
        text = *tip.text;
        return true;
    }
    return false;
}

void CTTipManager::Clear()
{
    m_groups.clear();
}

}  // namespace NVelLib
