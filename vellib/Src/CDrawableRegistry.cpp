/*
 * Indexes drawables twice, by unique id and by a 32-bit name hash that several may share, and
 * keeps both maps in step. It never deletes a drawable, so each must be unregistered while it is
 * still alive. Only the id counter is atomic; the maps have no lock.
 */
#include "Src/CDrawableRegistry.h"

#include "Src/CDrawable.h"
#include "Src/CLogger.h"
#include "Src/HashName.h"

#include <atomic>
#include <iterator>

namespace NVelLib {

namespace {

// The ids of every window manager's drawables come from this one counter, so that an id names
// one drawable in the whole process.
std::atomic<std::uint32_t> g_nextDrawableId{1};

}  // namespace

std::uint32_t CDrawableRegistry::NextId()
{
    std::uint32_t id = g_nextDrawableId.load();
    std::uint32_t next;
    // A failed exchange reloads id with the current counter, so next has to be worked out again on
    // each pass. At 0xFFFFFFFF that id is handed out and the counter goes on at 1; 0 is never
    // given.
    do {
        next = id == 0xFFFFFFFFu ? 1u : id + 1;
    } while (!g_nextDrawableId.compare_exchange_weak(id, next));
    return id;
}

void CDrawableRegistry::SetNextId(std::uint32_t id)
{
    g_nextDrawableId = id == 0 ? 1 : id;
}

bool CDrawableRegistry::Add(std::uint32_t id, unsigned long nameHash, CDrawable* drawable)
{
    auto nameEntry = m_names.emplace(static_cast<std::uint32_t>(nameHash), drawable);
    // The name entry went in first, so a taken id must take it out again.
    if (!m_ids.emplace(id, drawable).second) {
        m_names.erase(nameEntry);
        return false;
    }
    return true;
}

void CDrawableRegistry::Unregister(std::uint32_t id)
{
    auto it = m_ids.find(id);
    if (it == m_ids.end()) {
        if (g_pLogger)
            g_pLogger->Add(CLogger::NOTIFY, ".\\Src\\VelWindowManager", 369,
                           "UnregisterDrawable: Drawable Id %d not found in Drawable Id Map.\n", id);
        return;
    }
    CDrawable* d = it->second;
    // Reads the hash from the drawable itself, and the ids of others sharing it, so all of them
    // must still exist.
    auto range = m_names.equal_range(d->GetNameHash());
    bool found = false;
    for (auto n = range.first; n != range.second; ++n)
        if (n->second->DrawableId() == id) {
            m_names.erase(n);
            found = true;
            break;
        }
    if (!found) {
        // The name may have changed since the registration: drop the entry wherever it is, so
        // that no lookup by name reaches the drawable after its end.
        for (auto n = m_names.begin(); n != m_names.end(); ++n)
            if (n->second == d) {
                m_names.erase(n);
                break;
            }
        if (g_pLogger)
            g_pLogger->Add(CLogger::WARNING, ".\\Src\\VelWindowManager", 362,
                           "UnregisterDrawable: Drawable Id %d not found in Hash to Drawable Map.\n", id);
    }
    m_ids.erase(it);
}

CDrawable* CDrawableRegistry::ById(std::uint32_t id) const
{
    auto it = m_ids.find(id);
    return it == m_ids.end() ? nullptr : it->second;
}

CDrawable* CDrawableRegistry::FirstByHash(unsigned long nameHash) const
{
    auto it = m_names.find(static_cast<std::uint32_t>(nameHash));
    return it == m_names.end() ? nullptr : it->second;
}

CDrawable* CDrawableRegistry::ByName(const std::string& name, unsigned long nameHash) const
{
    if (nameHash == 0) {
        const std::size_t slash = name.rfind('/');
        nameHash = HashName(slash == std::string::npos ? name : name.substr(slash + 1));
    }
    auto range = m_names.equal_range(static_cast<std::uint32_t>(nameHash));
    if (range.first == range.second)
        return nullptr;
    if (std::next(range.first) == range.second)
        return range.first->second;
    // Several drawables share the hash, so full names decide. With Root/Menu/Ok and Root/Help/Ok
    // registered, Menu/Ok equals neither but lies only in the first, which is returned; Ok lies in
    // both and gives null.
    for (auto it = range.first; it != range.second; ++it)
        if (name == it->second->FullName())
            return it->second;
    CDrawable* only = nullptr;
    int count = 0;
    for (auto it = range.first; it != range.second; ++it)
        if (std::string(it->second->FullName()).find(name) != std::string::npos) {
            only = it->second;
            ++count;
        }
    return count == 1 ? only : nullptr;
}

}  // namespace NVelLib
