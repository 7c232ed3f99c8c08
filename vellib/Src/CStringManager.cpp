/*
 * Keeps the list of script folders and turns short table names into paths for the derived class,
 * which does the loading and unloading in AddStringRes and RemoveStringRes. Add and Remove walk
 * the folders from the last added to the first and stop at the first success, so a later folder
 * overrides an earlier one. HashTextId stands apart and uses no manager state.
 */
#include "Src/CStringManager.h"

#include <algorithm>

namespace NVelLib {

CStringManager* g_pStringMgr = nullptr;

std::uint32_t HashTextId(const char* textId)
{
    std::int32_t h = 0;
    if (!textId)
        return 0;
    for (const char* p = textId; *p; ++p) {
        // For "AB" h becomes 65, then 65 * 113 + 66 = 7411. The product is unsigned so that it can
        // wrap; the cast back to signed then decides the remainder's sign.
        std::uint32_t t = static_cast<std::uint32_t>(h) * 113u;
        t += static_cast<std::uint32_t>(static_cast<std::int32_t>(static_cast<signed char>(*p)));
        h = static_cast<std::int32_t>(t) % 999999991;
    }
    return static_cast<std::uint32_t>(h);
}

std::string CStringManager::MadeFolder(const std::string& folder)
{
    if (folder.empty() || folder.back() == '\\' || folder.back() == '/')
        return folder;
    return folder + "\\";
}

void CStringManager::Add(const char* name, const void* data, std::uint32_t size)
{
    if (data && size) {
        AddStringRes(name, data, size);
        return;
    }
    const std::string table = name ? name : "";
    for (auto it = m_listScriptDirs.rbegin(); it != m_listScriptDirs.rend(); ++it)
        if (AddStringRes((*it + table + ".res").c_str(), data, size))
            return;
}

void CStringManager::Remove(const char* name)
{
    if (RemoveStringRes(name))
        return;
    const std::string table = name ? name : "";
    for (auto it = m_listScriptDirs.rbegin(); it != m_listScriptDirs.rend(); ++it)
        if (RemoveStringRes((*it + table + ".res").c_str()))
            return;
}

bool CStringManager::AddScriptDir(const std::string& folder, bool load)
{
    const std::string made = MadeFolder(folder);
    if (std::find(m_listScriptDirs.begin(), m_listScriptDirs.end(), made) != m_listScriptDirs.end())
        return false;
    m_listScriptDirs.push_back(made);
    if (!load)
        return true;
    // The folder stays listed even when its Global.res fails to load, and the result is then false
    // as well.
    return AddStringRes((made + "Global.res").c_str(), nullptr, 0);
}

void CStringManager::RemoveScriptDir(const std::string& folder)
{
    const std::string made = MadeFolder(folder);
    const auto it = std::find(m_listScriptDirs.begin(), m_listScriptDirs.end(), made);
    if (it == m_listScriptDirs.end())
        return;
    m_listScriptDirs.erase(it);
    RemoveStringRes((made + "Global.res").c_str());
}

}  // namespace NVelLib
